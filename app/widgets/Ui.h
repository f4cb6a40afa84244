#pragma once
// Screen geometry in points. Screens are 320 points wide (480 or 568 high) as on the phone and
// are drawn at a zoom factor (pixels per point), so every layout is written in points.

#include <QColor>
#include <QFont>
#include <QRect>

namespace nvui {

inline constexpr int kScreenWidth = 320;

double zoom();
void setZoom(double pixelsPerPoint);  // clamped to 1..4
int screenHeight();                   // 480 or 568
void setScreenHeight(int points);     // anything but 568 means 480

inline int px(double points) { return static_cast<int>(points * zoom() + 0.5); }
inline QRect ptRect(double x, double y, double w, double h) { return QRect(px(x), px(y), px(w), px(h)); }
// The user-interface font (Noto Sans CJK when installed) at a size in points.
QFont font(double points, bool bold = false);

// The palette of our artwork.
namespace colors {
inline const QColor kInk{0x2b, 0x2d, 0x42};
inline const QColor kAccent{0xff, 0x6b, 0x5a};
inline const QColor kAccent2{0xff, 0xa6, 0x3d};
inline const QColor kTeal{0x2e, 0xc4, 0xb6};
inline const QColor kSky{0x4d, 0x96, 0xff};
inline const QColor kViolet{0x8e, 0x6c, 0xef};
inline const QColor kPaper{0xff, 0xfb, 0xf5};
}  // namespace colors

}  // namespace nvui
