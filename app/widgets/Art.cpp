/*
 * Paints the app's artwork with QPainter: a gradient home background with soft light spots, seven
 * line glyphs, the word mark and the application icon. Each of the four public draw functions
 * saves and restores the painter, so a caller's pen, brush and transform survive. Shapes are sized
 * from the target rectangle rather than from fixed pixels. Glyphs and the icon use a centred
 * square whose side is the shorter edge, so a non-square box gives an undistorted figure.
 * appIconImage renders the icon into a transparent image, and appIcon gathers six such renderings
 * into one QIcon.
 */
#include "app/widgets/Art.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include "app/widgets/Ui.h"

namespace nvart {

using namespace nvui::colors;

void drawHomeBackground(QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, QColor(0xff, 0xf4, 0xe6));
    g.setColorAt(0.55, QColor(0xff, 0xe8, 0xe1));
    g.setColorAt(1.0, QColor(0xf3, 0xe6, 0xff));
    p.fillRect(r, g);
    // Soft light spots, as out-of-focus highlights of a photo.
    struct Spot {
        double x, y, radius;
        QColor color;
    };
    const Spot spots[] = {{0.12, 0.08, 0.30, QColor(255, 166, 61, 70)},
                          {0.92, 0.18, 0.36, QColor(255, 107, 90, 55)},
                          {0.05, 0.72, 0.34, QColor(142, 108, 239, 40)},
                          {0.95, 0.90, 0.40, QColor(46, 196, 182, 45)}};
    for (const Spot& s : spots) {
        // Centres are fractions of width and height, and radii are fractions of width only: on a
        // 400 by 800 area the first spot sits at (48, 64) with radius 120.
        QPointF c(r.left() + s.x * r.width(), r.top() + s.y * r.height());
        double rad = s.radius * r.width();
        QRadialGradient rg(c, rad);
        rg.setColorAt(0, s.color);
        // Each spot fades from its colour at the centre to the same colour at zero alpha at its
        // rim.
        QColor clear = s.color;
        clear.setAlpha(0);
        rg.setColorAt(1, clear);
        // With no pen the circle has no outline, and the radial brush alone paints the fade.
        p.setPen(Qt::NoPen);
        p.setBrush(rg);
        p.drawEllipse(c, rad, rad);
    }
    p.restore();
}

// Builds a star from 2 × points vertices that alternate between outer and inner radius, starting
// straight up at -90 degrees and stepping 180/points degrees. With 4 points the step is 45
// degrees, putting tips up, right, down and left. The current pen and brush are used as they
// stand.
static void drawStar(QPainter& p, QPointF c, double outer, double inner, int points) {
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        double a = -M_PI / 2 + i * M_PI / points;
        double rad = (i % 2 == 0) ? outer : inner;
        QPointF q(c.x() + rad * std::cos(a), c.y() + rad * std::sin(a));
        if (i == 0)
            path.moveTo(q);
        else
            path.lineTo(q);
    }
    path.closeSubpath();
    p.drawPath(path);
}

