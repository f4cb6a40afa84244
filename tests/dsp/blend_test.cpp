// Per-pixel blends and tone changes: the documented corner values, cases where single vs double
// precision (or 0.0039215 vs 1/255) would give another byte, opacity 0 as the identity, and the
// order of random draws of the noise.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ProcessRandom.h"
#include "engine/dsp/SFDSP.h"

namespace {

using Blend = std::function<void(unsigned char*, unsigned char*)>;

// Blends base channel value A with blend value B on all three colours (alpha 77 on the base,
// 9 on the blend) and returns the red result after checking the three agree and alpha stays.
int blendOne(const Blend& f, int a, int b) {
    unsigned char base[4] = {77, static_cast<unsigned char>(a), static_cast<unsigned char>(a),
                             static_cast<unsigned char>(a)};
    unsigned char blend[4] = {9, static_cast<unsigned char>(b), static_cast<unsigned char>(b),
                              static_cast<unsigned char>(b)};
    f(base, blend);
    EXPECT_EQ(base[0], 77);
    EXPECT_EQ(base[1], base[2]);
    EXPECT_EQ(base[1], base[3]);
    EXPECT_EQ(blend[0], 9);
    EXPECT_EQ(blend[1], b);
    return base[1];
}

Blend withOpacity(void (*f)(unsigned char*, unsigned char*, double), double x) {
    return [f, x](unsigned char* p, unsigned char* q) { f(p, q, x); };
}

struct BlendCase {
    std::string name;
    Blend f;
    int a, b, expected;
};

TEST(Blend, KnownValues) {
    const Blend softLight = [](unsigned char* p, unsigned char* q) { SFDSP::SoftLightEx(p, q); };
    const Blend multiply = [](unsigned char* p, unsigned char* q) { SFDSP::MultipleEx(p, q); };
    const Blend screen = [](unsigned char* p, unsigned char* q) { SFDSP::ScreenEx(p, q); };
    const BlendCase cases[] = {
        {"soft light int A0", softLight, 0, 77, 0},
        {"soft light int A255 B0", softLight, 255, 0, 255},
        {"soft light int mid", softLight, 128, 200, 164},  // 100 + 128 * 128 / 255
        {"soft light x1 mid", withOpacity(SFDSP::SoftLightEx, 1.0), 128, 128, 128},
        // Double precision: in float these three give 156, 202 and 255.
        {"soft light x.7 a", withOpacity(SFDSP::SoftLightEx, 0.7), 171, 79, 155},
        {"soft light x.7 b", withOpacity(SFDSP::SoftLightEx, 0.7), 208, 99, 201},
        {"soft light x.7 c", withOpacity(SFDSP::SoftLightEx, 0.7), 255, 255, 254},
        {"image soft light B128", SFDSP::ImageSoftLightEx, 128, 128, 128},
        {"image soft light B0", SFDSP::ImageSoftLightEx, 128, 0, 64},
        {"image soft light B255", SFDSP::ImageSoftLightEx, 128, 255, 191},
        // c = 0.0039215, not 1/255: with 1/255 these give 22 and 31.
        {"image soft light c a", SFDSP::ImageSoftLightEx, 12, 239, 21},
        {"image soft light c b", SFDSP::ImageSoftLightEx, 17, 240, 30},
        {"composite B0", SFDSP::CompositeColorEx, 128, 0, 64},
        {"composite c", SFDSP::CompositeColorEx, 12, 239, 21},
        {"overlay x1 low", withOpacity(SFDSP::OverlayEx, 1.0), 100, 128, 100},
        {"overlay x1 high", withOpacity(SFDSP::OverlayEx, 1.0), 200, 128, 201},
        {"overlay x.5", withOpacity(SFDSP::OverlayEx, 0.5), 200, 0, 172},  // (200 + 145) / 2
        {"multiply c", multiply, 2, 255, 1},  // 1/255 would give 2
        {"multiply white", multiply, 255, 255, 254},
        {"multiply x1", withOpacity(SFDSP::MultipleEx, 1.0), 255, 255, 254},
        {"multiply x.5", withOpacity(SFDSP::MultipleEx, 0.5), 200, 100, 139},
        {"screen white", screen, 255, 255, 255},  // raw sum 256 clamps
        {"screen mid", screen, 128, 128, 192},
        {"screen x1 white", withOpacity(SFDSP::ScreenEx, 1.0), 255, 255, 255},
        {"screen x.5", withOpacity(SFDSP::ScreenEx, 0.5), 100, 200, 161},
        {"exclusion white", SFDSP::ExclusionEx, 255, 255, 2},
        {"exclusion mid", SFDSP::ExclusionEx, 128, 128, 128},
        {"exclusion black", SFDSP::ExclusionEx, 0, 200, 200},
    };
    for (const auto& c : cases) EXPECT_EQ(blendOne(c.f, c.a, c.b), c.expected) << c.name;
}

TEST(Blend, OpacityZeroKeepsTheBase) {
    void (*const blends[])(unsigned char*, unsigned char*, double) = {
        SFDSP::SoftLightEx, SFDSP::OverlayEx, SFDSP::MultipleEx, SFDSP::ScreenEx, SFDSP::ColorEx};
    for (auto f : blends)
        for (int a = 0; a < 256; a += 3)
            for (int b = 0; b < 256; b += 5) ASSERT_EQ(blendOne(withOpacity(f, 0.0), a, b), a) << a << "," << b;
}

TEST(Blend, ResultsStayInTheByteRange) {
    // Exhaustive over A and B: no mode wraps around (a wrapped result would show as a jump of
    // more than 128 between neighbouring inputs of the monotone modes).
    const Blend modes[] = {
        [](unsigned char* p, unsigned char* q) { SFDSP::SoftLightEx(p, q); },
        SFDSP::ImageSoftLightEx,
        [](unsigned char* p, unsigned char* q) { SFDSP::ScreenEx(p, q); },
        [](unsigned char* p, unsigned char* q) { SFDSP::MultipleEx(p, q); },
        withOpacity(SFDSP::SoftLightEx, 1.0),
        withOpacity(SFDSP::OverlayEx, 1.0),
    };
    for (const auto& f : modes)
        for (int b = 0; b < 256; b += 17) {
            int previous = blendOne(f, 0, b);
            for (int a = 1; a < 256; ++a) {
                const int v = blendOne(f, a, b);
                ASSERT_GE(v, previous) << a << "," << b;  // monotone in the base value
                previous = v;
            }
        }
}

TEST(Blend, ColorTakesHueAndSaturationFromTheBlendAndLightnessFromTheBase) {
    struct Case {
        int base[3], blend[3], x100, expected[3];
    } cases[] = {
        {{128, 128, 128}, {255, 0, 0}, 100, {255, 0, 0}},
        // q = 64 * (255 * 0.0039215 + 1) stays just below 128 in float: red truncates to 127.
        {{64, 64, 64}, {255, 0, 0}, 100, {127, 0, 0}},
        {{200, 100, 50}, {30, 30, 30}, 100, {125, 125, 125}},  // grey blend: lightness only
        {{200, 100, 50}, {30, 30, 30}, 50, {162, 112, 87}},
    };
    for (const auto& c : cases) {
        unsigned char base[4] = {200, (unsigned char)c.base[0], (unsigned char)c.base[1], (unsigned char)c.base[2]};
        unsigned char blend[4] = {255, (unsigned char)c.blend[0], (unsigned char)c.blend[1], (unsigned char)c.blend[2]};
        SFDSP::ColorEx(base, blend, c.x100 / 100.0);
        EXPECT_EQ(base[0], 200);
        EXPECT_EQ(base[1], c.expected[0]);
        EXPECT_EQ(base[2], c.expected[1]);
        EXPECT_EQ(base[3], c.expected[2]);
    }
}

TEST(PixelTone, ShiftGrayAndMatrix) {
    unsigned char p[4] = {1, 250, 10, 0};
    SFDSP::ShiftRGBEx(p, 40, 25, 0);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(p[2], 35);
    EXPECT_EQ(p[3], 0);

    struct GreyCase {
        int r, g, b, grey;
    } greys[] = {{255, 0, 0, 76}, {0, 255, 0, 149}, {0, 0, 255, 29}, {255, 255, 255, 255}, {0, 0, 0, 0}};
    for (const auto& c : greys) {
        unsigned char q[4] = {3, (unsigned char)c.r, (unsigned char)c.g, (unsigned char)c.b};
        SFDSP::SetGrayScaleEx(q);
        EXPECT_EQ(q[0], 3);
        EXPECT_EQ(q[1], c.grey);
        EXPECT_EQ(q[2], c.grey);
        EXPECT_EQ(q[3], c.grey);
    }

    // Every row reads the original colours (red is replaced first but green's row still sees
    // the old red). s < 1 gives 0: a sum of 255 shifts to 0 and a sum of -1 shifts to -1.
    int matrix[9] = {0, 256, 0, 255, 0, 0, -1, 0, 0};
    unsigned char m[4] = {9, 1, 99, 1};
    SFDSP::SaturateconstMatrix(m, matrix);
    EXPECT_EQ(m[0], 9);
    EXPECT_EQ(m[1], 99);
    EXPECT_EQ(m[2], 0);
    EXPECT_EQ(m[3], 0);
    int big[9] = {512, 0, 0, 0, 300, 0, 0, 0, 256};
    unsigned char n[4] = {9, 200, 1, 8};
    SFDSP::SaturateconstMatrix(n, big);
    EXPECT_EQ(n[1], 255);
    EXPECT_EQ(n[2], 1);  // 300 >> 8
    EXPECT_EQ(n[3], 8);
}

namespace {

int nextProcessRandom() {
    int r = 0;
    nv::drawProcessRandom(&r, 1);
    return r;
}

}  // namespace

TEST(PixelTone, NoiseDrawsBlueGreenRedInOrderAndAmountZeroStillDraws) {
    // Amount 0 leaves the pixel but consumes three numbers of the process-wide sequence.
    nv::seedProcessRandom(4242);
    unsigned char p[4] = {5, 10, 20, 30};
    SFDSP::NoiseEx(p, 0);
    const int afterNoise = nextProcessRandom();
    nv::seedProcessRandom(4242);
    int skipped[3];
    nv::drawProcessRandom(skipped, 3);
    EXPECT_EQ(nextProcessRandom(), afterNoise);
    EXPECT_EQ(p[0], 5);
    EXPECT_EQ(p[1], 10);
    EXPECT_EQ(p[2], 20);
    EXPECT_EQ(p[3], 30);

    // With a huge amount every channel saturates to the side of its draw: the first draw goes
    // to blue, the third to red. Find a seed whose first and third draws fall on different sides.
    const int half = 1 << 30;
    for (unsigned seed = 1; seed < 100; ++seed) {
        nv::seedProcessRandom(seed);
        const int r1 = nextProcessRandom(), r2 = nextProcessRandom(), r3 = nextProcessRandom();
        if ((r1 >= half) == (r3 >= half)) continue;
        nv::seedProcessRandom(seed);
        unsigned char q[4] = {5, 128, 128, 128};
        SFDSP::NoiseEx(q, 100000);
        EXPECT_EQ(q[0], 5);
        EXPECT_EQ(q[3], r1 >= half ? 255 : 0);
        EXPECT_EQ(q[2], r2 >= half ? 255 : 0);
        EXPECT_EQ(q[1], r3 >= half ? 255 : 0);
        return;
    }
    FAIL() << "no suitable seed";
}

TEST(PixelTone, NoiseStaysWithinHalfTheAmount) {
    nv::seedProcessRandom(99);
    for (int i = 0; i < 2000; ++i) {
        unsigned char p[4] = {255, 128, 128, 128};
        SFDSP::NoiseEx(p, 20);
        for (int c = 1; c <= 3; ++c) {
            ASSERT_GE(p[c], 118);
            ASSERT_LE(p[c], 138);
        }
    }
}

TEST(PixelTone, NoiseOnManyPixelsEqualsOneCallPerPixel) {
    // Extremes and mid greys, so clamping at both ends is exercised.
    std::vector<unsigned char> frame(4 * 517);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<unsigned char>((i * 37 + i / 4) % 256);
    for (long amount : {0L, 1L, 20L, -20L, 255L, 100000L, 5000000000L}) {
        std::vector<unsigned char> perPixel = frame, bulk = frame;
        nv::seedProcessRandom(7);
        for (std::size_t i = 0; i < perPixel.size() / 4; ++i) SFDSP::NoiseEx(perPixel.data() + i * 4, amount);
        const int nextAfterPixels = nextProcessRandom();
        nv::seedProcessRandom(7);
        SFDSP::NoiseEx(bulk.data(), bulk.size() / 4, amount);
        EXPECT_EQ(bulk, perPixel) << "amount " << amount;
        EXPECT_EQ(nextProcessRandom(), nextAfterPixels) << "amount " << amount;
    }
}

}  // namespace

