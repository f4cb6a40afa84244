// The high-quality GIF: one palette for all frames, frames that store only what changed, and
// dithering that stays put where the picture does. Files are read back with the engine's
// decoder and composed the way a viewer shows them (each frame drawn over the one before,
// transparent pixels leaving it showing).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/ImageFile.h"
#include "engine/frame/CGifPublicClass.h"
#include "engine/gif/CGif89a.h"
#include "engine/gif/CNVGif.h"
#include "engine/gif/NearestColor.h"
#include "engine/gif/SteadyGif.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using nv::gif::GifQuality;

// Position and size in screen pixels of the rectangle a frame stores.
struct Rect {
    int left, top, width, height;
};

// What a viewer shows after each frame (RGB per pixel), with each frame's stored rectangle and
// control block.
struct Shown {
    // One full-screen RGB snapshot after each frame, so later frames keep showing earlier ones
    // through transparent pixels.
    std::vector<std::vector<std::uint8_t>> canvases;
    std::vector<Rect> rects;
    std::vector<CGif89a::CONTROL> controls;
    // True if any frame carried its own colour table.
    bool localTables = false;
};

// Decodes every frame and draws it over one persistent canvas. On an open failure or a missing
// frame it returns what it has, so callers see fewer canvases.
Shown compose(const fs::path& file) {
    Shown shown;
    CGif89a d;
    if (!d.open(file.c_str(), false)) return shown;
    const CGif89a::GLOBAL_INFO* info = d.getGlobalInfo();
    // The canvas starts black, with three bytes per screen pixel.
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(info->scrWidth) * info->scrHeight * 3, 0);
    for (unsigned f = 0; f < info->frames; ++f) {
        const CGif89a::FRAME* frame = d.getNextFrame();
        if (frame == nullptr) break;
        shown.localTables = shown.localTables || frame->lFlag;
        shown.rects.push_back({frame->imageLPos, frame->imageTPos, frame->imageWidth, frame->imageHeight});
        shown.controls.push_back(frame->ctrlExt);
        // A frame's local table takes precedence over the global one.
        const unsigned char* table = frame->lFlag ? frame->pColorTable : info->gColorTable;
        for (int y = 0; y < frame->imageHeight; ++y)
            for (int x = 0; x < frame->imageWidth; ++x) {
                const unsigned index = frame->dataBuf[y * frame->imageWidth + x];
                // Transparent pixels leave what earlier frames drew, the view that partial
                // rectangles rely on.
                if (frame->ctrlExt.trsFlag && index == frame->ctrlExt.trsColorIndex) continue;
                std::uint8_t* p = &canvas[3 * (static_cast<std::size_t>(frame->imageTPos + y) * info->scrWidth +
                                               frame->imageLPos + x)];
                std::memcpy(p, table + 3 * index, 3);
            }
        shown.canvases.push_back(canvas);
    }
    return shown;
}

double psnr(const std::vector<std::uint8_t>& rgb, const nv::Image& source) {
    double se = 0;
    const std::uint8_t* argb = source.argb();
    const std::size_t pixels = rgb.size() / 3;
    for (std::size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c) {
            // The source is ARGB, so channel c sits at offset 1 + c. The source must have at least
            // as many pixels as the canvas.
            const double d = static_cast<double>(rgb[3 * i + c]) - argb[4 * i + 1 + c];
            se += d * d;
        }
    // rgb.size() counts samples, so this is 10·log10(255² / mean squared error per sample);
    // identical pictures get 99 instead of infinity.
    return se == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * static_cast<double>(rgb.size()) / se);
}

nv::Image photo(const std::string& name) {
    auto img = nv::loadImageFile(nv::test::fixture("gif/" + name));
    // EXPECT rather than ASSERT: a missing file is reported and a null image returned, so the
    // caller keeps running.
    EXPECT_TRUE(img.ok()) << name;
    return img.ok() ? *img : nv::Image();
}

// `base` with the square of side `side` at (x, y) painted in one colour.
nv::Image withSquare(const nv::Image& base, int x, int y, int side, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // No clipping is done, so the square must lie inside base. Only colour bytes change; alpha
    // keeps its value.
    nv::PixelBuffer px = base.toBuffer();
    for (int yy = y; yy < y + side; ++yy)
        for (int xx = x; xx < x + side; ++xx) {
            std::uint8_t* p = px.pixel(xx, yy);
            p[1] = r, p[2] = g, p[3] = b;
        }
    return nv::Image(std::move(px));
}

