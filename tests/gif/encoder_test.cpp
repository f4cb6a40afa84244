#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "engine/gif/CGif89a.h"
#include "engine/gif/CQuantizer.h"
#include "engine/gif/CyImageGIF.h"
#include "engine/gif/NearestColor.h"
#include "tests/gif/GifTestUtil.h"
#include "tests/support/TestSupport.h"

namespace {

using nv::gif::test::joinSubBlocks;
using nv::gif::test::readCodes;
using Bytes = std::vector<std::uint8_t>;

// Offsets of the fixed layout.
constexpr std::size_t kFirstFrame = 800;
constexpr std::size_t kFrameData = 787;  // from the start of a frame record

// One frame of the given indices, compressed; returns the data sub-blocks and terminator.
Bytes compressedBlock(int w, int h, Bytes indices) {
    CyImageGIF enc;
    enc.SetWidth(w);
    enc.SetHeight(h);
    std::array<unsigned char, 768> palette{};
    CxMemFile f;
    enc.EncodeBody(&f, indices.data(), palette.data(), true);
    return Bytes(f.Bytes().begin() + 787 - 8, f.Bytes().end());  // EncodeBody starts at frame offset 8
}

TEST(GifEncoder, SmallFramesCompressToTheKnownCodes) {
    struct Case {
        int w, h;
        Bytes indices;
        Bytes expected;
    };
    const Case cases[] = {
        {1, 1, {0}, {0x04, 0x00, 0x01, 0x04, 0x04, 0x00}},                    // 256, 0, 257
        {2, 2, {1, 1, 1, 1}, {0x06, 0x00, 0x03, 0x08, 0x0C, 0x10, 0x10, 0x00}},  // 256, 1, 258, 1, 257
    };
    for (const auto& c : cases) EXPECT_EQ(compressedBlock(c.w, c.h, c.indices), c.expected) << c.w << "x" << c.h;
}

TEST(GifEncoder, FileLayoutHeaderLoopAndFrameRecords) {
    CyImageGIF enc;
    enc.SetDelay(70000);  // written as its low 16 bits: 4464
    enc.SetWidth(300);
    enc.SetHeight(2);
    std::array<unsigned char, 768> global{}, local{};
    for (int i = 0; i < 768; ++i) local[i] = static_cast<unsigned char>(i * 7);
    Bytes indices(600, 3);
    CxMemFile f;
    enc.EncodeHeader(&f, global.data());
    enc.EncodeLoopExtension(&f);
    for (int frame = 0; frame < 2; ++frame) {
        enc.EncodeExtension(&f);
        enc.EncodeBody(&f, indices.data(), local.data(), true);
    }
    f.PutC(';');
    const Bytes& b = f.Bytes();

    const Bytes head = {'G', 'I', 'F', '8', '9', 'a', 0x2C, 0x01, 0x02, 0x00, 0xE7, 0x00, 0x00};
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 13), head);
    const Bytes loop = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(Bytes(b.begin() + 781, b.begin() + 800), loop);

    const Bytes frameHead = {0x21, 0xF9, 0x04, 0x08, 0x70, 0x11, 0xFF, 0x00, 0x2C, 0, 0, 0, 0, 0x2C, 0x01, 0x02, 0x00, 0x87};
    std::size_t pos = kFirstFrame;
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(Bytes(b.begin() + pos, b.begin() + pos + 18), frameHead) << "frame " << frame;
        EXPECT_EQ(0, std::memcmp(&b[pos + 18], local.data(), 768));
        EXPECT_EQ(b[pos + 786], 0x08);
        // Walk the sub-blocks: lengths 1..254, then the terminator.
        std::size_t q = pos + kFrameData;
        std::size_t dataBytes = 0;
        while (b[q] != 0) {
            EXPECT_LE(b[q], 254);
            dataBytes += 1 + b[q];
            q += 1 + b[q];
        }
        EXPECT_GT(dataBytes, 0u);
        pos = q + 1;
    }
    EXPECT_EQ(b[pos], ';');
    EXPECT_EQ(pos + 1, b.size());
}

