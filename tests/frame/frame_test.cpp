// Frame image utilities: conversions, drawing, cut/resize, upright redraw, text length and file
// helpers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <string>

#include <opencv2/imgproc.hpp>

#include "engine/core/ImageFile.h"
#include "engine/filters/Resample.h"
#include "engine/frame/CGifPublicClass.h"
#include "engine/frame/MatConvert.h"
#include "tests/support/TestSupport.h"

namespace {

using nv::Image;
using nv::PixelBuffer;
using nv::SizeF;
namespace fs = std::filesystem;

// A seeded pattern from the shared test support, wrapped as an image. Different seeds are used
// where two pictures should differ.
Image pattern(int w, int h, unsigned seed = 1) { return Image(nv::test::patternBuffer(w, h, seed)); }

// Pixels are four bytes in ARGB order, so every fourth byte, starting at 0, is the alpha checked
// here.
bool allOpaque(const Image& image) {
    for (std::size_t i = 0; i < image.byteCount(); i += 4)
        if (image.argb()[i] != 255) return false;
    return true;
}

// The reference for the centre cut: OpenCV's area resize of the whole picture, then a crop.
Image areaResizeThenCrop(const Image& src, int scaledW, int scaledH, cv::Rect crop) {
    // The reference result: the whole picture is wrapped as a four-channel OpenCV view, shrunk
    // with area averaging, then cropped and copied back into an image.
    cv::Mat scaled;
    cv::resize(nv::argbMatConstView(src), scaled, cv::Size(scaledW, scaledH), 0, 0, cv::INTER_AREA);
    return nv::imageFromArgbMat(scaled(crop));
}

TEST(FrameConversions, OpaqueFrameRoundTripsExactly) {
    const Image frame = pattern(240, 240);
    PixelBuffer argb = CGifPublicClass::GetARGBFromUIImage(frame);
    // 240 x 240 pixels at 4 bytes each are 230400 bytes.
    ASSERT_EQ(argb.size(), 230400u);
    EXPECT_EQ(std::memcmp(argb.data(), frame.argb(), argb.size()), 0);
    const Image back = CGifPublicClass::GetUIImageFromARGB(argb.data(), SizeF{240, 240});
    // The image holds its own copy: changing the buffer afterwards does not reach it.
    std::memset(argb.data(), 0, argb.size());
    EXPECT_EQ(back, frame);
    EXPECT_TRUE(allOpaque(back));
}

// Pixel 0 is alpha 128, red 100, green 50, blue 0, with colour no larger than alpha; pixel 1 is
// fully transparent. Getting the same bytes back shows no un-premultiplying or zeroing happens on
// the way out.
TEST(FrameConversions, TranslucentPixelsAreKeptPremultiplied) {
    PixelBuffer b(2, 1);
    const std::uint8_t px[8] = {128, 100, 50, 0, 0, 0, 0, 0};
    std::memcpy(b.data(), px, 8);
    const PixelBuffer out = CGifPublicClass::GetARGBFromUIImage(Image(b));
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(std::memcmp(out.data(), px, 8), 0);
}

// Both a null image and sizes that cannot describe a usable buffer must give null. The 4 x 5 case
// needs 80 bytes, but the buffer holds 4 x 4 x 4 = 64.
TEST(FrameConversions, BadInputGivesTheNullResult) {
    EXPECT_TRUE(CGifPublicClass::GetARGBFromUIImage(Image()).isNull());
    EXPECT_TRUE(CGifPublicClass::CreateARGBBitmapContext(Image()).isNull());
    const PixelBuffer small = nv::test::patternBuffer(4, 4);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        SizeF size;
    } cases[] = {{"zero width", {0, 4}},     {"zero height", {4, 0}},   {"negative", {-4, 4}},
                 {"not a number", {nan, 4}}, {"huge", {1e9f, 1e9f}},    {"more than the buffer", {4, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(CGifPublicClass::GetUIImageFromARGB(small, c.size).isNull());
    }
    // A null data pointer with a valid size is refused too.
    EXPECT_TRUE(CGifPublicClass::GetUIImageFromARGB(nullptr, SizeF{4, 4}).isNull());
    // Fractional sizes are truncated to whole pixels.
    const Image truncated = CGifPublicClass::GetUIImageFromARGB(small, SizeF{3.9f, 2.5f});
    EXPECT_EQ(truncated.width(), 3);
    EXPECT_EQ(truncated.height(), 2);
}

// Standard error is captured around each call so the exact message can be compared. A zero or
// negative side reports a context failure, while 100000 x 100000 (4e10 bytes at 4 a pixel) reports
// the memory message.
TEST(FrameContexts, FailedCreationWritesItsMessage) {
    struct Case {
        SizeF size;
        const char* message;
    } cases[] = {{{0, 10}, "Context not created!\n"},
                 {{10, -1}, "Context not created!\n"},
                 {{100000, 100000}, "Memory not allocated!\n"}};
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        const nv::DrawingContext context = CGifPublicClass::CreateContext(c.size);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_TRUE(context.isNull());
    }
    // 3.7 is truncated to 3 pixels, giving 3 x 2 x 4 = 24 bytes.
    const nv::DrawingContext ok = CGifPublicClass::CreateContext(SizeF{3.7f, 2});
    ASSERT_FALSE(ok.isNull());
    EXPECT_EQ(ok.width(), 3);
    EXPECT_EQ(ok.buffer().size(), 24u);
}

// Source-over on opaque white computes source + destination x (255 - source alpha) / 255. For
// alpha: 128 + 255 x 127 / 255 = 255. For green and blue: 0 + 127 = 127.
TEST(FrameContexts, DrawingCompositesSourceOverAndClips) {
    nv::DrawingContext context(4, 4);
    context.fill(255, 255, 255, 255);
    PixelBuffer half(2, 2);
    for (int i = 0; i < 4; ++i) {
        std::uint8_t* p = half.data() + i * 4;
        p[0] = 128, p[1] = 128, p[2] = 0, p[3] = 0;  // half-transparent red
    }
    // Whole-pixel placement half outside the context: only the visible pixel changes.
    context.drawImage(Image(half), nv::RectF{3, 3, 2, 2});
    const std::uint8_t* changed = context.buffer().pixel(3, 3);
    EXPECT_EQ(changed[0], 255);
    EXPECT_EQ(changed[1], 255);  // 128 + 255 * 127 / 255
    EXPECT_EQ(changed[2], 127);
    EXPECT_EQ(changed[3], 127);
    const std::uint8_t* untouched = context.buffer().pixel(2, 2);
    EXPECT_EQ(untouched[1], 255);
    EXPECT_EQ(untouched[2], 255);
}

// 480 x 640 halves to 240 x 320, and the centre crop then starts at row (320 - 240) / 2 = 40. The
// landscape 640 x 480 halves to 320 x 240, and the crop starts at column 40.
TEST(FrameCut, HalfSizeCutKeepsTheMiddleRowsBitForBit) {
    const Image portrait = pattern(480, 640, 7);
    const Image cut = CGifPublicClass::UIImageCutCenter(portrait, SizeF{240, 240});
    EXPECT_EQ(cut, areaResizeThenCrop(portrait, 240, 320, cv::Rect(0, 40, 240, 240)));

    const Image landscape = pattern(640, 480, 8);
    EXPECT_EQ(CGifPublicClass::UIImageCutCenter(landscape, SizeF{240, 240}),
              areaResizeThenCrop(landscape, 320, 240, cv::Rect(40, 0, 240, 240)));
}

TEST(FrameContexts, FarAwayOrHugeRectanglesAreClippedSafely) {
    const Image picture = pattern(4, 4);
    const nv::RectF rects[] = {{1e30f, 0, 4, 4},   {-1e30f, -1e30f, 4, 4}, {0, 0, 1e30f, 1e30f},
                               {-5e8f, 2, 1e9f, 3}, {2.5f, 2.5f, 3e9f, 0.5f}, {0, 0, 0, 4}};
    // The rectangles hold far-off origins, sizes beyond any int and a zero width.
    for (const nv::RectF& r : rects) {
        nv::DrawingContext context(8, 8);
        context.drawImage(picture, r);  // must neither crash nor write outside the context
        EXPECT_EQ(context.width(), 8);
    }
}

// When the picture already has the requested size, neither the cut nor the resize may change a
// byte.
TEST(FrameCut, SameSizeIsAnExactCopy) {
    const Image frame = pattern(240, 320, 3);
    EXPECT_EQ(CGifPublicClass::UIImageCutCenter(frame, SizeF{240, 320}), frame);
    EXPECT_EQ(CGifPublicClass::ResizeImage(frame, SizeF{240, 320}), frame);
    // A whole-pixel crop without scaling: 240 x 320 cut to 240 x 240 keeps rows 40 to 279.
    EXPECT_EQ(CGifPublicClass::UIImageCutCenter(frame, SizeF{240, 240}),
              nv::imageFromArgbMat(nv::argbMatConstView(frame)(cv::Rect(0, 40, 240, 240))));
}

TEST(FrameCut, EveryOutputPixelIsCoveredWhateverTheScale) {
    // Enlarging, shrinking, mixed and fractional placements must leave no transparent seam.
    struct Case {
        int w, h;
        SizeF out;
    } cases[] = {{7, 5, {240, 240}},     {333, 777, {240, 240}}, {300, 200, {240, 240}},
                 {1000, 3, {150, 200}}, {2, 2, {180, 240}},     {641, 479, {240, 240}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const Image cut = CGifPublicClass::UIImageCutCenter(pattern(c.w, c.h), c.out);
        ASSERT_FALSE(cut.isNull());
        EXPECT_EQ(cut.width(), static_cast<int>(c.out.width));
        EXPECT_EQ(cut.height(), static_cast<int>(c.out.height));
        EXPECT_TRUE(allOpaque(cut));
        const Image stretched = CGifPublicClass::ResizeImage(pattern(c.w, c.h), c.out);
        EXPECT_TRUE(allOpaque(stretched));
    }
}

TEST(FrameCut, ShrinkAveragesAndEnlargeIsSmooth) {
    // Each pixel is opaque grey, with the same value in red, green and blue.
    PixelBuffer b(2, 2);
    const std::uint8_t values[4] = {0, 100, 200, 40};
    for (int i = 0; i < 4; ++i) {
        std::uint8_t* p = b.data() + i * 4;
        p[0] = 255, p[1] = values[i], p[2] = values[i], p[3] = values[i];
    }
    const Image one = CGifPublicClass::ResizeImage(Image(b), SizeF{1, 1});
    ASSERT_EQ(one.width(), 1);
    EXPECT_EQ(one.argb()[1], 85);  // (0 + 100 + 200 + 40) / 4
    // Enlarging a two-level edge gives intermediate values, not a blocky copy.
    const Image big = CGifPublicClass::ResizeImage(Image(b), SizeF{8, 8});
    std::set<int> levels;
    // Only the first row's red bytes are collected, since byte 1 of each pixel is red.
    for (int x = 0; x < 8; ++x) levels.insert(big.argb()[x * 4 + 1]);
    EXPECT_GT(levels.size(), 2u);
}

// Zero output sizes may print messages, so standard error is captured and discarded to keep the
// test output quiet.
TEST(FrameCut, NullAndEmptyGiveNull) {
    EXPECT_TRUE(CGifPublicClass::UIImageCutCenter(Image(), SizeF{240, 240}).isNull());
    EXPECT_TRUE(CGifPublicClass::ResizeImage(Image(), SizeF{240, 240}).isNull());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(CGifPublicClass::UIImageCutCenter(pattern(4, 4), SizeF{0, 240}).isNull());
    EXPECT_TRUE(CGifPublicClass::ResizeImage(pattern(4, 4), SizeF{240, 0}).isNull());
    testing::internal::GetCapturedStderr();
}

TEST(FrameUpright, EveryOrientationMovesEachPixelWhereExpected) {
    const int w = 3, h = 2;
    // Each input pixel stores its own column u in red and its row v in green. After any turn, the
    // output position it landed at can then be checked against the case's mapping.
    PixelBuffer in(w, h);
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
            std::uint8_t* p = in.pixel(u, v);
            p[0] = 255, p[1] = static_cast<std::uint8_t>(u), p[2] = static_cast<std::uint8_t>(v), p[3] = 9;
        }
    struct Case {
        int orientation;
        int outW, outH;
        int (*x)(int u, int v);
        int (*y)(int u, int v);
    } cases[] = {
        {2, 3, 2, [](int u, int) { return 2 - u; }, [](int, int v) { return 1 - v; }},
        {3, 2, 3, [](int, int v) { return v; }, [](int u, int) { return 2 - u; }},
        {4, 2, 3, [](int, int v) { return 1 - v; }, [](int u, int) { return u; }},
        {1, 3, 2, [](int u, int) { return u; }, [](int, int v) { return v; }},
        {0, 3, 2, [](int u, int) { return u; }, [](int, int v) { return v; }},
        {99, 3, 2, [](int u, int) { return u; }, [](int, int v) { return v; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const Image out = CGifPublicClass::resetImage(Image(in), c.orientation);
        ASSERT_EQ(out.width(), c.outW);
        ASSERT_EQ(out.height(), c.outH);
        PixelBuffer ob = out.toBuffer();
        for (int v = 0; v < h; ++v)
            for (int u = 0; u < w; ++u) {
                const std::uint8_t* p = ob.pixel(c.x(u, v), c.y(u, v));
                EXPECT_EQ(p[1], u);
                EXPECT_EQ(p[2], v);
            }
    }
    // Orientation 4: the top row is the input's left column read bottom to top.
    PixelBuffer turned = CGifPublicClass::resetImage(Image(in), 4).toBuffer();
    EXPECT_EQ(turned.pixel(0, 0)[2], 1);
    EXPECT_EQ(turned.pixel(1, 0)[2], 0);
    EXPECT_EQ(turned.pixel(0, 0)[1], 0);
    // A null image stays null whatever the orientation.
    EXPECT_TRUE(CGifPublicClass::resetImage(Image(), 4).isNull());
}

// Each code point from above U+4DFF up to U+9FFF counts 1 and every other UTF-16 unit counts a
// half, with the total rounded up. So "abc" is 1.5, which becomes 2, and an emoji, being two
// units, counts 1.
TEST(FrameText, LengthCountsIdeographsAsOneAndOtherUnitsAsHalf) {
    struct Case {
        const char* utf8;
        int expected;
    } cases[] = {
        {"", 0},
        {"ab", 1},
        {"abc", 2},
        {"\xe4\xb8\xad\xe6\x96\x87", 2},      // two ideographs
        {"a\xe4\xb8\xad", 2},                 // 1.5 rounds up
        {"\xe4\xb7\xbf", 1},                  // U+4DFF, just below the range: half
        {"\xe9\xbf\xbf", 1},                  // U+9FFF, the last counted ideograph
        {"\xef\xbc\x81", 1},                  // full-width punctuation is outside the range
        {"\xf0\x9f\x98\x80", 1},              // outside the basic plane: two units
        {"\xff", 1},                          // malformed byte: one replacement unit
        {"\xe4\xb8", 1},                      // truncated sequence: two malformed bytes
        {"\xc0\xaf", 1},                      // overlong form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(CGifPublicClass::calculateTextNumber(std::string(c.utf8)), c.expected);
    }
    // 0.5 + 0.5 + 1 = 2; the UTF-16 form counts the same way as the UTF-8 one.
    EXPECT_EQ(CGifPublicClass::calculateTextNumber(std::u16string(u"ab\u4e2d")), 2);
    EXPECT_EQ(CGifPublicClass::calculateTextNumber(std::u16string(140, u'\u4e2d')), 140);
}

// `isExistsFile` accepts folders as well as files and rejects an empty path.
TEST(FrameFiles, ExistsAndRemove) {
    nv::test::TempDir dir;
    const fs::path file = dir / "a.bin", folder = dir / "sub";
    std::ofstream(file) << "x";
    fs::create_directories(folder / "deeper");
    std::ofstream(folder / "deeper" / "b") << "y";
    EXPECT_TRUE(CGifPublicClass::isExistsFile(file));
    EXPECT_TRUE(CGifPublicClass::isExistsFile(folder));
    EXPECT_FALSE(CGifPublicClass::isExistsFile(dir / "missing"));
    EXPECT_FALSE(CGifPublicClass::isExistsFile(fs::path()));

    EXPECT_TRUE(CGifPublicClass::RemoveFile(file));
    EXPECT_FALSE(fs::exists(file));
    // Removing a folder also removes its nested contents, here `deeper/b`. A second removal of
    // something already gone reports false.
    EXPECT_TRUE(CGifPublicClass::RemoveFile(folder));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(CGifPublicClass::RemoveFile(file));  // already gone
}

// Each test points `NUVATGIF_RESOURCES` at its own temporary folder. Teardown restores the earlier
// value, or unsets the variable if there was none, so later tests see the environment as it was.
class FrameBundle : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("NUVATGIF_RESOURCES");
        if (old) saved_ = old, hadOld_ = true;
        ::setenv("NUVATGIF_RESOURCES", dir_.path().c_str(), 1);
    }
    void TearDown() override {
        if (hadOld_) ::setenv("NUVATGIF_RESOURCES", saved_.c_str(), 1);
        else ::unsetenv("NUVATGIF_RESOURCES");
    }
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
    }
    nv::test::TempDir dir_;
    std::string saved_;
    bool hadOld_ = false;
};

