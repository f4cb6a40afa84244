// The texture and table effects against hand-made artwork in a temporary bundle folder.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "engine/dsp/SFDSP.h"
#include "engine/effects/ToneTables.h"
#include "engine/filters/Blurs.h"
#include "engine/frame/CGifPublicClass.h"
#include "tests/effects/EffectTestUtil.h"

namespace nv::test {
namespace {

namespace fs = std::filesystem;

// Members are initialized in declaration order, so `bundle` must stay above `use`, which is built
// from its path; every test then gets a fresh folder and a fresh copy of the standard photo.
class TextureEffects : public ::testing::Test {
protected:
    TempDir bundle;
    BundleOverride use{bundle.path()};
    PixelBuffer photo = photoFrame();

    // Every channel through one table.
    PixelBuffer throughTable(PixelBuffer frame, const std::uint8_t* table) {
        // Steps four bytes per pixel and maps only bytes 1 to 3, so byte 0 (alpha) passes through;
        // the frame is taken by value, so the caller's buffer is untouched.
        for (std::size_t i = 0; i < frame.size(); i += 4)
            for (int c = 1; c <= 3; ++c) frame.bytes[i + c] = table[frame.bytes[i + c]];
        return frame;
    }
    void writeRowTables(const std::string& name) {
        // The lambda gets (table, row, column) and returns the row, so every table written here
        // maps an entry to its row index whatever the column is.
        writeBytes(bundle / name, blendTableFile([](int, int r, int) { return r; }));
    }
    void writeMask(const std::string& name, std::int32_t n, std::int32_t w, std::int32_t h, std::size_t pixelBytes,
                   std::uint8_t value) {
        // Layout: three 32-bit integers n, w and h, each least significant byte first, then
        // `pixelBytes` copies of `value`.
        std::vector<std::uint8_t> bytes;
        for (std::int32_t v : {n, w, h})
            for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
        bytes.insert(bytes.end(), pixelBytes, value);
        writeBytes(bundle / name, bytes);
    }
};

TEST_F(TextureEffects, WithoutArtworkEveryTextureEffectLeavesTheFrameUnchanged) {
    ASSERT_FALSE(photo.isNull());
    // The bundle folder is still empty here, so each listed effect has to find its artwork missing
    // and return the frame as it came in.
    for (int index : {1, 7, 8, 12, 13, 17, 25, 26, 27, 28, 29, 35, 36, 38, 41, 43, 45, 48, 50, 54}) {
        EXPECT_EQ(applied(photo, index).bytes, photo.bytes) << "index " << index;
    }
}

// Tables that return their row make Lomo the "Lomo post" curve and BaoLiLai the saturation step
// followed by the "BaoLiLai pre" curve, whatever the textures hold.
TEST_F(TextureEffects, RowTablesReduceLomoAndOldTimesToTheirToneCurves) {
    writeRowTables("effect034.eb");
    writeRowTables("effect5.eb");
    for (const char* texture : {"nvpz_lomo4.jpg", "nvpz_lomo1_2.jpg", "nvpz_lomo5_1.jpg", "nvpz_lomo5_2.jpg"})
        writeSolidPicture(bundle / texture, 16, 16, 200, 30, 90);

    // Index 1 is Lomo: with row tables every texture lookup returns the incoming value, so only
    // the Lomo post curve is left.
    EXPECT_EQ(applied(photo, 1).bytes, throughTable(photo, tone::kToneLomoPost).bytes);

    PixelBuffer desaturated = photo;
    // Index 13 (BaoLiLai) applies this saturation step before its curve, so the expected frame is
    // built the same way: first Saturateconst, then the BaoLiLai pre table.
    SFDSP::Saturateconst(desaturated.data(), desaturated.width, desaturated.height, -30, 1);
    EXPECT_EQ(applied(photo, 13).bytes, throughTable(desaturated, tone::kToneBaoLiLaiPre).bytes);
}

TEST_F(TextureEffects, LomoLooksUpTheTextureInTheColumn) {
    // T2 returns the column (the vignette texture), the others the row.
    writeBytes(bundle / "effect034.eb", blendTableFile([](int t, int r, int c) { return t == 1 ? c : r; }));
    writeSolidPicture(bundle / "nvpz_lomo4.jpg", 8, 8, 100, 150, 200);
    writeSolidPicture(bundle / "nvpz_lomo1_2.jpg", 8, 8, 0, 0, 0);
    // The photo is dropped entirely: the second table returns its column, so every pixel becomes
    // the nvpz_lomo4 colour (100, 150, 200), and the black nvpz_lomo1_2 has no effect because its
    // table returns the row.
    const PixelBuffer out = applied(photo, 1);
    for (std::size_t i = 0; i < out.size(); i += 4) {
        ASSERT_EQ(out.bytes[i + 1], tone::kToneLomoPost[100]);
        ASSERT_EQ(out.bytes[i + 2], tone::kToneLomoPost[150]);
        ASSERT_EQ(out.bytes[i + 3], tone::kToneLomoPost[200]);
    }
}

TEST_F(TextureEffects, CartoonNeedsAWellFormedTableFile) {
    EXPECT_EQ(applied(photo, 45).bytes, photo.bytes);  // missing

    std::vector<std::uint8_t> shortFile = blendTableFile([](int, int, int c) { return 255 - c; });
    // Dropping the last byte makes the file exactly one byte shorter than a complete table file.
    shortFile.pop_back();
    writeBytes(bundle / "nvpz_Cartoon.eb", shortFile);
    EXPECT_EQ(applied(photo, 45).bytes, photo.bytes);  // one byte short: refused

    // Adding two bytes back makes it one byte longer than a complete file.
    shortFile.push_back(0);
    shortFile.push_back(0);
    writeBytes(bundle / "nvpz_Cartoon.eb", shortFile);
    // The file was rewritten at once, possibly without a change in timestamp, so the cache is
    // cleared to force it to be read again.
    effects::clearResourceCache();
    EXPECT_EQ(applied(photo, 45).bytes, photo.bytes);  // one byte long: refused
}

TEST_F(TextureEffects, CartoonIndexesRowsByTheCurvedBlurAndColumnsByThePixel) {
    // Row tables: the result is the blurred frame through "Cartoon blurred RGB".
    writeRowTables("nvpz_Cartoon.eb");
    PixelBuffer blurred = photo;
    // With row tables the row index is the blurred value, so the expected frame is the photo
    // blurred by this exact call and then mapped through the Cartoon blurred curve.
    SFDSP::GaussIIRBlurImage(blurred.data(), 6, 6, blurred.width, blurred.height);
    EXPECT_EQ(applied(photo, 45).bytes, throughTable(blurred, tone::kToneCartoonBlurred).bytes);

    // Column tables: the frame itself.
    writeBytes(bundle / "nvpz_Cartoon.eb", blendTableFile([](int, int, int c) { return c; }));
    // Moving the timestamp two seconds forward makes the rewrite visible to the resource cache,
    // which otherwise keeps the row tables from the first half.
    fs::last_write_time(bundle / "nvpz_Cartoon.eb", fs::last_write_time(bundle / "nvpz_Cartoon.eb") + std::chrono::seconds(2));
    EXPECT_EQ(applied(photo, 45).bytes, photo.bytes);
}

TEST_F(TextureEffects, ARewrittenTableFileIsReadAgain) {
    writeSolidPicture(bundle / "nvpz_lomo4.jpg", 8, 8, 1, 2, 3);
    writeSolidPicture(bundle / "nvpz_lomo1_2.jpg", 8, 8, 1, 2, 3);
    writeBytes(bundle / "effect034.eb", blendTableFile([](int, int, int) { return 10; }));
    const PixelBuffer first = applied(photo, 1);
    // Byte 1 is the first pixel's red; a constant table maps every input to 10, so the output is
    // Lomo post at 10.
    EXPECT_EQ(first.bytes[1], tone::kToneLomoPost[10]);
    writeBytes(bundle / "effect034.eb", blendTableFile([](int, int, int) { return 200; }));
    fs::last_write_time(bundle / "effect034.eb", fs::last_write_time(bundle / "effect034.eb") + std::chrono::seconds(2));
    // After the timestamp moves, the constant 200 tables must replace the cached ones.
    EXPECT_EQ(applied(photo, 1).bytes[1], tone::kToneLomoPost[200]);
}

TEST_F(TextureEffects, TiltShiftWithAnAllSharpMaskIsRetro) {
    // n = 1 means one byte per pixel, and 10 x 6 = 60 bytes fills the header's size exactly.
    writeMask("nvpz_yz.eb", 1, 10, 6, 60, 255);  // resampled to the frame
    // Index 40 is Retro; a mask that is fully sharp (255 everywhere) must give the same bytes as
    // Retro for the same extra argument, 99.
    EXPECT_EQ(applied(photo, 26, 99).bytes, applied(photo, 40, 99).bytes);

    writeMask("nvpz_yz.eb", 1, 10, 6, 60, 0);  // all blurred: differs from Retro
    fs::last_write_time(bundle / "nvpz_yz.eb", fs::last_write_time(bundle / "nvpz_yz.eb") + std::chrono::seconds(2));
    EXPECT_NE(applied(photo, 26, 99).bytes, applied(photo, 40, 99).bytes);
}

TEST_F(TextureEffects, DamagedMaskAndPlaneFilesAreRefused) {
    struct MaskCase {
        const char* what;
        std::int32_t n, w, h;
        std::size_t pixelBytes;
    };
    const MaskCase cases[] = {
        {"three bytes a pixel", 3, 10, 10, 300},
        {"fewer pixels than the header says", 1, 10, 10, 99},
        {"more pixels than the header says", 1, 10, 10, 101},
        {"negative width", 1, -10, 10, 100},
        {"zero height", 1, 10, 0, 0},
        {"huge size", 1, 1 << 30, 1 << 30, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeMask("nvpz_yz.eb", c.n, c.w, c.h, c.pixelBytes, 255);
        // The same file name is rewritten in each case, so the cache is cleared so that each
        // version gets read.
        effects::clearResourceCache();
        EXPECT_EQ(applied(photo, 26).bytes, photo.bytes);
    }
    // Three bytes cannot even hold the twelve-byte header.
    writeBytes(bundle / "nvpz_yz.eb", {1, 0, 0});  // shorter than its header
    effects::clearResourceCache();
    EXPECT_EQ(applied(photo, 26).bytes, photo.bytes);

    // One byte short of a 240 x 240 four-byte frame, so effect 17 must refuse the plane and leave
    // the photo as it is.
    writeBytes(bundle / "nvpz_cy.eb", std::vector<std::uint8_t>(240 * 240 * 4 - 1, 255));
    EXPECT_EQ(applied(photo, 17).bytes, photo.bytes);
    writeBytes(bundle / "nvpz_cy.eb", std::vector<std::uint8_t>(240 * 240 * 4, 0));  // zero weight
    effects::clearResourceCache();
    // A full-sized plane is accepted even when all its bytes are zero, and then the effect has to
    // change the frame.
    EXPECT_NE(applied(photo, 17).bytes, photo.bytes);
}

TEST_F(TextureEffects, OilPaintWithABlackTextureHalvesTheSaturatedChannel) {
    PixelBuffer frame = photo;
    std::vector<unsigned char> black(frame.size(), 0);
    CGifEffect::Effect_XinYouHua(frame.data(), frame.width, frame.height, black.data());
    for (std::size_t i = 0; i < frame.size(); i += 4) {
        unsigned char h, s, l, rgb[3];
        SFDSP::RGBtoHSL(photo.bytes[i + 1], photo.bytes[i + 2], photo.bytes[i + 3], &h, &s, &l);
        // Expected value per pixel: saturation plus 25 (capped at 255) and lightness minus 5
        // (floored at 0), converted back to RGB. A black texture then halves each channel with
        // integer division, so 101 gives 50.
        SFDSP::HSLtoRGB(h, static_cast<unsigned char>(std::min(s + 25, 255)), static_cast<unsigned char>(std::max(l - 5, 0)),
                        &rgb[0], &rgb[1], &rgb[2]);
        for (int c = 0; c < 3; ++c) ASSERT_EQ(frame.bytes[i + 1 + c], rgb[c] / 2);
        // The alpha byte is carried over unchanged.
        ASSERT_EQ(frame.bytes[i], photo.bytes[i]);
    }
}

TEST_F(TextureEffects, AsStoredTexturesOfAnotherSizeAreFittedToTheFrame) {
    // Childhood multiplies by the first texture and colours with the second; white paper and a
    // grey colour wash make it a plain 90 % desaturation, whatever the textures' size.
    writeSolidPicture(bundle / "nvpt_fzl_4a.jpg", 240, 240, 255, 255, 255);
    writeSolidPicture(bundle / "nvpz_tongjiling.jpg", 17, 5, 128, 128, 128);
    const PixelBuffer out = applied(photo, 29);
    EXPECT_NE(out.bytes, photo.bytes);
    for (std::size_t i = 0; i < out.size(); i += 4) {
        const int spread = std::max({out.bytes[i + 1], out.bytes[i + 2], out.bytes[i + 3]}) -
                           std::min({out.bytes[i + 1], out.bytes[i + 2], out.bytes[i + 3]});
        const int before = std::max({photo.bytes[i + 1], photo.bytes[i + 2], photo.bytes[i + 3]}) -
                           std::min({photo.bytes[i + 1], photo.bytes[i + 2], photo.bytes[i + 3]});
        // A 90 % desaturation keeps about a tenth of the channel spread, for example 100 gives at
        // most 12; the +2 allows for rounding in the two multiplications.
        ASSERT_LE(spread, before / 10 + 2);
    }
}

TEST(PictureInPicture, InsetInsideBlurOutside) {
    PixelBuffer frame = patternBuffer(240, 240, 5);
    const PixelBuffer out = applied(frame, 56);

    PixelBuffer blurred = frame;
    // Outside the inset the expected pixels are this stack blur of radius 8.
    SFDSP::stackBlur(blurred.data(), 240, 240, 8);
    const SizeF full{240, 240}, small{183, 183};
    const PixelBuffer inset = CGifPublicClass::GetARGBFromUIImage(
        CGifPublicClass::ResizeImage(CGifPublicClass::GetUIImageFromARGB(frame, full), small));
    ASSERT_EQ(inset.width, 183);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 240; ++x) {
            // The inset covers columns 30 to 212 and rows 19 to 201, which is 183 pixels each way,
            // so pixel (x, y) inside it matches inset pixel (x - 30, y - 19).
            const bool inside = x >= 30 && x <= 212 && y >= 19 && y <= 201;
            const std::uint8_t* expected = inside ? inset.pixel(x - 30, y - 19) : blurred.pixel(x, y);
            ASSERT_EQ(std::memcmp(out.pixel(x, y) + 1, expected + 1, 3), 0) << x << "," << y;
            ASSERT_EQ(out.pixel(x, y)[0], frame.pixel(x, y)[0]);
        }
}

TEST(PictureInPicture, TheInsetIsClippedToTheFrame) {
    PixelBuffer frame(20, 10);
    std::memset(frame.data(), 0, frame.size());
    std::vector<unsigned char> inset(8 * 8 * 4, 200);
    // An 8 x 8 inset placed at (15, 6) on a 20 x 10 frame: only columns 15 to 19 and rows 6 to 9
    // fit, so the rest of the inset is clipped.
    Effect_HuaZhongHua(frame.data(), 20, 10, inset.data(), 15, 6, 8, 8);
    // Column 14 is just left of the inset, so it keeps its zero.
    EXPECT_EQ(frame.pixel(14, 6)[1], 0);
    EXPECT_EQ(frame.pixel(15, 6)[1], 200);
    // (19, 9) is the frame's bottom-right corner and lies inside the clipped inset, at offset (4,
    // 3).
    EXPECT_EQ(frame.pixel(19, 9)[3], 200);
    EXPECT_EQ(frame.pixel(19, 9)[0], 0);  // alpha stays
    // Nothing is asserted afterwards; the test only requires the call to return when the whole
    // inset lies off the frame.
    Effect_HuaZhongHua(frame.data(), 20, 10, inset.data(), -100, -100, 8, 8);  // all outside
}

}  // namespace
}  // namespace nv::test
