#include "engine/core/Image.h"

#include <cstring>

namespace nv {

Image::Image(PixelBuffer buffer) {
    // The buffer object itself is not const (only the image's view of it), so takeBuffer may
    // move it out when no other image shares it.
    if (!buffer.isNull()) pixels_ = std::make_shared<PixelBuffer>(std::move(buffer));
}

PixelBuffer Image::takeBuffer() && {
    if (!pixels_) return PixelBuffer();
    PixelBuffer out = pixels_.use_count() == 1 ? std::move(const_cast<PixelBuffer&>(*pixels_)) : *pixels_;
    pixels_.reset();
    return out;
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