void drawGlyph(QPainter& p, const QRectF& box, Glyph glyph, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double s = std::min(box.width(), box.height());
    const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    // The stroke is 8% of the square's side, so a 50-pixel glyph is drawn with 4-pixel
    // round-capped lines.
    QPen pen(color, s * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Maps fractions of the centred square to points, so every coordinate below runs from 0 to 1
    // of the side.
    auto at = [&](double fx, double fy) { return QPointF(r.left() + fx * s, r.top() + fy * s); };
    switch (glyph) {
        case Glyph::Camera: {
            QPainterPath body;
            body.addRoundedRect(QRectF(at(0.08, 0.28), at(0.92, 0.82)), s * 0.1, s * 0.1);
            p.drawPath(body);
            p.drawLine(at(0.34, 0.28), at(0.40, 0.17));
            p.drawLine(at(0.40, 0.17), at(0.60, 0.17));
            p.drawLine(at(0.60, 0.17), at(0.66, 0.28));
            p.drawEllipse(at(0.5, 0.55), s * 0.16, s * 0.16);
            // The lens stays outlined; switching to a filled brush with no pen makes the small dot
            // solid.
            p.setBrush(color);
            p.setPen(Qt::NoPen);
            p.drawEllipse(at(0.79, 0.39), s * 0.04, s * 0.04);
            break;
        }
        case Glyph::Magic: {
            p.drawLine(at(0.18, 0.86), at(0.62, 0.42));
            p.setBrush(color);
            p.setPen(Qt::NoPen);
            drawStar(p, at(0.70, 0.32), s * 0.20, s * 0.08, 4);
            drawStar(p, at(0.30, 0.24), s * 0.09, s * 0.035, 4);
            drawStar(p, at(0.86, 0.66), s * 0.08, s * 0.03, 4);
            break;
        }
        case Glyph::Library: {
            // A two by two grid with 0.36 cells, 0.04 gaps and a 0.12 margin: 0.12 + 0.36 + 0.04 +
            // 0.36 = 0.88, leaving the same 0.12 margin on the right and bottom.
            const double g = 0.36, m = 0.12, gap = 0.04;
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j) {
                    QRectF cell(at(m + j * (g + gap), m + i * (g + gap)), QSizeF(g * s, g * s));
                    p.drawRoundedRect(cell, s * 0.06, s * 0.06);
                }
            p.setBrush(color);
            p.setPen(Qt::NoPen);
            // The filled triangle sits in the bottom-right cell, whose corner is at 0.52. It spans
            // 0.64 to 0.79 across and 0.61 to 0.79 down.
            QPainterPath play;
            play.moveTo(at(m + g + gap + 0.12, m + g + gap + 0.09));
            play.lineTo(at(m + g + gap + 0.27, m + g + gap + 0.18));
            play.lineTo(at(m + g + gap + 0.12, m + g + gap + 0.27));
            play.closeSubpath();
            p.drawPath(play);
            break;
        }
        case Glyph::Help: {
            p.drawEllipse(at(0.5, 0.5), s * 0.40, s * 0.40);
            QPainterPath q;
            q.moveTo(at(0.36, 0.38));
            q.cubicTo(at(0.36, 0.20), at(0.66, 0.20), at(0.64, 0.38));
            q.cubicTo(at(0.62, 0.50), at(0.50, 0.48), at(0.50, 0.60));
            p.drawPath(q);
            p.setBrush(color);
            p.setPen(Qt::NoPen);
            p.drawEllipse(at(0.5, 0.73), s * 0.05, s * 0.05);
            break;
        }
        case Glyph::Settings: {
            QPainterPath gear;
            const int teeth = 8;
            const QPointF c = at(0.5, 0.5);
            // Walks 32 vertices 11.25 degrees apart. In each group of four, the first two lie at
            // radius 0.42 and the next two at 0.32, which makes 8 flat-topped teeth.
            for (int i = 0; i < teeth * 4; ++i) {
                double a = i * 2 * M_PI / (teeth * 4);
                double rad = (i % 4 == 0 || i % 4 == 1) ? s * 0.42 : s * 0.32;
                QPointF q(c.x() + rad * std::cos(a), c.y() + rad * std::sin(a));
                if (i == 0)
                    gear.moveTo(q);
                else
                    gear.lineTo(q);
            }
            gear.closeSubpath();
            p.drawPath(gear);
            p.drawEllipse(c, s * 0.12, s * 0.12);
            break;
        }
        case Glyph::Apps: {
            p.setBrush(Qt::NoBrush);
            drawStar(p, at(0.5, 0.53), s * 0.42, s * 0.18, 5);
            break;
        }
        case Glyph::Back: {
            p.drawLine(at(0.62, 0.18), at(0.30, 0.5));
            p.drawLine(at(0.30, 0.5), at(0.62, 0.82));
            break;
        }
    }
    p.restore();
}

