// The zoom blur sums precomputed weight-and-colour lanes per sample; these tests hold it to the
// straightforward per-sample version it replaced, byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/core/PixelBuffer.h"
#include "engine/filters/Blurs.h"
#include "tests/filters/FilterTestUtil.h"

namespace {

using nv::test::Bytes;

// ---- Reference: every sample read from the source and weight bytes ----

constexpr unsigned char kZoomContrast[256] = {
      0,   0,   0,   0,   1,   1,   1,   1,   1,   2,   2,   2,   2,   2,   2,   3,
      3,   3,   3,   4,   4,   4,   4,   5,   5,   5,   5,   6,   6,   6,   7,   7,
      8,   8,   8,   9,   9,  10,  10,  11,  11,  12,  12,  13,  13,  14,  14,  15,
     16,  16,  17,  18,  18,  19,  20,  21,  22,  22,  23,  24,  25,  26,  27,  28,
     29,  30,  31,  32,  33,  34,  35,  37,  38,  39,  40,  42,  43,  44,  45,  47,
     48,  49,  51,  52,  54,  55,  57,  58,  59,  61,  62,  64,  66,  67,  69,  70,
     72,  73,  75,  77,  78,  80,  82,  83,  85,  87,  88,  90,  92,  94,  95,  97,
     99, 101, 102, 104, 106, 108, 109, 111, 113, 115, 117, 118, 120, 122, 124, 126,
    127, 129, 131, 133, 135, 136, 138, 140, 142, 144, 145, 147, 149, 151, 152, 154,
    156, 158, 160, 161, 163, 165, 167, 168, 170, 172, 173, 175, 177, 178, 180, 182,
    183, 185, 187, 188, 190, 191, 193, 194, 196, 198, 199, 201, 202, 204, 205, 206,
    208, 209, 211, 212, 213, 215, 216, 217, 219, 220, 221, 222, 223, 225, 226, 227,
    228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 238, 239, 240, 241, 241,
    242, 243, 243, 244, 245, 245, 246, 246, 247, 247, 248, 248, 249, 249, 249, 250,
    250, 250, 251, 251, 251, 252, 252, 252, 252, 252, 253, 253, 253, 253, 253, 254,
    254, 254, 254, 254, 254, 254, 254, 254, 254, 255, 255, 255, 255, 255, 255, 255,};

constexpr int kSteps = 96;

void refRadiusZoomBlur(unsigned char* destination, unsigned char* source, unsigned char* weight,
                    int width, int height) {
    if (destination == nullptr || source == nullptr || weight == nullptr) return;
    const auto bytes = nv::checkedBufferSize(width, height);
    if (!bytes) return;

    // Every destination pixel reads many source and weight pixels: when the destination is one
    // of the inputs, read from a copy taken before any pixel is written.
    std::vector<unsigned char> sourceCopy, weightCopy;
    if (source == destination) {
        sourceCopy.assign(source, source + *bytes);
        source = sourceCopy.data();
    }
    if (weight == destination) {
        weightCopy.assign(weight, weight + *bytes);
        weight = weightCopy.data();
    }

    // The sample path of a pixel moves its column and its row independently, so the 96 sample
    // columns of every x and sample rows of every y are worked out once. 64-bit fixed point:
    // identical to 32-bit arithmetic wherever that does not overflow, and safe for every
    // accepted image side.
    const auto samplePath = [](int size) {
        const std::int64_t half = static_cast<std::int64_t>(size) * 32768;
        std::vector<int> path(static_cast<std::size_t>(size) * kSteps);
        for (int i = 0; i < size; ++i) {
            std::int64_t e = (static_cast<std::int64_t>(i) << 16) - half;
            for (int step = 0; step < kSteps; ++step) {
                e -= ((e >> 4) * 100) >> 10;
                // The offset only shrinks towards 0, so the sample stays inside the image; the
                // clamp is a guard, not part of the arithmetic.
                path[static_cast<std::size_t>(i) * kSteps + step] =
                    std::clamp(static_cast<int>((half + e + 32768) >> 16), 0, size - 1);
            }
        }
        return path;
    };
    const std::vector<int> columns = samplePath(width);
    const std::vector<int> rows = samplePath(height);

    for (int y = 0; y < height; ++y) {
        const int* rowPath = rows.data() + static_cast<std::size_t>(y) * kSteps;
        for (int x = 0; x < width; ++x) {
            const int* columnPath = columns.data() + static_cast<std::size_t>(x) * kSteps;
            const std::size_t here = (static_cast<std::size_t>(y) * width + x) * 4;
            int s = weight[here];
            int sr = s * source[here + 1];
            int sg = s * source[here + 2];
            int sb = s * source[here + 3];
            for (int step = 0; step < kSteps; ++step) {
                const std::size_t at =
                    (static_cast<std::size_t>(rowPath[step]) * width + columnPath[step]) * 4;
                const int w = weight[at];
                s += w;
                sr += w * source[at + 1];
                sg += w * source[at + 2];
                sb += w * source[at + 3];
            }

            unsigned char* out = destination + here;
            if (s > 0) {
                out[0] = static_cast<unsigned char>(s / (kSteps + 1));
                out[1] = static_cast<unsigned char>(sr / s);
                out[2] = static_cast<unsigned char>(sg / s);
                out[3] = static_cast<unsigned char>(sb / s);
            } else {
                out[0] = 0;
            }
            out[1] = kZoomContrast[out[1]];
            out[2] = kZoomContrast[out[2]];
            out[3] = kZoomContrast[out[3]];
        }
    }
}

struct Size {
    int w, h;
};

// Weights that are zero over most of the image, so that some pixels have no weight at all.
Bytes sparseWeights(int w, int h, unsigned seed) {
    Bytes b = nv::test::randomBytes(w, h, seed);
    for (std::size_t i = 0; i < b.size(); i += 4)
        if (b[i + 1] < 230) b[i] = 0;
    return b;
}

// Runs `check` with the wide vectors (where the processor has them) and with the 128-bit ones.
template <typename Check>
void withEachVectorWidth(Check check) {
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide vectors" : "128-bit vectors");
        nv::filters::setZoomBlurWideVectorsAllowed(wide);
        check();
    }
    nv::filters::setZoomBlurWideVectorsAllowed(true);
}

