#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/filters/Blurs.h"
#include "tests/filters/FilterTestUtil.h"

using nv::test::Bytes;

namespace {

// Direct evaluation of the triangle blur: for every sample, the weighted window sum
// (r + 1 - |i|) over clamped neighbours divided by (r + 1)^2, rows first (kept as integers),
// then columns. O(r) per pixel; only for checking the running-sum version.
Bytes referenceStackBlur(const Bytes& in, int w, int h, int r) {
    Bytes out = in;
    const long long div = static_cast<long long>(r + 1) * (r + 1);
    std::vector<int> rows(static_cast<std::size_t>(w) * h);
    for (int c = 1; c <= 3; ++c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                long long s = 0;
                for (int i = -r; i <= r; ++i) {
                    const int xx = std::clamp(x + i, 0, w - 1);
                    s += static_cast<long long>(r + 1 - std::abs(i)) * in[(static_cast<std::size_t>(y) * w + xx) * 4 + c];
                }
                rows[static_cast<std::size_t>(y) * w + x] = static_cast<int>(s / div);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                long long s = 0;
                for (int i = -r; i <= r; ++i) {
                    const int yy = std::clamp(y + i, 0, h - 1);
                    s += static_cast<long long>(r + 1 - std::abs(i)) * rows[static_cast<std::size_t>(yy) * w + x];
                }
                out[(static_cast<std::size_t>(y) * w + x) * 4 + c] = static_cast<std::uint8_t>(s / div);
            }
    }
    return out;
}

TEST(StackBlur, SinglePixelSpreadsAsTriangle) {
    // A single 255 on 0, radius 1: rows give 127 at the pixel and 63 beside it; columns then give
    // 63 at the pixel, 31 at the four direct neighbours and 15 at the diagonal ones.
    const int w = 5, h = 5;
    Bytes img = nv::test::uniformPixels(w, h, 200, 0, 0, 0);
    for (int c = 1; c <= 3; ++c) nv::test::px(img, w, 2, 2)[c] = 255;
    SFDSP::stackBlur(img.data(), w, h, 1);
    const int expected[5][5] = {{0, 0, 0, 0, 0},
                                {0, 15, 31, 15, 0},
                                {0, 31, 63, 31, 0},
                                {0, 15, 31, 15, 0},
                                {0, 0, 0, 0, 0}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = nv::test::px(img, w, x, y);
            EXPECT_EQ(p[0], 200) << x << "," << y;
            for (int c = 1; c <= 3; ++c) EXPECT_EQ(p[c], expected[y][x]) << x << "," << y << " c" << c;
        }
}

TEST(StackBlur, UniformImageIsUnchanged) {
    struct Case { int w, h, radius; };
    for (const Case& k : {Case{1, 1, 1}, Case{7, 3, 8}, Case{16, 16, 63}, Case{16, 9, 64},
                          Case{5, 4, 1000}}) {
        const Bytes original = nv::test::uniformPixels(k.w, k.h, 255, 17, 128, 255);
        Bytes img = original;
        SFDSP::stackBlur(img.data(), k.w, k.h, k.radius);
        EXPECT_EQ(img, original) << k.w << "x" << k.h << " r" << k.radius;
    }
}

TEST(StackBlur, MatchesDirectWindowSums) {
    // Covers radii below and above the division-table limit, radii wider than the image, and
    // one-pixel-wide and one-pixel-high lines.
    struct Case { int w, h, radius; unsigned seed; };
    for (const Case& k : {Case{23, 17, 1, 1}, Case{40, 31, 8, 2}, Case{240, 240, 8, 3},
                          Case{33, 29, 63, 4}, Case{33, 29, 64, 5}, Case{12, 50, 100, 6},
                          Case{1, 19, 3, 7}, Case{19, 1, 5, 8}, Case{2, 2, 9, 9},
                          Case{5, 4, 2900, 10}, Case{4, 3, 3000, 11}}) {
        Bytes img = nv::test::randomBytes(k.w, k.h, k.seed);
        const Bytes expected = referenceStackBlur(img, k.w, k.h, k.radius);
        SFDSP::stackBlur(img.data(), k.w, k.h, k.radius);
        EXPECT_EQ(img, expected) << k.w << "x" << k.h << " r" << k.radius;
    }
}

TEST(StackBlur, RejectedInputsChangeNothing) {
    const Bytes original = nv::test::randomBytes(6, 5, 11);
    struct Case { int w, h, radius; };
    for (const Case& k : {Case{6, 5, 0}, Case{6, 5, -3}, Case{6, 5, SFDSP::kStackBlurMaxRadius + 1},
                          Case{0, 5, 2}, Case{6, -1, 2}}) {
        Bytes img = original;
        SFDSP::stackBlur(img.data(), k.w, k.h, k.radius);
        EXPECT_EQ(img, original) << k.w << "x" << k.h << " r" << k.radius;
    }
    SFDSP::stackBlur(nullptr, 6, 5, 2);  // must not crash
}

}  // namespace
