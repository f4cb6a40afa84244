// The recursive Gaussians filter several lines at once; these tests hold them to the plain
// one-line-at-a-time filter they replaced, byte for byte, on many sizes, radii and images.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/filters/Blurs.h"
#include "tests/filters/FilterTestUtil.h"
#include "engine/filters/GaussianBlurFilterUtil.h"
#include "engine/filters/RecursiveGauss.h"

namespace {

using nv::filters::IirCoefficients;
using nv::test::Bytes;

// ---- Reference: one line and one channel at a time ----

unsigned char refToByte(double v) {
    // NaN fails v > 0.0 and so gives 0, as do values at or below 0. Values of 255 and above give
    // 255, and everything else truncates, e.g. 127.9 becomes 127.
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return static_cast<unsigned char>(static_cast<int>(v));
}

// Filters n samples spaced step bytes apart, once for each channel offset. A forward causal pass
// writes yp and a backward pass writes ym, and their sum is written back. The channel is first
// copied into xs, so bytes written back never feed either pass. n must be at least 1 because xs[0]
// and xs[n - 1] are read.
void refFilterLine(const IirCoefficients& co, unsigned char* line, std::ptrdiff_t step, int n,
                   const int* offsets, int channels) {
    std::vector<double> xs(n), yp(n), ym(n);
    const double* np = co.n_p;
    const double* dp = co.d_p;
    const double* nm = co.n_m;
    const double* dm = co.d_m;
    for (int c = 0; c < channels; ++c) {
        unsigned char* samples = line + offsets[c];
        for (int k = 0; k < n; ++k) xs[k] = samples[k * step];
        const double first = xs[0];
        // Only min(k, 4) earlier samples exist. Missing taps j above t are filled with the first
        // sample times (n_p[j] - bd_p[j]), which treats the line as extended by its first value.
        // At k = 0 only the i = 0 tap runs, and since y is still 0 its feedback term vanishes;
        // taps 1 to 4 all come from first.
        for (int k = 0; k < n; ++k) {
            const int t = std::min(k, 4);
            double y = 0.0;
            int i = 0;
            for (; i <= t; ++i) y += np[i] * xs[k - i] - dp[i] * (i == 0 ? y : yp[k - i]);
            for (int j = i; j <= 4; ++j) y += (np[j] - co.bd_p[j]) * first;
            yp[k] = y;
        }
        const double last = xs[n - 1];
        // Mirror of the forward pass: t counts the samples still ahead, and missing taps use the
        // last sample with n_m and bd_m.
        for (int k = n - 1; k >= 0; --k) {
            const int t = std::min(n - 1 - k, 4);
            double y = 0.0;
            int i = 0;
            for (; i <= t; ++i) y += nm[i] * xs[k + i] - dm[i] * (i == 0 ? y : ym[k + i]);
            for (int j = i; j <= 4; ++j) y += (nm[j] - co.bd_m[j]) * last;
            ym[k] = y;
        }
        // Written only after both passes are complete, because the backward pass needs the whole
        // copied line.
        for (int k = 0; k < n; ++k) samples[k * step] = refToByte(yp[k] + ym[k]);
    }
}

// Column x starts at byte x * bpp, and its step is one full row (w * bpp) over h samples.
void refColumns(const IirCoefficients& co, unsigned char* b, int w, int h, int bpp,
                const int* offsets, int channels) {
    for (int x = 0; x < w; ++x)
        refFilterLine(co, b + static_cast<std::ptrdiff_t>(x) * bpp,
                      static_cast<std::ptrdiff_t>(w) * bpp, h, offsets, channels);
}

// Row y starts at byte y * w * bpp, and its step is one pixel (bpp) over w samples.
void refRows(const IirCoefficients& co, unsigned char* b, int w, int h, int bpp,
             const int* offsets, int channels) {
    for (int y = 0; y < h; ++y)
        refFilterLine(co, b + static_cast<std::ptrdiff_t>(y) * w * bpp, bpp, w, offsets, channels);
}

IirCoefficients refCoefficients(double sigma, double k) {
    IirCoefficients co;
    nv::filters::computeIirCoefficients(co.n_p, co.n_m, co.d_p, co.d_m, co.bd_p, co.bd_m, sigma, k);
    return co;
}

// Maps a radius to a size: below 2 gives 3, otherwise r + 1. So 6 gives 7, while 1, 0 and -5 all
// give 3.
double refSize(int r) { return r < 2 ? 3.0 : r + 1.0; }

// Four-byte pixels: bytes 1 to 3 are filtered and byte 0 is left alone. Columns use the vertical
// radius first, then rows use the horizontal one.
void refGaussImage(unsigned char* b, int rh, int rv, int w, int h) {
    // Sigma is rounded to float precision before being widened back to double. refGaussOne keeps
    // the full double sigma instead.
    const auto sigma = [](int r) {
        return static_cast<double>(
            std::sqrt(static_cast<float>(refSize(r) * refSize(r) / nv::filters::kSizeToVariance)));
    };
    const int offsets[3] = {1, 2, 3};
    refColumns(refCoefficients(sigma(rv), nv::filters::kSqrtTwoPiFloat), b, w, h, 4, offsets, 3);
    refRows(refCoefficients(sigma(rh), nv::filters::kSqrtTwoPiFloat), b, w, h, 4, offsets, 3);
}

// Takes (w, h, rh, rv), a different order from refGaussImage's (rh, rv, w, h). Each pixel is a
// single byte at offset 0.
void refGaussOne(unsigned char* b, int w, int h, int rh, int rv) {
    const auto sigma = [](int r) {
        return std::sqrt(refSize(r) * refSize(r) / nv::filters::kSizeToVariance);
    };
    const int offsets[1] = {0};
    refColumns(refCoefficients(sigma(rv), nv::filters::kSqrtTwoPiFloat), b, w, h, 1, offsets, 1);
    refRows(refCoefficients(sigma(rh), nv::filters::kSqrtTwoPiFloat), b, w, h, 1, offsets, 1);
}

// Radii are clamped to 0..255, with NaN and negatives going to 0, and each size is |r| + 1.3. Rows
// run first here, and a pass is skipped when its radius is below 1e-8.
void refCreateBlurEffect(unsigned char* b, int w, int h, double rh, double rv) {
    const auto clampRadius = [](double r) { return !(r > 0.0) ? 0.0 : std::min(r, 255.0); };
    const auto coefficients = [](double r) {
        const double size = std::fabs(r) + 1.3;
        return refCoefficients(std::sqrt(size * size / nv::filters::kSizeToVariance),
                               nv::filters::kSqrtTwoPiDouble);
    };
    rh = clampRadius(rh);
    rv = clampRadius(rv);
    const int offsets[3] = {1, 2, 3};
    IirCoefficients co;
    bool have = false;
    if (rh >= 1e-8) {
        co = coefficients(rh);
        have = true;
        refRows(co, b, w, h, 4, offsets, 3);
    }
    if (rv >= 1e-8) {
        // The row coefficients are reused only when the row pass ran and the two radii are within
        // 1e-6. With rh = rv = 3 they are reused; with rh = 0, have is false, so they are computed
        // fresh.
        if (!have || std::fabs(rv - rh) > 1e-6) co = coefficients(rv);
        refColumns(co, b, w, h, 4, offsets, 3);
    }
}

// ---- Inputs ----

struct Size {
    int w, h;
};
// Includes single-pixel lines and lines shorter than the five taps, so the edge fill runs for
// every sample, as well as images larger than 100-pixel radii.
const Size kSizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 3}, {3, 2}, {4, 4}, {5, 5}, {7, 11},
                       {241, 13}, {13, 241}, {64, 33}, {240, 240}};

