#pragma once
// A drawing context: an ARGB premultiplied pixel buffer (engine/core/PixelBuffer.h layout) that
// pictures are drawn into. It stands in for the platform's bitmap drawing surfaces.
//
// Ownership: a context owns its pixels and frees them when it goes away (move-only). Where the
// phone code created a context, drew, took an image and released the context, code here creates
// a DrawingContext on the stack and lets it go out of scope; takeBuffer() hands the storage over
// to the caller (the "caller releases the returned buffer" contract becomes "the caller owns the
// returned PixelBuffer"). A null context (isNull()) is the failure result of the creators.
//
// Drawing composites source-over in premultiplied ARGB: out = src + dst * (255 - srcA) / 255.
// A draw at the picture's own size with whole-pixel placement is an exact copy for opaque
// pictures; scaled draws resample with OpenCV (area averaging when shrinking, bicubic when
// enlarging) on the premultiplied values.

#include <cstdint>

#include "engine/core/Geometry.h"
#include "engine/core/Image.h"
#include "engine/core/PixelBuffer.h"

namespace nv {

class DrawingContext {
public:
    DrawingContext() = default;  // the null context
    // A transparent (all-zero) context of width x height; null when the size is not acceptable.
    DrawingContext(int width, int height);
    DrawingContext(DrawingContext&&) noexcept = default;
    DrawingContext& operator=(DrawingContext&&) noexcept = default;
    DrawingContext(const DrawingContext&) = delete;
    DrawingContext& operator=(const DrawingContext&) = delete;

    bool isNull() const { return buffer_.isNull(); }
    explicit operator bool() const { return !isNull(); }
    int width() const { return buffer_.width; }
    int height() const { return buffer_.height; }
    std::uint8_t* data() { return buffer_.data(); }
    const std::uint8_t* data() const { return buffer_.data(); }
    const PixelBuffer& buffer() const { return buffer_; }

    // Sets every byte to 0 (transparent black).
    void clear();
    // Fills every pixel with one ARGB premultiplied colour.
    void fill(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b);

    // Draws `image` stretched into `rect` (pixels, y down, origin top-left), clipped to the
    // context. Does nothing for a null image or an empty rectangle.
    void drawImage(const Image& image, const RectF& rect);

    // An image of the current pixels (a copy; the context stays usable).
    Image image() const;
    // Hands the pixels over; the context becomes null.
    PixelBuffer takeBuffer();

private:
    PixelBuffer buffer_;
};

}  // namespace nv
