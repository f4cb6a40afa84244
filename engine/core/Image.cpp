#include "engine/core/Image.h"

#include <cstring>

namespace nv {

Image::Image(PixelBuffer buffer) {
    if (!buffer.isNull()) pixels_ = std::make_shared<const PixelBuffer>(std::move(buffer));
}

Image Image::fromArgb(const std::uint8_t* argb, int width, int height) {
    if (!argb) return Image();
    PixelBuffer buffer(width, height);
    if (buffer.isNull()) return Image();
    std::memcpy(buffer.data(), argb, buffer.size());
    return Image(std::move(buffer));
}

bool operator==(const Image& a, const Image& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return a.width() == b.width() && a.height() == b.height() &&
           std::memcmp(a.argb(), b.argb(), a.byteCount()) == 0;
}

}  // namespace nv
