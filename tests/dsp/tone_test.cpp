// Whole-image tone operations: identities, documented extremes, bytes that depend on the
// single/double precision of each step, alpha preservation and ignored invalid arguments.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "engine/core/PixelBuffer.h"
#include "engine/dsp/SFDSP.h"

namespace {

// Pixels covering a coarse RGB grid plus all greys, with a varying alpha byte.
nv::PixelBuffer sampleImage() {
    // The colour list is every combination of 0, 51, 102, 153, 204 and 255 per channel (6 × 6 × 6
    // = 216 colours) followed by the 256 greys 0..255, 472 entries in all.
    std::vector<std::array<int, 3>> colours;
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 51) colours.push_back({r, g, b});
    for (int v = 0; v < 256; ++v) colours.push_back({v, v, v});
    // All sample pixels sit in one row, so the buffer is 472 × 1 and each pixel is four bytes with
    // alpha first, then red, green and blue.
    nv::PixelBuffer buf(static_cast<int>(colours.size()), 1);
    for (size_t i = 0; i < colours.size(); ++i) {
        unsigned char* p = buf.data() + i * 4;
        // The alpha byte is i * 37 cut to eight bits, so neighbouring pixels get different alphas
        // and any operation that writes byte 0 shows up in a byte comparison.
        p[0] = static_cast<unsigned char>(i * 37);
        p[1] = static_cast<unsigned char>(colours[i][0]);
        p[2] = static_cast<unsigned char>(colours[i][1]);
        p[3] = static_cast<unsigned char>(colours[i][2]);
    }
    return buf;
}

// Runs an operation on a lone four-byte pixel whose alpha is 42 and returns its red, green and
// blue bytes. It also checks that the alpha byte is still 42, so every single-pixel case tests
// alpha preservation too.
std::array<int, 3> onePixel(int r, int g, int b, const std::function<void(unsigned char*)>& op) {
    unsigned char p[4] = {42, static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                          static_cast<unsigned char>(b)};
    op(p);
    EXPECT_EQ(p[0], 42);
    return {p[1], p[2], p[3]};
}

// The index advances by four bytes, so only alpha bytes are compared. The first mismatch stops the
// test and reports its byte offset.
void expectAlphaKept(const nv::PixelBuffer& before, const nv::PixelBuffer& after) {
    for (size_t i = 0; i < before.size(); i += 4) ASSERT_EQ(after.bytes[i], before.bytes[i]) << i;
}

TEST(Tone, LutMapsEveryColourThroughOneTable) {
    unsigned char table[256];
    // An inverting table: each colour byte v must come back as 255 - v, while the alpha byte must
    // not pass through the table.
    for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(255 - i);
    nv::PixelBuffer buf = sampleImage();
    const nv::PixelBuffer before = buf;
    SFDSP::Lut(buf.data(), table, buf.width, buf.height);
    for (size_t i = 0; i < buf.size(); i += 4) {
        EXPECT_EQ(buf.bytes[i], before.bytes[i]);
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(buf.bytes[i + c], 255 - before.bytes[i + c]);
    }
}

TEST(Tone, InvalidArgumentsAreIgnored) {
    nv::PixelBuffer buf = sampleImage();
    const nv::PixelBuffer before = buf;
    // An all-zero table means any call that did run would blacken colours, and the final
    // whole-buffer comparison would catch it.
    unsigned char table[256] = {};
    // Each call has one bad argument: a null pixel pointer, a null table, a zero width, a negative
    // height, and so on for the other operations. Every one must return without writing.
    SFDSP::Lut(nullptr, table, 4, 4);
    SFDSP::Lut(buf.data(), nullptr, buf.width, buf.height);
    SFDSP::Lut(buf.data(), table, 0, buf.height);
    SFDSP::Lut(buf.data(), table, buf.width, -3);
    SFDSP::Light(nullptr, 4, 4, 10, 10);
    SFDSP::Light(buf.data(), -1, 4, 10, 10);
    SFDSP::Saturateconst(nullptr, 4, 4, -100, 1);
    SFDSP::Saturateconst(buf.data(), buf.width, 0, -100, 1);
    SFDSP::CColorBalance2(true, TONE_MIDTONES, 50, 50, 50, nullptr, 4, 4);
    SFDSP::CColorBalance2(true, TONE_MIDTONES, 50, 50, 50, buf.data(), 0, 0);
    SFDSP::CColorBalance2(true, TONE_MIDTONES, 50, 50, 50, buf.data(), -4, -4);
    SFDSP::ABaoColor(nullptr, 4, 4);
    SFDSP::ABaoColor(buf.data(), buf.width, 0);
    EXPECT_EQ(buf.bytes, before.bytes);
}

