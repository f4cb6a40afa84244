#include "engine/effects/EnlargedDraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/core/CpuFeatures.h"

#if NV_SIMD_SSE2
#include <emmintrin.h>
#endif

#include "engine/core/PixelBuffer.h"

namespace nv::effects::detail {

namespace {

// Positions are in 1/32 pixel; the weights of the 32 x 32 sub-pixel positions are 4 x 4 tables
// in 1/32768 (OpenCV's bicubic remap tables, built the way OpenCV builds them).
constexpr int kSubSteps = 32;
constexpr int kWeightBits = 15;
constexpr int kWeightOne = 1 << kWeightBits;

// The cubic convolution kernel (a = -0.75) at the four taps of fraction x, in float.
void cubicWeights(float x, float* c) {
    const float a = -0.75f;
    c[0] = ((a * (x + 1) - 5 * a) * (x + 1) + 8 * a) * (x + 1) - 4 * a;
    c[1] = ((a + 2) * x - (a + 3)) * x * x + 1;
    c[2] = ((a + 2) * (1 - x) - (a + 3)) * (1 - x) * (1 - x) + 1;
    c[3] = 1.f - c[0] - c[1] - c[2];
}

// Weights of sub-pixel position (fy, fx) at index fy * 32 + fx: 16 weights, row of taps by row.
// Each 2-D weight is the product of the 1-D ones rounded to 1/32768; where the 16 do not add up
// to exactly 1, the largest (or smallest) of the middle four takes the difference.
struct CubicTable {
    std::array<std::int16_t, kSubSteps * kSubSteps * 16> weights{};

    CubicTable() {
        float oneD[kSubSteps * 4];
        const float scale = 1.f / kSubSteps;
        for (int i = 0; i < kSubSteps; ++i) cubicWeights(i * scale, oneD + i * 4);
        for (int i = 0; i < kSubSteps; ++i) {
            for (int j = 0; j < kSubSteps; ++j) {
                std::int16_t* w = weights.data() + (i * kSubSteps + j) * 16;
                int sum = 0;
                for (int k1 = 0; k1 < 4; ++k1) {
                    const float vy = oneD[i * 4 + k1];
                    for (int k2 = 0; k2 < 4; ++k2) {
                        const float v = vy * oneD[j * 4 + k2];
                        const long r = std::lrint(v * kWeightOne);
                        w[k1 * 4 + k2] = static_cast<std::int16_t>(std::clamp<long>(r, -32768, 32767));
                        sum += w[k1 * 4 + k2];
                    }
                }
                if (sum != kWeightOne) {
                    const int diff = sum - kWeightOne;
                    int mk1 = 2, mk2 = 2, Mk1 = 2, Mk2 = 2;
                    for (int k1 = 2; k1 < 4; ++k1)
                        for (int k2 = 2; k2 < 4; ++k2) {
                            if (w[k1 * 4 + k2] < w[mk1 * 4 + mk2])
                                mk1 = k1, mk2 = k2;
                            else if (w[k1 * 4 + k2] > w[Mk1 * 4 + Mk2])
                                Mk1 = k1, Mk2 = k2;
                        }
                    if (diff < 0)
                        w[Mk1 * 4 + Mk2] = static_cast<std::int16_t>(w[Mk1 * 4 + Mk2] - diff);
                    else
                        w[mk1 * 4 + mk2] = static_cast<std::int16_t>(w[mk1 * 4 + mk2] - diff);
                }
            }
        }
    }
};

const CubicTable& cubicTable() {
    static const CubicTable table;
    return table;
}

// Rounds to the nearest integer, ties to even (the warp's conversion of its fixed-point values).
int roundEven(double v) { return static_cast<int>(std::lrint(v)); }

// One output axis: for every output position, the first of its four source taps and its
// sub-pixel step, from the warp's fixed-point positions.
struct Axis {
    std::vector<int> tap;       // source index of tap 0 (may lie outside 0..size-1)
    std::vector<int> fraction;  // 0..31
};

// Output position k (0-based in the drawn region) -> (k * scale + offset) in 1/1024 pixel,
// rounded, plus half a sub-step, then in 1/32 pixel: as the warp computes it. `alongRows` picks
// the warp's form for the axis: the column position is the row's rounded start plus the
// column's rounded delta; the row position is rounded as a whole.
Axis makeAxis(int count, double scale, double offset, bool alongRows) {
    constexpr int kABBits = 10, kABScale = 1 << kABBits, kRoundDelta = kABScale / kSubSteps / 2;
    Axis axis;
    axis.tap.resize(static_cast<std::size_t>(count));
    axis.fraction.resize(static_cast<std::size_t>(count));
    const int start = roundEven(offset * kABScale) + kRoundDelta;
    for (int k = 0; k < count; ++k) {
        const int fixed = alongRows ? (start + roundEven(scale * k * kABScale)) >> (kABBits - 5)
                                    : (roundEven((scale * k + offset) * kABScale) + kRoundDelta) >> (kABBits - 5);
        const int whole = std::clamp(fixed >> 5, -32768, 32767);  // stored as a short
        axis.tap[static_cast<std::size_t>(k)] = whole - 1;
        axis.fraction[static_cast<std::size_t>(k)] = fixed & (kSubSteps - 1);
    }
    return axis;
}

#if NV_SIMD_SSE2
// Pairs of weights for pmaddwd: for sub-pixel index e and tap row r, (w0, w1) four times, then
// (w2, w3) four times.
struct PairedTable {
    __m128i pairs[kSubSteps * kSubSteps * 8];