// A bare file name is looked up in the folder that `NUVATGIF_RESOURCES` points to, and the PNG
// comes back pixel for pixel.
TEST_F(FrameBundle, LoadsArtworkByFileName) {
    const Image art = pattern(16, 8);
    ASSERT_TRUE(nv::savePng(art, dir_ / "art.png"));
    EXPECT_EQ(CGifPublicClass::GetUIImageFromFileName("art.png"), art);
}

// The names cover a third of a PNG, its 8-byte header alone, an empty file, 300 bytes of one
// repeated value, a folder with an image name, an empty name and names that leave the folder.
TEST_F(FrameBundle, MissingCorruptOrUnsafeNamesGiveNull) {
    auto png = nv::encodePng(pattern(64, 64));
    ASSERT_TRUE(png);
    const std::vector<std::uint8_t>& full = *png;
    write("truncated.png", std::vector<std::uint8_t>(full.begin(), full.begin() + full.size() / 3));
    write("header-only.png", std::vector<std::uint8_t>(full.begin(), full.begin() + 8));
    write("empty.png", {});
    write("garbage.jpg", std::vector<std::uint8_t>(300, 0xA5));
    fs::create_directories(dir_ / "folder.png");
    // `outside.png` really exists one level up, so the null result for `../outside.png` shows such
    // names are not followed. The file lies outside the temporary folder, so it is deleted by hand
    // at the end.
    ASSERT_TRUE(nv::savePng(pattern(4, 4), dir_.path().parent_path() / "outside.png"));
    for (const char* name : {"missing.png", "truncated.png", "header-only.png", "empty.png", "garbage.jpg",
                             "folder.png", "", "../outside.png", "sub/art.png", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(CGifPublicClass::GetUIImageFromFileName(name).isNull());
    }
    fs::remove(dir_.path().parent_path() / "outside.png");
}

// The pointer form replaces the block the pointer refers to. It is allocated and freed with the
// SFDSP functions so that allocation and release match.
TEST(FrameResample, ReplacesTheBufferThroughThePointer) {
    // 4 x 4 -> 2 x 2 nearest neighbour takes (0,0), (2,0), (0,2), (2,2).
    const PixelBuffer src = nv::test::patternBuffer(4, 4, 5);
    unsigned char* block = SFDSP::AllocBuffer(src.size());
    ASSERT_NE(block, nullptr);
    std::memcpy(block, src.data(), src.size());
    CGifPublicClass::ResampleByte(&block, SizeF{4, 4}, SizeF{2, 2});
    const int picks[4][2] = {{0, 0}, {2, 0}, {0, 2}, {2, 2}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::memcmp(block + i * 4, src.pixel(picks[i][0], picks[i][1]), 4), 0) << i;
    // New size 0 leaves the pointer alone.
    unsigned char* before = block;
    CGifPublicClass::ResampleByte(&block, SizeF{2, 2}, SizeF{0, 2});
    EXPECT_EQ(block, before);
    SFDSP::FreeBuffer(block);

    // One byte a pixel.
    unsigned char* grey = SFDSP::AllocBuffer(4);
    const unsigned char g[4] = {1, 2, 3, 4};
    std::memcpy(grey, g, 4);
    CGifPublicClass::ResampleByte(&grey, SizeF{2, 2}, SizeF{4, 4}, 1);
    const unsigned char expected[16] = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4};
    EXPECT_EQ(std::memcmp(grey, expected, 16), 0);
    SFDSP::FreeBuffer(grey);
}

