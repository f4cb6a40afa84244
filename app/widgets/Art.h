#pragma once
// Our own artwork, drawn with QPainter: the home background, the entry glyphs, the application
// icon. Everything is vector drawing scaled to the target rectangle.

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace nvart {

enum class Glyph { Camera, Magic, Library, Help, Settings, Apps, Back };

void drawHomeBackground(QPainter& p, const QRectF& r);
void drawGlyph(QPainter& p, const QRectF& r, Glyph glyph, const QColor& color);
// The "NuvatGIF" word mark centred in r.
void drawWordMark(QPainter& p, const QRectF& r);
void drawAppIcon(QPainter& p, const QRectF& r);
QImage appIconImage(int size);
QIcon appIcon();

}  // namespace nvart