void drawWordMark(QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = nvui::font(1, true);
    // The pixel size is 62% of the rectangle height, and at least 1 for a tiny rectangle. A
    // 40-pixel-high mark uses 24 pixels, since 24.8 is truncated.
    f.setPixelSize(std::max(1, static_cast<int>(r.height() * 0.62)));
    f.setLetterSpacing(QFont::PercentageSpacing, 96);
    p.setFont(f);
    const QString nuvat = QStringLiteral("Nuvat"), gif = QStringLiteral("GIF");
    QFontMetricsF fm(f);
    // Both words are measured so the pair is centred as one string, with "GIF" starting where
    // "Nuvat" ends.
    double total = fm.horizontalAdvance(nuvat) + fm.horizontalAdvance(gif);
    double x = r.center().x() - total / 2;
    // Puts the baseline 0.36 of the ascent below the rectangle's centre line.
    double base = r.center().y() + fm.ascent() * 0.36;
    p.setPen(kInk);
    p.drawText(QPointF(x, base), nuvat);
    // The gradient spans only GIF's width, so those three letters always run from kAccent to
    // kAccent2, wherever the mark is placed.
    QLinearGradient g(QPointF(x + fm.horizontalAdvance(nuvat), 0), QPointF(x + total, 0));
    g.setColorAt(0, kAccent);
    g.setColorAt(1, kAccent2);
    // Text is painted with the pen, so the gradient goes into the pen's brush rather than the
    // painter's brush.
    p.setPen(QPen(QBrush(g), 1));
    p.drawText(QPointF(x + fm.horizontalAdvance(nuvat), base), gif);
    p.restore();
}

void drawAppIcon(QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double s = std::min(r.width(), r.height());
    const QRectF sq(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
    QLinearGradient g(sq.topLeft(), sq.bottomRight());
    g.setColorAt(0, kAccent2);
    g.setColorAt(1, kAccent);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(sq, s * 0.22, s * 0.22);
    // Three frames of a burst, fanned out.
    auto frame = [&](double dx, double dy, double angle, int alpha) {
        p.save();
        p.translate(sq.center() + QPointF(dx * s, dy * s));
        p.rotate(angle);
        QRectF f(-0.26 * s, -0.26 * s, 0.52 * s, 0.52 * s);
        p.setBrush(QColor(255, 255, 255, alpha));
        p.drawRoundedRect(f, s * 0.06, s * 0.06);
        p.restore();
    };
    frame(-0.07, -0.03, -12, 90);
    frame(0.0, -0.01, -5, 150);
    frame(0.06, 0.03, 4, 255);
    // The front frame says GIF, with a loop arrow under it.
    p.save();
    p.translate(sq.center() + QPointF(0.06 * s, 0.03 * s));
    p.rotate(4);
    QFont f = nvui::font(1, true);
    f.setPixelSize(std::max(1, static_cast<int>(s * 0.17)));
    p.setFont(f);
    p.setPen(kAccent);
    p.drawText(QRectF(-0.26 * s, -0.22 * s, 0.52 * s, 0.26 * s), Qt::AlignCenter, QStringLiteral("GIF"));
    // A loop arrow: an open circle turning anticlockwise with a head at its end.
    const QPointF c(0, 0.12 * s);
    const double rad = 0.075 * s;
    p.setPen(QPen(kInk, s * 0.032, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree: starting at 70 and sweeping 270 anticlockwise
    // ends at 340 degrees, where the head is placed.
    p.drawArc(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), 70 * 16, 270 * 16);
    const double end = qDegreesToRadians(340.0);
    // The sine is subtracted because the angles run anticlockwise while screen y grows downward.
    const QPointF e(c.x() + rad * std::cos(end), c.y() - rad * std::sin(end));
    const QPointF along(-std::sin(end), -std::cos(end));  // direction of travel at the end
    const QPointF out(std::cos(end), -std::sin(end));     // away from the centre
    const double h = 0.05 * s;
    QPainterPath head;
    // The tip lies h ahead along the direction of travel, and the base is 1.5 h wide across the
    // line.
    head.moveTo(e + along * h);
    head.lineTo(e + out * (h * 0.75));
    head.lineTo(e - out * (h * 0.75));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPath(head);
    p.restore();
    p.restore();
}

QImage appIconImage(int size) {
    // Filled transparent so the area outside the rounded square stays see-through.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    drawAppIcon(p, QRectF(0, 0, size, size));
    return img;
}

QIcon appIcon() {
    QIcon icon;
    // Each size is rendered on its own rather than scaled from one image, and QIcon picks the
    // pixmap closest to the size requested.
    for (int size : {16, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(appIconImage(size)));
    return icon;
}

}  // namespace nvart
