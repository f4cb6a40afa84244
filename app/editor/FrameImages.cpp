/*
 * Copies an engine frame, pixel by pixel, into a new premultiplied Qt image.
 */
#include "app/editor/FrameImages.h"

namespace nvapp::editor {

QImage qimageFromFrame(const nv::Image& frame) {
    if (frame.isNull()) return {};
    QImage out(frame.width(), frame.height(), QImage::Format_ARGB32_Premultiplied);
    const std::uint8_t* src = frame.argb();
    for (int y = 0; y < frame.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Source bytes run alpha, red, green, blue, so byte 0 becomes the alpha argument of qRgba.
        for (int x = 0; x < frame.width(); ++x, src += 4) row[x] = qRgba(src[1], src[2], src[3], src[0]);
    }
    return out;
}

}  // namespace nvapp::editor
