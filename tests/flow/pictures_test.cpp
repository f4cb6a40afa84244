// Pictures becoming frames: large JPEG photos are decoded reduced by libjpeg and cut at once,
// and the frames stay visually equal to those of the full-size decode; small pictures give
// exactly the frames they always gave.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ImageFile.h"
#include "engine/flow/Pictures.h"
#include "engine/frame/CGifPublicClass.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using nv::test::TempDir;

namespace {

double psnr(const nv::Image& a, const nv::Image& b) {
    double se = 0;
    for (std::size_t i = 0; i < a.byteCount(); ++i)
        if (i % 4 != 0) {
            const double d = static_cast<double>(a.argb()[i]) - b.argb()[i];
            se += d * d;
        }
    const double n = static_cast<double>(a.byteCount()) * 3 / 4;
    return se == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * n / se);
}

// A photo scaled up to `w` x `h` and saved as a quality-90 JPEG, like a phone camera's.
fs::path bigPhoto(const fs::path& dir, int w, int h) {
    auto small = nv::loadImageFile(nv::test::fixture("effects/street240_1.jpg"));
    EXPECT_TRUE(small.ok());
    const nv::Image big = CGifPublicClass::ResizeImage(*small, {static_cast<float>(w), static_cast<float>(h)});
    const fs::path file = dir / ("photo_" + std::to_string(w) + "x" + std::to_string(h) + ".jpg");
    EXPECT_TRUE(nv::saveJpeg(big, file, 90));
    return file;
}

}  // namespace

TEST(Pictures, LargeJpegsAreDecodedReducedButKeepTwiceTheNeededSize) {
    TempDir dir;
    struct Case {
        int width, height, minWidth, minHeight;
        int decodedWidth, decodedHeight;
    };
    const Case cases[] = {
        {2016, 1512, 480, 480, 1008, 756},      // 1/2; 1/4 (504 x 378) would be too small
        {2016, 1512, 200, 150, 252, 189},       // 1/8 at most
        {640, 480, 480, 480, 640, 480},         // too small to reduce: as loadImageFile
        {1000, 800, 0, 0, 1000, 800},           // nothing asked: full size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " for " + std::to_string(c.minWidth));
        const fs::path file = bigPhoto(dir.path(), c.width, c.height);
        auto reduced = nv::loadImageFileReduced(file, c.minWidth, c.minHeight);
        ASSERT_TRUE(reduced.ok()) << reduced.error();
        EXPECT_EQ(reduced->width(), c.decodedWidth);
        EXPECT_EQ(reduced->height(), c.decodedHeight);
        if (c.decodedWidth == c.width) {
            EXPECT_EQ(*reduced, *nv::loadImageFile(file));
        }
    }
}

TEST(Pictures, FramesFromReducedPhotosMatchTheFullDecodeAndSmallPicturesAreUnchanged) {
    TempDir dir;
    const nv::SizeF frame{240, 240};
    struct Case {
        int width, height;
        double minPsnr;  // 99 = identical
    };
    const Case cases[] = {{4032, 3024, 45}, {1920, 1440, 45}, {640, 480, 99}, {320, 240, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const fs::path file = bigPhoto(dir.path(), c.width, c.height);
        std::vector<std::string> sources;
        auto frames = nv::flow::loadFramesFrom({file.string(), file.string()}, 24, frame, sources);
        ASSERT_TRUE(frames.ok()) << frames.error();
        ASSERT_EQ(frames->size(), 2u);
        EXPECT_EQ(sources, (std::vector<std::string>{file.string(), file.string()}));
        auto full = nv::flow::cutToFrames({*nv::loadImageFile(file)}, frame);
        ASSERT_TRUE(full.ok());
        ASSERT_EQ(frames->front().width(), 240);
        ASSERT_EQ(frames->front().height(), 240);
        if (c.minPsnr >= 99) {
            EXPECT_EQ(frames->front(), full->front());
        } else {
            EXPECT_GE(psnr(frames->front(), full->front()), c.minPsnr);
        }
    }

    std::vector<std::string> sources;
    auto missing = nv::flow::loadFramesFrom({(dir / "missing.jpg").string()}, 24, frame, sources);
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("missing.jpg"), std::string::npos);
    auto tooMany = nv::flow::loadFramesFrom(std::vector<std::string>(3, "x.jpg"), 2, frame, sources);
    EXPECT_EQ(tooMany.code(), nv::ErrorCode::TooLarge);
}

TEST(Pictures, PicturesForFramesAreReducedTheWayTheyStandAndSmallOnesAreUnchanged) {
    TempDir dir;
    struct Case {
        int width, height;
        nv::SizeF frame;  // portrait; landscape pictures need it turned
        int decodedWidth, decodedHeight;
        double minPsnr;  // of the frame cut from it against the full decode's; 99 = identical
    };
    const Case cases[] = {
        {2016, 1512, {240, 320}, 1008, 756, 45},  // landscape keeps 640 x 480; 1/4 (504 x 378) is too small
        {1512, 2016, {240, 320}, 756, 1008, 45},  // portrait keeps 480 x 640
        {1023, 1017, {60, 80}, 256, 255, 30},     // 1/8 would make it square (128 x 128)
        {640, 480, {240, 320}, 640, 480, 99},     // camera size: read whole, as loadPicturesFrom reads it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const fs::path file = bigPhoto(dir.path(), c.width, c.height);
        std::vector<std::string> sources;
        auto pictures = nv::flow::loadPicturesForFramesFrom({file.string()}, 24, c.frame, sources);
        ASSERT_TRUE(pictures.ok()) << pictures.error();
        ASSERT_EQ(pictures->size(), 1u);
        EXPECT_EQ(sources, std::vector<std::string>{file.string()});
        const nv::Image& picture = pictures->front();
        EXPECT_EQ(picture.width(), c.decodedWidth);
        EXPECT_EQ(picture.height(), c.decodedHeight);
        const nv::Image full = *nv::loadImageFile(file);
        if (c.minPsnr >= 99) {
            EXPECT_EQ(picture, full);
            continue;
        }
        // The frame cut from it looks as the one cut from the full decode (a side not divisible
        // by the scale shifts the reduced picture by a fraction of a pixel).
        const nv::SizeF frame = c.width > c.height ? nv::SizeF{c.frame.height, c.frame.width} : c.frame;
        EXPECT_GE(psnr(CGifPublicClass::UIImageCutCenter(picture, frame), CGifPublicClass::UIImageCutCenter(full, frame)),
                  c.minPsnr);
    }
}