TEST(GifEncoder, FileSizeIsFixedOverheadPlusCompressedData) {
    for (int n : {1, 3}) {
        CyImageGIF enc;
        enc.SetDelay(40);
        enc.SetWidth(64);
        enc.SetHeight(48);
        std::array<unsigned char, 768> palette{};
        auto pixels = nv::test::patternBuffer(64, 48, 11);
        Bytes indices(64 * 48);
        CxMemFile f;
        enc.EncodeHeader(&f, palette.data());
        enc.EncodeLoopExtension(&f);
        std::size_t data = 0;
        CQuantizer q(256, 8);
        for (int i = 0; i < n; ++i) {
            q.ProcessImage2(pixels.data(), 64, 48);
            q.SetColorTable(palette.data());
            enc.DecreaseBpp2(8, true, 256, indices.data(), pixels.data(), palette.data());
            enc.EncodeExtension(&f);
            const std::size_t start = f.Bytes().size();
            enc.EncodeBody(&f, indices.data(), palette.data(), true);
            for (std::size_t p = start + kFrameData - 8; f.Bytes()[p] != 0; p += 1 + f.Bytes()[p]) data += 1 + f.Bytes()[p];
        }
        f.PutC(';');
        EXPECT_EQ(f.Bytes().size(), 801u + n * 788u + data) << n << " frames";
    }
}

TEST(GifEncoder, FullStringTableSendsAClearAndRestartsAtNineBits) {
    // Random indices make a new string at nearly every pixel: several table fills.
    const int w = 200, h = 100;
    Bytes indices(w * h);
    std::mt19937 rng(7);
    for (auto& v : indices) v = static_cast<std::uint8_t>(rng());
    Bytes block = compressedBlock(w, h, indices);
    const auto codes = readCodes(joinSubBlocks(block, 0));

    // Clear, then 3839 codes (each of the first 3838 adds a string, 258..4095), then the clear.
    ASSERT_GT(codes.size(), 3841u);
    EXPECT_EQ(codes[0], 256);
    for (std::size_t i = 1; i <= 3839; ++i) ASSERT_NE(codes[i], 256) << i;
    EXPECT_EQ(codes[3840], 256);
    EXPECT_EQ(codes.back(), 257);

    // The whole stream, clears and width changes included, decodes to the indices.
    CxMemFile file;
    CyImageGIF enc;
    enc.SetWidth(w);
    enc.SetHeight(h);
    enc.SetDelay(1);
    std::array<unsigned char, 768> palette{};
    enc.EncodeHeader(&file, palette.data());
    enc.EncodeLoopExtension(&file);
    enc.EncodeExtension(&file);
    enc.EncodeBody(&file, indices.data(), palette.data(), true);
    file.PutC(';');
    CGif89a dec;
    ASSERT_TRUE(dec.openMemory(file.Bytes().data(), file.Bytes().size()));
    const CGif89a::FRAME* frame = dec.getNextFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(0, std::memcmp(frame->dataBuf, indices.data(), indices.size()));
}

// The classic compressor written plainly: a 5003-slot hash keyed (c << 12) + prefix, first
// slot (c << 4) ^ prefix, then steps of 5003 - slot (1 from slot 0); a probe ends at the
// string, at an empty slot, or at the slot of the string (0, 0) (key 0), which a new string
// then takes over. Returns the codes and how often a probe ended at (0, 0) for another string.
struct ClassicCodes {
    std::vector<int> codes;
    int probesEndedAtZero = 0;
};
ClassicCodes classicLzw(const Bytes& pixels) {
    constexpr int kSlots = 5003;
    std::vector<int> keys(kSlots, -1), codes(kSlots, 0);
    ClassicCodes out;
    out.codes.push_back(256);
    int nextCode = 258;
    int prefix = pixels[0];
    for (std::size_t k = 1; k < pixels.size(); ++k) {
        const int c = pixels[k];
        const int key = (c << 12) + prefix;
        int i = (c << 4) ^ prefix;
        if (keys[i] >= 0 && keys[i] != key) {
            const int step = i == 0 ? 1 : kSlots - i;
            do {
                if ((i -= step) < 0) i += kSlots;
            } while (keys[i] != key && keys[i] > 0);
            out.probesEndedAtZero += keys[i] == 0 && key != 0;
        }
        if (keys[i] == key) {
            prefix = codes[i];
            continue;
        }
        out.codes.push_back(prefix);
        prefix = c;
        if (nextCode < 4096) {
            keys[i] = key;
            codes[i] = nextCode++;
        } else {
            out.codes.push_back(256);
            std::fill(keys.begin(), keys.end(), -1);
            nextCode = 258;
        }
    }
    out.codes.push_back(prefix);
    out.codes.push_back(257);
    return out;
}

