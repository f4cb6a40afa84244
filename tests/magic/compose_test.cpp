// Moving-region compositing: mask threshold, feathering, the per-pixel mix, skipped files and
// progress.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/magic/CMagicGifProcess.h"
#include "engine/core/FrameFile.h"
#include "tests/support/TestSupport.h"

namespace {

using nv::Image;
using nv::PixelBuffer;
namespace fs = std::filesystem;

struct ProgressRecorder : CGifDelegate {
    std::vector<int> values;
    void finishPercent(int percent) override { values.push_back(percent); }
};

// The common frame size for these tests; frames, masks and the still file's size all follow it. A
// mask of any other size is refused.
constexpr int kW = 40, kH = 30;

// Fills every pixel with (255, r, g, b). The tests read bytes by index in this A, R, G, B order:
// byte 0 is alpha, byte 1 is red.
PixelBuffer solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    PixelBuffer p(w, h);
    for (std::size_t i = 0; i < p.size(); i += 4) p.bytes[i] = 255, p.bytes[i + 1] = r, p.bytes[i + 2] = g, p.bytes[i + 3] = b;
    return p;
}

// A mask whose alpha is `inside` within the rectangle and `outside` elsewhere.
Image maskWith(std::uint8_t outside, std::uint8_t inside, cv::Rect rect = cv::Rect(0, 0, kW, kH)) {
    // Sets only byte 0, the alpha, of each mask pixel; the threshold test shows that alpha alone
    // decides whether a pixel is moving.
    PixelBuffer m(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) m.pixel(x, y)[0] = rect.contains(cv::Point(x, y)) ? inside : outside;
    return Image(m);
}

class MagicCompose : public testing::Test {
protected:
    // Frames 0..n-1: patterned pictures; frame `still` is the still frame.
    void writeFrames(int n) {
        frames_.clear();
        for (int i = 0; i < n; ++i) {
            frames_.push_back(nv::test::patternBuffer(kW, kH, 10 + i));
            ASSERT_TRUE(nv::writeFrameFile(CMagicGifProcess::tempFilePath(dir_.path(), i), frames_.back()));
        }
    }
    fs::path file(int i) const { return CMagicGifProcess::tempFilePath(dir_.path(), i); }

    nv::test::TempDir dir_;
    // Declared after dir_, so it is built after the folder exists.
    CMagicGifProcess process_{dir_.path()};
    ProgressRecorder progress_;
    std::vector<PixelBuffer> frames_;
};

// A uniform mask at alpha 127 or below marks no moving region, so every output equals still frame
// 1. At 128 or above every pixel moves, so output i equals frame i. The output count equals the
// frame count, 3.
TEST_F(MagicCompose, MaskThresholdIsAlpha128) {
    writeFrames(3);
    struct Case {
        std::uint8_t alpha;
        bool moving;
    } cases[] = {{0, false}, {127, false}, {128, true}, {255, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alpha));
        auto out = process_.GetResultChangedImagesWithIndex(1, 3, maskWith(c.alpha, c.alpha));
        ASSERT_TRUE(out);
        ASSERT_EQ(out->size(), 3u);
        // A mask over the whole frame gives the aligned frames; none gives copies of the still.
        for (int i = 0; i < 3; ++i) EXPECT_EQ((*out)[i], Image(frames_[c.moving ? i : 1])) << i;
    }
}

