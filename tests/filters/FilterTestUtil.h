#pragma once
// Small image makers for the filter tests.

#include <cstdint>
#include <random>
#include <vector>

namespace nv::test {

using Bytes = std::vector<std::uint8_t>;

// width x height pixels of `bytesPerPixel` random bytes.
inline Bytes randomBytes(int width, int height, unsigned seed, int bytesPerPixel = 4) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes b(static_cast<std::size_t>(width) * height * bytesPerPixel);
    for (auto& v : b) v = static_cast<std::uint8_t>(byte(gen));
    return b;
}

// Every pixel (alpha, red, green, blue).
inline Bytes uniformPixels(int width, int height, std::uint8_t a, std::uint8_t r, std::uint8_t g,
                           std::uint8_t b) {
    Bytes out;
    out.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int i = 0; i < width * height; ++i) out.insert(out.end(), {a, r, g, b});
    return out;
}

inline std::uint8_t* px(Bytes& b, int width, int x, int y) {
    return b.data() + (static_cast<std::size_t>(y) * width + x) * 4;
}

}  // namespace nv::test
