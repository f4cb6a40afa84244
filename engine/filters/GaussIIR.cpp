// Recursive Gaussian blurs (fourth-order approximation after Deriche). Each pass filters every
// line twice, causally and anticausally, with boundary terms that treat the line as extended by
// its end samples, so the cost per pixel does not depend on the radius.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/CpuFeatures.h"
#include "engine/core/PixelBuffer.h"
#include "engine/filters/Blurs.h"
#include "engine/filters/GaussianBlurFilterUtil.h"
#include "engine/filters/RecursiveGauss.h"

namespace nv::filters {

void computeIirCoefficients(double* n_p, double* n_m, double* d_p, double* d_m, double* bd_p,
                            double* bd_m, double sigma, double k) {
    const double D = k * sigma;
    const double x0 = -1.783 / sigma;
    const double x1 = -1.723 / sigma;
    const double x2 = 0.6318 / sigma;
    const double x3 = 1.997 / sigma;
    const double x4 = 1.6803 / D;
    const double x5 = 3.735 / D;
    const double x6 = -0.6803 / D;
    const double x7 = -0.2598 / D;

    n_p[0] = x4 + x6;
    n_p[1] = std::exp(x1) * (x7 * std::sin(x3) - (x6 + 2 * x4) * std::cos(x3)) +
             std::exp(x0) * (x5 * std::sin(x2) - (2 * x6 + x4) * std::cos(x2));
    n_p[2] = 2 * std::exp(x0 + x1) *
                 ((x4 + x6) * std::cos(x3) * std::cos(x2) - x5 * std::cos(x3) * std::sin(x2) -
                  x7 * std::cos(x2) * std::sin(x3)) +
             x6 * std::exp(2 * x0) + x4 * std::exp(2 * x1);
    n_p[3] = std::exp(x1 + 2 * x0) * (x7 * std::sin(x3) - x6 * std::cos(x3)) +
             std::exp(x0 + 2 * x1) * (x5 * std::sin(x2) - x4 * std::cos(x2));
    n_p[4] = 0.0;

    d_p[0] = 0.0;
    d_p[1] = -2 * std::exp(x1) * std::cos(x3) - 2 * std::exp(x0) * std::cos(x2);
    d_p[2] = 4 * std::cos(x3) * std::cos(x2) * std::exp(x0 + x1) + std::exp(2 * x1) +
             std::exp(2 * x0);
    d_p[3] = -2 * std::cos(x2) * std::exp(x0 + 2 * x1) - 2 * std::cos(x3) * std::exp(x1 + 2 * x0);
    d_p[4] = std::exp(2 * x0 + 2 * x1);

    for (int i = 0; i <= 4; ++i) d_m[i] = d_p[i];
    n_m[0] = 0.0;
    for (int i = 1; i <= 4; ++i) n_m[i] = n_p[i] - d_p[i] * n_p[0];

    double sumNp = 0.0, sumNm = 0.0, sumD = 0.0;
    for (int i = 0; i <= 4; ++i) {
        sumNp += n_p[i];
        sumNm += n_m[i];
        sumD += d_p[i];
    }
    for (int i = 0; i <= 4; ++i) {
        bd_p[i] = d_p[i] * sumNp / (1.0 + sumD);
        bd_m[i] = d_m[i] * sumNm / (1.0 + sumD);
    }
}

namespace {

// Doubles operated on element by element: two (SSE2) or four (AVX) at a time. Each element goes
// through exactly the operations of the one-line recursion, in the same order, so a lane's
// result is that of filtering its line alone; filtering several lines together only breaks the
// dependency chain of the recursion and lets lines share an instruction. may_alias: they are
// views of the doubles of the work groups.
typedef double Pair __attribute__((vector_size(16), may_alias));
typedef double Single __attribute__((vector_size(8), may_alias));  // one at a time: the plain path
typedef double Quad __attribute__((vector_size(32), may_alias));

// splat and filterLanes are always inlined, so their four-double vectors never cross a call
// (GCC would note the AVX calling convention otherwise).
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
template <typename V>
__attribute__((always_inline)) inline V splat(double d) {
    V v;
    for (std::size_t i = 0; i < sizeof(V) / sizeof(double); ++i) v[i] = d;
    return v;
}

// The lanes of one position, as vectors of type V.
template <typename V>
struct Lanes {
    static constexpr int kCount = static_cast<int>(kIirLanes * sizeof(double) / sizeof(V));
    V v[kCount];
};

template <typename V>
__attribute__((always_inline)) inline void filterLanes(const IirCoefficients& co, unsigned char* base,
                                                      const std::ptrdiff_t* laneOffsets, int lanes,
                                                      std::ptrdiff_t step, int n, IirGroup* groups) {
    constexpr int P = Lanes<V>::kCount;
    Lanes<V>* xs = reinterpret_cast<Lanes<V>*>(groups);
    Lanes<V>* yp = xs + n;
    Lanes<V>* ym = yp + n;

    // Samples; unused lanes repeat lane 0 (their results are never stored).
    for (int k = 0; k < n; ++k) {
        const std::ptrdiff_t at = k * step;
        double* x = groups[k].d;
        for (int l = 0; l < kIirLanes; ++l) x[l] = base[laneOffsets[l < lanes ? l : 0] + at];
    }

    const double* np = co.n_p;
    const double* dp = co.d_p;
    const double* nm = co.n_m;
    const double* dm = co.d_m;
    const V zero = splat<V>(0.0);

    // Causal: y+[k] = sum_i (n_p[i] x[k-i] - d_p[i] y+[k-i]); the terms reaching before the line
    // use the first sample through the boundary corrections. Accumulated in the order i = 0..4
    // from 0 (the i = 0 term reads the output being built, still 0).
    const int head = std::min(n, 4);
    for (int k = 0; k < head; ++k) {
        for (int p = 0; p < P; ++p) {
            V y = zero;
            int i = 0;
            for (; i <= k; ++i)
                y += np[i] * xs[k - i].v[p] - dp[i] * (i == 0 ? y : yp[k - i].v[p]);
            for (int j = i; j <= 4; ++j) y += (np[j] - co.bd_p[j]) * xs[0].v[p];
            yp[k].v[p] = y;
        }
    }
    {
        // The coefficients as vectors, loaded once (the stores below could otherwise alias them).
        const V n0 = splat<V>(np[0]), n1 = splat<V>(np[1]), n2 = splat<V>(np[2]),
                n3 = splat<V>(np[3]), n4 = splat<V>(np[4]);
        const V d0 = splat<V>(dp[0]), d1 = splat<V>(dp[1]), d2 = splat<V>(dp[2]),
                d3 = splat<V>(dp[3]), d4 = splat<V>(dp[4]);
        for (int k = 4; k < n; ++k) {
            for (int p = 0; p < P; ++p) {
                V y = zero;
                y += n0 * xs[k].v[p] - d0 * y;
                y += n1 * xs[k - 1].v[p] - d1 * yp[k - 1].v[p];
                y += n2 * xs[k - 2].v[p] - d2 * yp[k - 2].v[p];
                y += n3 * xs[k - 3].v[p] - d3 * yp[k - 3].v[p];
                y += n4 * xs[k - 4].v[p] - d4 * yp[k - 4].v[p];
                yp[k].v[p] = y;
            }
        }
    }

    // Anticausal: the mirror image, with the last sample beyond the end.
    const int tailStart = std::max(0, n - 4);
    for (int k = n - 1; k >= tailStart; --k) {
        for (int p = 0; p < P; ++p) {
            V y = zero;
            int i = 0;
            for (; i <= n - 1 - k; ++i)
                y += nm[i] * xs[k + i].v[p] - dm[i] * (i == 0 ? y : ym[k + i].v[p]);
            for (int j = i; j <= 4; ++j) y += (nm[j] - co.bd_m[j]) * xs[n - 1].v[p];
            ym[k].v[p] = y;
        }
    }
    {
        const V n0 = splat<V>(nm[0]), n1 = splat<V>(nm[1]), n2 = splat<V>(nm[2]),
                n3 = splat<V>(nm[3]), n4 = splat<V>(nm[4]);
        const V d0 = splat<V>(dm[0]), d1 = splat<V>(dm[1]), d2 = splat<V>(dm[2]),
                d3 = splat<V>(dm[3]), d4 = splat<V>(dm[4]);
        for (int k = tailStart - 1; k >= 0; --k) {
            for (int p = 0; p < P; ++p) {
                V y = zero;
                y += n0 * xs[k].v[p] - d0 * y;
                y += n1 * xs[k + 1].v[p] - d1 * ym[k + 1].v[p];
                y += n2 * xs[k + 2].v[p] - d2 * ym[k + 2].v[p];
                y += n3 * xs[k + 3].v[p] - d3 * ym[k + 3].v[p];
                y += n4 * xs[k + 4].v[p] - d4 * ym[k + 4].v[p];
                ym[k].v[p] = y;
            }
        }
    }

    // The sums, truncated towards zero into a byte (a sum that is not above 0, NaN included -
    // only from absurd radii - gives 0; from 255 on, 255), a vector at a time; then stored lane
    // by lane.
    typedef std::int32_t Ints __attribute__((vector_size(sizeof(V) / 2)));
    const V byteMax = splat<V>(255.0);
    for (int k = 0; k < n; ++k) {
        const std::ptrdiff_t at = k * step;
        std::int32_t bytes[kIirLanes];
        for (int p = 0; p < P; ++p) {
            V sum = yp[k].v[p] + ym[k].v[p];
            sum = sum > zero ? sum : zero;
            sum = sum >= byteMax ? byteMax : sum;
            const Ints whole = __builtin_convertvector(sum, Ints);
            std::memcpy(bytes + p * (sizeof(V) / sizeof(double)), &whole, sizeof whole);
        }
        for (int l = 0; l < lanes; ++l) base[laneOffsets[l] + at] = static_cast<unsigned char>(bytes[l]);
    }
}

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The baseline path: two doubles at a time with SSE2, one at a time without vector code.
void filterLanesBase(const IirCoefficients& co, unsigned char* base, const std::ptrdiff_t* laneOffsets,
                     int lanes, std::ptrdiff_t step, int n, IirGroup* groups) {
#if NV_SIMD_SSE2
    filterLanes<Pair>(co, base, laneOffsets, lanes, step, n, groups);
#else
    filterLanes<Single>(co, base, laneOffsets, lanes, step, n, groups);
#endif
}

#if NV_SIMD_X86
#define NV_IIR_HAVE_AVX 1
// The same code with four-double vectors for processors that have AVX. Only additions,
// subtractions and multiplications of doubles (no fused multiply-add: not enabled for this
// function, and contraction is off): the results are the same to the bit.
__attribute__((target("avx"))) void filterLanesAvx(const IirCoefficients& co, unsigned char* base,
                                                   const std::ptrdiff_t* laneOffsets, int lanes,
                                                   std::ptrdiff_t step, int n, IirGroup* groups) {
    filterLanes<Quad>(co, base, laneOffsets, lanes, step, n, groups);
}
#endif

std::atomic<bool> g_wideVectorsAllowed{true};

}  // namespace

void setIirWideVectorsAllowed(bool allowed) { g_wideVectorsAllowed.store(allowed); }

void iirFilterLanes(const IirCoefficients& co, unsigned char* base, const std::ptrdiff_t* laneOffsets,
                    int lanes, std::ptrdiff_t step, int n, IirLaneWork& work) {
    if (lanes < 1 || lanes > kIirLanes || n < 1) return;
    if (work.size() < 3 * static_cast<std::size_t>(n)) work.resize(3 * static_cast<std::size_t>(n));
#ifdef NV_IIR_HAVE_AVX
    if (nv::cpuHasAvx() && g_wideVectorsAllowed.load(std::memory_order_relaxed)) {
        filterLanesAvx(co, base, laneOffsets, lanes, step, n, work.data());
        return;
    }
#endif
    filterLanesBase(co, base, laneOffsets, lanes, step, n, work.data());
}

void iirFilterLines(const IirCoefficients& co, unsigned char* buffer, int lines,
                    std::ptrdiff_t lineStride, std::ptrdiff_t step, int n, const int* offsets,
                    int channels, IirLaneWork& work) {
    // Every (line, channel) is an independent lane; consecutive lanes are grouped.
    const long long total = static_cast<long long>(lines) * channels;
    std::ptrdiff_t laneOffsets[kIirLanes];
    for (long long first = 0; first < total; first += kIirLanes) {
        const int count = static_cast<int>(std::min<long long>(kIirLanes, total - first));
        for (int l = 0; l < count; ++l) {
            const long long lane = first + l;
            laneOffsets[l] = static_cast<std::ptrdiff_t>(lane / channels) * lineStride +
                             offsets[lane % channels];
        }
        iirFilterLanes(co, buffer, laneOffsets, count, step, n, work);
    }
}

}  // namespace nv::filters