TEST(PixelBlend, ColorOnManyPixelsEqualsOneCallPerPixel) {
    // Greys, saturated and dark colours (every lightness and many hues).
    std::vector<unsigned char> frame(4 * 4096);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<unsigned char>((i * 97 + (i >> 6) * 13) % 256);
    for (std::size_t i = 0; i < 64; ++i)
        frame[4 * i + 1] = frame[4 * i + 2] = frame[4 * i + 3] = static_cast<unsigned char>(i * 4);
    const unsigned char blends[][4] = {
        {0, 47, 47, 56}, {9, 200, 10, 30}, {0, 128, 128, 128}, {0, 0, 0, 0}, {0, 255, 255, 0}};
    for (const auto& blend : blends) {
        for (double opacity : {0.0, 0.8, 0.9, 1.0}) {
            std::vector<unsigned char> perPixel = frame, bulk = frame;
            unsigned char b[4] = {blend[0], blend[1], blend[2], blend[3]};
            for (std::size_t i = 0; i < perPixel.size() / 4; ++i)
                SFDSP::ColorEx(perPixel.data() + i * 4, b, opacity);
            SFDSP::ColorEx(bulk.data(), bulk.size() / 4, b, opacity);
            EXPECT_EQ(bulk, perPixel) << int(blend[1]) << "," << int(blend[2]) << "," << int(blend[3]) << " at "
                                      << opacity;
        }
    }
    // Each pixel with its own blend (the frame's pixels in reverse order), through the blends'
    // hue and saturation.
    std::vector<unsigned char> blendsPerPixel(frame.rbegin(), frame.rend());
    std::vector<unsigned char> hueSaturation(frame.size() / 2);
    SFDSP::BlendHueSaturation(blendsPerPixel.data(), frame.size() / 4, hueSaturation.data());
    for (double opacity : {0.0, 0.9, 1.0}) {
        std::vector<unsigned char> perPixel = frame, bulk = frame;
        for (std::size_t i = 0; i < perPixel.size() / 4; ++i)
            SFDSP::ColorEx(perPixel.data() + i * 4, blendsPerPixel.data() + i * 4, opacity);
        SFDSP::ColorEx(bulk.data(), hueSaturation.data(), bulk.size() / 4, opacity);
        EXPECT_EQ(bulk, perPixel) << "own blends at " << opacity;
    }
}