TEST_F(MagicCompose, PaintedRectangleMovesAndTheEdgeIsFeathered) {
    writeFrames(2);
    // Still frame 0 is flat grey 40; frame 1 flat 200, so every mixed value lies strictly between.
    frames_[0] = solid(kW, kH, 40, 40, 40);
    frames_[1] = solid(kW, kH, 200, 200, 200);
    ASSERT_TRUE(nv::writeFrameFile(file(0), frames_[0]));
    ASSERT_TRUE(nv::writeFrameFile(file(1), frames_[1]));
    const cv::Rect painted(12, 8, 16, 14);
    auto out = process_.GetResultChangedImagesWithIndex(0, 2, maskWith(0, 255, painted));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), 2u);
    const PixelBuffer moving = (*out)[1].toBuffer();
    int mixed = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The 9 by 9 box centred on (x, y) is the reach of the feathering, as the GaussData
            // test shows. If the box lies wholly in the painted rectangle the pixel is pure frame
            // 1 (200). If it misses the rectangle the pixel stays 40. Otherwise the pixel may be
            // mixed.
            const cv::Rect box(x - 4, y - 4, 9, 9);
            const int v = moving.pixel(x, y)[1];
            ASSERT_EQ(moving.pixel(x, y)[0], 255);
            if ((box & painted) == box) {
                ASSERT_EQ(v, 200) << x << "," << y;  // neighbourhood wholly painted
            } else if ((box & painted).area() == 0) {
                ASSERT_EQ(v, 40) << x << "," << y;  // neighbourhood untouched
            } else {
                ASSERT_GE(v, 40) << x << "," << y;
                ASSERT_LE(v, 200) << x << "," << y;
                if (v != 40 && v != 200) ++mixed;
            }
        }
    // The edge band is a ramp, not a hard step: most of the pixels near the edge are mixed.
    EXPECT_GT(mixed, 2 * (painted.width + painted.height) * 4);
    // The still frame's own output mixes the still frame with itself: exact where the mask is 0
    // or 255, and at most one below in the band, where (1 - x) * v + x * v may round down.
    const PixelBuffer self = (*out)[0].toBuffer();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int v = self.pixel(x, y)[1];
            ASSERT_TRUE(v == 40 || (v == 39 && moving.pixel(x, y)[1] != 40 && moving.pixel(x, y)[1] != 200))
                << x << "," << y;
        }
}

// Recomputes the expected mix independently. The binary mask (255 inside the rectangle, 0 outside)
// is blurred at radius 10, then a = m / 255 and each channel is int((1 - a) * still + a * moving).
// The mask alpha of 200 counts as fully inside, because only the blurred binary region sets the
// weights.
TEST_F(MagicCompose, EdgePixelsMixByTheFeatheredMaskAndTruncate) {
    writeFrames(2);
    frames_[0] = solid(kW, kH, 0, 100, 255);
    frames_[1] = solid(kW, kH, 255, 3, 0);
    ASSERT_TRUE(nv::writeFrameFile(file(0), frames_[0]));
    ASSERT_TRUE(nv::writeFrameFile(file(1), frames_[1]));
    const cv::Rect painted(20, 15, 3, 2);
    auto out = process_.GetResultChangedImagesWithIndex(0, 2, maskWith(0, 200, painted));
    ASSERT_TRUE(out);
    // The feathered mask: the binary region (opaque grey 255 inside) blurred on its own.
    PixelBuffer binary = solid(kW, kH, 0, 0, 0);
    for (int y = painted.y; y < painted.br().y; ++y)
        for (int x = painted.x; x < painted.br().x; ++x) std::memset(binary.pixel(x, y), 255, 4);
    const PixelBuffer feather = CMagicGifProcess::GaussData(binary.data(), nv::SizeF{kW, kH}, 10);
    const PixelBuffer o = (*out)[1].toBuffer();
    int checked = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int m = feather.pixel(x, y)[1];
            const double a = m / 255.0;
            const std::uint8_t* p = o.pixel(x, y);
            // Worked example: with m = 128, a is about 0.502, and green is int(0.498 * 100 + 0.502
            // * 3) = int(51.3) = 51; the cast truncates rather than rounds.
            ASSERT_EQ(p[1], static_cast<int>((1.0 - a) * 0 + a * 255)) << x << "," << y;
            ASSERT_EQ(p[2], static_cast<int>((1.0 - a) * 100 + a * 3)) << x << "," << y;
            ASSERT_EQ(p[3], static_cast<int>((1.0 - a) * 255 + a * 0)) << x << "," << y;
            if (m != 0 && m != 255) ++checked;
        }
    // More than 20 pixels must fall in the feathered band, so the formula is exercised away from
    // the exact 0 and 255 ends.
    EXPECT_GT(checked, 20);
}