    PairedTable() {
        const CubicTable& t = cubicTable();
        for (int e = 0; e < kSubSteps * kSubSteps; ++e) {
            const std::int16_t* w = t.weights.data() + e * 16;
            for (int r = 0; r < 4; ++r) {
                const std::int16_t* q = w + r * 4;
                pairs[static_cast<std::size_t>(e) * 8 + r * 2] =
                    _mm_set_epi16(q[1], q[0], q[1], q[0], q[1], q[0], q[1], q[0]);
                pairs[static_cast<std::size_t>(e) * 8 + r * 2 + 1] =
                    _mm_set_epi16(q[3], q[2], q[3], q[2], q[3], q[2], q[3], q[2]);
            }
        }
    }
};

const PairedTable& pairedTable() {
    static const PairedTable table;
    return table;
}

// Weighted sums (alpha, red, green, blue lanes) of four neighbouring pixels (16 bytes) with the
// weight pairs wLow (taps 0, 1) and wHigh (taps 2, 3).
inline __m128i rowSum(__m128i pixels, const __m128i& wLow, const __m128i& wHigh) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_unpacklo_epi8(pixels, zero);  // taps 0, 1 as 16-bit lanes
    const __m128i hi = _mm_unpackhi_epi8(pixels, zero);  // taps 2, 3
    // (tap 0, tap 1) of each channel side by side, likewise (tap 2, tap 3).
    const __m128i t01 = _mm_unpacklo_epi16(lo, _mm_srli_si128(lo, 8));
    const __m128i t23 = _mm_unpacklo_epi16(hi, _mm_srli_si128(hi, 8));
    return _mm_add_epi32(_mm_madd_epi16(t01, wLow), _mm_madd_epi16(t23, wHigh));
}

// One output pixel from the four tap rows (w: the eight weight-pair vectors of its sub-pixel
// position), rounded, clamped to a byte and with its colour kept at or below its alpha, as four
// bytes. kContiguous: the four column taps are neighbouring pixels at taps[0].
template <bool kContiguous>
inline std::int32_t cubicPixel(const unsigned char* const rows[4], const int* taps, const __m128i* w) {
    __m128i sum = _mm_setzero_si128();
    for (int r = 0; r < 4; ++r) {
        __m128i pixels;
        if constexpr (kContiguous) {
            pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[r] + taps[0]));
        } else {
            std::int32_t p[4];
            for (int c = 0; c < 4; ++c) std::memcpy(&p[c], rows[r] + taps[c], 4);
            pixels = _mm_setr_epi32(p[0], p[1], p[2], p[3]);
        }
        sum = _mm_add_epi32(sum, rowSum(pixels, w[r * 2], w[r * 2 + 1]));
    }
    sum = _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(1 << (kWeightBits - 1))), kWeightBits);
    // As 16-bit lanes (the values are far inside that range): clamp to 0..255, then every lane
    // to at most the alpha lane (a no-op for alpha 255 and for alpha itself).
    __m128i words = _mm_packs_epi32(sum, sum);
    words = _mm_min_epi16(_mm_max_epi16(words, _mm_setzero_si128()), _mm_set1_epi16(255));
    words = _mm_min_epi16(words, _mm_shufflelo_epi16(words, 0));
    return _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
}
#else
// Keeps a colour byte at or below its alpha (a premultiplied picture stays valid).
inline void clampToAlpha(unsigned char* p) {
    const unsigned char a = p[0];
    if (a == 255) return;
    p[1] = std::min(p[1], a);
    p[2] = std::min(p[2], a);
    p[3] = std::min(p[3], a);
}

// One output pixel: the 4 x 4 source pixels rows[r] + columns[c] (byte offsets, each already
// clamped into the picture) weighted by w.
inline void cubicPixelScalar(const unsigned char* const rows[4], const int columns[4], const std::int16_t* w,
                             unsigned char* out) {
    for (int ch = 0; ch < 4; ++ch) {
        int sum = 0;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) sum += rows[r][columns[c] + ch] * w[r * 4 + c];
        const int v = (sum + (1 << (kWeightBits - 1))) >> kWeightBits;
        out[ch] = static_cast<unsigned char>(std::clamp(v, 0, 255));
    }
}
#endif

}  // namespace