TEST(GifEncoder, CodesAreTheClassicTablesEvenWhereItForgetsTheStringZeroZero) {
    // Streams where (1, 16), whose first slot is 0, often comes before (0, 0), which then goes
    // elsewhere and later probes end at it: the classic table forgets strings there.
    const int w = 400, h = 300;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> alphabet;  // drawn from uniformly
        unsigned seed;
    };
    const Case cases[] = {
        {"three values", {0, 1, 16}, 1},
        {"zero, one, sixteen and others", {0, 0, 1, 16, 16, 2, 32, 3, 48, 5, 7, 200}, 2},
        {"every value", {}, 3},
    };
    int endedAtZero = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes indices(w * h);
        std::mt19937 rng(c.seed);
        for (auto& v : indices)
            v = c.alphabet.empty() ? static_cast<std::uint8_t>(rng()) : c.alphabet[rng() % c.alphabet.size()];
        const ClassicCodes expected = classicLzw(indices);
        endedAtZero += expected.probesEndedAtZero;
        EXPECT_EQ(readCodes(joinSubBlocks(compressedBlock(w, h, indices), 0)), expected.codes);
    }
    EXPECT_GT(endedAtZero, 0) << "no stream took the classic table's odd path";
}

// Palette: entry 0 black, entry 1 white, the rest zero (black again).
std::array<unsigned char, 768> blackWhitePalette() {
    std::array<unsigned char, 768> p{};
    p[3] = p[4] = p[5] = 255;
    return p;
}

Bytes greyFrame(std::initializer_list<int> greys) {
    Bytes px;
    std::uint8_t alpha = 10;
    for (int g : greys) px.insert(px.end(), {alpha++, std::uint8_t(g), std::uint8_t(g), std::uint8_t(g)});
    return px;
}

