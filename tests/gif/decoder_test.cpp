/*
 * These tests check the GIF decoder CGif89a against files the CyImageGIF encoder writes in memory,
 * and against a few hand-made byte arrays. writeGif keeps each frame's indices and palette, so
 * decoded frames can be compared byte for byte, both on the first pass and after getNextFrame()
 * wraps back to the first frame. Other tests alter or insert bytes at offset 800, where the
 * encoder's first frame record starts, or at fixed offsets inside that record. They check which
 * damage open() refuses and which damage it lets through to a failing getNextFrame(). A failed
 * open and close() must leave the decoder reporting no frames.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/gif/CGif89a.h"
#include "engine/gif/CyImageGIF.h"
#include "tests/gif/GifTestUtil.h"
#include "tests/support/TestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The encoded file together with what went into it: one index buffer and one 768-byte palette per
// frame, in frame order.
struct WrittenGif {
    Bytes file;
    std::vector<Bytes> indices;                           // per frame
    std::vector<std::array<unsigned char, 768>> palettes;  // per frame
};

// A file in the encoder's fixed shape: frames of distinct index patterns and palettes.
WrittenGif writeGif(int w, int h, int frames, int delay = 15) {
    WrittenGif g;
    CyImageGIF enc;
    enc.SetDelay(delay);
    enc.SetWidth(w);
    enc.SetHeight(h);
    CxMemFile f;
    // The global table is all zeros; each frame carries its own local palette, so decoded frames
    // must report lFlag.
    std::array<unsigned char, 768> global{};
    enc.EncodeHeader(&f, global.data());
    enc.EncodeLoopExtension(&f);
    for (int k = 0; k < frames; ++k) {
        Bytes idx(w * h);
        // Each frame gets its own pattern, (i * (k + 3) + row * 5) % 256, so a decoder that
        // returned the wrong frame would not match.
        for (int i = 0; i < w * h; ++i) idx[i] = static_cast<std::uint8_t>((i * (k + 3) + i / w * 5) % 256);
        std::array<unsigned char, 768> pal;
        // Palette bytes are i * (k + 1) truncated to a byte, which differs per frame: frame 0 has
        // 0, 1, 2, and frame 1 has 0, 2, 4.
        for (int i = 0; i < 768; ++i) pal[i] = static_cast<unsigned char>(i * (k + 1));
        enc.EncodeExtension(&f);
        enc.EncodeBody(&f, idx.data(), pal.data(), true);
        g.indices.push_back(idx);
        g.palettes.push_back(pal);
    }
    // The trailer byte ends the file after the last frame.
    f.PutC(';');
    g.file = f.Bytes();
    return g;
}

// A fresh decoder per buffer, so no state carries over between cases.
bool opens(const Bytes& b) {
    CGif89a d;
    return d.openMemory(b.data(), b.size());
}

TEST(GifDecoder, ReadsBackWhatTheEncoderWroteAndWrapsAround) {
    const auto g = writeGif(37, 21, 3, 40);
    nv::test::TempDir dir;
    const auto path = dir / "three.gif";
    // The bytes go to a real file so that the path-based open() is exercised, not only
    // openMemory().
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(g.file.data(), 1, g.file.size(), f);
    std::fclose(f);

    CGif89a d;
    ASSERT_TRUE(d.open(path.c_str(), false));
    const auto* info = d.getGlobalInfo();
    EXPECT_EQ(info->frames, 3u);
    EXPECT_EQ(info->scrWidth, 37);
    EXPECT_EQ(info->scrHeight, 21);
    EXPECT_TRUE(info->gFlag);
    EXPECT_EQ(info->gSize, 256u);
    // Six calls in all: calls four to six must return frames 0 to 2 again, with the same indices
    // and palettes.
    for (int round = 0; round < 2; ++round) {  // the second round is the wrap to the first frame
        for (int k = 0; k < 3; ++k) {
            CGif89a::FRAME* frame = d.getNextFrame();
            ASSERT_NE(frame, nullptr) << round << "/" << k;
            EXPECT_EQ(frame->imageWidth, 37);
            EXPECT_EQ(frame->imageHeight, 21);
            EXPECT_TRUE(frame->lFlag);
            EXPECT_EQ(frame->lSize, 256u);
            EXPECT_TRUE(frame->ctrlExt.active);
            EXPECT_EQ(frame->ctrlExt.disposalMethod, 2u);
            EXPECT_EQ(frame->ctrlExt.delayTime, 40);
            EXPECT_FALSE(frame->ctrlExt.trsFlag);
            EXPECT_EQ(0, std::memcmp(frame->dataBuf, g.indices[k].data(), g.indices[k].size()));
            EXPECT_EQ(0, std::memcmp(frame->pColorTable, g.palettes[k].data(), 768));
        }
    }
}

TEST(GifDecoder, VersionTrailerAndExtensionRules) {
    const Bytes good = writeGif(5, 4, 2).file;
    auto withVersion = [&](const char* v) {
        Bytes b = good;
        // Overwrites bytes 3 to 5, the "89a" after "GIF".
        for (int i = 0; i < 3; ++i) b.at(3 + i) = static_cast<std::uint8_t>(v[i]);
        return b;
    };
    // Drops only the final ';'; such a file must still open and yield both frames.
    Bytes noTrailer(good.begin(), good.end() - 1);
    Bytes badLabel = good;
    // Each insertion at 800 lands between the loop extension and the first frame record.
    badLabel.insert(badLabel.begin() + 800, {0x21, 0x02, 0x00});
    Bytes comment = good;
    // A comment extension with one 3-byte sub-block and its terminator, followed by an extra 0x00
    // that the decoder must skip as padding.
    comment.insert(comment.begin() + 800, {0x21, 0xFE, 0x03, 'a', 'b', 'c', 0x00, 0x00});
    Bytes strayByte = good;
    strayByte.insert(strayByte.begin() + 800, 0x05);

    struct Case {
        const char* name;
        Bytes bytes;
        bool opens;
    };
    const Case cases[] = {
        {"GIF89a", good, true},
        {"GIF87a", withVersion("87a"), true},
        {"GIF90a", withVersion("90a"), false},
        {"not GIF", Bytes{'P', 'N', 'G', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}, false},
        {"no trailer", noTrailer, true},
        {"label 0x02", badLabel, false},
        {"comment and padding", comment, true},
        {"stray byte", strayByte, false},
        {"header only", Bytes(good.begin(), good.begin() + 800), false},
        {"empty", Bytes{}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(opens(c.bytes), c.opens) << c.name;

    CGif89a d;
    ASSERT_TRUE(d.openMemory(noTrailer.data(), noTrailer.size()));
    EXPECT_EQ(d.getGlobalInfo()->frames, 2u);
    for (int i = 0; i < 5; ++i) EXPECT_NE(d.getNextFrame(), nullptr) << i;  // wraps at the end too
}

// The frame has no local table, so the decoder must hand out the global table's two entries as the
// frame's palette.
TEST(GifDecoder, FrameWithoutLocalTableUsesTheGlobalOne) {
    // Hand-made GIF87a: 2x1, global table of 2 entries, codes 4 (clear), 1, 0, 5 (end) in 3 bits.
    const Bytes gif = {'G', 'I', 'F', '8', '7', 'a', 2, 0, 1, 0, 0x80, 0, 0, 10, 20, 30, 40, 50, 60,
                       0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0x00, 0x02, 0x02, 0x4C, 0x01, 0x00, 0x3B};
    CGif89a d;
    ASSERT_TRUE(d.openMemory(gif.data(), gif.size()));
    CGif89a::FRAME* frame = d.getNextFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->lFlag);
    EXPECT_FALSE(frame->ctrlExt.active);
    ASSERT_EQ(frame->lSize, 2u);
    EXPECT_EQ(Bytes(frame->pColorTable, frame->pColorTable + 6), (Bytes{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(Bytes(frame->dataBuf, frame->dataBuf + 2), (Bytes{1, 0}));
}

TEST(GifDecoder, DamagedImageDataIsRefusedOrCutShortSafely) {
    const Bytes good = writeGif(40, 30, 1).file;
    // The minimum code size byte sits at 786 bytes into the frame record, and the first
    // sub-block's length byte follows it.
    const std::size_t codeSize = 800 + 786, firstBlock = codeSize + 1;
    auto changed = [&](std::size_t at, std::uint8_t v) {
        Bytes b = good;
        b[at] = v;
        return b;
    };
    // Only the first 3 data bytes, then the terminator: the data runs out early.
    Bytes shortData(good.begin(), good.begin() + firstBlock + 4);
    // The length byte becomes 3 so the block holds exactly the 3 bytes kept; the frame still
    // decodes, with its pixels cut short.
    shortData[firstBlock] = 3;
    shortData.insert(shortData.end(), {0x00, 0x3B});
    Bytes huge = good;  // 4096 x 4097 declared: above the decoder's frame limit
    // Width at record offsets 13 and 14 becomes 0x1000 (4096) and height at 15 and 16 becomes
    // 0x1001 (4097), little-endian.
    huge[800 + 13] = 0x00, huge[800 + 14] = 0x10, huge[800 + 15] = 0x01, huge[800 + 16] = 0x10;
    Bytes tooMuch = good;  // declared 1 x 1 while the data holds 1200 pixels
    tooMuch[800 + 13] = 1, tooMuch[800 + 14] = 0, tooMuch[800 + 15] = 1, tooMuch[800 + 16] = 0;
    // 9-bit codes 256 (clear), 5, 300: 300 is beyond the next free code 258.
    Bytes undefinedCode(good.begin(), good.begin() + firstBlock);
    undefinedCode.insert(undefinedCode.end(), {4, 0x00, 0x0B, 0xB0, 0x04, 0x00, 0x3B});
    // 9-bit codes 256 (clear), 257 (end): the first code after a clear must be below the end code.
    Bytes endFirst(good.begin(), good.begin() + firstBlock);
    endFirst.insert(endFirst.end(), {3, 0x00, 0x03, 0x02, 0x00, 0x3B});

    struct Case {
        const char* name;
        Bytes bytes;
        bool frameDecodes;
    };
    const Case cases[] = {
        {"intact", good, true},
        {"data runs out", shortData, true},
        {"minimum code size 9", changed(codeSize, 9), false},
        {"frame above the size limit", huge, false},
        {"more pixels than the frame holds", tooMuch, false},
        {"code not yet defined", undefinedCode, false},
        {"end code first", endFirst, false},
    };
    for (const auto& c : cases) {
        CGif89a d;
        // Every case damages only the image data or the frame's size, which open() does not
        // reject; only getNextFrame() must tell them apart.
        ASSERT_TRUE(d.openMemory(c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_EQ(d.getNextFrame() != nullptr, c.frameDecodes) << c.name;
    }
}

TEST(GifDecoder, MissingFileAndRepeatedOpenAndClose) {
    CGif89a d;
    // A failed open leaves an empty decoder: zero frames and no frame to hand out.
    EXPECT_FALSE(d.open("/nonexistent/folder/x.gif", false));
    EXPECT_EQ(d.getGlobalInfo()->frames, 0u);
    EXPECT_EQ(d.getNextFrame(), nullptr);
    const Bytes a = writeGif(3, 3, 2).file, b = writeGif(6, 2, 1).file;
    ASSERT_TRUE(d.openMemory(a.data(), a.size()));
    ASSERT_NE(d.getNextFrame(), nullptr);
    ASSERT_TRUE(d.openMemory(b.data(), b.size()));  // a second open replaces the first
    EXPECT_EQ(d.getGlobalInfo()->frames, 1u);
    EXPECT_EQ(d.getNextFrame()->imageWidth, 6);
    // A repeated close() must be harmless, and afterwards no frame is returned.
    d.close();
    d.close();
    EXPECT_EQ(d.getNextFrame(), nullptr);
}

}  // namespace