namespace {

using nv::filters::IirCoefficients;

IirCoefficients coefficientsFor(double sigma) {
    IirCoefficients co;
    SFDSP::find_constants(co.n_p, co.n_m, co.d_p, co.d_m, co.bd_p, co.bd_m, sigma);
    return co;
}

// The blur size of a radius: 3 below 2, else radius + 1 (kept in double so no radius overflows).
double blurSize(int radius) { return radius < 2 ? 3.0 : static_cast<double>(radius) + 1.0; }

// Columns with `vertical`, then rows with `horizontal`, over `channels` bytes at `offsets` of
// pixels of `bpp` bytes.
void blurColumnsThenRows(unsigned char* buffer, int width, int height, int bpp, const int* offsets,
                         int channels, const IirCoefficients& vertical,
                         const IirCoefficients& horizontal) {
    nv::filters::IirLaneWork work;
    const std::ptrdiff_t rowStep = static_cast<std::ptrdiff_t>(width) * bpp;
    nv::filters::iirFilterLines(vertical, buffer, width, bpp, rowStep, height, offsets, channels,
                                work);
    nv::filters::iirFilterLines(horizontal, buffer, height, rowStep, bpp, width, offsets, channels,
                                work);
}

}  // namespace

namespace SFDSP {

void find_constants(double* n_p, double* n_m, double* d_p, double* d_m, double* bd_p, double* bd_m,
                    double sigma) {
    if (!n_p || !n_m || !d_p || !d_m || !bd_p || !bd_m) return;
    nv::filters::computeIirCoefficients(n_p, n_m, d_p, d_m, bd_p, bd_m, sigma,
                                        nv::filters::kSqrtTwoPiFloat);
}

void GaussIIRBlurWithOne(unsigned char* plane, int width, int height, int radiusH, int radiusV) {
    if (plane == nullptr || !nv::checkedBufferSize(width, height, 1)) return;
    const auto sigmaOf = [](int radius) {
        const double size = blurSize(radius);
        return std::sqrt(size * size / nv::filters::kSizeToVariance);
    };
    const int offsets[1] = {0};
    blurColumnsThenRows(plane, width, height, 1, offsets, 1, coefficientsFor(sigmaOf(radiusV)),
                        coefficientsFor(sigmaOf(radiusH)));
}

void GaussIIRBlurImage(void* buffer, int radiusH, int radiusV, int width, int height) {
    if (buffer == nullptr || !nv::checkedBufferSize(width, height)) return;
    const auto sigmaOf = [](int radius) {
        const double size = blurSize(radius);
        return static_cast<double>(
            std::sqrt(static_cast<float>(size * size / nv::filters::kSizeToVariance)));
    };
    const int offsets[3] = {1, 2, 3};
    blurColumnsThenRows(static_cast<unsigned char*>(buffer), width, height, 4, offsets, 3,
                        coefficientsFor(sigmaOf(radiusV)), coefficientsFor(sigmaOf(radiusH)));
}

}  // namespace SFDSP

