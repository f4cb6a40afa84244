// Frame alignment: offsets by phase correlation, the redraw on white, the temporary files and
// the progress sequence.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "engine/core/ImageFile.h"
#include "engine/frame/CGifPublicClass.h"
#include "engine/frame/MatConvert.h"
#include "engine/magic/CMagicGifProcess.h"
#include "engine/core/FrameFile.h"
#include "engine/magic/PhaseCorrelator.h"
#include "tests/support/TestSupport.h"

namespace {

using nv::Image;
namespace fs = std::filesystem;

// Collects each percentage the process reports through finishPercent, in call order, so a test can
// compare the whole progress sequence against one expected vector.
struct ProgressRecorder : CGifDelegate {
    std::vector<int> values;
    void finishPercent(int percent) override { values.push_back(percent); }
};

// Loads each fixture picture once and keeps it in a function-local map for the rest of the run. A
// file that fails to load is cached as a null Image, which callers detect with isNull. Returned
// references stay valid because std::map never moves its elements when new ones are inserted.
const Image& street(const char* name) {
    static std::map<std::string, Image> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        auto loaded = nv::loadImageFile(nv::test::fixture(std::string("magic/") + name));
        it = cache.emplace(name, loaded ? *loaded : Image()).first;
    }
    return it->second;
}

// Copies a w by h window at (x, y) out of the picture's ARGB matrix view into a new Image. The
// default 240 by 320 is the frame size the alignment tests read back. The rectangle must lie
// inside the picture: at kX = 120 a 240-wide crop may shift from -120 to +120, and the burst test
// uses at most ±20.
Image crop(const Image& image, int x, int y, int w = 240, int h = 320) {
    return nv::imageFromArgbMat(nv::argbMatConstView(image)(cv::Rect(x, y, w, h)));
}

// The still window of the burst picture; crops at (kX + dx, kY + dy) show content dx to the
// left and dy above, so they must be drawn at (dx, dy).
constexpr int kX = 120, kY = 20;

std::vector<std::uint8_t> fileBytes(const fs::path& p) { return nv::test::readAll(p); }

// Builds the bytes a stored frame file must hold: width, then height, each as four little-endian
// bytes, then the raw ARGB pixels. For a 240 by 320 frame the header bytes are 240, 0, 0, 0, 64,
// 1, 0, 0 (320 = 1 * 256 + 64), and the file is 8 + 240 * 320 * 4 = 307208 bytes long.
std::vector<std::uint8_t> expectedFile(const Image& image) {
    const std::int32_t w = image.width(), h = image.height();
    std::vector<std::uint8_t> out(8 + image.byteCount());
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(w >> (8 * i));
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(h >> (8 * i));
    std::copy(image.argb(), image.argb() + image.byteCount(), out.begin() + 8);
    return out;
}

// Each test gets a fresh temporary folder, a process writing into it, and a progress recorder
// attached in SetUp. SetUp asserts that the street picture loaded, so later crops never cut into a
// null image.
class MagicAlign : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(street("street_01_480x360.jpg").isNull());
        process_.setDelegate(&progress_);
    }
    // Asks the process itself for frame i's path, so the tests follow its naming; the folder test
    // expects this name to be "0.magifgiftemp" for frame 0.
    fs::path file(int i) const { return CMagicGifProcess::tempFilePath(dir_.path(), i); }

    nv::test::TempDir dir_;
    // Declared after dir_ because members initialise in declaration order; this guarantees
    // dir_.path() exists when the process is built.
    CMagicGifProcess process_{dir_.path()};
    ProgressRecorder progress_;
};