TEST(GifEncoder, MappingDiffusesSevenTwoFourOneSixteenthsWithFloorShiftsAndClamping) {
    // 2 x 2 grey frames mapped onto black/white. The start values are chosen so that the pixels
    // receiving the error become exact palette colours and spread nothing further, so each
    // neighbour's final value shows one share. Errors: e = 100 gives 43 (7), 12 (2), 25 (4),
    // 6 (1); e = -55 gives -25, -14, -4 (quotients rounded towards minus infinity).
    struct Case {
        Bytes before, after, indices;
    };
    const Case cases[] = {
        // (0,0)=100 -> black, e=100: right 250+43 clamps to 255, down 230+25, down-right 120+6.
        {greyFrame({100, 250, 230, 120}), greyFrame({100, 255, 255, 126}), {0, 1, 1, 0}},
        // (0,0)=200 -> white, e=-55: right 25-25, down 14-14, down-right 120-4.
        {greyFrame({200, 25, 14, 120}), greyFrame({200, 0, 0, 116}), {1, 0, 0, 0}},
        // (1,0)=100 -> black, e=100: down-left 243+12, down 120+25.
        {greyFrame({0, 100, 243, 120}), greyFrame({0, 100, 255, 145}), {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        CyImageGIF enc;
        enc.SetWidth(2);
        enc.SetHeight(2);
        auto pal = blackWhitePalette();
        Bytes px = c.before, idx(4);
        EXPECT_TRUE(enc.DecreaseBpp2(8, true, 256, idx.data(), px.data(), pal.data()));
        EXPECT_EQ(px, c.after);  // alpha bytes (10..13) untouched
        EXPECT_EQ(idx, c.indices);
    }
}

TEST(GifEncoder, MappingRefusesMissingBuffersAndAnUnsetSizeAndTouchesNothing) {
    auto pal = blackWhitePalette();
    struct Case { const char* what; int width, height; bool indices, pixels, palette; };
    for (const Case& c : {Case{"no index buffer", 2, 2, false, true, true}, Case{"no pixels", 2, 2, true, false, true},
                          Case{"no palette", 2, 2, true, true, false}, Case{"size not set", 0, 0, true, true, true},
                          Case{"no height", 2, 0, true, true, true}}) {
        SCOPED_TRACE(c.what);
        CyImageGIF enc;
        enc.SetWidth(c.width);
        enc.SetHeight(c.height);
        Bytes px = greyFrame({10, 20, 30, 40}), idx(4, 7);
        const Bytes before = px;
        const nv::Status mapped = enc.MapToPalette(c.indices ? idx.data() : nullptr, c.pixels ? px.data() : nullptr,
                                                   c.palette ? pal.data() : nullptr);
        EXPECT_EQ(mapped.code(), nv::ErrorCode::InvalidArgument);
        EXPECT_EQ(px, before);
        EXPECT_EQ(idx, Bytes(4, 7));
        EXPECT_FALSE(enc.DecreaseBpp2(8, true, 256, c.indices ? idx.data() : nullptr, c.pixels ? px.data() : nullptr,
                                      c.palette ? pal.data() : nullptr));
    }
}

TEST(GifEncoder, ExactColoursMapUnchangedAndTiesGoToTheLowerIndex) {
    std::array<unsigned char, 768> pal{};
    for (int i = 0; i < 256; ++i) {
        pal[3 * i] = static_cast<unsigned char>(255 - i);
        pal[3 * i + 1] = static_cast<unsigned char>(i * 3);
        pal[3 * i + 2] = static_cast<unsigned char>(i * 11);
    }
    const int w = 16, h = 16;
    Bytes px(w * h * 4), expectedIdx(w * h);
    for (int i = 0; i < w * h; ++i) {
        const int e = (i * 37) % 256;
        expectedIdx[i] = static_cast<std::uint8_t>(e);
        px[4 * i] = 255;
        std::memcpy(&px[4 * i + 1], &pal[3 * e], 3);
    }
    const Bytes original = px;
    CyImageGIF enc;
    enc.SetWidth(w);
    enc.SetHeight(h);
    Bytes idx(w * h);
    enc.DecreaseBpp2(8, true, 256, idx.data(), px.data(), pal.data());
    EXPECT_EQ(px, original);
    EXPECT_EQ(idx, expectedIdx);

    // (20,20,20) is 300 away from both (10,10,10) and (30,30,30); the lower index wins either way.
    for (auto [lowColour, highColour] : {std::pair{10, 30}, std::pair{30, 10}}) {
        std::array<unsigned char, 768> tie;
        tie.fill(255);
        std::memset(&tie[3 * 5], lowColour, 3);
        std::memset(&tie[3 * 9], highColour, 3);
        unsigned char pixel[4] = {255, 20, 20, 20};
        CyImageGIF e;
        EXPECT_EQ(e.GetNearestIndex2(pixel, tie.data()), 5);
        e.SetWidth(1);
        e.SetHeight(1);
        unsigned char index = 0;
        e.DecreaseBpp2(8, true, 256, &index, pixel, tie.data());
        EXPECT_EQ(index, 5);
    }
}

TEST(GifEncoder, FastNearestSearchAgreesWithTheFullScan) {
    std::mt19937 rng(2024);
    auto byte = [&] { return static_cast<unsigned char>(rng() & 0xFF); };
    // Values on both sides of the search's cube edges (cubes of 8, 16 and 64 values a side).
    const unsigned char edges[] = {0, 1, 6, 7, 8, 9, 15, 16, 17, 63, 64, 65, 127, 128, 191, 192, 247, 248, 254, 255};
    auto edge = [&] { return edges[rng() % sizeof edges]; };
    for (int trial = 0; trial < 30; ++trial) {
        std::array<unsigned char, 768> pal{};
        switch (trial % 5) {
            case 0: for (auto& v : pal) v = byte(); break;                            // spread out
            case 1: for (auto& v : pal) v = static_cast<unsigned char>(100 + (rng() % 24)); break;  // clustered
            case 2: for (int i = 0; i < 40 * 3; ++i) pal[i] = byte(); break;          // mostly zero-filled
            case 3:                                                                   // many duplicates and ties
                for (int i = 0; i < 256; ++i) std::memset(&pal[3 * i], (i % 7) * 40, 3);
                break;
            case 4: for (auto& v : pal) v = edge(); break;                            // on cube edges
        }
        // Both ways of scanning and building lists (eight-wide where the processor allows).
        nv::gif::NearestColorIndex fast, narrow;
        narrow.UseWideScan(false);
        fast.Reset(pal.data());
        narrow.Reset(pal.data());
        for (int k = 0; k < 20000; ++k) {
            const bool onEdges = trial % 5 == 4 && k % 2 == 0;
            const int r = onEdges ? edge() : byte(), g = onEdges ? edge() : byte(), b = onEdges ? edge() : byte();
            const int expected = nv::gif::nearestIndexScan(pal.data(), r, g, b);
            ASSERT_EQ(fast.Find(r, g, b), expected) << "trial " << trial << " colour " << r << "," << g << "," << b;
            ASSERT_EQ(narrow.Find(r, g, b), expected) << "trial " << trial << " colour " << r << "," << g << "," << b;
        }
    }
}

TEST(GifEncoder, NearestAnswersStayExactAcrossRepeatsAndPaletteChanges) {
    // One index object for several palettes, each asked the same pool of colours again and again:
    // lists built for one palette must never answer for the next.
    std::mt19937 rng(77);
    std::vector<std::array<int, 3>> pool(90000);
    for (auto& c : pool) c = {static_cast<int>(rng() & 0xFF), static_cast<int>(rng() & 0xFF), static_cast<int>(rng() & 0xFF)};
    nv::gif::NearestColorIndex fast;
    for (int trial = 0; trial < 4; ++trial) {
        std::array<unsigned char, 768> pal{};
        for (auto& v : pal) v = static_cast<unsigned char>(trial % 2 ? rng() & 0xFF : 96 + (rng() & 0x3F));
        fast.Reset(pal.data());
        const std::size_t used = trial < 2 ? 3000 : pool.size();
        for (int k = 0; k < 120000; ++k) {
            const auto& c = pool[rng() % used];
            ASSERT_EQ(fast.Find(c[0], c[1], c[2]), nv::gif::nearestIndexScan(pal.data(), c[0], c[1], c[2]))
                << "trial " << trial << " colour " << c[0] << "," << c[1] << "," << c[2];
        }
    }
}

// The frame mapping written out with the literal scan for every pixel.
void referenceMapping(int w, int h, Bytes& px, Bytes& idx, const unsigned char* pal) {
    auto clamp = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(y * w + x) * 4];
            const int n = nv::gif::nearestIndexScan(pal, p[1], p[2], p[3]);
            idx[y * w + x] = static_cast<std::uint8_t>(n);
            for (int c = 0; c < 3; ++c) {
                const int e = p[1 + c] - pal[3 * n + c];
                auto add = [&](int xx, int yy, int weight) {
                    if (xx < 0 || xx >= w || yy >= h) return;
                    std::uint8_t& q = px[(yy * w + xx) * 4 + 1 + c];
                    q = clamp(q + ((weight * e) >> 4));
                };
                add(x + 1, y, 7);
                add(x - 1, y + 1, 2);
                add(x, y + 1, 4);
                add(x + 1, y + 1, 1);
            }
        }
}

