// The dispatcher and its routing table: unused indices, aliases, alpha, any frame size, and that
// every routed effect really reaches its artwork in the bundle.

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <thread>
#include <vector>

#include "tests/effects/EffectTestUtil.h"

namespace nv::test {
namespace {

constexpr int kTVWall = 23;

TEST(EffectCatalogue, IndicesWithoutAnEffectLeaveTheFrameUnchanged) {
    const PixelBuffer photo = photoFrame();
    ASSERT_FALSE(photo.isNull());
    for (int index : {0, -1, 57, 32, 49, 53, 55, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(applied(photo, index).bytes, photo.bytes);
    }
}

TEST(EffectCatalogue, IndicesSharingAnEffectGiveIdenticalBytes) {
    const PixelBuffer photo = photoFrame();
    ASSERT_FALSE(photo.isNull());
    const std::vector<std::vector<int>> groups = {
        {1, 38},      {2, 30, 44},  {4, 42},      {5, 10, 46},  {8, 41},      {12, 50},
        {13, 25, 48}, {14, 24},     {16, 34, 52}, {31, 47, 51}, {33, 39},
    };
    for (const auto& group : groups) {
        const PixelBuffer first = applied(photo, group[0]);
        EXPECT_NE(first.bytes, photo.bytes) << "index " << group[0] << " changed nothing";
        for (std::size_t k = 1; k < group.size(); ++k)
            EXPECT_EQ(applied(photo, group[k]).bytes, first.bytes) << "index " << group[k] << " vs " << group[0];
    }
}

TEST(EffectCatalogue, EveryEffectChangesAPhotoWithTheBundledArtwork) {
    const PixelBuffer photo = photoFrame();
    ASSERT_FALSE(photo.isNull());
    for (int index = effects::kFirstEffectIndex; index <= effects::kLastEffectIndex; ++index) {
        const effects::EffectInfo* info = effects::effectInfo(index);
        ASSERT_NE(info, nullptr);
        const bool changed = applied(photo, index).bytes != photo.bytes;
        EXPECT_EQ(changed, info->changesFrame) << "index " << index << " (" << info->english << ")";
    }
}

TEST(EffectCatalogue, ListsEveryIndexOnceWithNames) {
    EXPECT_EQ(effects::effectInfo(0), nullptr);
    EXPECT_EQ(effects::effectInfo(57), nullptr);
    std::set<int> unchanged;
    for (int index = 1; index <= 56; ++index) {
        const effects::EffectInfo* info = effects::effectInfo(index);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->index, index);
        EXPECT_STRNE(info->english, "");
        EXPECT_STRNE(info->chinese, "");
        if (!info->changesFrame) unchanged.insert(index);
    }
    EXPECT_EQ(unchanged, (std::set<int>{32, 49, 53, 55}));
}

// Frames of awkward sizes (including ones far from the 240 x 240 the artwork is made for) with
// alpha varying from pixel to pixel: every effect but TVWall keeps every alpha byte, and none
// reads or writes outside the frame (the sanitizer build checks the latter).
TEST(EffectCatalogue, EveryEffectButTVWallKeepsAlphaAtAnySize) {
    struct Size {
        int w, h;
    };
    for (Size size : {Size{1, 1}, Size{2, 3}, Size{7, 5}, Size{241, 13}, Size{64, 64}}) {
        PixelBuffer frame = patternBuffer(size.w, size.h, 3);
        for (std::size_t i = 0; i < frame.size(); i += 4) frame.bytes[i] = static_cast<std::uint8_t>(i * 37 / 4 + 11);
        const auto alpha = alphaOf(frame);
        for (int index = 1; index <= 56; ++index) {
            if (index == kTVWall) continue;
            const PixelBuffer out = applied(frame, index);
            ASSERT_EQ(out.size(), frame.size());
            EXPECT_EQ(alphaOf(out), alpha) << "index " << index << " at " << size.w << "x" << size.h;
        }
    }
}

// Artwork and warp maps are cached across frames; threads sharing the caches (and filling them
// at the same time) must get the bytes a lone caller gets.
TEST(EffectCatalogue, ConcurrentCallsGiveTheSameBytesAsSerialOnes) {
    const PixelBuffer photo = photoFrame();
    ASSERT_FALSE(photo.isNull());
    const std::vector<int> indices = {1, 7, 12, 13, 17, 19, 20, 22, 27, 28, 29, 35, 43, 45, 54, 56};
    effects::clearResourceCache();
    std::vector<std::vector<PixelBuffer>> results(4);
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (int index : indices) {
                    PixelBuffer out = photo;
                    CGifEffect::EffectProcess(out.data(), out.width, out.height, index);
                    results[t].push_back(std::move(out));
                }
            });
        for (auto& th : threads) th.join();
    }
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const PixelBuffer serial = applied(photo, indices[k]);
        for (int t = 0; t < 4; ++t) EXPECT_EQ(results[t][k].bytes, serial.bytes) << "index " << indices[k] << " thread " << t;
    }
}

TEST(EffectCatalogue, NullOrEmptyFramesAreIgnored) {
    for (int index = 1; index <= 56; ++index) {
        CGifEffect::EffectProcess(nullptr, 240, 240, index);
        unsigned char pixel[4] = {255, 1, 2, 3};
        CGifEffect::EffectProcess(pixel, 0, 1, index);
        CGifEffect::EffectProcess(pixel, 1, -5, index);
        EXPECT_EQ(pixel[1], 1);
        EXPECT_EQ(pixel[2], 2);
        EXPECT_EQ(pixel[3], 3);
    }
}

}  // namespace
}  // namespace nv::test
