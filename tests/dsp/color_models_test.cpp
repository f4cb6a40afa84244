// Colour model conversions: known values, wrap-around of the hue byte, rounding/truncation
// details, and exhaustive checks that greys (and the HLS round trip) survive.

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "engine/dsp/SFDSP.h"

namespace {

struct Rgb {
    int r, g, b;
};
struct Hsl {
    int h, s, l;
};

Hsl toHsl(Rgb c) {
    unsigned char h, s, l;
    SFDSP::RGBtoHSL(c.r, c.g, c.b, &h, &s, &l);
    return {h, s, l};
}

Rgb fromHsl(Hsl c) {
    unsigned char r, g, b;
    SFDSP::HSLtoRGB(c.h, c.s, c.l, &r, &g, &b);
    return {r, g, b};
}

Hsl toIntHls(Rgb c) {  // returned as (h, s, l) for uniform comparison
    int h, l, s;
    SFDSP::RGBtoIntHLS(c.r, c.g, c.b, &h, &l, &s);
    return {h, s, l};
}

Rgb fromIntHls(Hsl c) {
    unsigned char r, g, b;
    EXPECT_TRUE(SFDSP::intHLStoRGB(c.h, c.l, c.s, &r, &g, &b));
    return {r, g, b};
}

Rgb toYuv(Rgb c) {
    unsigned char y, u, v;
    SFDSP::RGBtoYUV(c.r, c.g, c.b, y, u, v);
    return {y, u, v};
}

Rgb fromYuv(Rgb c) {
    unsigned char r, g, b;
    SFDSP::YUVtoRGB(c.r, c.g, c.b, r, g, b);
    return {r, g, b};
}

std::tuple<int, int, int> tup(Rgb c) { return {c.r, c.g, c.b}; }
std::tuple<int, int, int> tup(Hsl c) { return {c.h, c.s, c.l}; }
#define EXPECT_TRIPLE(actual, x1, x2, x3) EXPECT_EQ(tup(actual), std::make_tuple(x1, x2, x3))
#define EXPECT_HSL(actual, x1, x2, x3) EXPECT_EQ(tup(actual), std::make_tuple(x1, x2, x3))

TEST(ByteHsl, ForwardKnownColours) {
    struct Case {
        Rgb in;
        Hsl out;
    } cases[] = {
        {{255, 0, 0}, {0, 255, 128}},     {{255, 255, 0}, {42, 255, 128}},
        {{0, 255, 0}, {85, 255, 128}},    {{0, 0, 255}, {170, 255, 128}},
        {{255, 0, 255}, {214, 255, 128}},  // negative hue wraps in the byte
        {{200, 100, 50}, {14, 153, 125}},  {{10, 20, 30}, {149, 127, 20}},
        {{255, 128, 128}, {0, 255, 192}},  // light colour uses the 510 - max - min branch
        {{0, 255, 255}, {127, 255, 128}},  // green wins the tie with blue
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in.r << "," << c.in.g << "," << c.in.b);
        EXPECT_HSL(toHsl(c.in), c.out.h, c.out.s, c.out.l);
    }
}

TEST(ByteHsl, BackwardKnownColours) {
    // (85, 255, 128) lands on 1 for red: the hue position 85 * 0.0039215 stays just below 2/3,
    // so red takes the descending ramp. (42, 255, 128) gives 252 for green likewise.
    struct Case {
        Hsl in;
        Rgb out;
    } cases[] = {
        {{0, 255, 128}, {255, 0, 0}},
        {{85, 255, 128}, {1, 255, 0}},
        {{42, 255, 128}, {255, 252, 0}},
        {{14, 153, 125}, {199, 99, 50}},
        {{170, 0, 77}, {77, 77, 77}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in.h << "," << c.in.s << "," << c.in.l);
        EXPECT_TRIPLE(fromHsl(c.in), c.out.r, c.out.g, c.out.b);
    }
}

TEST(ByteHsl, GreysSurviveTheRoundTrip) {
    for (int v = 0; v < 256; ++v) {
        const Hsl hsl = toHsl({v, v, v});
        EXPECT_HSL(hsl, 170, 0, v);
        EXPECT_TRIPLE(fromHsl(hsl), v, v, v);
    }
}

TEST(ByteHsl, BackwardNeverLeavesTheByteRangeAndIsCloseToTheForward) {
    // The backward conversion of any forward result stays near the colour (the byte hue and the
    // truncations lose up to about 5% of the range; this guards against a broken branch).
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) {
                const Rgb back = fromHsl(toHsl({r, g, b}));
                ASSERT_NEAR(back.r, r, 14) << r << "," << g << "," << b;
                ASSERT_NEAR(back.g, g, 14) << r << "," << g << "," << b;
                ASSERT_NEAR(back.b, b, 14) << r << "," << g << "," << b;
            }
}