// Three identical frames with the still frame in the middle: each measured offset must be exactly
// zero, and files 0 to 2 must each hold the frame's header and pixels unchanged.
TEST_F(MagicAlign, IdenticalFrameIsNotMovedAndIsStoredAsItsPixels) {
    const Image still = crop(street("street_01_480x360.jpg"), kX, kY);
    auto offsets = process_.MoveImagesArray({still, still, still}, 1);
    ASSERT_TRUE(offsets) << offsets.error();
    for (const cv::Point2f& o : *offsets) EXPECT_EQ(o, cv::Point2f(0, 0));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fileBytes(file(i)), expectedFile(still)) << i;
}

TEST_F(MagicAlign, ContentRightAndDownIsDrawnBackWithWhiteBorder) {
    const Image& picture = street("street_01_480x360.jpg");
    const Image still = crop(picture, kX, kY);
    // Frame content lies 3 pixels right of and 2 below the still frame's.
    const Image frame = crop(picture, kX - 3, kY - 2);
    // The frame's content sits 3 right and 2 down, so the offset that draws it back is (-3, -2),
    // the displacement negated.
    auto offsets = process_.MoveImagesArray({still, frame}, 0);
    ASSERT_TRUE(offsets) << offsets.error();
    EXPECT_EQ((*offsets)[1], cv::Point2f(-3, -2));

    auto moved = nv::readFrameFile(file(1), 240, 320);
    ASSERT_TRUE(moved) << moved.error();
    const nv::PixelBuffer s = still.toBuffer();
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) {
            const std::uint8_t* p = moved->pixel(x, y);
            // Drawn 3 left and 2 up, moved (x, y) takes frame (x + 3, y + 2), which is picture (kX
            // + x, kY + y), the same as still (x, y). The last 3 columns (x 237 to 239) and last 2
            // rows (y 318 and 319) have no source pixel and must be opaque white.
            if (x >= 237 || y >= 318) {
                ASSERT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255) << x << "," << y;
            } else {
                ASSERT_EQ(std::memcmp(p, s.pixel(x, y), 4), 0) << x << "," << y;
            }
        }
}

TEST_F(MagicAlign, RecoversWholePixelShiftsOfARealBurst) {
    const Image& picture = street("street_01_480x360.jpg");
    // Shifts cover both signs and reach 20 pixels. By the crop rule above, a crop at (kX + d.x, kY
    // + d.y) must come back as offset d; for example {12, 9}, cropped at (132, 29), must yield
    // (12, 9). Frame 0 is the still frame and yields (0, 0).
    const cv::Point shifts[] = {{0, 0}, {5, 0}, {0, -7}, {12, 9}, {-15, 4}, {1, 1}, {-20, -18}};
    std::vector<Image> frames;
    for (const cv::Point& d : shifts) frames.push_back(crop(picture, kX + d.x, kY + d.y));
    auto offsets = process_.MoveImagesArray(frames, 0);
    ASSERT_TRUE(offsets) << offsets.error();
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ((*offsets)[i], cv::Point2f(static_cast<float>(shifts[i].x), static_cast<float>(shifts[i].y)))
            << "frame " << i;
    // Whatever the still frame, every frame is measured against it alone.
    auto fromMiddle = process_.MoveImagesArray(frames, 3);
    ASSERT_TRUE(fromMiddle);
    // With frame 3 ({12, 9}) as the still frame, each expected offset is the frame's shift minus
    // (12, 9); frame 6 ({-20, -18}) must give (-32, -27).
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ((*fromMiddle)[i], cv::Point2f(static_cast<float>(shifts[i].x - shifts[3].x),
                                                static_cast<float>(shifts[i].y - shifts[3].y)));
}

