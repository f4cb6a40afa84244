#pragma once
// Pixel buffer: width x height pixels of 4 bytes each, rows packed (stride 4 * width), top row
// first. A pixel is byte 0 alpha, byte 1 red, byte 2 green, byte 3 blue, colour premultiplied by
// alpha (0xAARRGGBB read big-endian). Camera and album frames are opaque (alpha 255).
//
// Engine operations take raw `unsigned char*` + width/height where callers hand them buffers;
// owning code keeps the bytes in a PixelBuffer (or std::vector) so nothing leaks.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace nv {

inline constexpr int kBytesPerPixel = 4;

// Largest side we accept from outside input; keeps every size product far from overflow.
inline constexpr int kMaxImageSide = 1 << 15;

// Bytes needed for a width x height x bytesPerPixel buffer, or nullopt when a side is not
// positive, exceeds kMaxImageSide, or the product would overflow size_t.
inline std::optional<std::size_t> checkedBufferSize(long long width, long long height,
                                                    long long bytesPerPixel = kBytesPerPixel) {
    if (width <= 0 || height <= 0 || bytesPerPixel <= 0) return std::nullopt;
    if (width > kMaxImageSide || height > kMaxImageSide || bytesPerPixel > 64) return std::nullopt;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
           static_cast<std::size_t>(bytesPerPixel);
}

// Premultiplied <-> straight colour for one channel value c under alpha a (0..255), rounded.
// Files and OpenCV hold straight colour; the engine's buffers hold premultiplied colour.
inline std::uint8_t premultiplyChannel(unsigned c, unsigned a) {
    return static_cast<std::uint8_t>((c * a + 127) / 255);
}
inline std::uint8_t unpremultiplyChannel(unsigned c, unsigned a) {
    if (a == 0 || a == 255) return static_cast<std::uint8_t>(c);
    const unsigned v = (c * 255u + a / 2) / a;
    return static_cast<std::uint8_t>(v > 255u ? 255u : v);
}

// An allocator whose resize leaves new bytes as they come from the heap: a decoder that writes
// every pixel need not have the buffer zeroed first (for a large frame that is a whole extra
// pass over memory). Everything else value-initialises as usual.
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() = default;
    template <class U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using PixelBytes = std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>>;

// An owned ARGB premultiplied buffer with its size.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    PixelBytes bytes;

    PixelBuffer() = default;
    // Zero-filled buffer; empty (isNull) when the size is not acceptable.
    PixelBuffer(int w, int h) {
        if (auto n = checkedBufferSize(w, h)) {
            width = w;
            height = h;
            bytes.assign(*n, 0);
        }
    }
    // A buffer whose bytes are not set: only for a writer that fills every pixel before anyone
    // reads it. Empty (isNull) when the size is not acceptable.
    static PixelBuffer unfilled(int w, int h) {
        PixelBuffer out;
        if (auto n = checkedBufferSize(w, h)) {
            out.width = w;
            out.height = h;
            out.bytes.resize(*n);
        }
        return out;
    }

    bool isNull() const { return bytes.empty(); }
    std::uint8_t* data() { return bytes.data(); }
    const std::uint8_t* data() const { return bytes.data(); }
    std::size_t size() const { return bytes.size(); }
    std::uint8_t* pixel(int x, int y) { return bytes.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* pixel(int x, int y) const {
        return bytes.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

}  // namespace nv