TEST_F(MagicCompose, MissingAndDamagedFilesAreSkipped) {
    writeFrames(24);
    fs::remove(file(5));
    // File 5 is removed, 7 is too short, 9 has another width and 11 has one extra byte; each must
    // be skipped. The remaining 20 frames are returned in their original order.
    std::ofstream(file(7), std::ios::trunc) << "short";             // shorter than its header says
    PixelBuffer other = nv::test::patternBuffer(kW + 1, kH, 3);        // another frame size
    ASSERT_TRUE(nv::writeFrameFile(file(9), other));
    {
        // Rewrites file 11 with a trailing zero byte. The block scopes the stream, so the file is
        // closed before the process reads it.
        auto bytes = nv::test::readAll(file(11));                      // one byte too many
        bytes.push_back(0);
        std::ofstream(file(11), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
    }
    process_.setDelegate(&progress_);
    auto out = process_.GetResultChangedImagesWithIndex(0, 24, maskWith(255, 255));
    ASSERT_TRUE(out);
    std::vector<int> kept;
    for (int i = 0; i < 24; ++i)
        if (i != 5 && i != 7 && i != 9 && i != 11) kept.push_back(i);
    ASSERT_EQ(out->size(), kept.size());
    for (std::size_t k = 0; k < kept.size(); ++k) EXPECT_EQ((*out)[k], Image(frames_[kept[k]])) << kept[k];
    // Progress must open at 10, close at 100 and never go down, even though four frames are
    // skipped.
    EXPECT_EQ(progress_.values.front(), 10);
    EXPECT_EQ(progress_.values.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress_.values.begin(), progress_.values.end()));
}

TEST_F(MagicCompose, ProgressForTwentyFourFrames) {
    writeFrames(24);
    fs::remove(file(5));  // a missing file still advances the progress
    process_.setDelegate(&progress_);
    ASSERT_TRUE(process_.GetResultChangedImagesWithIndex(12, 24, maskWith(0, 255, cv::Rect(5, 5, 10, 10))));
    std::vector<int> expected{10};
    // With 24 frames, the steps after 10 climb by 3 from 13 to 82, which is 24 values since 13 + 3
    // * 23 = 82, then 100. Removed file 5 still gets its step.
    for (int v = 13; v <= 82; v += 3) expected.push_back(v);
    expected.push_back(100);
    EXPECT_EQ(progress_.values, expected);
}

// Only files 0 and 1 exist, so still index 2 names a missing file and index 3 a damaged one. A
// null mask or a mask one row taller also fails. Every failure must report progress exactly {100}
// and return no images.
TEST_F(MagicCompose, BadInputGivesNothingAfterProgress100) {
    writeFrames(2);
    std::ofstream(file(3)) << "damaged still";
    struct Case {
        const char* name;
        int still;
        Image mask;
    } cases[] = {{"null mask", 0, Image()},
                 {"still file missing", 2, maskWith(0, 255)},
                 {"still file damaged", 3, maskWith(0, 255)},
                 {"mask of another size", 0, Image(nv::test::patternBuffer(kW, kH + 1))}};
    process_.setDelegate(&progress_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progress_.values.clear();
        EXPECT_FALSE(process_.GetResultChangedImagesWithIndex(c.still, 2, c.mask));
        EXPECT_EQ(progress_.values, std::vector<int>{100});
    }
    // No frame count: nothing to compose, but no failure either.
    for (const int count : {0, -1}) {
        progress_.values.clear();
        auto none = process_.GetResultChangedImagesWithIndex(0, count, maskWith(0, 255));
        ASSERT_TRUE(none);
        EXPECT_TRUE(none->empty());
        EXPECT_EQ(progress_.values, (std::vector<int>{10, 100}));
    }
}