// Checks that offsetForDisplacement rounds half away from zero, then negates. Traced: 2.5 rounds
// to 3 and gives -3, 2.49 gives -2, 0.5 gives -1, and ±0.4 gives 0. Because y is fed -d, its
// expected offset is the negation of x's.
TEST(MagicOffsets, DisplacementsRoundHalvesAwayFromZeroAndNegate) {
    struct Case {
        double d;
        float offset;
    } cases[] = {{2.5, -3}, {-2.5, 3}, {0.4, 0}, {-0.4, 0}, {2.49, -2}, {0.5, -1}, {-0.5, 1}, {7.0, -7}};
    for (const Case& c : cases) {
        const cv::Point2f o = CMagicGifProcess::offsetForDisplacement(cv::Point2d(c.d, -c.d));
        EXPECT_EQ(o.x, c.offset) << c.d;
        EXPECT_EQ(o.y, c.offset == 0 ? 0.0f : -c.offset) << c.d;
        // A negated zero compares equal to 0, so signbit is the only way to catch -0.0f here; a
        // zero displacement must yield +0.0.
        EXPECT_FALSE(std::signbit(o.x) && o.x == 0) << "negative zero for " << c.d;
    }
}

// Checks that a PhaseCorrelator built once from the still matrix gives bit-identical results to
// cv::phaseCorrelate on the same grey float inputs and Hanning window. It also checks that
// offsetOf equals ::Run on every pair. Equality is exact, with no tolerance.
TEST(MagicOffsets, CachedCorrelationMatchesOpenCvExactly) {
    const Image& a = street("street_01_480x360.jpg");
    const Image& b = street("street_12_480x360.jpg");
    ASSERT_FALSE(b.isNull());
    struct Pair {
        Image still, frame;
    };
    std::vector<Pair> pairs;
    // Each shift is tried twice, with the two pictures swapped between still and frame, so
    // agreement does not depend on which picture is still.
    for (const cv::Point d : {cv::Point(0, 0), cv::Point(3, -2), cv::Point(-9, 14), cv::Point(17, 5)}) {
        pairs.push_back({crop(a, kX, kY), crop(b, kX + d.x, kY + d.y)});
        pairs.push_back({crop(b, kX, kY), crop(a, kX + d.x, kY + d.y)});
    }
    pairs.push_back({Image(nv::test::patternBuffer(240, 320, 4)), Image(nv::test::patternBuffer(240, 320, 9))});
    // Sizes OpenCV pads, or odd ones, go through cv::phaseCorrelate itself.
    pairs.push_back({crop(a, kX, kY, 241, 317), crop(b, kX + 2, kY + 1, 241, 317)});
    // A strip only two rows high, shifted one pixel sideways, is one of the odd sizes that go
    // through cv::phaseCorrelate.
    pairs.push_back({crop(a, kX, kY, 64, 2), crop(a, kX + 1, kY, 64, 2)});
    for (const Pair& p : pairs) {
        const cv::Mat stillMatrix = CMagicGifProcess::CVMat(p.still), frameMatrix = CMagicGifProcess::CVMat(p.frame);
        nv::magic::PhaseCorrelator correlator(stillMatrix);
        cv::Mat window;
        // The window is sized to the still matrix, and every pair has equal sizes, so it matches
        // both inputs as cv::phaseCorrelate requires.
        cv::createHanningWindow(window, stillMatrix.size(), CV_64F);
        const cv::Point2d reference =
            cv::phaseCorrelate(nv::magic::PhaseCorrelator::greyFloat(stillMatrix),
                               nv::magic::PhaseCorrelator::greyFloat(frameMatrix), window);
        const cv::Point2d cached = correlator.displacementOf(frameMatrix);
        EXPECT_EQ(cached.x, reference.x) << p.still.width() << "x" << p.still.height();
        EXPECT_EQ(cached.y, reference.y);
        EXPECT_EQ(correlator.offsetOf(frameMatrix), ::Run(stillMatrix, frameMatrix));
    }
}

