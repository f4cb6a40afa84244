// The constant tone tables and the effects made only of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "engine/effects/ToneTables.h"
#include "tests/effects/EffectTestUtil.h"

namespace nv::test {
namespace {

// Steps of 16 from 0, ending at 255 rather than 256 because that is the top of a byte.
constexpr std::array<int, 17> kInputs = {0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240, 255};

// One named tone table: `values[k]` is the table's output at input `kInputs[k]`.
struct Samples {
    const char* name;
    std::array<int, 17> values;
};

// The published samples of every table.
const Samples kSamples[] = {
    {"BaoLiLai pre", {2, 2, 22, 42, 63, 84, 105, 125, 146, 165, 183, 199, 213, 227, 239, 251, 255}},
    {"Lomo post", {0, 36, 68, 94, 116, 133, 147, 158, 169, 179, 190, 200, 211, 222, 234, 245, 255}},
    {"Elegant R", {7, 23, 38, 53, 68, 83, 98, 113, 128, 144, 159, 174, 189, 204, 219, 234, 249}},
    {"Elegant G", {20, 34, 47, 59, 73, 86, 99, 112, 124, 138, 151, 164, 177, 190, 198, 198, 198}},
    {"Elegant B", {42, 53, 62, 72, 81, 92, 101, 111, 121, 131, 141, 150, 160, 170, 180, 190, 199}},
    {"HeiBai R,G", {0, 0, 0, 35, 65, 96, 129, 156, 180, 200, 216, 229, 237, 244, 249, 253, 255}},
    {"HeiBai B", {0, 0, 0, 6, 36, 66, 100, 132, 160, 185, 206, 223, 234, 242, 248, 253, 255}},
    {"Film R", {19, 22, 30, 42, 59, 78, 99, 121, 144, 165, 186, 204, 221, 235, 245, 252, 255}},
    {"Film G", {37, 40, 47, 59, 73, 91, 111, 131, 151, 171, 190, 208, 222, 236, 245, 252, 255}},
    {"Film B", {51, 52, 60, 68, 81, 95, 112, 130, 149, 169, 188, 204, 220, 235, 245, 251, 255}},
    {"OldJapanese pass1 RGB", {0, 22, 43, 63, 83, 102, 120, 137, 153, 169, 184, 198, 211, 223, 235, 246, 255}},
    {"OldJapanese R", {25, 33, 43, 54, 68, 86, 104, 125, 147, 167, 186, 201, 214, 223, 228, 232, 235}},
    {"OldJapanese G", {25, 32, 44, 64, 83, 98, 113, 131, 147, 165, 182, 195, 212, 228, 237, 244, 249}},
    {"OldJapanese B", {105, 107, 111, 120, 137, 149, 163, 179, 194, 210, 224, 236, 247, 254, 255, 255, 255}},
    {"Japanese R", {22, 30, 39, 53, 71, 91, 105, 122, 131, 139, 150, 159, 165, 173, 181, 188, 196}},
    {"Japanese G", {10, 18, 36, 62, 85, 105, 118, 130, 140, 149, 159, 168, 181, 191, 203, 215, 224}},
    {"Japanese B", {0, 1, 6, 21, 54, 85, 108, 126, 141, 155, 168, 185, 201, 219, 236, 244, 246}},
    {"XiaoQingXin R", {40, 40, 49, 82, 109, 136, 157, 170, 181, 191, 197, 199, 204, 205, 204, 204, 204}},
    {"XiaoQingXin G", {61, 61, 69, 105, 136, 158, 174, 187, 196, 204, 209, 212, 215, 216, 216, 216, 216}},
    {"XiaoQingXin B", {1, 1, 2, 19, 46, 78, 109, 138, 162, 181, 192, 199, 204, 207, 209, 209, 209}},
    {"FanHuang2 R", {35, 49, 65, 77, 91, 105, 118, 133, 146, 161, 172, 187, 199, 214, 228, 240, 252}},
    {"FanHuang2 G", {0, 15, 32, 44, 59, 75, 90, 106, 120, 135, 150, 165, 179, 195, 210, 225, 238}},
    {"FanHuang2 B", {20, 31, 43, 53, 64, 75, 86, 97, 107, 120, 129, 141, 152, 162, 172, 184, 191}},
    {"LanDiao R", {0, 40, 77, 108, 136, 159, 179, 195, 209, 220, 230, 237, 242, 247, 250, 252, 255}},
    {"LanDiao G", {0, 33, 64, 91, 116, 138, 157, 174, 190, 203, 214, 224, 232, 239, 245, 250, 255}},
    {"LanDiao B", {0, 35, 68, 98, 126, 149, 170, 189, 205, 218, 229, 237, 244, 249, 252, 254, 254}},
    {"ShenLanLeiYu R", {0, 9, 26, 45, 68, 90, 113, 134, 155, 173, 190, 205, 217, 229, 240, 247, 253}},
    {"ShenLanLeiYu G", {5, 22, 43, 66, 88, 109, 131, 151, 171, 186, 200, 214, 224, 234, 242, 248, 253}},
    {"ShenLanLeiYu B", {34, 61, 86, 108, 128, 147, 166, 180, 195, 206, 217, 227, 234, 242, 246, 250, 252}},
    {"BingLing R", {0, 18, 37, 56, 74, 91, 109, 125, 142, 158, 173, 188, 202, 216, 230, 243, 255}},
    {"BingLing G", {0, 25, 49, 72, 94, 114, 133, 151, 168, 183, 197, 210, 222, 232, 241, 249, 255}},
    {"BingLing B", {0, 29, 56, 82, 106, 128, 148, 167, 184, 199, 212, 224, 234, 242, 248, 253, 255}},
    {"FenNenXi pre RGB", {0, 22, 43, 64, 83, 102, 120, 137, 154, 169, 184, 198, 211, 223, 235, 246, 255}},
    {"FenNenXi post G", {0, 0, 0, 7, 21, 39, 61, 85, 108, 132, 155, 175, 193, 210, 226, 241, 255}},
    {"FenNenXi post R,B", {0, 0, 1, 12, 28, 47, 68, 91, 115, 137, 158, 177, 196, 212, 227, 241, 255}},
    {"LiangHong R", {0, 6, 36, 64, 90, 116, 137, 158, 176, 192, 205, 218, 230, 242, 252, 255, 255}},
    {"LiangHong G,B", {0, 2, 26, 50, 73, 96, 117, 137, 156, 174, 190, 205, 219, 233, 247, 255, 255}},
    {"Retro R", {0, 5, 18, 35, 55, 79, 101, 126, 149, 170, 191, 209, 225, 236, 246, 251, 254}},
    {"Retro G", {20, 33, 46, 61, 75, 92, 107, 123, 138, 153, 167, 180, 193, 205, 216, 226, 235}},
    {"Retro B", {63, 72, 80, 88, 96, 104, 112, 121, 129, 137, 145, 153, 161, 169, 177, 185, 192}},
    {"FanZhuanSe R", {0, 0, 0, 4, 20, 47, 85, 124, 164, 196, 222, 241, 250, 254, 255, 255, 255}},
    {"FanZhuanSe G", {0, 0, 0, 5, 20, 48, 85, 124, 163, 197, 222, 241, 250, 255, 255, 255, 255}},
    {"FanZhuanSe B", {24, 24, 28, 54, 74, 92, 109, 126, 142, 157, 170, 187, 200, 215, 229, 229, 229}},
    {"Cartoon blurred RGB", {0, 1, 4, 7, 12, 18, 25, 32, 40, 49, 58, 68, 79, 90, 102, 115, 128}},
};

// Linear search by name; returns nullptr for an unknown name, which the caller's ASSERT_NE turns
// into a failure.
const std::uint8_t* tableNamed(const std::string& name) {
    for (const auto& t : tone::kAllToneTables)
        if (name == t.name) return t.table;
    return nullptr;
}

// When no name matches, a static fallback is returned so the function can still return a
// reference.
const Samples& samplesOf(const std::string& name) {
    for (const auto& s : kSamples)
        if (name == s.name) return s;
    static const Samples none{"", {}};
    return none;
}

// Exact at every sample input; between two samples never outside the range they span (no
// overshoot, and dips only where the samples themselves dip).
TEST(ToneTables, PassThroughTheirSamplesWithoutOvershoot) {
    // The sample count has to equal the table count, so no table can go untested.
    ASSERT_EQ(std::size(kSamples), static_cast<std::size_t>(tone::kToneTableCount));
    for (const auto& s : kSamples) {
        SCOPED_TRACE(s.name);
        const std::uint8_t* table = tableNamed(s.name);
        ASSERT_NE(table, nullptr);
        for (std::size_t k = 0; k < kInputs.size(); ++k) EXPECT_EQ(table[kInputs[k]], s.values[k]) << "at " << kInputs[k];
        for (std::size_t k = 0; k + 1 < kInputs.size(); ++k) {
            const int lo = std::min(s.values[k], s.values[k + 1]), hi = std::max(s.values[k], s.values[k + 1]);
            // Each input between two samples must lie between their two outputs. For example,
            // Elegant G samples 198 at both 224 and 240, so every input from 224 to 240 must give
            // exactly 198.
            for (int v = kInputs[k]; v <= kInputs[k + 1]; ++v) {
                EXPECT_GE(table[v], lo) << "at " << v;
                EXPECT_LE(table[v], hi) << "at " << v;
            }
        }
    }
}

// A frame whose pixels run through every combination of the 17 sample inputs.
PixelBuffer sampleGridFrame() {
    // 289 x 17 pixels: red changes fastest, then green, then blue, so column r + 17g of row b
    // holds (kInputs[r], kInputs[g], kInputs[b]), and every combination appears once.
    PixelBuffer frame(17 * 17, 17);
    std::size_t i = 0;
    for (int b = 0; b < 17; ++b)
        for (int g = 0; g < 17; ++g)
            for (int r = 0; r < 17; ++r, i += 4) {
                // Opaque alpha, so the test can check that table effects leave byte 0 at 255.
                frame.bytes[i] = 255;
                frame.bytes[i + 1] = static_cast<std::uint8_t>(kInputs[r]);
                frame.bytes[i + 2] = static_cast<std::uint8_t>(kInputs[g]);
                frame.bytes[i + 3] = static_cast<std::uint8_t>(kInputs[b]);
            }
    return frame;
}

// Returns -1 for an input that is not a sample point; that cannot happen on the sample grid, and
// since no byte equals -1 it would fail the assertion.
int sampled(const Samples& s, int input) {
    for (std::size_t k = 0; k < kInputs.size(); ++k)
        if (kInputs[k] == input) return s.values[k];
    return -1;
}

TEST(ToneEffects, PureTableEffectsGiveExactlyTheSampledOutputs) {
    struct Case {
        int index;
        const char* r;
        const char* g;
        const char* b;
    };
    // Effect index with the tables it applies to red, green and blue in turn.
    const Case cases[] = {
        {33, "Film R", "Film G", "Film B"},
        {5, "Japanese R", "Japanese G", "Japanese B"},
        {14, "LanDiao R", "LanDiao G", "LanDiao B"},
        {15, "ShenLanLeiYu R", "ShenLanLeiYu G", "ShenLanLeiYu B"},
        {16, "BingLing R", "BingLing G", "BingLing B"},
    };
    const PixelBuffer frame = sampleGridFrame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const PixelBuffer out = applied(frame, c.index);
        for (std::size_t i = 0; i < out.size(); i += 4) {
            ASSERT_EQ(out.bytes[i + 1], sampled(samplesOf(c.r), frame.bytes[i + 1]));
            ASSERT_EQ(out.bytes[i + 2], sampled(samplesOf(c.g), frame.bytes[i + 2]));
            ASSERT_EQ(out.bytes[i + 3], sampled(samplesOf(c.b), frame.bytes[i + 3]));
            ASSERT_EQ(out.bytes[i], 255);
        }
    }
}

TEST(ToneEffects, FreshMixesFourFifthsOfTheTableWithOneFifthOfTheInput) {
    const PixelBuffer frame = sampleGridFrame();
    const PixelBuffer out = applied(frame, 6);
    const char* names[3] = {"XiaoQingXin R", "XiaoQingXin G", "XiaoQingXin B"};
    for (std::size_t i = 0; i < out.size(); i += 4)
        for (int c = 0; c < 3; ++c) {
            const int v = frame.bytes[i + 1 + c];
            // Truncated mix: for example XiaoQingXin R at 255 gives 0.8 x 204 + 0.2 x 255 = 214.2,
            // so 214.
            ASSERT_EQ(out.bytes[i + 1 + c], static_cast<int>(0.8 * sampled(samplesOf(names[c]), v) + 0.2 * v));
        }
}

TEST(ToneEffects, GreyUsesTheTenBitLumaWeights) {
    PixelBuffer frame(3, 1);
    // Four bytes per pixel as alpha, red, green, blue: pure red, pure green with alpha 9, then
    // (10, 20, 30).
    const std::uint8_t pixels[12] = {255, 255, 0, 0, 9, 0, 255, 0, 255, 10, 20, 30};
    std::memcpy(frame.data(), pixels, 12);
    const PixelBuffer out = applied(frame, 31);
    // The weights 306, 601 and 117 add up to 1024, and the shift divides by 1024: 306 x 255 >> 10
    // = 76, 601 x 255 >> 10 = 149, and the third pixel gives 18590 >> 10 = 18.
    const int expected[3] = {76, 149, (117 * 30 + 601 * 20 + 306 * 10) >> 10};
    for (int k = 0; k < 3; ++k) {
        // Alpha, even the 9 of the second pixel, passes through unchanged.
        EXPECT_EQ(out.bytes[k * 4], frame.bytes[k * 4]);
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(out.bytes[k * 4 + c], expected[k]) << "pixel " << k;
    }
}

// Every pixel gets the same alpha and the same grey on all three colour channels.
PixelBuffer uniformFrame(int w, int h, std::uint8_t alpha, std::uint8_t grey) {
    PixelBuffer frame(w, h);
    for (std::size_t i = 0; i < frame.size(); i += 4) {
        frame.bytes[i] = alpha;
        frame.bytes[i + 1] = frame.bytes[i + 2] = frame.bytes[i + 3] = grey;
    }
    return frame;
}

TEST(ToneEffects, SketchTurnsUniformFramesWhite) {
    // White: the inverse is 0 everywhere, so every pixel is 255 * 256 / 255 capped at 255.
    // Black: the blurred inverse is 255, which gives white by definition.
    for (std::uint8_t v : {255, 0}) {
        const PixelBuffer frame = uniformFrame(33, 20, 200, v);
        // Index 37 is Sketch; alpha 200 is used so that the result can show alpha is kept.
        const PixelBuffer out = applied(frame, 37);
        for (std::size_t i = 0; i < out.size(); i += 4) {
            ASSERT_EQ(out.bytes[i], 200);
            ASSERT_EQ(out.bytes[i + 1], 255);
            ASSERT_EQ(out.bytes[i + 2], 255);
            ASSERT_EQ(out.bytes[i + 3], 255);
        }
    }
}

TEST(ToneEffects, SketchDrawsDarkDetailDarkerThanItsSurroundings) {
    PixelBuffer frame = uniformFrame(40, 40, 255, 220);
    for (int x = 0; x < 40; ++x) {  // a dark horizontal line
        std::uint8_t* p = frame.pixel(x, 20);
        // Row 20 becomes a dark line (30) across a light grey field (220).
        p[1] = p[2] = p[3] = 30;
    }
    const PixelBuffer out = applied(frame, 37);
    // Compares the line's centre with a pixel 15 rows away in the untouched field.
    EXPECT_LT(out.pixel(20, 20)[1], out.pixel(20, 5)[1]);
    EXPECT_EQ(out.pixel(20, 20)[1], out.pixel(20, 20)[3]);  // grey
}

}  // namespace
}  // namespace nv::test