// Random noise, the two extremes in a checkerboard (drives the clamps) and a smooth ramp.
std::vector<Bytes> imagesFor(Size s, int bpp, unsigned seed) {
    std::vector<Bytes> images;
    images.push_back(nv::test::randomBytes(s.w, s.h, seed, bpp));
    Bytes checker(static_cast<std::size_t>(s.w) * s.h * bpp);
    Bytes ramp(checker.size());
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            for (int c = 0; c < bpp; ++c) {
                const std::size_t i = (static_cast<std::size_t>(y) * s.w + x) * bpp + c;
                // Channel c flips every c + 1 columns, and each row shifts the phase by one. So
                // channel 0 forms a one-pixel checkerboard, while channel 2 changes only every
                // third column.
                checker[i] = ((x / (c + 1) + y) & 1) ? 255 : 0;
                // Masking with 0xff wraps the ramp every 256 steps instead of letting it overflow
                // the byte.
                ramp[i] = static_cast<unsigned char>((x * 3 + y * 5 + c * 40) & 0xff);
            }
    images.push_back(std::move(checker));
    images.push_back(std::move(ramp));
    return images;
}

// Runs `check` with the four-double vectors (where the processor has them) and with two-double
// vectors.
template <typename Check>
void withEachVectorWidth(Check check) {
    // Wide vectors are tried first, then two-double vectors. Wide vectors are allowed again at the
    // end so that later tests see them enabled.
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide vectors" : "two-double vectors");
        nv::filters::setIirWideVectorsAllowed(wide);
        check();
    }
    nv::filters::setIirWideVectorsAllowed(true);
}