TEST(Tone, LightIdentityFlatContrastAndSinglePrecision) {
    nv::PixelBuffer buf = sampleImage();
    const nv::PixelBuffer before = buf;
    // Brightness 0 with contrast 0 must leave every byte, alpha included, exactly as it was.
    SFDSP::Light(buf.data(), buf.width, buf.height, 0, 0);
    EXPECT_EQ(buf.bytes, before.bytes);

    // Contrast -100 removes all spread around the midpoint, so every colour byte of every pixel
    // must become 128.
    SFDSP::Light(buf.data(), buf.width, buf.height, 0, -100);
    expectAlphaKept(before, buf);
    for (size_t i = 0; i < buf.size(); i += 4)
        for (int c = 1; c <= 3; ++c) ASSERT_EQ(buf.bytes[i + c], 128);

    struct Case {
        long brightness, contrast;
        int in, out;
    } cases[] = {
        // -110 * 0.55f rounds to -60.5 in float, so 18 stays 18 (double: 17.999... -> 17).
        {-50, -45, 18, 18},
        {-25, -45, 18, 43},
        {20, 0, 10, 30},
        {0, 100, 200, 255},   // (200 - 128) * 2 + 128 clamps
        {0, 100, 10, 0},      // negative clamps
        {1000, 0, 0, 255},    // huge brightness saturates
        {0, 50, 100, 86},     // -28 * 1.5 + 128.5 = 86.5
    };
    // Each case feeds a grey pixel with equal channels, so the same brightness and contrast
    // mapping must give the same value on all three channels.
    for (const auto& c : cases) {
        const auto out = onePixel(c.in, c.in, c.in, [&](unsigned char* p) {
            SFDSP::Light(p, 1, 1, c.brightness, c.contrast);
        });
        EXPECT_EQ(out, (std::array<int, 3>{c.out, c.out, c.out}))
            << "b=" << c.brightness << " k=" << c.contrast << " in=" << c.in;
    }
}

TEST(Tone, SaturateMatrixMode) {
    nv::PixelBuffer buf = sampleImage();
    const nv::PixelBuffer before = buf;
    // Mode 1 with amount 0 is the identity, so buf still equals before for the desaturation check
    // below.
    SFDSP::Saturateconst(buf.data(), buf.width, buf.height, 0, 1);
    EXPECT_EQ(buf.bytes, before.bytes);

    // Amount -100 in mode 1 gives a grey from the integer weights 79, 156 and 21, which sum to
    // 256, followed by a right shift by 8. For pure red, 79 * 255 = 20145 and 20145 >> 8 = 78.
    SFDSP::Saturateconst(buf.data(), buf.width, buf.height, -100, 1);
    expectAlphaKept(before, buf);
    for (size_t i = 0; i < buf.size(); i += 4) {
        const int grey = (79 * before.bytes[i + 1] + 156 * before.bytes[i + 2] + 21 * before.bytes[i + 3]) >> 8;
        ASSERT_EQ(buf.bytes[i + 1], grey);
        ASSERT_EQ(buf.bytes[i + 2], grey);
        ASSERT_EQ(buf.bytes[i + 3], grey);
    }

    struct Case {
        long amount;
        std::array<int, 3> in, out;
    } cases[] = {
        // Amount 10 acts as 30: s = 1.3, matrix rows (309, -46, -6), (-23, 286, -6), (-23, -46, 326).
        {10, {100, 150, 200}, {89, 153, 218}},
        {-50, {100, 150, 200}, {118, 143, 168}},
        // s = 0.2f: the blue diagonal 21 t + 256 s is 68.0000007 in float (67.99999 in double).
        {-80, {0, 0, 255}, {15, 15, 67}},
        {50, {200, 100, 50}, {255, 60, 0}},
    };
    for (const auto& c : cases) {
        const auto out = onePixel(c.in[0], c.in[1], c.in[2], [&](unsigned char* p) {
            SFDSP::Saturateconst(p, 1, 1, c.amount, 1);
        });
        EXPECT_EQ(out, c.out) << "amount " << c.amount;
    }
}

