// Per-pixel blend modes and tone changes. Each takes the base pixel (bytes 1-3 overwritten) and,
// for blends, the blend pixel (read only); alpha (byte 0) is never touched. A is a base channel,
// B the blend channel, x the opacity (0 keeps the base, 1 applies fully), c = 0.0039215 stands in
// for 1/255 in the floating-point modes. Integer modes use truncating division and shifts.

#include "engine/dsp/SFDSP.h"

#include <cstddef>

#include "engine/core/ProcessRandom.h"
#include "engine/dsp/DspDetail.h"

namespace SFDSP {

using nv::dspdetail::clampByte;
using nv::dspdetail::truncByte;

namespace {

constexpr double kC = 0.0039215;

// Runs `f(A, B)` on red, green and blue and stores its byte result.
template <typename F>
inline void perChannel(unsigned char* base, const unsigned char* blend, F f) {
    for (int i = 1; i <= 3; ++i) base[i] = f(static_cast<int>(base[i]), static_cast<int>(blend[i]));
}

// (1 - x) * A + v * x, in double precision.
inline double mix(int a, double v, double x) { return (1.0 - x) * a + v * x; }

// The image soft-light formula shared by ImageSoftLightEx and CompositeColorEx.
inline unsigned char imageSoftLight(int a, int b) {
    return truncByte(a * ((b + 255) - ((255 - a) * (255 - b) + a * b) * kC) * kC);
}

}  // namespace

void SoftLightEx(unsigned char* base, unsigned char* blend, double opacity) {
    perChannel(base, blend, [opacity](int a, int b) {
        const double m = a * b * kC;
        const double s = 255 - (255 - b) * (255 - a) * kC;
        const double v = m + a * (s - m) * kC;
        return truncByte(mix(a, v, opacity));
    });
}

void SoftLightEx(unsigned char* base, unsigned char* blend) {
    perChannel(base, blend, [](int a, int b) {
        const int m = a * b / 255;
        const int n = (255 - a) * (255 - b) / 255;
        return static_cast<unsigned char>(m + a * (255 - m - n) / 255);
    });
}

void ImageSoftLightEx(unsigned char* base, unsigned char* blend) {
    perChannel(base, blend, imageSoftLight);
}

void CompositeColorEx(unsigned char* base, unsigned char* blend) {
    perChannel(base, blend, imageSoftLight);
}

void OverlayEx(unsigned char* base, unsigned char* blend, double opacity) {
    perChannel(base, blend, [opacity](int a, int b) {
        int f;
        if (a < 128) {
            f = 2 * a * b / 255;
        } else {
            f = 255 - (510 - 2 * a) * (255 - b) / 255;
            if (f < 0) f = 0;
        }
        return truncByte(mix(a, f, opacity));
    });
}

void MultipleEx(unsigned char* base, unsigned char* blend) {
    perChannel(base, blend, [](int a, int b) { return truncByte(a * b * kC); });
}

void MultipleEx(unsigned char* base, unsigned char* blend, double opacity) {
    perChannel(base, blend,
               [opacity](int a, int b) { return truncByte((1.0 - opacity) * a + b * opacity * a * kC); });
}

void ScreenEx(unsigned char* base, unsigned char* blend, double opacity) {
    perChannel(base, blend, [opacity](int a, int b) {
        const int s = a + b - ((a * b) >> 8);
        const double v = mix(a, s, opacity);
        if (v >= 255.0) return static_cast<unsigned char>(255);
        if (v <= 0.0) return static_cast<unsigned char>(0);
        return static_cast<unsigned char>(static_cast<int>(v));
    });
}

void ScreenEx(unsigned char* base, unsigned char* blend) {
    perChannel(base, blend, [](int a, int b) { return clampByte(a + b - ((a * b) >> 8)); });
}

void ExclusionEx(unsigned char* base, unsigned char* blend) {
    perChannel(base, blend, [](int a, int b) { return clampByte(a + b - ((a * b) >> 7)); });
}

void ColorEx(unsigned char* base, unsigned char* blend, double opacity) {
    unsigned char baseH, baseS, baseL, blendH, blendS, blendL;
    RGBtoHSL(base[1], base[2], base[3], &baseH, &baseS, &baseL);
    RGBtoHSL(blend[1], blend[2], blend[3], &blendH, &blendS, &blendL);
    unsigned char n[4] = {0, 0, 0, 0};
    HSLtoRGB(blendH, blendS, baseL, &n[1], &n[2], &n[3]);
    perChannel(base, n, [opacity](int a, int nv) { return truncByte(mix(a, nv, opacity)); });
}

void ShiftRGBEx(unsigned char* pixel, unsigned char redShift, unsigned char greenShift,
                unsigned char blueShift) {
    pixel[1] = clampByte(pixel[1] + redShift);
    pixel[2] = clampByte(pixel[2] + greenShift);
    pixel[3] = clampByte(pixel[3] + blueShift);
}

namespace {

// One channel of NoiseEx for the random number r (0 .. 2^31 - 1).
inline unsigned char noisyChannel(int value, int r, long amount) {
    const float unit = static_cast<float>(r * (1.0 / 2147483648.0));
    const double noise = (static_cast<double>(unit) - 0.5) * static_cast<double>(amount);
    // Amounts in practice are small; saturate instead of overflowing for absurd ones.
    const double bounded = noise > 1e9 ? 1e9 : (noise < -1e9 ? -1e9 : noise);
    return clampByte(value + static_cast<long long>(bounded));
}

}  // namespace

void NoiseEx(unsigned char* pixel, long amount) {
    // Blue first, then green, then red: the order of the random draws is part of the result.
    int r[3];
    nv::drawProcessRandom(r, 3);
    for (int k = 0; k < 3; ++k) pixel[3 - k] = noisyChannel(pixel[3 - k], r[k], amount);
}

void NoiseEx(unsigned char* pixels, std::size_t count, long amount) {
    if (!pixels) return;
    // All 3 * count numbers under one lock of the process-wide sequence.
    nv::withProcessRandom([&](nv::RandomSequence& random) {
        for (std::size_t i = 0; i < count; ++i) {
            unsigned char* p = pixels + i * 4;
            for (int c = 3; c >= 1; --c) p[c] = noisyChannel(p[c], random.next(), amount);
        }
    });
}

void SetGrayScaleEx(unsigned char* pixel) {
    const int g = (117 * pixel[3] + 601 * pixel[2] + 306 * pixel[1]) >> 10;
    pixel[1] = pixel[2] = pixel[3] = static_cast<unsigned char>(g);
}

void SaturateconstMatrix(unsigned char* pixel, int* matrix) {
    const int r = pixel[1], g = pixel[2], b = pixel[3];
    for (int i = 0; i < 3; ++i) {
        // Arithmetic right shift (rounds towards minus infinity), as C++20 defines it.
        const int s = (matrix[3 * i] * r + matrix[3 * i + 1] * g + matrix[3 * i + 2] * b) >> 8;
        pixel[1 + i] = static_cast<unsigned char>(s < 1 ? 0 : (s > 255 ? 255 : s));
    }
}

}  // namespace SFDSP
