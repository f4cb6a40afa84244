/*
 * Exercises the octree colour quantizer. Pixels go in as ARGB through ProcessImage2, and the tree
 * carries over from call to call. GetColorCount reports the tree's leaves, and SetColorTable
 * writes one RGB triple per leaf. Palettes are captured in a 768-byte array prefilled with a
 * marker byte, so entries the quantizer never wrote stay visible. ReferenceOctree rebuilds the
 * same tree plainly, and the largest test demands identical counts and palettes after every frame
 * for several bounds and depths. Smaller tests pin down leaf order, merge weighting, half-up
 * rounding, the depth cap, the raised minimum bound, ignored alpha and a refused null buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/ImageFile.h"

#include "engine/gif/CQuantizer.h"
#include "tests/gif/GifTestUtil.h"
#include "tests/support/TestSupport.h"

namespace {

using nv::gif::test::argbFromRgb;
using Rgb = std::tuple<int, int, int>;

// Prefilling matters: after SetColorTable only the bytes the quantizer wrote differ from fill,
// which is how tests detect untouched entries; 768 bytes hold 256 triples.
std::array<unsigned char, 768> paletteOf(CQuantizer& q, unsigned char fill = 0xAB) {
    std::array<unsigned char, 768> p;
    p.fill(fill);
    q.SetColorTable(p.data());
    return p;
}

// Reads the first n RGB triples in palette order; n above 256 would run past the array.
std::vector<Rgb> entries(const std::array<unsigned char, 768>& p, unsigned n) {
    std::vector<Rgb> out;
    for (unsigned i = 0; i < n; ++i) out.emplace_back(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
    return out;
}

// Octant order: colours sorted by their interleaved bits, red, green, blue, from bit 7 down.
unsigned interleaved(const Rgb& c) {
    unsigned key = 0;
    // Each round appends one bit of each channel, red highest, giving a 24-bit key: black gives 0
    // and white 0xFFFFFF. This matches the child index r<<2|g<<1|b taken at each tree level, so
    // sorting by the key gives the order of a depth-first walk over children 0 to 7.
    for (int bit = 7; bit >= 0; --bit)
        key = (key << 3) | (((std::get<0>(c) >> bit) & 1) << 2) | (((std::get<1>(c) >> bit) & 1) << 1) |
              ((std::get<2>(c) >> bit) & 1);
    return key;
}

TEST(Quantizer, FewColoursGiveOneExactEntryEachInOctantOrderAndLeaveTheRestUntouched) {
    // Seven pixels but five colours: black and (12, 200, 7) each appear twice, and a repeated
    // colour adds to its leaf instead of making a new one.
    const std::vector<std::uint8_t> rgb = {255, 255, 255, 0, 0, 0, 12, 200, 7, 12, 200, 7, 128, 0, 255, 0, 0, 0, 1, 2, 3};
    auto argb = argbFromRgb(rgb);
    CQuantizer q(256, 8);
    ASSERT_EQ(q.ProcessImage2(argb.data(), 7, 1), 1);
    EXPECT_EQ(q.GetColorCount(), 5u);
    auto p = paletteOf(q);

    std::vector<Rgb> expected = {{255, 255, 255}, {0, 0, 0}, {12, 200, 7}, {128, 0, 255}, {1, 2, 3}};
    std::sort(expected.begin(), expected.end(), [](const Rgb& a, const Rgb& b) { return interleaved(a) < interleaved(b); });
    EXPECT_EQ(entries(p, 5), expected);
    EXPECT_EQ(std::get<0>(entries(p, 1)[0]), 0);                       // black first
    EXPECT_EQ(entries(p, 5)[4], (Rgb{255, 255, 255}));                  // white last
    // Five entries fill bytes 0 to 14, so from byte 15 on every byte must still hold the 0xAB
    // fill.
    EXPECT_TRUE(std::all_of(p.begin() + 15, p.end(), [](unsigned char b) { return b == 0xAB; }));
}

TEST(Quantizer, OverflowReducesNewestLevelSevenNodesFirstAndMergesByPixelWeightedMean) {
    // 254 colours, each alone in its level-7 cell; then X1, X2 sharing one cell; then Z in a new
    // cell. Z's cell is reduced first (one leaf: the count stays), then X's (two leaves merge).
    std::vector<std::uint8_t> rgb;
    std::set<Rgb> singles;
    // Even reds 0 to 254 differ above bit 0, so at depth 8 each sits under its own level-7 node;
    // the green-4 row adds 126 more, 254 leaves in all.
    for (int k = 0; k < 128; ++k) singles.insert({2 * k, 0, 0});
    for (int k = 0; k < 126; ++k) singles.insert({2 * k, 4, 0});
    for (const auto& [r, g, b] : singles) rgb.insert(rgb.end(), {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
    // (100,100,100) and (101,100,101) differ only in bit 0 and share a level-7 node, reaching 256
    // leaves; (200,200,200) then makes 257 and forces the reductions described above.
    rgb.insert(rgb.end(), {100, 100, 100, 101, 100, 101, 200, 200, 200});
    auto argb = argbFromRgb(rgb);

    CQuantizer q(256, 8);
    q.ProcessImage2(argb.data(), static_cast<int>(argb.size() / 4), 1);
    EXPECT_EQ(q.GetColorCount(), 256u);
    auto p = paletteOf(q);
    const auto got = entries(p, 256);
    std::set<Rgb> expected = singles;
    expected.insert({101, 100, 101});  // (100.5, 100, 100.5) rounded half up
    expected.insert({200, 200, 200});
    EXPECT_EQ(std::set<Rgb>(got.begin(), got.end()), expected);
}

TEST(Quantizer, ManyColoursStayWithinTheBoundAndMeansRoundHalfUp) {
    auto frame = nv::test::patternBuffer(64, 64, 3);
    CQuantizer q(256, 8);
    q.ProcessImage2(frame.data(), 64, 64);
    EXPECT_LE(q.GetColorCount(), 256u);

    // With a bound of 16, a 17th colour sharing the newest level-7 cell merges with it: blue
    // (0 + 1) / 2 + 0.5 = 1.0 gives 1 (half rounds up).
    std::vector<std::uint8_t> rgb;
    // Reds 0, 16, ..., 240 put each of the 16 colours under a separate level-7 node, exactly at
    // the bound.
    for (int i = 0; i < 16; ++i) rgb.insert(rgb.end(), {std::uint8_t(i * 16), 0, 0});
    rgb.insert(rgb.end(), {240, 0, 1});  // joins (240, 0, 0)'s level-7 cell: 17 leaves -> merge
    auto argb = argbFromRgb(rgb);
    CQuantizer small(16, 8);
    small.ProcessImage2(argb.data(), 17, 1);
    EXPECT_EQ(small.GetColorCount(), 16u);
    auto p = paletteOf(small);
    // (240,0,1) has the largest interleaved key, so its merged leaf comes last: red 480/2 + 0.5 =
    // 240.5 truncates to 240.
    EXPECT_EQ(entries(p, 16).back(), (Rgb{240, 0, 1}));
}

TEST(Quantizer, FramesFedOneAfterAnotherEqualOneBufferOfBoth) {
    auto a = nv::test::patternBuffer(50, 40, 1);
    auto b = nv::test::patternBuffer(50, 40, 2);
    // The concatenated bytes are read as one 50 by 80 image, the second frame's rows after the
    // first's.
    std::vector<std::uint8_t> both(a.bytes.begin(), a.bytes.end());
    both.insert(both.end(), b.bytes.begin(), b.bytes.end());

    CQuantizer separate(256, 8), joined(256, 8);
    separate.ProcessImage2(a.data(), 50, 40);
    separate.ProcessImage2(b.data(), 50, 40);
    joined.ProcessImage2(both.data(), 50, 80);
    // Equal palettes show the tree depends only on the pixel sequence, not on where one call ends
    // and the next begins.
    EXPECT_EQ(paletteOf(separate), paletteOf(joined));
}

TEST(Quantizer, DepthIsCappedAtEightAndSmallColourCountsWriteNothing) {
    auto frame = nv::test::patternBuffer(40, 40, 5);
    // A depth of 12 must behave as 8, the same cap ReferenceOctree applies.
    CQuantizer deep(256, 12), normal(256, 8);
    deep.ProcessImage2(frame.data(), 40, 40);
    normal.ProcessImage2(frame.data(), 40, 40);
    EXPECT_EQ(paletteOf(deep), paletteOf(normal));

    CQuantizer eight(8, 8);
    eight.ProcessImage2(frame.data(), 40, 40);
    EXPECT_LE(eight.GetColorCount(), 16u);  // the bound during insertion is raised to 16
    EXPECT_GT(eight.GetColorCount(), 8u);
    auto p = paletteOf(eight, 0x5C);
    // With a requested count of 8, the whole table must stay at its fill, even though the tree
    // holds between 9 and 16 leaves.
    EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](unsigned char v) { return v == 0x5C; }));
}

// The octree written plainly: every pixel walks down from the root. The quantizer's shortcuts
// must give exactly this tree.
class ReferenceOctree {
public:
    // The same clamps the tests above expect of the quantizer: at least 16 leaves allowed during
    // insertion, at most 8 levels.
    ReferenceOctree(unsigned maxColors, unsigned bits) : bound_(std::max(maxColors, 16u)), bits_(std::min(bits, 8u)) {}
    void add(const std::uint8_t* argb, std::size_t pixels) {
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::uint8_t* p = argb + 4 * i;
            // Bytes 1 to 3 are red, green and blue; alpha in byte 0 is skipped, so it never
            // affects the tree.
            insert(p[1], p[2], p[3]);
            // Reduces after each pixel, not after each frame, until within the bound or nothing is
            // left to merge. Merging a one-child node leaves the count unchanged, so several
            // rounds may be needed.
            while (leaves_ > bound_ && reduce()) {
            }
        }
    }
    std::array<unsigned char, 768> palette(unsigned char fill = 0xAB) const {
        std::array<unsigned char, 768> out;
        out.fill(fill);
        unsigned index = 0;
        // Leaves are emitted depth-first in child-index order, the interleaved order the first
        // test sorts by; an empty tree leaves the whole table at fill.
        if (root_) emit(*root_, out, index);
        return out;
    }
    unsigned leaves() const { return leaves_; }

private:
    struct Node {
        bool leaf = false;
        unsigned count = 0, red = 0, green = 0, blue = 0;
        std::unique_ptr<Node> child[8];
    };
    void insert(int r, int g, int b) {
        std::unique_ptr<Node>* slot = &root_;
        for (unsigned level = 0;; ++level) {
            if (!*slot) {
                *slot = std::make_unique<Node>();
                (*slot)->leaf = level == bits_;
                if ((*slot)->leaf) ++leaves_;
                else reducible_[level].push_back(slot->get());
            }
            Node& node = **slot;
            if (node.leaf) {
                ++node.count;
                node.red += r;
                node.green += g;
                node.blue += b;
                return;
            }
            const int shift = 7 - static_cast<int>(level);
            // At level 0 the shift is 7, taking each channel's top bit; e.g. (200, 30, 30) has top
            // bits 1, 0, 0 and goes to child 4.
            slot = &node.child[((r >> shift) & 1) << 2 | ((g >> shift) & 1) << 1 | ((b >> shift) & 1)];
        }
    }
    bool reduce() {
        int level = static_cast<int>(bits_) - 1;
        while (level > 0 && reducible_[level].empty()) --level;
        // bits_ of 0 gives level -1, and an empty root list means nothing is reducible; the
        // caller's loop then stops.
        if (level < 0 || reducible_[level].empty()) return false;
        Node* node = reducible_[level].back();  // the newest
        reducible_[level].pop_back();
        unsigned merged = 0;
        for (auto& c : node->child) {
            if (!c) continue;
            node->red += c->red;
            node->green += c->green;
            node->blue += c->blue;
            node->count += c->count;
            c.reset();
            ++merged;
        }
        node->leaf = true;
        // Each listed node got a child on the insert that created it, so merged is at least 1 and
        // the subtraction cannot wrap. One child leaves the count unchanged; two reduce it by one.
        leaves_ -= merged - 1;
        return true;
    }
    static void emit(const Node& node, std::array<unsigned char, 768>& out, unsigned& index) {
        if (node.leaf) {
            const float n = static_cast<float>(node.count);
            for (unsigned sum : {node.red, node.green, node.blue}) {
                // Adding 0.5 before truncation rounds halves up: 201/2 gives 101. A mean of 255
                // gives 255.5, which is capped at 255.
                const float v = static_cast<float>(sum) / n + 0.5f;
                out[index++] = v <= 255.0f ? static_cast<unsigned char>(v) : 255;
            }
            return;
        }
        for (const auto& c : node.child)
            if (c) emit(*c, out, index);
    }
    std::unique_ptr<Node> root_;
    std::vector<Node*> reducible_[8];
    unsigned leaves_ = 0;
    unsigned bound_, bits_;
};

TEST(Quantizer, TreeEqualsPlainWalksFromTheRootFrameAfterFrame) {
    // Photos, random colours, and tight clusters (deep trees, frequent merges near the root).
    std::vector<std::vector<std::uint8_t>> frames;
    for (const char* name : {"street_01.jpg", "street_09.jpg"}) {
        auto image = nv::loadImageFile(nv::test::fixture("gif/" + std::string(name)));
        ASSERT_TRUE(image);
        frames.emplace_back(image->argb(), image->argb() + image->byteCount());
    }
    std::mt19937 rng(5);
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<std::uint8_t> frame(4 * 120 * 120);
        for (std::size_t i = 0; i < frame.size(); ++i) {
            const unsigned v = rng();
            // Kind 0 is random bytes everywhere, alpha included; kind 1 keeps every byte in
            // 120..128, a tight cluster. Kind 2 ramps with the pixel index modulo 97, plus a
            // little noise.
            frame[i] = static_cast<std::uint8_t>(kind == 0 ? v : kind == 1 ? 120 + v % 9 : (i / 4 % 97) * 2 + v % 3);
        }
        frames.push_back(frame);
    }
    struct Setting {
        unsigned colours, bits;
    };
    // Includes a bound of 16 at depth 3 and a depth of 5, where leaves sit above level 8.
    for (const Setting setting : {Setting{256, 8}, Setting{64, 8}, Setting{16, 3}, Setting{256, 5}}) {
        CQuantizer fast(setting.colours, setting.bits);
        ReferenceOctree plain(setting.colours, setting.bits);
        for (std::size_t f = 0; f < frames.size(); ++f) {
            auto& frame = frames[f];
            const int pixels = static_cast<int>(frame.size() / 4);
            fast.ProcessImage2(frame.data(), pixels, 1);
            plain.add(frame.data(), static_cast<std::size_t>(pixels));
            ASSERT_EQ(fast.GetColorCount(), plain.leaves()) << setting.colours << "/" << setting.bits << " frame " << f;
            ASSERT_EQ(paletteOf(fast), plain.palette()) << setting.colours << "/" << setting.bits << " frame " << f;
        }
    }
}

TEST(Quantizer, AlphaIsIgnoredAndANullBufferIsRefused) {
    auto frame = nv::test::patternBuffer(30, 30, 9);
    auto translucent = frame;
    // i steps by 4, so only alpha bytes change, to values that wrap past 255.
    for (std::size_t i = 0; i < translucent.bytes.size(); i += 4) translucent.bytes[i] = static_cast<std::uint8_t>(i);
    CQuantizer a(256, 8), b(256, 8);
    a.ProcessImage2(frame.data(), 30, 30);
    b.ProcessImage2(translucent.data(), 30, 30);
    EXPECT_EQ(paletteOf(a), paletteOf(b));

    // Refused with 0, and the next check shows the tree untouched.
    EXPECT_EQ(a.ProcessImage2(nullptr, 30, 30), 0);
    EXPECT_EQ(paletteOf(a), paletteOf(b));
    CQuantizer empty(256, 8);
    auto p = paletteOf(empty, 0x11);
    EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](unsigned char v) { return v == 0x11; }));
}

}  // namespace