// A zero width leaves the bytes unchanged. 2.9 is truncated to 2, and nearest-neighbour output
// pixel (1,1) comes from source pixel (2,2).
TEST(FrameResample, OwningFormResizesOrLeavesTheBufferAlone) {
    PixelBuffer b = nv::test::patternBuffer(4, 4, 5);
    const PixelBuffer original = b;
    CGifPublicClass::ResampleByte(b, SizeF{0, 3});
    EXPECT_EQ(b.bytes, original.bytes);
    CGifPublicClass::ResampleByte(b, SizeF{2.9f, 2});
    ASSERT_EQ(b.width, 2);
    ASSERT_EQ(b.height, 2);
    EXPECT_EQ(std::memcmp(b.pixel(1, 1), original.pixel(2, 2), 4), 0);
}

// `argbMat` gives a four-channel 8-bit matrix, and converting back gives an equal image.
TEST(FrameMat, ArgbMatsRoundTrip) {
    const Image frame = pattern(5, 3);
    const cv::Mat m = nv::argbMat(frame);
    ASSERT_EQ(m.type(), CV_8UC4);
    EXPECT_EQ(nv::imageFromArgbMat(m), frame);
    // A sub-rectangle (non-contiguous rows) converts row by row.
    EXPECT_EQ(nv::imageFromArgbMat(m(cv::Rect(1, 1, 3, 2))).width(), 3);
    // A three-channel matrix cannot become an ARGB image, so it gives null. An empty image gives
    // an empty matrix.
    EXPECT_TRUE(nv::imageFromArgbMat(cv::Mat(2, 2, CV_8UC3)).isNull());
    EXPECT_TRUE(nv::argbMat(Image()).empty());
}

}  // namespace
