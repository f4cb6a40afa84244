// Pictures from outside: the pixel limit (refused from the header, before any pixel memory),
// truncated and damaged JPEGs refused like PNGs, CMYK and YCCK JPEGs converted to RGB, and the
// decoder libraries' own messages turned into one reason.

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include "engine/core/FileUtil.h"
#include "engine/core/ImageFile.h"
#include "engine/core/Limits.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<std::uint8_t> encoded(bool png, int w = 64, int h = 48) {
    nv::test::TempDir dir;
    const auto path = dir / (png ? "p.png" : "p.jpg");
    const nv::Image image(nv::test::patternBuffer(w, h, 3));
    EXPECT_TRUE(png ? nv::savePng(image, path).ok() : nv::saveJpeg(image, path).ok());
    return nv::test::readAll(path);
}

// A JPEG whose four components are inks (CMYK, or YCCK when `ycck`), every pixel the given inks
// as stored in the file.
std::vector<std::uint8_t> inkJpeg(bool ycck, bool adobe, const std::uint8_t ink[4]) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &mem, &size);
    info.image_width = 16;
    info.image_height = 8;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, ycck ? JCS_YCCK : JCS_CMYK);
    info.write_Adobe_marker = adobe ? TRUE : FALSE;
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(16 * 4);
    for (int x = 0; x < 16; ++x) std::copy(ink, ink + 4, row.begin() + x * 4);
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(mem, mem + size);
    std::free(mem);
    return bytes;
}

struct LimitGuard {
    ~LimitGuard() { nv::setMaxPicturePixels(0); }
};

}  // namespace

TEST(PictureLimits, HugeClaimIsRefusedFromTheHeader) {
    // 159 bytes claiming 19450 x 30429 (592 Mpixel): refused before any pixel buffer.
    auto r = nv::loadImageFile(nv::test::fixture("pictures/huge_claim_19450x30429.jpg"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.code(), nv::ErrorCode::TooLarge);
    EXPECT_NE(r.error().find("19450 x 30429"), std::string::npos) << r.error();
    EXPECT_NE(r.error().find("limit is 100.0 Mpixel"), std::string::npos) << r.error();
}

TEST(PictureLimits, LimitAppliesToEveryReaderAndCanBeChanged) {
    LimitGuard restore;
    const auto jpeg = encoded(false), png = encoded(true);
    nv::setMaxPicturePixels(64 * 48);
    for (const auto* bytes : {&jpeg, &png}) EXPECT_TRUE(nv::decodeImageBytes(*bytes, "x")) << "at the limit";
    nv::setMaxPicturePixels(64 * 48 - 1);
    for (const auto* bytes : {&jpeg, &png}) {
        auto r = nv::decodeImageBytes(*bytes, "x");
        ASSERT_FALSE(r);
        EXPECT_EQ(r.code(), nv::ErrorCode::TooLarge) << r.error();
    }
    EXPECT_EQ(nv::checkPicturePixels(1, 1, "x").code(), nv::ErrorCode::None);
}

TEST(PictureLimits, TruncatedAndDamagedPicturesAreRefusedWithAReason) {
    struct Case { const char* what; bool png; std::size_t keep; bool flipBytes; };
    for (const Case& c : {Case{"JPEG cut in half", false, 2, false}, Case{"PNG cut in half", true, 2, false},
                          Case{"JPEG with scrambled data", false, 1, true}}) {
        auto bytes = encoded(c.png, 240, 240);
        bytes.resize(bytes.size() / c.keep);
        if (c.flipBytes)
            for (std::size_t i = bytes.size() / 2; i < bytes.size() - 2; i += 7) bytes[i] = 0xFF;
        auto r = nv::decodeImageBytes(bytes, "pic");
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.code(), nv::ErrorCode::BadInput) << c.what;
        EXPECT_NE(r.error().find("damaged"), std::string::npos) << c.what << ": " << r.error();
        EXPECT_NE(r.error().find('('), std::string::npos) << c.what << ": the library's reason is kept";
    }
}

// A chunk that claims more bytes than the file has is refused before libpng allocates for it,
// also when only its length and type are left at the end of the file.
TEST(PictureLimits, PngChunksClaimingMoreThanTheFileAreRefusedBeforeReading) {
    const std::uint8_t claim[] = {0x44, 0x41, 0x00, 0x00, 't', 'E', 'X', 't'};  // 1.1 GB of text
    struct Case { const char* what; std::size_t tail; };
    for (const Case& c : {Case{"whole header, data missing", 8}, Case{"header and a few bytes", 8 + 5}}) {
        auto bytes = encoded(true);
        bytes.resize(bytes.size() - 12);  // without IEND
        bytes.insert(bytes.end(), std::begin(claim), std::end(claim));
        bytes.resize(bytes.size() + (c.tail - 8), 0);
        auto r = nv::decodeImageBytes(bytes, "pic");
        ASSERT_FALSE(r) << c.what;
        EXPECT_NE(r.error().find("chunk tEXt claims 1145110528 bytes"), std::string::npos) << c.what << ": " << r.error();
    }
}

TEST(PictureLimits, InkJpegsBecomeRgb) {
    // Inks as stored: plain CMYK has 0 = no ink; Adobe files store them inverted (255 = no ink).
    struct Case { bool ycck, adobe; std::uint8_t ink[4]; std::uint8_t rgb[3]; };
    for (const Case& c : {Case{false, false, {0, 0, 0, 0}, {255, 255, 255}},
                          Case{false, false, {255, 0, 0, 0}, {0, 255, 255}},
                          Case{false, true, {255, 255, 255, 255}, {255, 255, 255}},
                          Case{false, true, {255, 0, 255, 255}, {255, 0, 255}},
                          Case{true, true, {255, 255, 0, 255}, {255, 255, 0}}}) {
        auto r = nv::decodeImageBytes(inkJpeg(c.ycck, c.adobe, c.ink), "ink");
        ASSERT_TRUE(r) << r.error();
        const std::uint8_t* p = r->argb() + (4 * 16 + 8) * 4;
        EXPECT_EQ(p[0], 255);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k + 1], c.rgb[k], 3) << "ycck " << c.ycck << " adobe " << c.adobe;
    }
}
