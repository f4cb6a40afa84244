#pragma once
// Small helpers shared by the dsp sources (not part of the public API).

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace nv::dspdetail {

// Number of pixels of a count1 x count2 image, or nullopt when a count is not positive or the
// byte size (4 per pixel) would not fit in size_t.
inline std::optional<std::size_t> pixelCount(long long count1, long long count2) {
    if (count1 <= 0 || count2 <= 0) return std::nullopt;
    const auto a = static_cast<unsigned long long>(count1);
    const auto b = static_cast<unsigned long long>(count2);
    const unsigned long long limit = std::numeric_limits<std::size_t>::max() / 4;
    if (a > limit / b) return std::nullopt;
    return static_cast<std::size_t>(a * b);
}

// Byte HSL lightness of a colour: (max + min + 1) / 2, rounded down.
inline int hslLightness(int r, int g, int b) {
    const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    return (mx + mn + 1) >> 1;
}

inline unsigned char clampByte(long long v) {
    return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Truncation towards zero into 0..255 for a double; out-of-range values (only reachable with
// opacities outside 0..1) saturate instead of being undefined.
inline unsigned char truncByte(double v) {
    if (!(v > 0.0)) return 0;  // also NaN
    if (v >= 255.0) return 255;
    return static_cast<unsigned char>(v);
}

}  // namespace nv::dspdetail