TEST(ZoomBlurIdentity, MatchesPerSampleSumsOnManySizesAndWeights) {
    withEachVectorWidth([] {
        const Size sizes[] = {{1, 1}, {1, 5}, {5, 1}, {2, 2}, {3, 7}, {17, 9}, {241, 13}, {13, 241},
                              {240, 240}, {239, 241}, {1000, 3}, {35, 64}, {64, 35}};
        unsigned seed = 1;
        for (const Size s : sizes) {
            const Bytes weightKinds[] = {nv::test::randomBytes(s.w, s.h, seed + 1),
                                         sparseWeights(s.w, s.h, seed + 2),
                                         nv::test::uniformPixels(s.w, s.h, 255, 0, 0, 0),
                                         nv::test::uniformPixels(s.w, s.h, 0, 0, 0, 0)};
            const Bytes source = nv::test::randomBytes(s.w, s.h, seed + 3);
            const Bytes initial = nv::test::randomBytes(s.w, s.h, seed + 4);
            for (const Bytes& weight : weightKinds) {
                Bytes expected = initial, actual = initial;
                Bytes src = source, wgt = weight;
                refRadiusZoomBlur(expected.data(), src.data(), wgt.data(), s.w, s.h);
                RadiusZoomBlur(actual.data(), src.data(), wgt.data(), s.w, s.h);
                ASSERT_EQ(expected, actual) << s.w << "x" << s.h;
            }
            seed += 10;
        }
    });
}

TEST(ZoomBlurIdentity, MatchesWhenTheDestinationIsAnInput) {
    for (const Size s : {Size{31, 17}, Size{240, 240}}) {
        const Bytes source = nv::test::randomBytes(s.w, s.h, 50);
        const Bytes weight = sparseWeights(s.w, s.h, 51);
        {
            Bytes expected = source, actual = source, w1 = weight, w2 = weight;
            refRadiusZoomBlur(expected.data(), expected.data(), w1.data(), s.w, s.h);
            RadiusZoomBlur(actual.data(), actual.data(), w2.data(), s.w, s.h);
            EXPECT_EQ(expected, actual) << "destination is the source";
        }
        {
            Bytes expected = weight, actual = weight, s1 = source, s2 = source;
            refRadiusZoomBlur(expected.data(), s1.data(), expected.data(), s.w, s.h);
            RadiusZoomBlur(actual.data(), s2.data(), actual.data(), s.w, s.h);
            EXPECT_EQ(expected, actual) << "destination is the weight";
        }
    }
}

TEST(ZoomBlurIdentity, ThreadsWithDifferentSizesKeepTheirOwnTables) {
    // Each thread alternates between two sizes, so its kept tables are rebuilt while the other
    // threads use theirs.
    const Size sizes[] = {{31, 17}, {64, 40}, {17, 31}, {40, 64}};
    struct Case {
        Size size;
        Bytes source, weight, expected;
    };
    std::vector<Case> cases;
    unsigned seed = 70;
    for (const Size s : sizes) {
        Case c{s, nv::test::randomBytes(s.w, s.h, seed), sparseWeights(s.w, s.h, seed + 1), {}};
        c.expected = nv::test::randomBytes(s.w, s.h, seed + 2);
        Bytes src = c.source, wgt = c.weight;
        refRadiusZoomBlur(c.expected.data(), src.data(), wgt.data(), s.w, s.h);
        cases.push_back(std::move(c));
        seed += 3;
    }
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                const Case& c = cases[(t + round) % cases.size()];
                Bytes out = nv::test::randomBytes(c.size.w, c.size.h,
                                                  70 + 3 * static_cast<unsigned>((t + round) % 4) + 2);
                Bytes src = c.source, wgt = c.weight;
                RadiusZoomBlur(out.data(), src.data(), wgt.data(), c.size.w, c.size.h);
                if (out != c.expected) ++mismatches[t];
            }
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
