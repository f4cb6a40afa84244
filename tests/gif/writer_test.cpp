/*
 * Tests the standard GIF writer CNVGif from the outside: progress messages, file layout, stopping
 * mid-save, clearing the delegate, refused requests, write errors and frames without pixels. The
 * GifWriter fixture gives each test a fresh temporary directory and a writer and RecordingDelegate
 * wired to each other. It counts frames by reading the file back with CGif89a. sequentialReference
 * builds the expected file on one thread with CQuantizer and CyImageGIF, recording its size after
 * the header and after each frame. firstFrames cuts that file after any number of frames, so the
 * writer's output, complete, stopped or broken, can be compared byte for byte.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/ImageFile.h"
#include "engine/frame/CGifPublicClass.h"
#include "engine/gif/CGif89a.h"
#include "engine/gif/CNVGif.h"
#include "engine/gif/CQuantizer.h"
#include "engine/gif/CxFile.h"
#include "engine/gif/CyImageGIF.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Records progress and can act on the n-th message (stop the writer, clear itself).
class RecordingDelegate : public CGifDelegate {
public:
    std::vector<int> messages;
    CNVGif* writer = nullptr;
    std::size_t stopAtMessage = 0;   // 1-based; 0 = never
    std::size_t clearAtMessage = 0;  // 1-based; 0 = never
    void finishPercent(int percent) override {
        messages.push_back(percent);
        // Stopping from inside the callback checks that the writer notices a stop requested during
        // its own report.
        if (messages.size() == stopAtMessage) writer->Stop();
        // From here the writer holds no delegate, so later messages must not reach this object.
        if (messages.size() == clearAtMessage) writer->setDelegate(nullptr);
    }
};

// Each frame gets its own pattern seed, 1 to count, so consecutive frames differ.
std::vector<nv::Image> frames(int count, int w = 48, int h = 40) {
    std::vector<nv::Image> out;
    for (int i = 0; i < count; ++i) out.emplace_back(nv::test::patternBuffer(w, h, i + 1));
    return out;
}

class GifWriter : public ::testing::Test {
protected:
    nv::test::TempDir dir;
    fs::path gif = dir / "out.gif";
    CNVGif writer;
    RecordingDelegate delegate;
    // Wires both directions: the delegate can reach the writer to stop it, and the writer reports
    // to the delegate.
    void SetUp() override {
        delegate.writer = &writer;
        writer.setDelegate(&delegate);
    }
    unsigned frameCount() {
        CGif89a d;
        // 0 when the file cannot be opened as a GIF.
        return d.open(gif.c_str(), false) ? d.getGlobalInfo()->frames : 0;
    }
};

TEST_F(GifWriter, ProgressIsTwoTruncatedSingleSumsPerFrameThenAClosing100) {
    struct Case {
        int count;
        std::vector<int> expected;
    };
    // Each message is a running, truncated sum of 100/(2n) per step. For three frames the sixth
    // lands at 99, so a closing 100 follows. For one and four frames the last step already reads
    // 100 and nothing follows it.
    const Case cases[] = {
        {1, {50, 100}},
        {3, {16, 33, 50, 66, 83, 99, 100}},
        {4, {12, 25, 37, 50, 62, 75, 87, 100}},
    };
    for (const auto& c : cases) {
        delegate.messages.clear();
        EXPECT_TRUE(writer.GifSaveUIImage(frames(c.count), gif.string(), 10, {32, 32}));
        EXPECT_EQ(delegate.messages, c.expected) << c.count << " frames";
        EXPECT_EQ(frameCount(), static_cast<unsigned>(c.count));
    }
}

TEST_F(GifWriter, FileHoldsEveryFrameCutToTheSizeWithTheDelay) {
    // Frames of different sizes and shapes are all scaled to cover and centred.
    std::vector<nv::Image> list = {nv::Image(nv::test::patternBuffer(300, 100, 1)),
                                   nv::Image(nv::test::patternBuffer(90, 260, 2))};
    ASSERT_TRUE(writer.GifSaveUIImage(list, gif.string(), 40, {220, 220}));
    const Bytes b = nv::test::readAll(gif);
    std::size_t data = 0;
    // The first frame's control extension starts at byte 800. Before it come the 13-byte header
    // and screen descriptor, the 768-byte global table, and 19 bytes of loop extension.
    for (std::size_t pos = 800, k = 0; k < 2; ++k) {
        // Graphic control extension: packed byte 0x08 means disposal method 2 with the
        // transparency flag clear, delay 40 is stored little-endian as 0x28 0x00, and the index
        // byte is 0xFF.
        EXPECT_EQ(Bytes(b.begin() + pos, b.begin() + pos + 8), (Bytes{0x21, 0xF9, 0x04, 0x08, 0x28, 0x00, 0xFF, 0x00}));
        // 787 fixed bytes from the extension's start: the 8-byte extension, a 10-byte image
        // descriptor, a 768-byte local table and the one-byte LZW code size. q therefore lands on
        // the first sub-block length.
        std::size_t q = pos + 787;
        // Each sub-block is a length byte plus that many data bytes; a zero length ends the
        // frame's data.
        while (b[q] != 0) {
            data += 1 + b[q];
            q += 1 + b[q];
        }
        pos = q + 1;
    }
    // Made up of the 800 leading bytes, the one-byte trailer, 787 fixed bytes plus a zero
    // terminator per frame, and all sub-blocks.
    EXPECT_EQ(b.size(), 801u + 2 * 788u + data);
    // The global table is written as zeros; each frame's palette lives in its local table.
    EXPECT_EQ(Bytes(b.begin() + 13, b.begin() + 781), Bytes(768, 0));  // the unused global table
    EXPECT_EQ(writer.GetGifSizeWithFilePath(gif.string()).width, 220.0f);
}

TEST_F(GifWriter, StopEndsTheFileAfterTheLastCompletePieceAndStillReports100) {
    // With 5 frames the messages are 10, 20 (frame 1), 30, 40 (frame 2), ...
    struct Case {
        std::size_t stopAt;
        unsigned framesLeft;
        std::vector<int> messages;
    };
    const Case cases[] = {
        {2, 1, {10, 20, 100}},      // stop seen at the start of frame 2
        {3, 1, {10, 20, 30, 100}},  // stop seen after frame 2 is mapped, before its extension
        {4, 2, {10, 20, 30, 40, 100}},
    };
    for (const auto& c : cases) {
        delegate.messages.clear();
        delegate.stopAtMessage = c.stopAt;
        EXPECT_TRUE(writer.GifSaveUIImage(frames(5), gif.string(), 7, {40, 40}));
        EXPECT_EQ(delegate.messages, c.messages) << "stop at " << c.stopAt;
        EXPECT_EQ(frameCount(), c.framesLeft) << "stop at " << c.stopAt;
        const Bytes b = nv::test::readAll(gif);
        ASSERT_FALSE(b.empty());
        // The file must end with the GIF trailer even when stopped.
        EXPECT_EQ(b.back(), ';');
        // The last frame record ends right before the trailer.
        EXPECT_EQ(b[b.size() - 2], 0x00);
    }
    // A stop made before a save has no effect on it.
    delegate.stopAtMessage = 0;
    delegate.messages.clear();
    // Stop is called with no save running; the next save must still write all five frames.
    writer.Stop();
    EXPECT_TRUE(writer.GifSaveUIImage(frames(5), gif.string(), 7, {40, 40}));
    EXPECT_EQ(frameCount(), 5u);
    EXPECT_EQ(delegate.messages.back(), 100);
}

TEST_F(GifWriter, StopFromAnotherThreadLeavesAValidFile) {
    // With no delegate, the saver thread only races against Stop.
    writer.setDelegate(nullptr);
    std::atomic<bool> started{false};
    std::thread saver([&] {
        started = true;
        // Thirty 200 by 200 frames keep the save running long enough for the stop to land inside
        // it.
        writer.GifSaveUIImage(frames(30, 200, 200), gif.string(), 5, {200, 200});
    });
    while (!started) std::this_thread::yield();
    // Gives the save time to start; the stop may still land anywhere, even before the first frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    writer.Stop();
    saver.join();
    const Bytes b = nv::test::readAll(gif);
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b.back(), ';');
    CGif89a d;
    if (d.open(gif.c_str(), false)) {  // zero frames is possible when the stop came very early
        for (unsigned k = 0; k < d.getGlobalInfo()->frames; ++k) EXPECT_NE(d.getNextFrame(), nullptr);
    }
}

TEST_F(GifWriter, ClearedDelegateHearsNothingMore) {
    delegate.clearAtMessage = 2;
    EXPECT_TRUE(writer.GifSaveUIImage(frames(3), gif.string(), 10, {32, 32}));
    // Only messages 1 and 2 arrive, yet all three frames are written.
    EXPECT_EQ(delegate.messages, (std::vector<int>{16, 33}));
    EXPECT_EQ(frameCount(), 3u);
}

TEST_F(GifWriter, NothingIsWrittenOrReportedForUnusableRequests) {
    struct Case {
        const char* name;
        std::vector<nv::Image> images;
        fs::path path;
        nv::SizeF size;
        nv::ErrorCode code;
        const char* says;
    };
    // Each request goes through both entry points, GifSaveUIImage for its bool and SaveImages for
    // its code and message.
    const Case cases[] = {
        {"empty list", {}, gif, {32, 32}, nv::ErrorCode::InvalidArgument, "no frames"},
        {"zero size", frames(2), gif, {0, 32}, nv::ErrorCode::InvalidArgument, "size"},
        {"output not creatable", frames(2), dir / "missing" / "x.gif", {32, 32}, nv::ErrorCode::Io,
         "cannot create: No such file or directory"},
    };
    for (const auto& c : cases) {
        delegate.messages.clear();
        EXPECT_FALSE(writer.GifSaveUIImage(c.images, c.path.string(), 10, c.size)) << c.name;
        const nv::Status why = writer.SaveImages(c.images, c.path.string(), 10, c.size);
        EXPECT_EQ(why.code(), c.code) << c.name;
        EXPECT_NE(why.error().find(c.says), std::string::npos) << c.name << ": " << why.error();
        EXPECT_TRUE(delegate.messages.empty()) << c.name;
        // Neither call may leave a file behind, not even a partial one.
        EXPECT_FALSE(fs::exists(c.path)) << c.name;
    }
}

TEST_F(GifWriter, AFailedWriteGivesTheSystemsReason) {
    // Every write to /dev/full fails with ENOSPC once it reaches the device.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Both quality settings must report the same system reason.
    for (nv::gif::GifQuality quality : {nv::gif::GifQuality::Standard, nv::gif::GifQuality::High}) {
        writer.setQuality(quality);
        const nv::Status why = writer.SaveImages(frames(3), "/dev/full", 10, {32, 32});
        EXPECT_EQ(why.code(), nv::ErrorCode::Io);
        EXPECT_EQ(why.error(), "cannot write: No space left on device");
        EXPECT_FALSE(writer.GifSaveUIImage(frames(3), "/dev/full", 10, {32, 32}));
    }
}

TEST_F(GifWriter, AFrameWithoutPixelsEndsTheFileCleanly) {
    std::vector<nv::Image> list = frames(3);
    list[1] = nv::Image();  // the null image: nothing to cut, no pixels
    // Frame index 1 fails after frame 0 is written. The file holds one frame and the trailer, and
    // the messages are frame 0's two, then 100.
    EXPECT_FALSE(writer.GifSaveUIImage(list, gif.string(), 10, {32, 32}));
    EXPECT_EQ(frameCount(), 1u);
    EXPECT_EQ(nv::test::readAll(gif).back(), ';');
    EXPECT_EQ(delegate.messages, (std::vector<int>{16, 33, 100}));
    const nv::Status why = writer.SaveImages(list, gif.string(), 10, {32, 32});
    EXPECT_EQ(why.code(), nv::ErrorCode::BadInput);
    EXPECT_EQ(why.error(), "frame 2 has no pixels of the output size");
}

// The file the writer must produce, built the plain way: every frame cut, quantized, mapped and
// written one after the other on one thread. ends[k] is the file size after k frames.
struct Reference {
    Bytes bytes;
    std::vector<std::size_t> ends;
};
// The header gets an all-zero palette, matching the zeroed global table the writer emits.
Reference sequentialReference(const std::vector<nv::Image>& images, int delay, int w, int h) {
    Reference ref;
    CxMemFile sink;
    unsigned char palette[768] = {};
    std::vector<unsigned char> indices(static_cast<std::size_t>(w) * h);
    CyImageGIF encoder;
    encoder.SetDelay(delay);
    encoder.SetWidth(w);
    encoder.SetHeight(h);
    encoder.EncodeHeader(&sink, palette);
    encoder.EncodeLoopExtension(&sink);
    ref.ends.push_back(sink.Bytes().size());
    // One quantizer for all frames; its tree persists across calls, so each palette reflects every
    // pixel seen so far.
    CQuantizer quantizer(256, 8);
    const nv::SizeF size{static_cast<float>(w), static_cast<float>(h)};
    for (const nv::Image& image : images) {
        // Each image is scaled to cover and centred at the output size, then turned into ARGB.
        nv::PixelBuffer pixels = CGifPublicClass::GetARGBFromUIImage(CGifPublicClass::UIImageCutCenter(image, size));
        quantizer.ProcessImage2(pixels.data(), w, h);
        quantizer.SetColorTable(palette);
        // Maps the pixels to indices into the palette just taken from the quantizer.
        encoder.DecreaseBpp2(8, true, 256, indices.data(), pixels.data(), palette);
        encoder.EncodeExtension(&sink);
        // Writes the frame with the current palette as its local table.
        encoder.EncodeBody(&sink, indices.data(), palette, true);
        ref.ends.push_back(sink.Bytes().size());
    }
    ref.bytes = sink.Bytes();
    return ref;
}

Bytes firstFrames(const Reference& ref, std::size_t frameCount) {
    // frameCount must not exceed the number of frames the reference was built from.
    Bytes b(ref.bytes.begin(), ref.bytes.begin() + static_cast<long>(ref.ends[frameCount]));
    b.push_back(';');
    return b;
}

// Noise frames: many colours, so the palette keeps changing from frame to frame.
std::vector<nv::Image> noiseFrames(int count, int w, int h) {
    std::vector<nv::Image> out;
    // A fixed seed and linear congruential steps make the writer and the reference see identical
    // frames on every run.
    std::uint32_t state = 12345;
    for (int i = 0; i < count; ++i) {
        nv::PixelBuffer p(w, h);
        for (std::size_t k = 0; k < p.size(); k += 4) {
            p.data()[k] = 255;
            for (int c = 1; c < 4; ++c) {
                state = state * 1664525u + 1013904223u;
                // Uses the top byte of the state. Even-indexed frames keep only the high nibble,
                // at most 16 levels per channel, while odd ones use all 256, so palettes swing
                // between frames.
                p.data()[k + c] = static_cast<unsigned char>((state >> 24) & (i % 2 ? 0xFF : 0xF0));
            }
        }
        out.emplace_back(std::move(p));
    }
    return out;
}

TEST_F(GifWriter, FileIsByteForByteTheFramesWrittenOneAfterTheOther) {
    std::vector<nv::Image> photos;
    for (const char* name : {"street_01.jpg", "street_05.jpg", "street_09.jpg", "street_13.jpg", "street_05.jpg"}) {
        auto image = nv::loadImageFile(nv::test::fixture(std::string("gif/") + name));
        ASSERT_TRUE(image.ok()) << name;
        photos.push_back(std::move(*image));
    }
    std::vector<nv::Image> mixed = noiseFrames(3, 70, 50);
    // A photo goes second among the noise frames and a tall pattern goes last, mixing shapes.
    mixed.insert(mixed.begin() + 1, photos[0]);
    mixed.push_back(nv::Image(nv::test::patternBuffer(90, 260, 4)));
    struct Case {
        const char* name;
        std::vector<nv::Image> images;
        int w, h, delay;
    };
    const Case cases[] = {
        {"one photo", {photos[0]}, 220, 220, 15},
        {"two photos", {photos[0], photos[1]}, 220, 220, 15},
        {"five photos", photos, 220, 220, 3},
        {"noise, odd size", noiseFrames(6, 61, 37), 61, 37, 9},
        {"mixed shapes", mixed, 150, 110, 20},
        {"one pixel", frames(3), 1, 1, 1},
    };
    for (const auto& c : cases) {
        delegate.messages.clear();
        ASSERT_TRUE(writer.GifSaveUIImage(c.images, gif.string(), c.delay,
                                          {static_cast<float>(c.w), static_cast<float>(c.h)}))
            << c.name;
        const Reference ref = sequentialReference(c.images, c.delay, c.w, c.h);
        // The writer's whole file must equal the reference cut after its last frame.
        EXPECT_TRUE(nv::test::readAll(gif) == firstFrames(ref, c.images.size())) << c.name;
        EXPECT_GE(delegate.messages.size(), 2 * c.images.size()) << c.name;
        EXPECT_EQ(delegate.messages.back(), 100) << c.name;
    }
}

TEST_F(GifWriter, StopAtAnyMessageKeepsExactlyTheFramesWrittenBeforeIt) {
    // 6 frames: message 2k-1 comes after frame k's palette, message 2k after frame k is written.
    const std::vector<nv::Image> list = noiseFrames(6, 45, 33);
    const Reference ref = sequentialReference(list, 12, 45, 33);
    for (std::size_t stopAt = 1; stopAt <= 12; ++stopAt) {
        delegate.messages.clear();
        delegate.stopAtMessage = stopAt;
        EXPECT_TRUE(writer.GifSaveUIImage(list, gif.string(), 12, {45, 33}));
        // Stopping before the last message yields exactly stopAt messages plus the closing 100; at
        // 12 the count is not pinned.
        if (stopAt < 12) {
            EXPECT_EQ(delegate.messages.size(), stopAt + 1) << "stop at " << stopAt;
        }
        EXPECT_EQ(delegate.messages.back(), 100) << "stop at " << stopAt;
        // Keeps stopAt / 2 frames: a stop at message 5, after frame 3's palette, keeps frames 1
        // and 2, and a stop at 6 keeps three.
        EXPECT_TRUE(nv::test::readAll(gif) == firstFrames(ref, stopAt / 2)) << "stop at " << stopAt;
    }
}

TEST_F(GifWriter, AFrameWithoutPixelsAnywhereKeepsExactlyTheFramesBeforeIt) {
    const std::vector<nv::Image> good = noiseFrames(5, 30, 20);
    const Reference ref = sequentialReference(good, 4, 30, 20);
    for (std::size_t broken = 0; broken < good.size(); ++broken) {
        std::vector<nv::Image> list = good;
        // Breaks each position in turn, 0 to 4.
        list[broken] = nv::Image();
        delegate.messages.clear();
        EXPECT_FALSE(writer.GifSaveUIImage(list, gif.string(), 4, {30, 20})) << "frame " << broken;
        // Only the frames before the broken one remain; with broken 0, just the header, loop
        // extension and trailer are left.
        EXPECT_TRUE(nv::test::readAll(gif) == firstFrames(ref, broken)) << "frame " << broken;
        // Two messages for each good frame, then the closing 100.
        EXPECT_EQ(delegate.messages.size(), 2 * broken + 1) << "frame " << broken;
    }
}

TEST_F(GifWriter, SizeOfAGifFileOr220WhenUnreadable) {
    ASSERT_TRUE(writer.GifSaveUIImage(frames(1), gif.string(), 10, {180, 240}));
    const nv::SizeF size = writer.GetGifSizeWithFilePath(gif.string());
    EXPECT_EQ(size.width, 180.0f);
    EXPECT_EQ(size.height, 240.0f);

    const fs::path notGif = dir / "notes.gif";
    // A text file with a .gif name, which cannot be read as a GIF.
    FILE* f = std::fopen(notGif.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("hello", f);
    std::fclose(f);
    for (const fs::path& p : {dir / "missing.gif", notGif}) {
        const nv::SizeF s = writer.GetGifSizeWithFilePath(p.string());
        // Both a missing file and an unreadable one fall back to 220 by 220.
        EXPECT_EQ(s.width, 220.0f) << p;
        EXPECT_EQ(s.height, 220.0f) << p;
    }
}

}  // namespace
