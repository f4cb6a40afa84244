// Tone curves: table construction from three and four points, the persistence of tables between
// calls, the composite-after-channel order, and defensive handling of unusable point lists.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/PixelBuffer.h"
#include "engine/dsp/SFCurve.h"

namespace {

// Every (red, green, blue) combination of a coarse grid, with varying alpha.
nv::PixelBuffer gridBuffer() {
    // Each of the 4096 pixels gets byte 0 in 249..255 and bytes 1..3 from i, 7i and 13i+5 modulo
    // 256; because 7 and 13 are odd, every one of the three colour bytes takes all 256 values,
    // sixteen times each.
    nv::PixelBuffer buf(64, 64);
    for (int i = 0; i < 64 * 64; ++i) {
        unsigned char* p = buf.data() + i * 4;
        p[0] = static_cast<unsigned char>(255 - (i % 7));
        p[1] = static_cast<unsigned char>(i % 256);
        p[2] = static_cast<unsigned char>((i * 7) % 256);
        p[3] = static_cast<unsigned char>((i * 13 + 5) % 256);
    }
    return buf;
}

std::vector<unsigned char> tableFrom(std::vector<tagPOINT> points) {
    // A fresh curve per call, so no table stored by an earlier case can leak into this one.
    SFCurve curve;
    // The 0xAB filler means an entry that getBezierPoints never wrote shows up as 0xAB instead of
    // passing as a legitimate 0.
    std::vector<unsigned char> table(256, 0xAB);
    curve.getBezierPoints(points.data(), static_cast<int>(points.size()), table.data());
    return table;
}

TEST(Curve, FreshCurveIsTheIdentityForEveryChannel) {
    SFCurve curve;
    nv::PixelBuffer buf = gridBuffer();
    const auto before = buf.bytes;
    // All five channels, the spare one included, are applied; unchanged bytes prove every table of
    // a new curve starts as the identity.
    for (Channel c : {CHANNEL_SPARE, CHANNEL_RED, CHANNEL_GREEN, CHANNEL_BLUE, CHANNEL_RGB})
        curve.ApplyCurve(c, buf.data(), buf.width, buf.height);
    EXPECT_EQ(buf.bytes, before);
}

TEST(Curve, DiagonalThreePointsStayWithinOneOfTheIdentity) {
    // K1 = (768 - 0 - 255) >> 2 = 128, so the control polygon is the diagonal.
    const auto table = tableFrom({{0, 0}, {128, 128}, {255, 255}});
    // Interior samples may be one off the diagonal, but the three control abscissae must map
    // exactly to themselves.
    for (int i = 0; i < 256; ++i) EXPECT_NEAR(table[i], i, 1) << i;
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[128], 128);
    EXPECT_EQ(table[255], 255);
}

struct TableCase {
    std::vector<tagPOINT> points;
    // Only sampled indices are checked: the ends, the control x positions and points between them.
    std::vector<std::pair<int, int>> entries;  // (index, value)
};

TEST(Curve, TablesMatchTheSplineArithmetic) {
    const TableCase cases[] = {
        // Three points: K1 = (858 - 255) >> 2 = 150.
        {{{0, 0}, {128, 143}, {255, 255}},
         {{0, 0}, {1, 1}, {32, 37}, {64, 74}, {100, 113}, {128, 143}, {160, 173}, {192, 202},
          {230, 234}, {254, 254}, {255, 255}}},
        // Four points: the solver gives K = (0, -7, 268, 255); the overshoot clamps at 255.
        {{{0, 0}, {64, 40}, {192, 220}, {255, 255}},
         {{0, 0}, {1, 0}, {32, 2}, {64, 40}, {100, 86}, {128, 130}, {160, 179}, {192, 220},
          {230, 255}, {254, 255}, {255, 255}}},
        // Four points not starting at 0 in y: K = (20, 26, 234, 235).
        {{{0, 20}, {90, 60}, {170, 200}, {255, 235}},
         {{0, 20}, {1, 20}, {32, 23}, {64, 36}, {100, 74}, {128, 125}, {160, 185}, {192, 220},
          {230, 233}, {254, 234}, {255, 235}}},
    };
    for (const auto& c : cases) {
        const auto table = tableFrom(c.points);
        for (auto [index, value] : c.entries) EXPECT_EQ(table[index], value) << "index " << index;
    }
}

TEST(Curve, CompositeIsAppliedAfterTheChannelTableAndPersists) {
    SFCurve curve;
    tagPOINT composite[] = {{0, 0}, {128, 143}, {255, 255}};
    tagPOINT red[] = {{0, 30}, {128, 100}, {255, 220}};
    // The composite is stored before the red curve, so the order in which tables are set has no
    // effect on the order in which they are applied.
    curve.GetCurveByPoints(composite, 3, CHANNEL_RGB);
    curve.GetCurveByPoints(red, 3, CHANNEL_RED);

    nv::PixelBuffer buf = gridBuffer();
    const auto before = buf.bytes;
    // Tables set by GetCurveByPoints persist on the object and are read here by a separate
    // ApplyCurve call.
    curve.ApplyCurve(CHANNEL_RED, buf.data(), buf.width, buf.height);

    const auto& redTable = curve.table(CHANNEL_RED);
    const auto& compositeTable = curve.table(CHANNEL_RGB);
    // The red curve starts at y = 30, so a non-zero first entry rules out an identity red table
    // that would let the composite alone pass.
    ASSERT_NE(redTable[0], 0);  // the red curve really was set
    for (size_t i = 0; i < before.size(); i += 4) {
        EXPECT_EQ(buf.bytes[i], before[i]);
        // Byte 1 is the red channel: its original value goes through the red table first, then the
        // composite; bytes 0, 2 and 3 must stay as they were.
        EXPECT_EQ(buf.bytes[i + 1], compositeTable[redTable[before[i + 1]]]);
        EXPECT_EQ(buf.bytes[i + 2], before[i + 2]);
        EXPECT_EQ(buf.bytes[i + 3], before[i + 3]);
    }
}