nv::Image flat(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    nv::PixelBuffer px(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = px.pixel(x, y);
            // Alpha 255 makes every pixel opaque.
            p[0] = 255, p[1] = r, p[2] = g, p[3] = b;
        }
    return nv::Image(std::move(px));
}

bool inside(const Rect& r, const Rect& bound) {
    // True when r lies wholly within bound, edges included.
    return r.left >= bound.left && r.top >= bound.top && r.left + r.width <= bound.left + bound.width &&
           r.top + r.height <= bound.top + bound.height;
}

}  // namespace

TEST(SteadyGif, FewColoursAreKeptExactlyAndTheTransparentEntryIsNeverNearest) {
    // Ten colours spread over two frames, one of them only in the second.
    const std::vector<std::array<std::uint8_t, 3>> colours = {
        {0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255},
        {12, 200, 90}, {90, 12, 200}, {200, 90, 12}, {128, 128, 128}, {3, 4, 5}};
    std::vector<std::uint8_t> a, b;
    for (std::size_t i = 0; i < colours.size(); ++i)
        for (int k = 0; k < 7; ++k) {
            // Nine colours go to the first frame, seven pixels each; the tenth goes only into the
            // second.
            auto& frame = i < 9 ? a : b;
            frame.insert(frame.end(), {255, colours[i][0], colours[i][1], colours[i][2]});
        }
    // The second frame is padded to the first's 63 pixels with zeros. The next line sets alpha
    // from the first padded pixel on, so the padding is opaque black, a colour already in the
    // first frame.
    b.resize(a.size(), 0);  // the rest of the second frame black
    for (std::size_t i = 7 * 4; i < b.size(); i += 4) b[i] = 255;
    // Both frames have the same pixel count, passed once.
    const auto palette = nv::gif::chooseWholePalette({a.data(), b.data()}, a.size() / 4);
    nv::gif::NearestColorIndex nearest;
    nearest.Reset(palette.data());
    for (const auto& c : colours) {
        const int index = nearest.Find(c[0], c[1], c[2]);
        // Staying below kSteadyTransparentIndex means a lookup never lands on the entry reserved
        // for transparency.
        EXPECT_LT(index, nv::gif::kSteadyTransparentIndex);
        EXPECT_EQ(0, std::memcmp(&palette[3 * index], c.data(), 3)) << int(c[0]) << "," << int(c[1]) << "," << int(c[2]);
    }
}

TEST(SteadyGif, FramesStoreOnlyWhatChangedAndComposeBackToThePictures) {
    const nv::Image street = photo("street_01.jpg");  // 220 x 220
    const nv::Image grey = flat(220, 220, 120, 120, 120);
    struct Case {
        const char* name;
        std::vector<nv::Image> frames;
        std::vector<Rect> bounds;  // per frame after the first: the stored rectangle lies inside
        double minPsnr;            // every composed frame against its picture
    };
    // In the first case, a 1 by 1 bound at the origin lets repeated frames store at most one
    // pixel. In the second, the square moves from (10,10) to (40,10), giving the union
    // {10,10,50,20}, then to (40,100), giving {40,10,20,110}.
    const Case cases[] = {
        {"the same photo three times: nothing is stored again",
         {street, street, street}, {{0, 0, 1, 1}, {0, 0, 1, 1}}, 30},
        {"a square moves over a flat picture: only the old and new places",
         {withSquare(grey, 10, 10, 20, 200, 30, 30), withSquare(grey, 40, 10, 20, 200, 30, 30),
          withSquare(grey, 40, 100, 20, 200, 30, 30)},
         {{10, 10, 50, 20}, {40, 10, 20, 110}}, 99},
        {"a patch changes at the top of a photo: the dither below stays put",
         {street, withSquare(street, 20, 4, 30, 10, 220, 60), street}, {{20, 4, 30, 30}, {20, 4, 30, 30}}, 30},
        {"different photos: whole frames, still true to them",
         {street, photo("street_05.jpg"), photo("street_09.jpg"), photo("street_13.jpg")}, {}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nv::test::TempDir dir;
        const fs::path file = dir / "hq.gif";
        CNVGif writer;
        writer.setQuality(GifQuality::High);
        // Delay 15 and a 220 by 220 output, the size the photos already have.
        ASSERT_TRUE(writer.GifSaveUIImage(c.frames, file.string(), 15, {220, 220}));
        const Shown shown = compose(file);
        ASSERT_EQ(shown.canvases.size(), c.frames.size());
        EXPECT_FALSE(shown.localTables) << "one global palette";
        EXPECT_EQ(shown.rects.front().width, 220);
        EXPECT_EQ(shown.rects.front().height, 220);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_GE(psnr(shown.canvases[i], c.frames[i]), c.minPsnr) << "frame " << i;
            // Disposal 1 keeps each frame under the next, and index 255 is declared transparent in
            // every frame; this is how unchanged pixels are left out.
            EXPECT_EQ(shown.controls[i].disposalMethod, 1u) << "frame " << i;
            EXPECT_TRUE(shown.controls[i].trsFlag);
            EXPECT_EQ(shown.controls[i].trsColorIndex, 255u);
            EXPECT_EQ(shown.controls[i].delayTime, 15);
        }
        // Bounds start with the second frame; the first is checked above to cover the whole
        // screen.
        for (std::size_t i = 0; i < c.bounds.size(); ++i) {
            const Rect& r = shown.rects[i + 1];
            EXPECT_TRUE(inside(r, c.bounds[i])) << "frame " << i + 1 << " stores " << r.left << "," << r.top << " "
                                                << r.width << "x" << r.height;
        }
    }
}