bool drawEnlargedCentred(const unsigned char* source, int width, int height, double factor, unsigned char* out) {
    if (!source || !out || !checkedBufferSize(width, height)) return false;
    if (!(factor > 1.0 && factor <= 8.0)) return false;

    // The drawing rectangle, as the effect computes it.
    const double zw = factor * width, zh = factor * height;
    const float rx = static_cast<float>((width - zw) * 0.5), ry = static_cast<float>((height - zh) * 0.5);
    const float rw = static_cast<float>(zw), rh = static_cast<float>(zh);
    // Only a true enlargement takes the bicubic path of drawImage.
    if (!(rw > static_cast<float>(width) && rh > static_cast<float>(height))) return false;
    const double ax = rw / width, ay = rh / height;  // float quotients, as drawImage has them
    if (!(ax > 1.0 || ay > 1.0)) return false;

    // The covered pixels: those whose centres fall inside the rectangle.
    const auto coveredFrom = [](double v, int size) {
        return static_cast<int>(std::clamp(std::ceil(v - 0.5), 0.0, static_cast<double>(size)));
    };
    const int x0 = coveredFrom(rx, width), x1 = coveredFrom(static_cast<double>(rx) + rw, width);
    const int y0 = coveredFrom(ry, height), y1 = coveredFrom(static_cast<double>(ry) + rh, height);
    std::memset(out, 0, static_cast<std::size_t>(width) * height * 4);
    if (x0 >= x1 || y0 >= y1) return true;

    // Forward map of the warp (source pixel centre -> covered region), then its inverse as the
    // warp inverts it.
    const double tx = static_cast<double>(rx) + 0.5 * ax - 0.5 - x0;
    const double ty = static_cast<double>(ry) + 0.5 * ay - 0.5 - y0;
    double d = ax * ay - 0.0 * 0.0;
    d = d != 0 ? 1. / d : 0;
    const double a11 = ay * d, a22 = ax * d;
    const double b1 = -a11 * tx - (-0.0 * d) * ty;
    const double b2 = -(0.0 * -d) * tx - a22 * ty;

    const Axis columns = makeAxis(x1 - x0, a11, b1, true);
    const Axis rows = makeAxis(y1 - y0, a22, b2, false);

    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Byte offsets of the four column taps of every output column, clamped into the picture.
    // The taps only move right, so the columns whose taps are four neighbouring pixels inside
    // the picture (one 16-byte read) are one run, [inside, outside).
    const int regionWidth = x1 - x0;
    std::vector<std::array<int, 4>> columnTaps(static_cast<std::size_t>(regionWidth));
    int inside = regionWidth, outside = regionWidth;
    for (int k = 0; k < regionWidth; ++k) {
        const int t = columns.tap[static_cast<std::size_t>(k)];
        for (int c = 0; c < 4; ++c) columnTaps[static_cast<std::size_t>(k)][c] = std::clamp(t + c, 0, width - 1) * 4;
        const bool contiguous = t >= 0 && t + 3 <= width - 1;
        if (contiguous && inside == regionWidth) inside = k;
        if (!contiguous && inside != regionWidth && outside == regionWidth) outside = k;
    }

#if NV_SIMD_SSE2
    const PairedTable& paired = pairedTable();
#else
    const CubicTable& table = cubicTable();
#endif
    for (int ry0 = 0; ry0 < y1 - y0; ++ry0) {
        const int t = rows.tap[static_cast<std::size_t>(ry0)];
        const unsigned char* rowPtr[4];
        for (int r = 0; r < 4; ++r)
            rowPtr[r] = source + static_cast<std::size_t>(std::clamp(t + r, 0, height - 1)) * stride;
        const int* fractions = columns.fraction.data();
        const int fy = rows.fraction[static_cast<std::size_t>(ry0)];
        unsigned char* o = out + static_cast<std::size_t>(y0 + ry0) * stride + static_cast<std::size_t>(x0) * 4;
#if NV_SIMD_SSE2
        const __m128i* rowWeights = paired.pairs + static_cast<std::size_t>(fy) * kSubSteps * 8;
        const auto run = [&](auto contiguous, int from, int to) {
            for (int k = from; k < to; ++k) {
                const std::int32_t packed = cubicPixel<decltype(contiguous)::value>(
                    rowPtr, columnTaps[static_cast<std::size_t>(k)].data(), rowWeights + fractions[k] * 8);
                std::memcpy(o + static_cast<std::size_t>(k) * 4, &packed, 4);
            }
        };
        run(std::false_type{}, 0, inside);
        run(std::true_type{}, inside, outside);
        run(std::false_type{}, outside, regionWidth);
#else
        for (int k = 0; k < regionWidth; ++k) {
            unsigned char* p = o + static_cast<std::size_t>(k) * 4;
            cubicPixelScalar(rowPtr, columnTaps[static_cast<std::size_t>(k)].data(),
                             table.weights.data() + (fy * kSubSteps + fractions[k]) * 16, p);
            clampToAlpha(p);
        }
#endif
    }
    return true;
}

}  // namespace nv::effects::detail
