// The high pass computes its kernel sums from prefix sums; these tests hold it (and the whole
// skin smoothing) to the direct kernel-table sums it replaced, byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/dsp/SFCurve.h"
#include "engine/filters/CFaceBeauty.h"
#include "tests/filters/FilterTestUtil.h"

namespace {

using nv::test::Bytes;

// ---- Reference: every kernel tap read from the product tables ----

void refHighPass(unsigned char* plane, int W, int H, int radius) {
    // Same clamp as the class under test: radius 0, negative values and anything above 248 are
    // brought into 1 to 248.
    const int r = std::clamp(radius, 1, 248);
    const int n = 2 * r + 1;
    std::vector<std::int32_t> weights(n);
    weights[r] = r * r;
    // The centre weight is r*r and the weight at distance i is (r - i)^2, so both end taps weigh
    // 0; for radius 2 the kernel is 0, 1, 4, 1, 0.
    for (int i = 1; i <= r; ++i) weights[r + i] = weights[r - i] = (r - i) * (r - i);
    // One table of v * weight for each tap, the direct lookups that the prefix sums in the class
    // replace.
    std::vector<std::array<std::int32_t, 256>> products(n);
    for (int k = 0; k < n; ++k)
        for (int v = 0; v < 256; ++v) products[k][v] = v * weights[k];

    std::vector<std::int32_t> rows(static_cast<std::size_t>(W) * H);
    for (int y = 0; y < H; ++y) {
        const unsigned char* g = plane + static_cast<std::size_t>(y) * W;
        std::int32_t* t = rows.data() + static_cast<std::size_t>(y) * W;
        for (int x = 0; x < W; ++x) {
            // Taps that fall outside the row are skipped, and `total` adds up only the weights
            // used. The centre tap is always inside, so total is at least r*r, which is at least
            // 1, and the division is defined.
            const int kBegin = std::max(0, r - x);
            const int kEnd = std::min(n, W - x + r);
            long long s = 0, total = 0;
            for (int k = kBegin; k < kEnd; ++k) {
                s += products[k][g[x - r + k]];
                total += weights[k];
            }
            // Integer division truncates; the class has to truncate the same way to match byte for
            // byte.
            t[x] = static_cast<std::int32_t>(s / total);
        }
    }
    // The vertical pass reads the row results, clips taps at the top and bottom edges the same
    // way, and adds up a whole row of columns for each tap.
    std::vector<long long> sums(static_cast<std::size_t>(W));
    for (int y = 0; y < H; ++y) {
        const int kBegin = std::max(0, r - y);
        const int kEnd = std::min(n, H - y + r);
        long long total = 0;
        std::fill(sums.begin(), sums.end(), 0);
        for (int k = kBegin; k < kEnd; ++k) {
            total += weights[k];
            const std::int32_t* t = rows.data() + static_cast<std::size_t>(y - r + k) * W;
            for (int x = 0; x < W; ++x) sums[x] += products[k][t[x]];
        }
        unsigned char* g = plane + static_cast<std::size_t>(y) * W;
        for (int x = 0; x < W; ++x) {
            const int b = static_cast<int>(sums[x] / total);
            const int v = g[x];
            // h = v - 2b + 255, capped at 255; a negative h halves v instead, and both branches
            // truncate through the int conversion.
            const int h = std::min(v - 2 * b + 255, 255);
            g[x] = static_cast<unsigned char>(h < 0 ? static_cast<int>(v * 0.5)
                                                    : static_cast<int>((v + h) * 0.5));
        }
    }
}

void refDenoise(unsigned char* buffer, int width, int height, int radius, int curveX, int curveY) {
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    std::vector<unsigned char> mask(pixels);
    // The mask is taken from byte 3 of each pixel through the brightening table, and then
    // high-passed and hard-lit.
    for (std::size_t i = 0; i < pixels; ++i) mask[i] = NV_ZCD_ColorTable[buffer[i * 4 + 3]];
    refHighPass(mask.data(), width, height, radius);
    for (unsigned char& m : mask) m = CFaceBeauty::m_HardLightTable[m];
    std::vector<unsigned char> lightened(buffer, buffer + pixels * 4);
    // Brightening curve through (0, 0), the caller's point and (255, 255), applied to a copy of
    // the frame.
    tagPOINT points[3] = {{0, 0}, {curveX, curveY}, {255, 255}};
    SFCurve curve;
    curve.GetCurveByPoints(points, 3, CHANNEL_RGB);
    curve.ApplyCurve(CHANNEL_RGB, lightened.data(), width, height);
    for (std::size_t i = 0; i < pixels; ++i) {
        // k = 1 - mask/255: a mask of 255 keeps the pixel, 0 takes the curved copy in full.
        const float k = static_cast<float>(mask[i]) / -255.0f + 1.0f;
        unsigned char* p = buffer + i * 4;
        const unsigned char* c = lightened.data() + i * 4;
        // Only bytes 2, 1 and 0 are written; byte 3, which the mask was read from, is left alone.
        for (int b = 2; b >= 0; --b)
            p[b] = static_cast<unsigned char>(static_cast<int>(
                static_cast<float>(p[b]) * (1.0f - k) + static_cast<float>(c[b]) * k));
    }
}

struct Size {
    int w, h;
};
// Single rows and columns, tiny frames where every tap reaches past an edge, and long thin shapes
// in both directions.
const Size kSizes[] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 5}, {40, 41}, {241, 13}, {13, 241},
                       {240, 240}};