// A single white pixel at the centre of a 21 by 21 black buffer, blurred at radius 10, may only
// reach pixels within 4 of the centre, a 9 by 9 kernel. Alpha stays 255 everywhere, the input
// buffer is left untouched, the peak sits at the centre, and the falloff is symmetric.
TEST(MagicGauss, FeathersWithinNineByNineAndKeepsTheInput) {
    PixelBuffer b = solid(21, 21, 0, 0, 0);
    std::uint8_t* centre = b.pixel(10, 10);
    centre[1] = centre[2] = centre[3] = 255;
    const PixelBuffer before = b;
    const PixelBuffer blurred = CMagicGifProcess::GaussData(b.data(), nv::SizeF{21, 21}, 10);
    EXPECT_EQ(b.bytes, before.bytes);
    ASSERT_EQ(blurred.width, 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) {
            const bool reach = std::abs(x - 10) <= 4 && std::abs(y - 10) <= 4;
            EXPECT_EQ(blurred.pixel(x, y)[0], 255);
            if (!reach) {
                EXPECT_EQ(blurred.pixel(x, y)[1], 0) << x << "," << y;
            }
        }
    EXPECT_GT(blurred.pixel(10, 10)[1], blurred.pixel(11, 10)[1]);
    EXPECT_EQ(blurred.pixel(12, 10)[1], blurred.pixel(8, 10)[1]);  // symmetric
    // An even radius uses the next smaller odd kernel.
    EXPECT_EQ(CMagicGifProcess::GaussData(b.data(), nv::SizeF{21, 21}, 9).bytes, blurred.bytes);
    // Flat pictures stay flat (borders replicated); no kernel leaves the picture as it is.
    const PixelBuffer flat = solid(9, 7, 77, 77, 77);
    EXPECT_EQ(CMagicGifProcess::GaussData(flat.data(), nv::SizeF{9, 7}, 10).bytes, flat.bytes);
    EXPECT_EQ(CMagicGifProcess::GaussData(before.data(), nv::SizeF{21, 21}, 0).bytes, before.bytes);
    // Null data or a zero width gives a null buffer instead of a blur.
    EXPECT_TRUE(CMagicGifProcess::GaussData(nullptr, nv::SizeF{21, 21}, 10).isNull());
    EXPECT_TRUE(CMagicGifProcess::GaussData(b.data(), nv::SizeF{0, 21}, 10).isNull());
}

// Converting (255, 10, 20, 30) drops alpha and gives the three-channel BGR pixel (30, 20, 10).
// Converting back puts 30 in byte 1 and 10 in byte 3, so red and blue end up swapped. A
// four-channel matrix gives a null image, and a null image gives an empty matrix.
TEST(MagicGauss, OpenCvPictureConversionsSwapRedAndBlueOnTheWayBack) {
    const PixelBuffer colour = solid(2, 2, 10, 20, 30);
    const cv::Mat bgr = CMagicGifProcess::CreateIplImageFromUIImage(Image(colour));
    ASSERT_EQ(bgr.type(), CV_8UC3);
    EXPECT_EQ(bgr.at<cv::Vec3b>(0, 0), cv::Vec3b(30, 20, 10));
    const PixelBuffer back = CMagicGifProcess::UIImageFromIplImage(bgr).toBuffer();
    EXPECT_EQ(back.pixel(1, 1)[1], 30);
    EXPECT_EQ(back.pixel(1, 1)[3], 10);
    EXPECT_TRUE(CMagicGifProcess::UIImageFromIplImage(cv::Mat(2, 2, CV_8UC4)).isNull());
    EXPECT_TRUE(CMagicGifProcess::CreateIplImageFromUIImage(Image()).empty());
}

}  // namespace
