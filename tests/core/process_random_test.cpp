// The process-wide random numbers: the C library's rand() sequence exactly, drawn in bulk.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/core/ProcessRandom.h"

namespace {

// Seeds 0 and 1 (the same sequence), small ones, the largest positive int and seeds that read
// as negative numbers in the seeding arithmetic.
const unsigned int kSeeds[] = {0u, 1u, 2u, 42u, 4242u, 123456789u, 2147483647u, 2147483648u, 4294967295u};

std::vector<int> libraryRand(unsigned int seed, std::size_t n) {
    std::srand(seed);
    std::vector<int> out(n);
    for (int& v : out) v = std::rand();
    return out;
}

}  // namespace

TEST(ProcessRandom, SequenceEqualsLibraryRandForEverySeed) {
    constexpr std::size_t kDraws = 1'000'000;
    for (unsigned int seed : kSeeds) {
        const std::vector<int> expected = libraryRand(seed, kDraws);
        nv::RandomSequence sequence(seed);
        std::size_t i = 0;
        while (i < kDraws && sequence.next() == expected[i]) ++i;
        EXPECT_EQ(i, kDraws) << "seed " << seed << " differs at draw " << i;
    }
    // The default sequence is that of seed 1, as for an unseeded rand().
    nv::RandomSequence unseeded;
    const std::vector<int> seedOne = libraryRand(1, 1000);
    for (int expected : seedOne) ASSERT_EQ(unseeded.next(), expected);
}

TEST(ProcessRandom, BulkDrawsInPiecesEqualOneLongDraw) {
    const std::size_t pieces[] = {1, 2, 3, 30, 31, 32, 1000, 57600, 172800};
    std::size_t total = 0;
    for (std::size_t n : pieces) total += n;
    for (unsigned int seed : {1u, 4242u}) {
        nv::seedProcessRandom(seed);
        std::vector<int> whole(total);
        nv::drawProcessRandom(whole.data(), whole.size());
        EXPECT_EQ(whole, libraryRand(seed, total)) << "seed " << seed;

        // Bulk draws of several sizes, a one-at-a-time stretch and a locked session in between.
        nv::seedProcessRandom(seed);
        std::vector<int> split;
        for (std::size_t n : pieces) {
            std::vector<int> part(n);
            if (n == 1000) {
                nv::withProcessRandom([&](nv::RandomSequence& s) {
                    for (int& v : part) v = s.next();
                });
            } else {
                nv::drawProcessRandom(part.data(), part.size());
            }
            split.insert(split.end(), part.begin(), part.end());
        }
        EXPECT_EQ(split, whole) << "seed " << seed;
    }
    nv::drawProcessRandom(nullptr, 10);  // a null output is refused, nothing drawn
}

TEST(ProcessRandom, ConcurrentBulkDrawsTakeWholeRunsOfTheSequence) {
    constexpr int kThreads = 4, kChunks = 50, kChunk = 1000;
    nv::seedProcessRandom(99);
    std::vector<std::vector<std::vector<int>>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&drawn, t] {
            for (int c = 0; c < kChunks; ++c) {
                std::vector<int> chunk(kChunk);
                nv::drawProcessRandom(chunk.data(), chunk.size());
                drawn[t].push_back(std::move(chunk));
            }
        });
    }
    for (auto& th : threads) th.join();

    // Every chunk is one contiguous run of the sequence, and together they cover its beginning
    // exactly once.
    const std::vector<int> reference = libraryRand(99, kThreads * kChunks * kChunk);
    std::vector<bool> used(kThreads * kChunks, false);
    for (const auto& perThread : drawn) {
        for (const auto& chunk : perThread) {
            bool found = false;
            for (int k = 0; k < kThreads * kChunks && !found; ++k) {
                if (used[k] || !std::equal(chunk.begin(), chunk.end(), reference.begin() + k * kChunk)) continue;
                used[k] = true;
                found = true;
            }
            EXPECT_TRUE(found) << "a chunk is not a whole run of the sequence";
        }
    }
    EXPECT_EQ(std::count(used.begin(), used.end(), true), kThreads * kChunks);
}
