#pragma once
// Small helpers shared by the effect files (not part of the catalogue's interface).

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/core/PixelBuffer.h"

namespace nv::effects::detail {

// Number of pixels of a width x height frame, or nullopt for a size no buffer can have. Every
// effect starts with it, so a bad size is a no-op instead of a wild loop.
inline std::optional<std::size_t> pixelCount(int width, int height) {
    if (!checkedBufferSize(width, height)) return std::nullopt;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// Red, green and blue through their own tables (bytes 1..3 of each pixel).
inline void applyTables(unsigned char* buffer, std::size_t pixels, const std::uint8_t* red,
                        const std::uint8_t* green, const std::uint8_t* blue) {
    for (std::size_t i = 0; i < pixels; ++i) {
        unsigned char* p = buffer + i * 4;
        p[1] = red[p[1]];
        p[2] = green[p[2]];
        p[3] = blue[p[3]];
    }
}

// A constant colour as a blend pixel: alpha byte 0, then red, green, blue.
struct ConstantColour {
    unsigned char bytes[4];
    ConstantColour(unsigned char r, unsigned char g, unsigned char b) : bytes{0, r, g, b} {}
    unsigned char* data() { return bytes; }
};

}  // namespace nv::effects::detail
