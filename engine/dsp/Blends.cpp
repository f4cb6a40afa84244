// Per-pixel blend modes and tone changes. Each takes the base pixel (bytes 1-3 overwritten) and,
// for blends, the blend pixel (read only); alpha (byte 0) is never touched. A is a base channel,
// B the blend channel, x the opacity (0 keeps the base, 1 applies fully), c = 0.0039215 stands in
// for 1/255 in the floating-point modes. Integer modes use truncating division and shifts.

#include "engine/dsp/SFDSP.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/core/CpuFeatures.h"

#if NV_SIMD_SSE2
#include <emmintrin.h>
#endif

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

void ColorEx(unsigned char* pixels, std::size_t count, const unsigned char* blend, double opacity) {
    if (!pixels || !blend) return;
    unsigned char blendH, blendS, blendL;
    RGBtoHSL(blend[1], blend[2], blend[3], &blendH, &blendS, &blendL);
    // The colour mixed in depends on the pixel's lightness alone: one per lightness.
    unsigned char colours[256][4] = {};
    for (int l = 0; l < 256; ++l)
        HSLtoRGB(blendH, blendS, static_cast<unsigned char>(l), &colours[l][1], &colours[l][2], &colours[l][3]);
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char* p = pixels + i * 4;
        const unsigned char* n = colours[nv::dspdetail::hslLightness(p[1], p[2], p[3])];
        perChannel(p, n, [opacity](int a, int nv) { return truncByte(mix(a, nv, opacity)); });
    }
}

void BlendHueSaturation(const unsigned char* blends, std::size_t count, unsigned char* hueSaturation) {
    if (!blends || !hueSaturation) return;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* b = blends + i * 4;
        unsigned char lightness;
        RGBtoHSL(b[1], b[2], b[3], &hueSaturation[2 * i], &hueSaturation[2 * i + 1], &lightness);
    }
}

void ColorEx(unsigned char* pixels, const unsigned char* hueSaturation, std::size_t count, double opacity) {
    if (!pixels || !hueSaturation) return;
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char* p = pixels + i * 4;
        unsigned char n[4] = {0, 0, 0, 0};
        HSLtoRGB(hueSaturation[2 * i], hueSaturation[2 * i + 1],
                 static_cast<unsigned char>(nv::dspdetail::hslLightness(p[1], p[2], p[3])), &n[1], &n[2], &n[3]);
        perChannel(p, n, [opacity](int a, int nv) { return truncByte(mix(a, nv, opacity)); });
    }
}

void ShiftRGBEx(unsigned char* pixel, unsigned char redShift, unsigned char greenShift,
                unsigned char blueShift) {
    pixel[1] = clampByte(pixel[1] + redShift);
    pixel[2] = clampByte(pixel[2] + greenShift);
    pixel[3] = clampByte(pixel[3] + blueShift);
}

namespace {

// Noise amounts are bounded to +-1e9 (saturating absurd amounts instead of overflowing), so
// every noise value fits an int.
constexpr double kNoiseBound = 1e9;

// The noise NoiseEx adds for the random number r (0 .. 2^31 - 1).
inline int noiseOf(int r, long amount) {
    const float unit = static_cast<float>(r * (1.0 / 2147483648.0));
    const double noise = (static_cast<double>(unit) - 0.5) * static_cast<double>(amount);
    const double bounded = noise > kNoiseBound ? kNoiseBound : (noise < -kNoiseBound ? -kNoiseBound : noise);
    return static_cast<int>(bounded);
}

#if NV_SIMD_SSE2
// The noise of two numbers (the low two int lanes of r), in the same operations as noiseOf.
inline __m128i noiseOf2(__m128i r, __m128d amount) {
    const __m128d scale = _mm_set1_pd(1.0 / 2147483648.0);
    const __m128d unit = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_mul_pd(_mm_cvtepi32_pd(r), scale)));
    __m128d noise = _mm_mul_pd(_mm_sub_pd(unit, _mm_set1_pd(0.5)), amount);
    noise = _mm_min_pd(_mm_max_pd(noise, _mm_set1_pd(-kNoiseBound)), _mm_set1_pd(kNoiseBound));
    return _mm_cvttpd_epi32(noise);
}
#endif

}  // namespace

void NoiseEx(unsigned char* pixel, long amount) {
    // Blue first, then green, then red: the order of the random draws is part of the result.
    nv::withProcessRandom([&](nv::RandomSequence& random) {
        for (int i = 3; i >= 1; --i) pixel[i] = clampByte(pixel[i] + noiseOf(random.next(), amount));
    });
}

void NoiseEx(unsigned char* pixels, std::size_t count, long amount) {
    if (!pixels) return;
    // All 3 * count numbers under one lock of the process-wide sequence, drawn a run of pixels
    // at a time.
    nv::withProcessRandom([&](nv::RandomSequence& random) {
        constexpr std::size_t kRun = 512;
        alignas(16) int r[3 * kRun];
        for (std::size_t start = 0; start < count; start += kRun) {
            const std::size_t m = std::min(kRun, count - start);
            random.fill(r, 3 * m);
            unsigned char* p = pixels + start * 4;
            std::size_t i = 0;
#if NV_SIMD_SSE2
            // The noise of eight numbers at a time, as 16-bit lanes: saturating to +-32767
            // changes nothing, as a byte plus any noise beyond that clamps to the same end.
            alignas(16) std::int16_t noise[3 * kRun];
            const __m128d amountV = _mm_set1_pd(static_cast<double>(amount));
            std::size_t k = 0;
            for (; k + 8 <= 3 * m; k += 8) {
                const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(r + k));
                const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(r + k + 4));
                const __m128i lowA = _mm_unpacklo_epi64(noiseOf2(a, amountV), noiseOf2(_mm_srli_si128(a, 8), amountV));
                const __m128i lowB = _mm_unpacklo_epi64(noiseOf2(b, amountV), noiseOf2(_mm_srli_si128(b, 8), amountV));
                _mm_store_si128(reinterpret_cast<__m128i*>(noise + k), _mm_packs_epi32(lowA, lowB));
            }
            for (; k < 3 * m; ++k)
                noise[k] = static_cast<std::int16_t>(std::clamp(noiseOf(r[k], amount), -32767, 32767));
            // Two pixels at a time: alpha gets 0, red the third number of its pixel, blue the
            // first; saturating 16-bit additions, then packed (clamped) back into bytes.
            const __m128i zero = _mm_setzero_si128();
            for (; i + 2 <= m; i += 2) {
                const std::int16_t* n = noise + 3 * i;
                const __m128i add = _mm_setr_epi16(0, n[2], n[1], n[0], 0, n[5], n[4], n[3]);
                const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i * 4));
                const __m128i sum = _mm_adds_epi16(_mm_unpacklo_epi8(two, zero), add);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(p + i * 4), _mm_packus_epi16(sum, sum));
            }
#endif
            for (; i < m; ++i) {
                unsigned char* px = p + i * 4;
                for (int c = 0; c < 3; ++c) px[3 - c] = clampByte(px[3 - c] + noiseOf(r[3 * i + c], amount));
            }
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