// A single ARGB pixel (255, 10, 20, 30) must become a four-channel 8-bit matrix whose first three
// channels are 10, 20, 30, so alpha leaves the leading position. The fourth channel is not
// checked. A null Image must give an empty matrix.
TEST(MagicOffsets, ImageMatrixIsRgbx) {
    nv::PixelBuffer b(1, 1);
    const std::uint8_t px[4] = {255, 10, 20, 30};
    std::memcpy(b.data(), px, 4);
    const cv::Mat m = CMagicGifProcess::CVMat(Image(b));
    ASSERT_EQ(m.type(), CV_8UC4);
    EXPECT_EQ(m.at<cv::Vec4b>(0, 0)[0], 10);
    EXPECT_EQ(m.at<cv::Vec4b>(0, 0)[1], 20);
    EXPECT_EQ(m.at<cv::Vec4b>(0, 0)[2], 30);
    EXPECT_TRUE(CMagicGifProcess::CVMat(Image()).empty());
}

// With offset (2, -1), output (x, y) takes source (x - 2, y + 1). The two leftmost columns and the
// bottom row have no source pixel; ANDing their four bytes gives 255 only if every byte is 255.
TEST(MagicOffsets, MoveImageFillsUncoveredPixelsWithWhite) {
    const Image picture(nv::test::patternBuffer(6, 4, 2));
    const Image moved = CMagicGifProcess::GetMoveImage(picture, cv::Point2f(2, -1));
    ASSERT_EQ(moved.width(), 6);
    const nv::PixelBuffer m = moved.toBuffer(), p = picture.toBuffer();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const int sx = x - 2, sy = y + 1;
            if (sx >= 0 && sy < 4)
                EXPECT_EQ(std::memcmp(m.pixel(x, y), p.pixel(sx, sy), 4), 0);
            else
                EXPECT_EQ(m.pixel(x, y)[0] & m.pixel(x, y)[1] & m.pixel(x, y)[2] & m.pixel(x, y)[3], 255);
        }
}

// Each case runs n frames and expects 2n + 1 reports. First come n alignment steps of s = (100 -
// n) / (n + 1), then n file reports rising by one from firstFile, then 100. Traced for n = 18: s =
// 82 / 19 = 4, giving 4 to 72, then 73 to 90, then 100. In every case listed, firstFile equals s *
// n + 1.
TEST_F(MagicAlign, ProgressFollowsTheFrameCount) {
    struct Case {
        int n, still;
        int firstFile;  // value sent after the first file is written
    } cases[] = {{1, 0, 50}, {18, 9, 73}, {24, 12, 73}, {28, 0, 57}, {32, 31, 65}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        std::vector<Image> frames;
        // Cycling three seeds makes neighbouring frames differ, while every frame keeps the same
        // 16 by 12 size the process requires.
        for (int i = 0; i < c.n; ++i) frames.push_back(Image(nv::test::patternBuffer(16, 12, 1 + i % 3)));
        progress_.values.clear();
        ASSERT_TRUE(process_.MoveImagesArray(frames, c.still));
        const std::vector<int>& v = progress_.values;
        ASSERT_EQ(v.size(), static_cast<std::size_t>(2 * c.n + 1));
        const int s = (100 - c.n) / (c.n + 1);
        for (int i = 0; i < c.n; ++i) EXPECT_EQ(v[i], s * (i + 1));
        EXPECT_EQ(v[c.n], c.firstFile);
        for (int i = 0; i < c.n; ++i) EXPECT_EQ(v[c.n + i], c.firstFile + i);
        EXPECT_EQ(v.back(), 100);
        EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    }
    // n = 1: exactly 49, 50, 100.
    progress_.values.clear();
    ASSERT_TRUE(process_.MoveImagesArray({Image(nv::test::patternBuffer(8, 8))}, 0));
    // For n = 1, s = 99 / 2 = 49, so the reports are one alignment step of 49, one file at 50, and
    // the closing 100.
    EXPECT_EQ(progress_.values, (std::vector<int>{49, 50, 100}));
}