TEST(IntHls, KnownColoursAndRoundTrips) {
    struct Case {
        Rgb in;
        Hsl hls;  // (h, s, l)
        Rgb back;
    } cases[] = {
        {{255, 0, 0}, {0, 255, 127}, {254, 0, 0}},
        {{200, 100, 50}, {14, 153, 125}, {200, 100, 50}},
        {{255, 0, 255}, {213, 255, 127}, {254, 0, 254}},
        {{0, 0, 255}, {170, 255, 127}, {0, 0, 254}},
        {{255, 255, 255}, {170, 0, 255}, {255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in.r << "," << c.in.g << "," << c.in.b);
        const Hsl hls = toIntHls(c.in);
        EXPECT_HSL(hls, c.hls.h, c.hls.s, c.hls.l);
        EXPECT_TRIPLE(fromIntHls(hls), c.back.r, c.back.g, c.back.b);
    }
}

TEST(IntHls, GreysSurviveTheRoundTrip) {
    for (int v = 0; v < 256; ++v) {
        const Hsl hls = toIntHls({v, v, v});
        EXPECT_EQ(hls.h, 170);
        EXPECT_EQ(hls.s, 0);
        EXPECT_EQ(hls.l, v * 2 * 255 / 510);
        EXPECT_TRIPLE(fromIntHls(hls), v, v, v);
    }
}

TEST(IntHls, EveryColourRoundTripsClosely) {
    // Hue 127 sits one step past the flat top of the hue ramp, so a channel there overshoots
    // by up to 43/42 of its range before clamping: (0, 190, 190) comes back as (0, 195, 195).
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 5) {
                const Hsl hls = toIntHls({r, g, b});
                ASSERT_GE(hls.h, 0);
                ASSERT_LE(hls.h, 255);
                const Rgb back = fromIntHls(hls);
                ASSERT_NEAR(back.r, r, 6) << r << "," << g << "," << b;
                ASSERT_NEAR(back.g, g, 6) << r << "," << g << "," << b;
                ASSERT_NEAR(back.b, b, 6) << r << "," << g << "," << b;
            }
}

TEST(IntHls, HueToChannelRampsAndWraps) {
    struct Case {
        int m1, m2, hue, out;
    } cases[] = {
        {0, 255, 0, 0},      {0, 255, 21, 128},  // (255 * 21 + 21) / 42
        {0, 255, 41, 249},   {0, 255, 42, 255},  {0, 255, 126, 255},
        {0, 255, 127, 261},  // the descending ramp starts one step above m2 (clamped by the caller)
        {0, 255, 128, 255},  {0, 255, 169, 6},    {0, 255, 170, 0},
        {0, 255, -234, 128},  // -234 + 255 = 21
        {0, 255, 276, 128},   // 276 - 255 = 21
        {100, 50, 21, 76},    // (-50 * 21 + 21) / 42 truncates towards zero: -24
    };
    for (const auto& c : cases)
        EXPECT_EQ(SFDSP::intHueToRGB(c.m1, c.m2, c.hue), c.out) << c.m1 << "," << c.m2 << "," << c.hue;
}

TEST(Yuv, KnownValuesAndClamping) {
    EXPECT_TRIPLE(toYuv({255, 0, 0}), 76, 85, 255);
    EXPECT_TRIPLE(toYuv({0, 0, 0}), 0, 128, 128);
    EXPECT_TRIPLE(toYuv({0, 0, 255}), 29, 255, 107);  // U = 226 * 0.565 + 128 clamps
    EXPECT_TRIPLE(fromYuv({76, 85, 255}), 254, 0, 0);
    EXPECT_TRIPLE(fromYuv({76, 128, 128}), 76, 76, 76);
    EXPECT_TRIPLE(fromYuv({255, 128, 255}), 255, 164, 255);  // red clamps; green 255 - 90.678
    EXPECT_TRIPLE(fromYuv({0, 0, 0}), 0, 135, 0);             // negatives clamp to 0
}

TEST(Yuv, WhiteUsesSinglePrecisionSum) {
    // 255 * (0.299f + 0.587f + 0.114f) summed in float lands just below 255 or on it depending
    // on the precision; the float sum of the products gives exactly 255.
    EXPECT_TRIPLE(toYuv({255, 255, 255}), 255, 128, 128);
}

TEST(Yuv, GreyLumaFollowsSinglePrecision) {
    // v * 0.299f + v * 0.587f + v * 0.114f, summed in float, falls just below v for exactly
    // these greys (in double precision a different, much longer list would lose one).
    const std::set<int> lowered = {37, 61, 74, 93, 111, 122, 148, 186, 215, 222, 233, 244, 253};
    for (int v = 0; v < 256; ++v) {
        const int expected = lowered.count(v) ? v - 1 : v;
        const Rgb yuv = toYuv({v, v, v});
        EXPECT_EQ(yuv.r, expected) << v;
        // U and V of a grey stay on 128 even when Y was lowered (128.565 and 128.713 truncate).
        EXPECT_EQ(yuv.g, 128) << v;
        EXPECT_EQ(yuv.b, 128) << v;
        EXPECT_TRIPLE(fromYuv(yuv), expected, expected, expected);
    }
}

}  // namespace