TEST(SteadyGif, ProgressStopAndMissingFramesFollowTheWritersRules) {
    class Recorder : public CGifDelegate {
    public:
        std::vector<int> messages;
        void finishPercent(int percent) override { messages.push_back(percent); }
    };
    const nv::Image street = photo("street_01.jpg");
    nv::test::TempDir dir;
    const fs::path file = dir / "hq.gif";

    CNVGif writer;
    writer.setQuality(GifQuality::High);
    Recorder recorder;
    writer.setDelegate(&recorder);
    ASSERT_TRUE(writer.GifSaveUIImage({street, street, street}, file.string(), 15, {220, 220}));
    // Two messages per frame, the last of them short of 100, then a closing 100: the same sequence
    // the standard writer gives for three frames.
    EXPECT_EQ(recorder.messages, (std::vector<int>{16, 33, 50, 66, 83, 99, 100}));

    // A frame without pixels: the frames before it are written, the save reports the frame.
    auto frameAt = [&](std::size_t i) { return i == 2 ? nv::Image() : street; };
    // Index 2 has no pixels. The message counts frames from 1, hence "frame 3", and the two frames
    // before it stay in the file.
    const nv::Status broken = writer.SaveFrames(4, frameAt, file.string(), 15, {220, 220});
    EXPECT_EQ(broken.code(), nv::ErrorCode::BadInput);
    EXPECT_NE(broken.error().find("frame 3"), std::string::npos) << broken.error();
    EXPECT_EQ(compose(file).canvases.size(), 2u);

    // Stopped while frames are gathered: a valid file without frames, 100 still sent.
    recorder.messages.clear();
    auto stopAtSecond = [&](std::size_t i) {
        // Stop is requested while the second frame is fetched; the file must then hold no frames.
        if (i == 1) writer.Stop();
        return street;
    };
    EXPECT_TRUE(writer.SaveFrames(4, stopAtSecond, file.string(), 15, {220, 220}).ok());
    // No frames, yet the call succeeds and the file still opens.
    EXPECT_EQ(compose(file).canvases.size(), 0u);
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(recorder.messages.back(), 100);
}

TEST(SteadyGif, SizeEstimateIsCloseToTheFile) {
    std::vector<nv::Image> frames;
    // Twelve frames: the four photos three times over.
    for (int round = 0; round < 3; ++round)
        for (const char* name : {"street_01.jpg", "street_05.jpg", "street_09.jpg", "street_13.jpg"})
            frames.push_back(photo(name));
    nv::test::TempDir dir;
    const fs::path file = dir / "hq.gif";
    CNVGif writer;
    writer.setQuality(GifQuality::High);
    ASSERT_TRUE(writer.GifSaveUIImage(frames, file.string(), 15, {220, 220}));
    std::set<std::size_t> read;
    auto frameAt = [&](std::size_t i) {
        read.insert(i);
        return frames[i].argb();
    };
    const auto steady = nv::gif::estimateSteadyGifBytes(frames.size(), frameAt, 220, 220);
    // Only frames 0, 1, 8 and 9 are fetched: the estimate samples the sequence instead of reading
    // all twelve.
    EXPECT_EQ(read, (std::set<std::size_t>{0, 1, 8, 9}));
    EXPECT_EQ(steady.framesRead, 4);
    const double estimate = static_cast<double>(steady.bytes);
    const double real = static_cast<double>(fs::file_size(file));
    EXPECT_NEAR(estimate / real, 1.0, 0.10) << estimate << " vs " << real;
}