TEST(GifEncoder, FrameMappingMatchesTheLiteralScanOnPhotoLikeAndRandomFrames) {
    std::mt19937 rng(99);
    for (int trial = 0; trial < 6; ++trial) {
        // Heights with and without a short band at the bottom; one frame narrower than a band's
        // stagger.
        const int w = trial == 5 ? 7 : 57 + trial, h = trial % 2 == 0 ? 33 : 32;
        const nv::PixelBuffer pattern = nv::test::patternBuffer(w, h, trial);
        Bytes px = trial % 2 == 0 ? Bytes(pattern.bytes.begin(), pattern.bytes.end()) : Bytes(w * h * 4);
        if (trial % 2 == 1)
            for (auto& v : px) v = static_cast<std::uint8_t>(rng());
        CQuantizer q(256, 8);
        std::array<unsigned char, 768> pal{};
        if (trial < 4) {
            q.ProcessImage2(px.data(), w, h);
            q.SetColorTable(pal.data());
        } else {
            for (auto& v : pal) v = static_cast<unsigned char>(rng());
        }
        Bytes fastPx = px, refPx = px, fastIdx(w * h), refIdx(w * h);
        CyImageGIF enc;
        enc.SetWidth(w);
        enc.SetHeight(h);
        enc.DecreaseBpp2(8, true, 256, fastIdx.data(), fastPx.data(), pal.data());
        referenceMapping(w, h, refPx, refIdx, pal.data());
        EXPECT_EQ(fastIdx, refIdx) << "trial " << trial;
        EXPECT_EQ(fastPx, refPx) << "trial " << trial;

        // The mapping without the eight-wide lookups gives the same.
        Bytes narrowPx = px, narrowIdx(w * h);
        nv::gif::NearestColorIndex narrow;
        narrow.UseWideScan(false);
        narrow.Reset(pal.data());
        narrow.MapFrame(w, h, narrowPx.data(), narrowIdx.data());
        EXPECT_EQ(narrowIdx, refIdx) << "trial " << trial;
        EXPECT_EQ(narrowPx, refPx) << "trial " << trial;
    }
}

}  // namespace
