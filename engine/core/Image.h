#pragma once
// The engine's image: an immutable picture of width x height pixels held as an ARGB
// premultiplied pixel buffer (the layout of PixelBuffer.h). It stands in for the phone
// platform's image object: cheap to copy (the pixels are shared), never changed after creation.
// A default-constructed Image is the null image.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/PixelBuffer.h"

namespace nv {

class Image {
public:
    Image() = default;

    // Takes the pixels of a PixelBuffer; a null buffer gives the null image.
    explicit Image(PixelBuffer buffer);
    // Copies width * height * 4 bytes from `argb`; null image when the size is unacceptable or
    // argb is null.
    static Image fromArgb(const std::uint8_t* argb, int width, int height);

    bool isNull() const { return !pixels_; }
    int width() const { return pixels_ ? pixels_->width : 0; }
    int height() const { return pixels_ ? pixels_->height : 0; }
    // Read-only ARGB premultiplied bytes (null for the null image).
    const std::uint8_t* argb() const { return pixels_ ? pixels_->data() : nullptr; }
    std::size_t byteCount() const { return pixels_ ? pixels_->size() : 0; }
    // A fresh, writable copy of the pixels.
    PixelBuffer toBuffer() const { return pixels_ ? *pixels_ : PixelBuffer(); }
    // The pixels as a writable buffer, leaving this image null: taken over without a copy when
    // no other image shares them, else copied (the other images keep theirs).
    PixelBuffer takeBuffer() &&;

    friend bool operator==(const Image& a, const Image& b);

private:
    std::shared_ptr<const PixelBuffer> pixels_;
};

}  // namespace nv
