/*
 * Tests CFaceBeauty one piece at a time: chosen entries of the hard-light and brightening lookup
 * tables, the radius clamp and shape of the kernel weights and when they are rebuilt, the high
 * pass on one-byte planes, and Denoise's argument checks and effect on each byte of a pixel.
 * HighPass uses the plane size remembered by the last successful Denoise, so each high-pass test
 * first calls Denoise at the wanted size through rememberSize. Denoise returns 1 when it runs and
 * 0 when it refuses its arguments.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/dsp/SFCurve.h"
#include "engine/filters/CFaceBeauty.h"
#include "tests/filters/FilterTestUtil.h"

using nv::test::Bytes;

namespace {

TEST(FaceBeautyTables, HardLightAndBrighteningCurve) {
    struct Entry { int in, out; };
    for (const Entry e : {Entry{0, 0}, Entry{1, 0}, Entry{64, 32}, Entry{127, 126}, Entry{128, 128},
                          Entry{129, 131}, Entry{200, 232}, Entry{255, 255}})
        EXPECT_EQ(CFaceBeauty::m_HardLightTable[e.in], e.out) << e.in;
    for (const Entry e : {Entry{0, 0}, Entry{3, 4}, Entry{31, 57}, Entry{128, 160}, Entry{255, 255}})
        EXPECT_EQ(NV_ZCD_ColorTable[e.in], e.out) << e.in;
    // The brightening table must never decrease from one entry to the next.
    for (int v = 1; v < 256; ++v) EXPECT_LE(NV_ZCD_ColorTable[v - 1], NV_ZCD_ColorTable[v]) << v;
}

TEST(FaceBeautyKernel, RadiusIsClampedAndKernelShaped) {
    struct Case { int asked, radius; };
    for (const Case k : {Case{0, 1}, Case{-7, 1}, Case{1, 1}, Case{20, 20}, Case{248, 248}, Case{1000, 248}}) {
        CFaceBeauty fb;
        fb.setRadius(k.asked);
        const int r = k.radius;
        ASSERT_EQ(fb.radius(), r) << k.asked;
        ASSERT_EQ(fb.kernelLength(), 2 * r + 1);
        const auto& w = fb.weights();
        ASSERT_EQ(w.size(), static_cast<std::size_t>(2 * r + 1));
        EXPECT_EQ(w.front(), 0);
        EXPECT_EQ(w.back(), 0);
        EXPECT_EQ(w[r], r * r);
        // For radius 1 the kernel is only 0, 1, 0, and index r + 2 would be past its end.
        if (r > 1) {
            EXPECT_EQ(w[r - 1], (r - 1) * (r - 1));
            EXPECT_EQ(w[r + 2], (r - 2) * (r - 2));
        }
    }
    CFaceBeauty fb;
    fb.setRadius(-1);
    // -1 clamps to radius 1, which gives the smallest kernel.
    EXPECT_EQ(fb.weights(), (std::vector<std::int32_t>{0, 1, 0}));
}

TEST(FaceBeautyKernel, SameRadiusKeepsTablesAndUnInitFreesThem) {
    CFaceBeauty fb;
    fb.setRadius(20);
    const std::int32_t* tables = fb.weights().data();
    fb.setRadius(20);
    // Asking for the same radius keeps the existing storage; the pointer would change on a
    // rebuild.
    EXPECT_EQ(fb.weights().data(), tables);
    fb.setRadius(1000);
    const std::int32_t* largest = fb.weights().data();
    // 1000 and 500 both clamp to 248, so the storage from 1000 is kept.
    fb.setRadius(500);  // clamps to the same kernel
    EXPECT_EQ(fb.weights().data(), largest);
    EXPECT_EQ(fb.radius(), 248);
    fb.UnInit();
    EXPECT_TRUE(fb.weights().empty());
    EXPECT_EQ(fb.radius(), 0);
    // After UnInit nothing is kept, so even a clamped radius of 1 builds new tables.
    fb.setRadius(0);  // no tables: builds again
    EXPECT_EQ(fb.radius(), 1);
}

// HighPass works on the size remembered by Denoise.
void rememberSize(CFaceBeauty& fb, int w, int h) {
    // A black frame at radius 1; only the size is wanted.
    Bytes dummy = nv::test::uniformPixels(w, h, 255, 0, 0, 0);
    ASSERT_EQ(fb.Denoise(dummy.data(), w, h, 1, 90, 150), 1);
}

TEST(FaceBeautyHighPass, UniformPlaneBecomes127) {
    for (int radius : {1, 2, 20, 300})
        for (int v : {0, 1, 50, 200, 255}) {
            CFaceBeauty fb;
            rememberSize(fb, 13, 9);
            Bytes plane(13 * 9, static_cast<std::uint8_t>(v));
            fb.HighPass(plane.data(), radius);
            // On a uniform plane the normalized blur equals v, so h = 255 - v is never negative
            // and (v + 255 - v) x 0.5 = 127.5 truncates to 127 for any v; radius 300 clamps to
            // 248.
            EXPECT_EQ(plane, Bytes(13 * 9, 127)) << "radius " << radius << " value " << v;
        }
}

TEST(FaceBeautyHighPass, WorkedExamples) {
    // 3 x 1 plane [0, 60, 0], radius 2 (weights 0, 1, 4, 1, 0): the row blur is 60/5 = 12,
    // 240/6 = 40, 12; one row, so the column pass keeps them. h = v - 2b + 255:
    // 231 -> (0 + 231) / 2 = 115; 235 -> (60 + 235) / 2 = 147.
    {
        CFaceBeauty fb;
        rememberSize(fb, 3, 1);
        Bytes plane = {0, 60, 0};
        fb.HighPass(plane.data(), 2);
        EXPECT_EQ(plane, (Bytes{115, 147, 115}));
    }
    // A dark dot (10) in a bright field with radius 20: its blur b is far above (v + 255) / 2,
    // so h < 0 and the dot becomes trunc(10 * 0.5) = 5; the field far from it becomes 127.
    {
        const int w = 41, h = 41;
        CFaceBeauty fb;
        rememberSize(fb, w, h);
        Bytes plane(static_cast<std::size_t>(w) * h, 255);
        plane[20 * w + 20] = 10;
        fb.HighPass(plane.data(), 20);
        EXPECT_EQ(plane[20 * w + 20], 5);
        EXPECT_EQ(plane[0], 127);
    }
}

TEST(FaceBeautyDenoise, RejectsNullAndBadSizes) {
    CFaceBeauty fb;
    EXPECT_EQ(fb.Denoise(nullptr, 8, 8, 20, 90, 150), 0);
    const Bytes original = nv::test::randomBytes(4, 4, 2);
    Bytes img = original;
    EXPECT_EQ(fb.Denoise(img.data(), 0, 4, 20, 90, 150), 0);
    EXPECT_EQ(fb.Denoise(img.data(), 4, -4, 20, 90, 150), 0);
    // Both refused calls must leave the buffer untouched.
    EXPECT_EQ(img, original);
}

TEST(FaceBeautyDenoise, UniformImageMixesGreenRedAlphaWithTheCurve) {
    // Uniform frame: the high pass gives 127, hard light 126, so k = 1 - 126/255 on every pixel.
    // Green and red move towards the curve; blue and alpha keep their values.
    const int w = 16, h = 12;
    const std::uint8_t a = 255, r = 60, g = 100, b = 140;
    Bytes img = nv::test::uniformPixels(w, h, a, r, g, b);

    SFCurve curve;
    tagPOINT points[3] = {{0, 0}, {90, 150}, {255, 255}};
    curve.GetCurveByPoints(points, 3, CHANNEL_RGB);
    // The curve's RGB lookup table, the one Denoise uses to lighten.
    const auto& lift = curve.table(CHANNEL_RGB);
    const float k = 126.0f / -255.0f + 1.0f;
    const auto mix = [&](std::uint8_t p) {
        // The same float mix and truncation as the reference Denoise.
        return static_cast<std::uint8_t>(static_cast<int>(p * (1.0f - k) + lift[p] * k));
    };

    CFaceBeauty fb;
    ASSERT_EQ(fb.Denoise(img.data(), w, h, 20, 90, 150), 1);
    // Checks that the curve really lifts red, so the equality below cannot pass with nothing
    // changed.
    EXPECT_GT(mix(r), r);
    // Byte 0 also comes out unchanged, and byte 3 keeps its value.
    EXPECT_EQ(img, nv::test::uniformPixels(w, h, a, mix(r), mix(g), b));
}

TEST(FaceBeautyDenoise, BlueAndAlphaNeverChange) {
    // Also with curve points outside the byte range, which the curve clamps.
    struct Point { int x, y; };
    for (const Point pt : {Point{90, 150}, Point{400, -20}, Point{0, 255}}) {
        const int w = 40, h = 30;
        Bytes img = nv::test::randomBytes(w, h, 9);
        const Bytes original = img;
        CFaceBeauty fb;
        ASSERT_EQ(fb.Denoise(img.data(), w, h, 20, pt.x, pt.y), 1);
        // A second call on the same object reuses the kernel built by the first call.
        ASSERT_EQ(fb.Denoise(img.data(), w, h, 20, pt.x, pt.y), 1);  // again, kernel kept
        bool changed = false;
        for (std::size_t i = 0; i < img.size(); i += 4) {
            EXPECT_EQ(img[i], original[i]);
            EXPECT_EQ(img[i + 3], original[i + 3]);
            // Bytes 1 and 2 must change somewhere, so the test cannot pass on a frame that was
            // left as it was.
            changed = changed || img[i + 1] != original[i + 1] || img[i + 2] != original[i + 2];
        }
        EXPECT_TRUE(changed) << pt.x << "," << pt.y;
    }
}

}  // namespace