TEST(Curve, AllChannelsUseTheirOwnTableThenTheComposite) {
    SFCurve curve;
    tagPOINT composite[] = {{0, 10}, {128, 150}, {255, 240}};
    tagPOINT green[] = {{0, 0}, {64, 40}, {192, 220}, {255, 255}};
    // The spare table is set to a falling curve so that any use of it on byte 0 would show.
    tagPOINT spare[] = {{0, 255}, {128, 0}, {255, 0}};  // never applied
    curve.GetCurveByPoints(composite, 3, CHANNEL_RGB);
    curve.GetCurveByPoints(green, 4, CHANNEL_GREEN);
    curve.GetCurveByPoints(spare, 3, CHANNEL_SPARE);

    nv::PixelBuffer buf = gridBuffer();
    const auto before = buf.bytes;
    curve.ApplyCurve(CHANNEL_RGB, buf.data(), buf.width, buf.height);
    const auto& c = curve.table(CHANNEL_RGB);
    const auto& g = curve.table(CHANNEL_GREEN);
    for (size_t i = 0; i < before.size(); i += 4) {
        EXPECT_EQ(buf.bytes[i], before[i]);
        // Red and blue keep identity channel tables, so only the composite changes them; green
        // passes its own four-point table first.
        EXPECT_EQ(buf.bytes[i + 1], c[before[i + 1]]);
        EXPECT_EQ(buf.bytes[i + 2], c[g[before[i + 2]]]);
        EXPECT_EQ(buf.bytes[i + 3], c[before[i + 3]]);
    }
}

TEST(Curve, UnusableInputsChangeNothingAndStayInBounds) {
    SFCurve curve;
    // A copy, not a reference, so later comparisons are against the untouched identity.
    const auto identity = curve.table(CHANNEL_RGB);
    std::vector<tagPOINT> many(300, tagPOINT{10, 10});
    // A null list and counts of 0, -4 and 300 must each be ignored without touching the table.
    curve.GetCurveByPoints(nullptr, 3, CHANNEL_RGB);
    curve.GetCurveByPoints(many.data(), 0, CHANNEL_RGB);
    curve.GetCurveByPoints(many.data(), -4, CHANNEL_RGB);
    curve.GetCurveByPoints(many.data(), 300, CHANNEL_RGB);
    EXPECT_EQ(curve.table(CHANNEL_RGB), identity);

    tagPOINT points[] = {{0, 0}, {128, 200}, {255, 255}};
    // Channel values 5 and -1 lie outside 0..4, so none of the five tables may change.
    curve.GetCurveByPoints(points, 3, static_cast<Channel>(5));
    curve.GetCurveByPoints(points, 3, static_cast<Channel>(-1));
    for (int c = 0; c < 5; ++c) EXPECT_EQ(curve.table(c), identity) << c;

    nv::PixelBuffer buf = gridBuffer();
    const auto before = buf.bytes;
    // A null buffer, zero width, negative height and channel 9 must all leave the pixels as they
    // were.
    curve.ApplyCurve(CHANNEL_RGB, nullptr, 4, 4);
    curve.ApplyCurve(CHANNEL_RGB, buf.data(), 0, 64);
    curve.ApplyCurve(CHANNEL_RGB, buf.data(), 64, -1);
    curve.ApplyCurve(static_cast<Channel>(9), buf.data(), 64, 64);
    EXPECT_EQ(buf.bytes, before);
}

TEST(Curve, OutOfRangeAndUnsortedPointsFillOnlyTheTable) {
    // Coordinates far outside 0..255 (and descending x) must neither write past the 256 bytes
    // nor loop over billions of samples; the sanitizer build checks the bounds.
    const std::vector<std::vector<tagPOINT>> lists = {
        {{-1000000, -5}, {2000000000, 999}, {7, 3}},
        {{255, 0}, {128, 50}, {0, 255}},
        {{0, 0}, {0, 255}, {0, 0}, {0, 128}},
        {{40, 90}},
        {{0, 0}, {255, 255}},
    };
    for (const auto& points : lists) {
        // The table starts 16 bytes into a 288-byte buffer of 0xCD, so any write before or after
        // its 256 entries changes a guard byte.
        std::vector<unsigned char> guarded(256 + 32, 0xCD);
        SFCurve curve;
        // The loop variable is const, so a mutable copy is handed to getBezierPoints.
        auto copy = points;
        curve.getBezierPoints(copy.data(), static_cast<int>(copy.size()), guarded.data() + 16);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(guarded[i], 0xCD);
            EXPECT_EQ(guarded[16 + 256 + i], 0xCD);
        }
    }
    // A single point is a flat curve; two points on the diagonal are within one of the identity.
    const auto flat = tableFrom({{40, 90}});
    // With one point every entry equals its y value, 90, whatever the index.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(flat[i], 90) << i;
    const auto line = tableFrom({{0, 0}, {255, 255}});
    for (int i = 0; i < 256; ++i) EXPECT_NEAR(line[i], i, 1) << i;
}

}  // namespace
