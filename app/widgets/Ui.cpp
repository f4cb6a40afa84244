/*
 * Keeps the process-wide zoom and screen height that px and ptRect read, and builds the interface
 * font from points.
 */
#include "app/widgets/Ui.h"

#include <algorithm>

namespace nvui {

namespace {
double g_zoom = 1.5;
int g_height = 568;
}  // namespace

double zoom() { return g_zoom; }
void setZoom(double z) { g_zoom = std::clamp(z, 1.0, 4.0); }
int screenHeight() { return g_height; }
void setScreenHeight(int points) { g_height = points == 480 ? 480 : 568; }

QFont font(double points, bool bold) {
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setStyleHint(QFont::SansSerif);
    // At zoom 1.5, 9 points becomes 14 pixels; the size is never below one pixel.
    f.setPixelSize(std::max(1, px(points)));
    f.setBold(bold);
    return f;
}

}  // namespace nvui