TEST(GaussLanesIdentity, GaussIIRBlurImageMatchesLineByLineFilter) {
    withEachVectorWidth([] {
        // Radius 0 takes the size-3 path, and 100 is wider than most of the sizes.
        const int radii[][2] = {{6, 6}, {0, 1}, {2, 20}, {20, 3}, {100, 100}};
        unsigned seed = 1;
        for (const Size s : kSizes)
            for (const auto& r : radii)
                for (const Bytes& image : imagesFor(s, 4, seed++)) {
                    Bytes expected = image, actual = image;
                    refGaussImage(expected.data(), r[0], r[1], s.w, s.h);
                    SFDSP::GaussIIRBlurImage(actual.data(), r[0], r[1], s.w, s.h);
                    ASSERT_EQ(expected, actual) << s.w << "x" << s.h << " radii " << r[0] << "," << r[1];
                }
    });
}

TEST(GaussLanesIdentity, GaussIIRBlurWithOneMatchesLineByLineFilter) {
    withEachVectorWidth([] {
        const int radii[][2] = {{20, 20}, {1, 0}, {5, 13}, {60, 2}};
        unsigned seed = 100;
        for (const Size s : kSizes)
            for (const auto& r : radii)
                for (const Bytes& image : imagesFor(s, 1, seed++)) {
                    Bytes expected = image, actual = image;
                    refGaussOne(expected.data(), s.w, s.h, r[0], r[1]);
                    SFDSP::GaussIIRBlurWithOne(actual.data(), s.w, s.h, r[0], r[1]);
                    ASSERT_EQ(expected, actual) << s.w << "x" << s.h << " radii " << r[0] << "," << r[1];
                }
    });
}

TEST(GaussLanesIdentity, CreateBlurEffectMatchesLineByLineFilter) {
    withEachVectorWidth([] {
        // Covers a skipped pass on either axis, a fractional radius, and 300, which lies beyond
        // the 255 clamp.
        const double radii[][2] = {{3.0, 3.0}, {0.0, 3.0}, {3.0, 0.0}, {0.5, 7.25}, {40.0, 1.0}, {300.0, 300.0}};
        unsigned seed = 200;
        GaussianBlurFilterUtil* util = GaussianBlurFilterUtil::GetInst();
        for (const Size s : kSizes)
            for (const auto& r : radii)
                for (const Bytes& image : imagesFor(s, 4, seed++)) {
                    Bytes expected = image, actual = image;
                    refCreateBlurEffect(expected.data(), s.w, s.h, r[0], r[1]);
                    // The shared instance must report success with 1 before its output is
                    // compared.
                    ASSERT_EQ(util->CreateBlurEffect(actual.data(), s.w, s.h, 4 * s.w, r[0], r[1]), 1);
                    ASSERT_EQ(expected, actual) << s.w << "x" << s.h << " radii " << r[0] << "," << r[1];
                }
    });
}

}  // namespace
