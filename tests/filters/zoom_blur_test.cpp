#include <gtest/gtest.h>

#include <cstdint>

#include "engine/filters/Blurs.h"
#include "tests/filters/FilterTestUtil.h"

using nv::test::Bytes;

namespace {

// Entries of the zoom blur's contrast curve.
struct CurvePoint { int in, out; };
constexpr CurvePoint kCurve[] = {{0, 0}, {4, 1}, {31, 7}, {100, 78}, {128, 127}, {200, 236},
                                 {231, 252}, {249, 255}, {255, 255}};

TEST(RadiusZoomBlur, ZeroWeightClearsAlphaAndKeepsCurvedDestinationColour) {
    const int w = 9, h = 9;
    for (const CurvePoint& k : kCurve) {
        const auto v = static_cast<std::uint8_t>(k.in);
        Bytes dst = nv::test::uniformPixels(w, h, 255, v, v, v);
        Bytes src = nv::test::randomBytes(w, h, 4);
        Bytes weight = nv::test::uniformPixels(w, h, 0, 255, 255, 255);
        RadiusZoomBlur(dst.data(), src.data(), weight.data(), w, h);
        EXPECT_EQ(dst, nv::test::uniformPixels(w, h, 0, k.out, k.out, k.out)) << "value " << k.in;
    }
}

TEST(RadiusZoomBlur, UniformSourceFullWeightGivesCurvedColour) {
    // Includes a side long enough that 32-bit fixed point would overflow.
    struct Size { int w, h; };
    for (const Size sz : {Size{12, 7}, Size{20000, 1}})
        for (const CurvePoint& k : kCurve) {
            const auto v = static_cast<std::uint8_t>(k.in);
            Bytes src = nv::test::uniformPixels(sz.w, sz.h, 255, v, v, v);
            Bytes weight = nv::test::uniformPixels(sz.w, sz.h, 255, 0, 0, 0);
            Bytes dst = nv::test::randomBytes(sz.w, sz.h, 8);
            RadiusZoomBlur(dst.data(), src.data(), weight.data(), sz.w, sz.h);
            EXPECT_EQ(dst, nv::test::uniformPixels(sz.w, sz.h, 255, k.out, k.out, k.out))
                << sz.w << "x" << sz.h << " value " << k.in;
        }
}

TEST(RadiusZoomBlur, CentrePixelSamplesOnlyItself) {
    // At the exact centre the offset is 0, so all 97 samples are the pixel itself: colour is the
    // source through the curve whatever the neighbours hold, alpha the pixel's own weight.
    const int w = 10, h = 6;
    Bytes src = nv::test::randomBytes(w, h, 1);
    Bytes weight = nv::test::randomBytes(w, h, 2);
    std::uint8_t* centreSrc = nv::test::px(src, w, w / 2, h / 2);
    centreSrc[1] = 100; centreSrc[2] = 128; centreSrc[3] = 31;
    nv::test::px(weight, w, w / 2, h / 2)[0] = 97;
    Bytes dst(src.size(), 0);
    RadiusZoomBlur(dst.data(), src.data(), weight.data(), w, h);
    const std::uint8_t* out = nv::test::px(dst, w, w / 2, h / 2);
    EXPECT_EQ(out[0], 97);
    EXPECT_EQ(out[1], 78);
    EXPECT_EQ(out[2], 127);
    EXPECT_EQ(out[3], 7);
}

TEST(RadiusZoomBlur, SamplesRunTowardsTheCentre) {
    // Weight only at (6, 4) of an 8 x 8 image (centre (4, 4)). The samples of a pixel run from
    // it about halfway to the centre (96 steps of about 0.6 %), so only the pixel itself and
    // the one beyond it on the same row see that weight; they take its colour (through the
    // curve). Every other pixel has no weight: alpha 0, destination colour through the curve.
    const int w = 8, h = 8;
    Bytes src = nv::test::uniformPixels(w, h, 255, 10, 10, 10);
    std::uint8_t* lit = nv::test::px(src, w, 6, 4);
    lit[1] = 200; lit[2] = 100; lit[3] = 0;
    Bytes weight = nv::test::uniformPixels(w, h, 0, 0, 0, 0);
    nv::test::px(weight, w, 6, 4)[0] = 255;
    Bytes dst = nv::test::uniformPixels(w, h, 255, 128, 128, 128);
    RadiusZoomBlur(dst.data(), src.data(), weight.data(), w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = nv::test::px(dst, w, x, y);
            if (y == 4 && (x == 6 || x == 7)) {
                EXPECT_GT(p[0], 0) << x;
                EXPECT_LT(p[0], 255) << x;
                EXPECT_EQ(p[1], 236);
                EXPECT_EQ(p[2], 78);
                EXPECT_EQ(p[3], 0);
            } else {
                EXPECT_EQ(p[0], 0) << x << "," << y;
                EXPECT_EQ(p[1], 127);
            }
        }
}

TEST(RadiusZoomBlur, DestinationMayAliasTheInputs) {
    const int w = 15, h = 11;
    const Bytes src = nv::test::randomBytes(w, h, 31);
    const Bytes weight = nv::test::randomBytes(w, h, 32);
    Bytes expected(src.size(), 0);
    Bytes s = src, wt = weight;
    RadiusZoomBlur(expected.data(), s.data(), wt.data(), w, h);

    Bytes inPlace = src;
    Bytes wt2 = weight;
    RadiusZoomBlur(inPlace.data(), inPlace.data(), wt2.data(), w, h);
    EXPECT_EQ(inPlace, expected);

    // Destination doubling as the weight: the weight is the pre-call content.
    Bytes dstWeight = weight;
    Bytes s2 = src;
    Bytes expected2 = weight;
    Bytes wt3 = weight;
    RadiusZoomBlur(expected2.data(), s2.data(), wt3.data(), w, h);
    RadiusZoomBlur(dstWeight.data(), s2.data(), dstWeight.data(), w, h);
    EXPECT_EQ(dstWeight, expected2);
}

TEST(RadiusZoomBlur, RejectedInputsChangeNothing) {
    const Bytes original = nv::test::randomBytes(4, 4, 1);
    Bytes dst = original, src = original, wt = original;
    RadiusZoomBlur(dst.data(), src.data(), nullptr, 4, 4);
    RadiusZoomBlur(dst.data(), nullptr, wt.data(), 4, 4);
    RadiusZoomBlur(dst.data(), src.data(), wt.data(), 0, 4);
    RadiusZoomBlur(dst.data(), src.data(), wt.data(), 4, -4);
    RadiusZoomBlur(nullptr, src.data(), wt.data(), 4, 4);
    EXPECT_EQ(dst, original);
}

}  // namespace