TEST_F(MagicAlign, WritesExactlyTheFilesOfThisRun) {
    // Files from an earlier, longer run above n stay; stale or damaged ones below n are replaced.
    std::ofstream(file(1)) << "damaged";
    // The string "older run" is 9 bytes; the file_size check below shows file 3 was left alone.
    // File 1 starts damaged and must be rewritten.
    std::ofstream(file(3)) << "older run";
    std::vector<Image> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(Image(nv::test::patternBuffer(10, 6, 7)));
    ASSERT_TRUE(process_.MoveImagesArray(frames, 2));
    // 8 header bytes plus 10 * 6 pixels of 4 bytes, so 248 bytes for each of files 0 to 2.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fs::file_size(file(i)), 8u + 10 * 6 * 4) << i;
    EXPECT_EQ(fs::file_size(file(3)), 9u);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_.path())) ++entries;
    EXPECT_EQ(entries, 4u);  // no leftover temporary names
}

// Each bad input must make MoveImagesArray fail, report only 100, and leave the folder empty. The
// bad inputs are: no frames, a still index outside 0 to n - 1, a frame of another size, and a null
// frame.
TEST_F(MagicAlign, RefusesBadInputWithoutTouchingFiles) {
    const Image a(nv::test::patternBuffer(8, 6)), other(nv::test::patternBuffer(6, 8));
    struct Case {
        const char* name;
        std::vector<Image> frames;
        int still;
    } cases[] = {{"no frames", {}, 0},
                 {"index below", {a, a}, -1},
                 {"index above", {a, a}, 2},
                 {"other size", {a, other}, 0},
                 {"null frame", {a, Image()}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progress_.values.clear();
        EXPECT_FALSE(process_.MoveImagesArray(c.frames, c.still));
        EXPECT_EQ(progress_.values, std::vector<int>{100});
        EXPECT_TRUE(fs::is_empty(dir_.path()));
    }
    // A temporary folder that cannot be made.
    std::ofstream(dir_ / "plain") << "x";
    // "plain" is a regular file, so the folder plain/tmp cannot be created and the call must fail.
    CMagicGifProcess blocked(dir_ / "plain" / "tmp");
    EXPECT_FALSE(blocked.MoveImagesArray({a}, 0));
}

TEST_F(MagicAlign, ThinFramesAreStoredUnmoved) {
    // One-pixel-thin frames have no measurable shift; they are still stored.
    for (const cv::Size size : {cv::Size(7, 1), cv::Size(1, 9), cv::Size(1, 1)}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        std::vector<Image> frames;
        for (int i = 0; i < 5; ++i) frames.push_back(Image(nv::test::patternBuffer(size.width, size.height, 1 + i)));
        auto offsets = process_.MoveImagesArray(frames, 2);
        ASSERT_TRUE(offsets) << offsets.error();
        for (const cv::Point2f& o : *offsets) EXPECT_EQ(o, cv::Point2f(0, 0));
        EXPECT_EQ(fileBytes(file(4)), expectedFile(frames[4]));
    }
    // ::Run must also give zero for three-channel matrices and for matrices of different sizes.
    EXPECT_EQ(::Run(cv::Mat(4, 4, CV_8UC3), cv::Mat(4, 4, CV_8UC3)), cv::Point2f(0, 0));
    EXPECT_EQ(::Run(cv::Mat(4, 4, CV_8UC4), cv::Mat(4, 5, CV_8UC4)), cv::Point2f(0, 0));
}

TEST_F(MagicAlign, CreatesAMissingTemporaryFolderPrivately) {
    // Neither "home" nor "tmp" exists under the fixture folder, so the process must create both on
    // its first write.
    CMagicGifProcess fresh(dir_ / "home" / "tmp");
    ASSERT_TRUE(fresh.MoveImagesArray({Image(nv::test::patternBuffer(4, 4))}, 0));
    EXPECT_TRUE(fs::exists(dir_ / "home" / "tmp" / "0.magifgiftemp"));
    // The permission bits must be exactly 0700: owner read, write and execute, with nothing for
    // group or others.
    EXPECT_EQ(fs::status(dir_ / "home" / "tmp").permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