TEST(Tone, SaturateChromaModeAndOtherModes) {
    nv::PixelBuffer buf = sampleImage();
    const nv::PixelBuffer before = buf;
    // Only modes 1 and 2 have an effect. Modes 0, 3 and -1 must leave the whole image untouched
    // even at amount -100, so before remains valid for every pass of the loop.
    for (long mode : {0L, 3L, -1L}) {
        SFDSP::Saturateconst(buf.data(), buf.width, buf.height, -100, mode);
        EXPECT_EQ(buf.bytes, before.bytes) << mode;
    }
    // Amount -100 flattens U and V to 128: the pixel becomes its luma grey.
    EXPECT_EQ(onePixel(255, 0, 0, [](unsigned char* p) { SFDSP::Saturateconst(p, 1, 1, -100, 2); }),
              (std::array<int, 3>{76, 76, 76}));
    // Amount 0 keeps U and V, so the pixel makes the plain YUV round trip.
    EXPECT_EQ(onePixel(255, 0, 0, [](unsigned char* p) { SFDSP::Saturateconst(p, 1, 1, 0, 2); }),
              (std::array<int, 3>{254, 0, 0}));
    // Amount 100 doubles the distance of U and V from 128: (116, 141, 116) -> (116, 154, 104).
    EXPECT_EQ(onePixel(100, 120, 140, [](unsigned char* p) { SFDSP::Saturateconst(p, 1, 1, 100, 2); }),
              (std::array<int, 3>{82, 124, 162}));
    // A positive chroma-mode pass over the whole sample image, run only to check that the alpha
    // bytes survive.
    SFDSP::Saturateconst(buf.data(), buf.width, buf.height, 40, 2);
    expectAlphaKept(before, buf);
}

TEST(Tone, ColorBalanceZeroAmountsIsTheIdentity) {
    // Each region gets a fresh image. With preserve luminosity off and all three amounts zero,
    // every byte must come back unchanged.
    for (TONE_REGION region : {TONE_SHADOWS, TONE_MIDTONES, TONE_HIGHLIGHTS}) {
        nv::PixelBuffer buf = sampleImage();
        const nv::PixelBuffer before = buf;
        SFDSP::CColorBalance2(false, region, 0, 0, 0, buf.data(), buf.width, buf.height);
        EXPECT_EQ(buf.bytes, before.bytes) << region;
    }
}

TEST(Tone, ColorBalanceCurvesPerRegion) {
    struct Case {
        TONE_REGION region;
        int cyanRed, magentaGreen, yellowBlue;
        std::array<int, 3> in, out;
    } cases[] = {
        // low(0) = 0.075f = 0.0750000030: 40 * low(0) is 3.0000001 (2.9999999 in double).
        {TONE_HIGHLIGHTS, 40, 0, 0, {0, 0, 0}, {3, 0, 0}},
        // A negative shadows amount uses low(255 - v): 255 - 3.
        {TONE_SHADOWS, -40, 0, 0, {255, 255, 255}, {252, 255, 255}},
        // A positive shadows amount and a negative highlights amount use the midtone curve:
        // mid(127) = 0.667, so +-50 moves 127 by 33.
        {TONE_SHADOWS, 0, 50, 0, {127, 127, 127}, {127, 160, 127}},
        {TONE_HIGHLIGHTS, 0, 0, -50, {127, 127, 127}, {127, 127, 94}},
        // mid(0) = 0; mid(255) = 0.667 (1 - (128/127)^2) is slightly negative: 255 - 1.05.
        {TONE_MIDTONES, 100, 100, 100, {0, 127, 255}, {0, 193, 254}},
        // mid(60) = 0.4814: -14.4, 9.6 and 4.8 truncate towards zero.
        {TONE_MIDTONES, -30, 20, 10, {60, 60, 60}, {46, 69, 64}},
    };
    for (const auto& c : cases) {
        const auto out = onePixel(c.in[0], c.in[1], c.in[2], [&](unsigned char* p) {
            SFDSP::CColorBalance2(false, c.region, c.cyanRed, c.magentaGreen, c.yellowBlue, p, 1, 1);
        });
        EXPECT_EQ(out, c.out) << "region " << c.region << " amounts " << c.cyanRed << ","
                              << c.magentaGreen << "," << c.yellowBlue;
    }
}

