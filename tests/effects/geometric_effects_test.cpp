// Mirror, jitter, bulge, ripple, swirl and TV wall: where each pixel's colour comes from.

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "tests/effects/EffectTestUtil.h"

namespace nv::test {
namespace {

std::uint32_t colourAt(const PixelBuffer& b, int x, int y) {
    const std::uint8_t* p = b.pixel(x, y);
    return (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// A frame whose every pixel has its own colour and an alpha that varies.
PixelBuffer distinctFrame(int w, int h) {
    PixelBuffer b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b.pixel(x, y);
            const unsigned id = static_cast<unsigned>(y * w + x) * 2654435761u;
            p[0] = static_cast<std::uint8_t>(x + 3 * y);
            p[1] = static_cast<std::uint8_t>(id >> 24);
            p[2] = static_cast<std::uint8_t>(id >> 16);
            p[3] = static_cast<std::uint8_t>(id >> 8);
        }
    return b;
}

TEST(DoubleMirror, RightHalfMirrorsTheLeftHalf) {
    const PixelBuffer frame = distinctFrame(240, 6);
    PixelBuffer out = frame;
    CGifEffect::DoubleMirror(out.data(), out.width, out.height, 1);
    for (int y = 0; y < 6; ++y)
        for (int k = 0; k < 120; ++k) {
            ASSERT_EQ(colourAt(out, k, y), colourAt(frame, k, y));
            ASSERT_EQ(colourAt(out, 239 - k, y), colourAt(frame, k, y));
        }
    EXPECT_EQ(alphaOf(out), alphaOf(frame));
    EXPECT_EQ(applied(frame, 18).bytes, out.bytes);  // the catalogue passes the flag 1
}

TEST(DoubleMirror, OddWidthKeepsTheCentreColumnAndOtherFlagsMirrorTheRightHalf) {
    const PixelBuffer frame = distinctFrame(7, 3);
    for (int flag : {1, 0, 2}) {
        SCOPED_TRACE(flag);
        PixelBuffer out = frame;
        CGifEffect::DoubleMirror(out.data(), 7, 3, flag);
        for (int y = 0; y < 3; ++y) {
            EXPECT_EQ(colourAt(out, 3, y), colourAt(frame, 3, y));
            for (int k = 0; k < 3; ++k) {
                const int kept = flag == 1 ? k : 6 - k;
                EXPECT_EQ(colourAt(out, k, y), colourAt(frame, kept, y));
                EXPECT_EQ(colourAt(out, 6 - k, y), colourAt(frame, kept, y));
            }
        }
        EXPECT_EQ(alphaOf(out), alphaOf(frame));
    }
}

TEST(WarpEffects, BulgeAndSwirlKeepTheCentrePixel) {
    struct Size {
        int w, h;
    };
    for (Size s : {Size{240, 240}, Size{31, 17}, Size{8, 40}}) {
        const PixelBuffer frame = distinctFrame(s.w, s.h);
        for (int index : {19, 22}) {
            const PixelBuffer out = applied(frame, index);
            EXPECT_EQ(colourAt(out, s.w / 2, s.h / 2), colourAt(frame, s.w / 2, s.h / 2))
                << "index " << index << " at " << s.w << "x" << s.h;
        }
    }
}

TEST(WarpEffects, RippleTakesTheTopLeftPixelFromTenRowsBelow) {
    const PixelBuffer frame = distinctFrame(64, 48);
    const PixelBuffer out = applied(frame, 20);
    EXPECT_EQ(colourAt(out, 0, 0), colourAt(frame, 0, 10));
    // Row 32 (a quarter period): the column moves by trunc(10 sin(32 * 6.283 / 128)) = 9.
    EXPECT_EQ(colourAt(out, 0, 32), colourAt(frame, 9, 32 + 10));
}

TEST(WarpEffects, BulgeMovesOffCentrePixelsAndSourcesStayInside) {
    const PixelBuffer frame = distinctFrame(240, 240);
    const PixelBuffer out = applied(frame, 19);
    // (x, y) = (60, 0) from the centre: rho = 3600 / 144 = 25, so column 120 + 25, row 120.
    EXPECT_EQ(colourAt(out, 180, 120), colourAt(frame, 145, 120));
    // Far corners map outside the frame and keep their own column and row.
    EXPECT_EQ(colourAt(out, 0, 0), colourAt(frame, 0, 0));
}

TEST(WarpEffects, WarpsAndJitterOnlyMoveColoursThatExist) {
    const PixelBuffer frame = distinctFrame(50, 30);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x) colours.insert(colourAt(frame, x, y));
    for (int index : {19, 20, 21, 22}) {
        const PixelBuffer out = applied(frame, index, static_cast<unsigned>(index));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 50; ++x) ASSERT_TRUE(colours.count(colourAt(out, x, y))) << "index " << index;
        EXPECT_EQ(alphaOf(out), alphaOf(frame));
    }
}

TEST(RandomJitter, UniformFramesStayAndNullIsIgnored) {
    CGifEffect::RandomJitter(nullptr, 10, 10);
    CGifEffect::Sphere(nullptr, 10, 10);
    PixelBuffer frame(40, 20);
    for (std::size_t i = 0; i < frame.size(); i += 4) {
        frame.bytes[i] = 255;
        frame.bytes[i + 1] = 70;
        frame.bytes[i + 2] = 80;
        frame.bytes[i + 3] = 90;
    }
    EXPECT_EQ(applied(frame, 21).bytes, frame.bytes);
    // With detail it does move colours (which, and how far, depends on the generator: a pixel may
    // copy one that was already moved earlier in the same pass).
    const PixelBuffer detail = distinctFrame(40, 20);
    EXPECT_NE(applied(detail, 21).bytes, detail.bytes);
}

TEST(TVWall, FourIdenticalOpaqueTiles) {
    const PixelBuffer photo = photoFrame();
    ASSERT_EQ(photo.width, 64);
    const PixelBuffer out = applied(photo, 23);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const std::uint32_t c = colourAt(out, x, y);
            ASSERT_EQ(colourAt(out, x + 32, y), c);
            ASSERT_EQ(colourAt(out, x, y + 32), c);
            ASSERT_EQ(colourAt(out, x + 32, y + 32), c);
        }
    for (std::uint8_t a : alphaOf(out)) ASSERT_EQ(a, 255);
    // Each tile is the whole frame reduced: its mean colour stays close to the frame's.
    long long sumIn = 0, sumOut = 0;
    for (std::size_t i = 0; i < photo.size(); i += 4) sumIn += photo.bytes[i + 1], sumOut += out.bytes[i + 1];
    EXPECT_NEAR(double(sumOut) / sumIn, 1.0, 0.02);
}

TEST(TVWall, ReplacesAllFourBytesOfOddSizedFrames) {
    PixelBuffer frame(9, 7);
    for (std::size_t i = 0; i < frame.size(); i += 4) {
        frame.bytes[i] = 255;
        frame.bytes[i + 1] = 10;
        frame.bytes[i + 2] = 200;
        frame.bytes[i + 3] = 90;
    }
    EXPECT_EQ(applied(frame, 23).bytes, frame.bytes);  // uniform stays uniform, tiles 4/5 wide
}

}  // namespace
}  // namespace nv::test