// Random bytes, and blocks of the extremes (big steps between 0 and 255 drive the clamp of h).
std::vector<Bytes> planesFor(Size s, unsigned seed) {
    // One byte per pixel, the plane format HighPass works on.
    std::vector<Bytes> planes{nv::test::randomBytes(s.w, s.h, seed, 1)};
    Bytes blocks(static_cast<std::size_t>(s.w) * s.h);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            blocks[static_cast<std::size_t>(y) * s.w + x] = ((x / 5 + y / 3) % 3 == 0) ? 255 : 0;
    planes.push_back(std::move(blocks));
    return planes;
}

TEST(FaceBeautyIdentity, HighPassMatchesKernelTableSums) {
    unsigned seed = 1;
    for (const Size s : kSizes)
        for (const int radius : {20, 1, 2, 7, 100, 248, 0, -3, 1000})
            for (const Bytes& plane : planesFor(s, seed++)) {
                CFaceBeauty beauty;
                // HighPass takes its width and height from the last successful Denoise, so this
                // four-byte frame is run first at the plane's size.
                Bytes frame = nv::test::randomBytes(s.w, s.h, 9);  // sets the plane size
                ASSERT_EQ(beauty.Denoise(frame.data(), s.w, s.h, radius, 90, 150), 1);
                Bytes expected = plane, actual = plane;
                refHighPass(expected.data(), s.w, s.h, radius);
                beauty.HighPass(actual.data(), radius);
                ASSERT_EQ(expected, actual) << s.w << "x" << s.h << " radius " << radius;
            }
}

TEST(FaceBeautyIdentity, DenoiseMatchesKernelTableSums) {
    unsigned seed = 300;
    for (const Size s : kSizes) {
        CFaceBeauty beauty;  // one object for several calls, as the kernel is kept between them
        // 20, then 5, then 20 again checks that rebuilding the kernel for a new radius and then
        // going back gives the same bytes.
        for (const int radius : {20, 5, 20}) {
            Bytes expected = nv::test::randomBytes(s.w, s.h, seed++);
            Bytes actual = expected;
            refDenoise(expected.data(), s.w, s.h, radius, 90, 150);
            ASSERT_EQ(beauty.Denoise(actual.data(), s.w, s.h, radius, 90, 150), 1);
            ASSERT_EQ(expected, actual) << s.w << "x" << s.h << " radius " << radius;
        }
    }
}

}  // namespace