TEST(Tone, ColorBalancePreserveLuminosityKeepsTheLightness) {
    // The kept lightness is trunc((max + min) * 255 * 0.0019601), a hair below the HLS lightness,
    // so a grey comes back one step darker even with zero amounts.
    EXPECT_EQ(onePixel(200, 200, 200, [](unsigned char* p) {
                  // Preserve luminosity is on here, so the result goes through the kept-lightness
                  // step described above even though nothing is pushed.
                  SFDSP::CColorBalance2(true, TONE_MIDTONES, 0, 0, 0, p, 1, 1);
              }),
              (std::array<int, 3>{199, 199, 199}));
    // For black, max + min is 0, so the kept lightness truncates to 0 and the pixel stays black.
    EXPECT_EQ(onePixel(0, 0, 0, [](unsigned char* p) {
                  SFDSP::CColorBalance2(true, TONE_MIDTONES, 0, 0, 0, p, 1, 1);
              }),
              (std::array<int, 3>{0, 0, 0}));
    // A strong red push keeps max + min close to the original.
    nv::PixelBuffer buf = sampleImage();
    const nv::PixelBuffer before = buf;
    // The sample image is one row of 472 pixels, so width 1 and height 472 cover the same bytes as
    // a single column.
    SFDSP::CColorBalance2(true, TONE_MIDTONES, 80, -40, 0, buf.data(), 1, buf.width);  // counts swapped
    expectAlphaKept(before, buf);
    // The closeness check alone would pass if nothing happened, so at least one red byte must also
    // have moved.
    bool changed = false;
    for (size_t i = 0; i < buf.size(); i += 4) {
        auto mm = [](const unsigned char* p) {
            return std::max({p[1], p[2], p[3]}) + std::min({p[1], p[2], p[3]});
        };
        // max + min ranges from 0 to 510. A drift of up to 4 is accepted per pixel against the sum
        // before the push.
        ASSERT_NEAR(mm(&buf.bytes[i]), mm(&before.bytes[i]), 4) << i;
        changed |= buf.bytes[i + 1] != before.bytes[i + 1];
    }
    EXPECT_TRUE(changed);
}

TEST(Tone, ABaoColorFixedTransform) {
    struct Case {
        std::array<int, 3> in, out;
    } cases[] = {
        {{200, 100, 50}, {186, 101, 78}},
        {{255, 0, 0}, {255, 0, 0}},
        {{0, 0, 255}, {120, 0, 0}},
        {{128, 128, 128}, {127, 127, 127}},
        {{1, 1, 1}, {1, 1, 0}},
        // Single-precision X and Y: in double these give (26, 105, 137) and (125, 3, 0).
        {{0, 108, 195}, {27, 105, 137}},
        {{18, 12, 228}, {125, 2, 0}},
    };
    // Each case applies the fixed transform to one pixel with alpha 42 and compares the three
    // colour bytes exactly.
    for (const auto& c : cases) {
        const auto out = onePixel(c.in[0], c.in[1], c.in[2], [](unsigned char* p) { SFDSP::ABaoColor(p, 1, 1); });
        EXPECT_EQ(out, c.out) << c.in[0] << "," << c.in[1] << "," << c.in[2];
    }
    // A whole-image pass, run only to check that every varied alpha byte is kept.
    nv::PixelBuffer buf = sampleImage();
    const nv::PixelBuffer before = buf;
    SFDSP::ABaoColor(buf.data(), buf.width, buf.height);
    expectAlphaKept(before, buf);
}

}  // namespace