// ---- GaussianBlurFilterUtil ----

GaussianBlurFilterUtil* GaussianBlurFilterUtil::GetInst() {
    // Function-local static: initialised once even when first called from several threads;
    // deliberately never destroyed.
    static GaussianBlurFilterUtil* const instance = new GaussianBlurFilterUtil();
    return instance;
}

void GaussianBlurFilterUtil::FindConstants(double radius) {
    const double size = std::fabs(radius) + 1.3;
    const double sigma = std::sqrt(size * size / nv::filters::kSizeToVariance);
    IirCoefficients& co = m_coefficients;
    nv::filters::computeIirCoefficients(co.n_p, co.n_m, co.d_p, co.d_m, co.bd_p, co.bd_m, sigma,
                                        nv::filters::kSqrtTwoPiDouble);
}

void GaussianBlurFilterUtil::ConvoluteDimension(unsigned char* buffer, int width, int height,
                                                int bytesPerPixel, double /*radius*/,
                                                bool horizontal) {
    if (buffer == nullptr || bytesPerPixel < 4 ||
        !nv::checkedBufferSize(width, height, bytesPerPixel))
        return;
    const IirCoefficients& co = m_coefficients;
    const int offsets[3] = {1, 2, 3};
    const std::ptrdiff_t rowStep = static_cast<std::ptrdiff_t>(width) * bytesPerPixel;
    nv::filters::IirLaneWork work;
    if (horizontal)
        nv::filters::iirFilterLines(co, buffer, height, rowStep, bytesPerPixel, width, offsets, 3,
                                    work);
    else
        nv::filters::iirFilterLines(co, buffer, width, bytesPerPixel, rowStep, height, offsets, 3,
                                    work);
}

int GaussianBlurFilterUtil::CreateBlurEffect(unsigned char* buffer, int width, int height,
                                             int /*rowBytes*/, double radiusH, double radiusV) {
    if (buffer == nullptr || !nv::checkedBufferSize(width, height)) return 0;
    const auto clampRadius = [](double r) {
        if (!(r > 0.0)) return 0.0;  // negative or NaN
        return std::min(r, 255.0);
    };
    radiusH = clampRadius(radiusH);
    radiusV = clampRadius(radiusV);

    constexpr double kSkipBelow = 1e-8;
    constexpr double kSameRadius = 1e-6;
    bool haveConstants = false;
    if (radiusH >= kSkipBelow) {
        FindConstants(radiusH);
        haveConstants = true;
        ConvoluteDimension(buffer, width, height, 4, radiusH, true);
    }
    if (radiusV >= kSkipBelow) {
        // Reuse the row coefficients only when they were made in this call for the same radius.
        if (!haveConstants || std::fabs(radiusV - radiusH) > kSameRadius) FindConstants(radiusV);
        ConvoluteDimension(buffer, width, height, 4, radiusV, false);
    }
    return 1;
}
