// Radial zoom blur towards the image centre, in 16.16 fixed point.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/CpuFeatures.h"

#if NV_SIMD_X86 && defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/core/PixelBuffer.h"
#include "engine/filters/Blurs.h"

namespace {

// Contrast curve applied to every colour byte of the result.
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

constexpr int kSteps = 96;  // samples on the way to the centre, plus the pixel itself
static_assert(kSteps % 2 == 0);

// Four 32-bit integers added lane by lane (one SSE2 instruction on x86-64).
typedef std::int32_t Quad __attribute__((vector_size(16)));
typedef float Float4 __attribute__((vector_size(16)));

// Sample positions of every column and every row of one image size, as byte offsets into a
// table of one Quad per pixel: columns[x * kSteps + step] and rows[y * kSteps + step].
struct SamplePaths {
    int width = 0, height = 0;
    std::vector<std::ptrdiff_t> columns, rows;
    // For the wide-vector sums: per group of four neighbouring columns (x = 4g .. 4g + 3) and
    // step, the first column of the four samples in bits 8 and up, and in bits 0..7 the other
    // three's distances from it (2 bits each: the four samples of four neighbouring columns are
    // never more than 3 columns apart, since the step keeps the order of positions and never
    // widens their spread).
    std::vector<std::uint32_t> columnGroups;
    bool groupsWanted = false;

    void prepare(int w, int h, bool groups) {
        if (w == width && h == height && groups == groupsWanted) return;
        // Keep nothing of a failed build.
        width = height = 0;
        groupsWanted = groups;
        fill(columns, w, static_cast<std::ptrdiff_t>(sizeof(Quad)));
        fill(rows, h, static_cast<std::ptrdiff_t>(sizeof(Quad)) * w);
        columnGroups.clear();
        if (groups) group(w);
        width = w;
        height = h;
    }

    void group(int w) {
        const std::ptrdiff_t quad = static_cast<std::ptrdiff_t>(sizeof(Quad));
        columnGroups.assign(static_cast<std::size_t>(w / 4) * kSteps, 0);
        for (int g = 0; g < w / 4; ++g) {
            for (int step = 0; step < kSteps; ++step) {
                const std::ptrdiff_t* c = columns.data() + static_cast<std::size_t>(4 * g) * kSteps + step;
                const std::ptrdiff_t first = c[0] / quad;
                std::uint32_t pattern = 0;
                for (int j = 1; j < 4; ++j) {
                    const std::ptrdiff_t d = c[j * kSteps] / quad - first;
                    if (d < 0 || d > 3) {  // not expected; the plain sums then serve this size
                        columnGroups.clear();
                        return;
                    }
                    pattern |= static_cast<std::uint32_t>(d) << (2 * j);
                }
                columnGroups[static_cast<std::size_t>(g) * kSteps + step] =
                    static_cast<std::uint32_t>(first) << 8 | pattern;
            }
        }
    }

    // 64-bit fixed point: identical to 32-bit arithmetic wherever that does not overflow, and
    // safe for every accepted image side.
    static void fill(std::vector<std::ptrdiff_t>& path, int size, std::ptrdiff_t scale) {
        const std::int64_t half = static_cast<std::int64_t>(size) * 32768;
        path.assign(static_cast<std::size_t>(size) * kSteps, 0);
        for (int i = 0; i < size; ++i) {
            std::int64_t e = (static_cast<std::int64_t>(i) << 16) - half;
            for (int step = 0; step < kSteps; ++step) {
                e -= ((e >> 4) * 100) >> 10;
                // The offset only shrinks towards 0, so the sample stays inside the image; the
                // clamp is a guard, not part of the arithmetic.
                path[static_cast<std::size_t>(i) * kSteps + step] =
                    std::clamp(static_cast<int>((half + e + 32768) >> 16), 0, size - 1) * scale;
            }
        }
    }
};

// Destination pixel from its sums (weight, weight x red, green, blue) over the 97 samples: alpha
// is the mean weight, each colour the weighted mean through the contrast table. Without any
// weight the colour bytes keep the destination's own values (through the table).
//
// The four integer divisions are done as one four-lane float division, truncated: every sum is
// below 2^24 (97 * 255 * 255), so it converts to float exactly, and every quotient is below 256
// with a divisor below 2^15, so a quotient that is not a whole number lies at least 1/divisor
// (> 2^-15) below the next whole number, more than the division's rounding error (at most
// 2^-16 below 256) can cover. The truncated float quotient is therefore the integer quotient.
inline void writePixel(unsigned char* out, const Quad& sum) {
    const int s = sum[0];
    if (s > 0) {
        const Float4 divisor = {static_cast<float>(kSteps + 1), static_cast<float>(s), static_cast<float>(s),
                                static_cast<float>(s)};
        const Quad q = __builtin_convertvector(__builtin_convertvector(sum, Float4) / divisor, Quad);
        out[0] = static_cast<unsigned char>(q[0]);
        out[1] = static_cast<unsigned char>(q[1]);
        out[2] = static_cast<unsigned char>(q[2]);
        out[3] = static_cast<unsigned char>(q[3]);
    } else {
        out[0] = 0;
    }
    out[1] = kZoomContrast[out[1]];
    out[2] = kZoomContrast[out[2]];
    out[3] = kZoomContrast[out[3]];
}

// Side of the pixel blocks summed together: 4 x 4 sums are 16 registers of four lanes.
constexpr int kBlock = 4;

// Sums the samples of the kRowsB x kColumnsB pixels at (x, y) and writes them. rowPaths and
// columnPaths point at the path of row y and column x; the following rows and columns follow
// kSteps entries apart.
template <int kRowsB, int kColumnsB>
inline void sumBlock(const Quad* quads, unsigned char* destination, int width, int x, int y,
                     const std::ptrdiff_t* rowPaths, const std::ptrdiff_t* columnPaths) {
    const unsigned char* const quadBytes = reinterpret_cast<const unsigned char*>(quads);
    Quad sums[kRowsB][kColumnsB];
#pragma GCC unroll 4
    for (int r = 0; r < kRowsB; ++r)
#pragma GCC unroll 4
        for (int c = 0; c < kColumnsB; ++c)
            sums[r][c] = quads[static_cast<std::size_t>(y + r) * width + x + c];
    // Fully unrolled, so every sum stays in a register.
    for (int step = 0; step < kSteps; ++step) {
        std::ptrdiff_t columns[kColumnsB];
#pragma GCC unroll 4
        for (int c = 0; c < kColumnsB; ++c) columns[c] = columnPaths[c * kSteps + step];
#pragma GCC unroll 4
        for (int r = 0; r < kRowsB; ++r) {
            const unsigned char* row = quadBytes + rowPaths[r * kSteps + step];
#pragma GCC unroll 4
            for (int c = 0; c < kColumnsB; ++c) sums[r][c] += *reinterpret_cast<const Quad*>(row + columns[c]);
        }
    }
    for (int r = 0; r < kRowsB; ++r) {
        unsigned char* out = destination + (static_cast<std::size_t>(y + r) * width + x) * 4;
        for (int c = 0; c < kColumnsB; ++c) writePixel(out + c * 4, sums[r][c]);
    }
}

#if NV_SIMD_X86 && defined(__x86_64__)
#define NV_ZOOM_HAVE_AVX512 1

// Lane sources of the four-pixel permutation for each distance pattern of SamplePaths'
// column groups: pixel j's four lanes take quad d_j of a 64-byte read.
struct LanePermutations {
    alignas(64) std::int32_t lanes[256][16];
    LanePermutations() {
        for (int p = 0; p < 256; ++p)
            for (int j = 0; j < 4; ++j) {
                const int d = j == 0 ? 0 : (p >> (2 * j)) & 3;
                for (int k = 0; k < 4; ++k) lanes[p][4 * j + k] = 4 * d + k;
            }
    }
};

const LanePermutations& lanePermutations() {
    static const LanePermutations table;
    return table;
}

// The sums of four rows (y .. y + 3) of kGroups neighbouring column groups from group g on,
// each row of a group (four pixels) in one 16-lane register: a step reads the 64 bytes from the
// group's first sample column on, and a lane permutation puts each pixel's sample in place.
// Integer additions, so the sums are those of the plain path exactly. Several groups side by
// side share the cache lines they read, which keeps the reads in the first-level cache. The
// table must have three readable quads past its last pixel.
template <int kGroups>
__attribute__((target("avx512f"), always_inline)) inline void sumGroupsWide(
    const Quad* quads, unsigned char* destination, int width, int y, int g, const std::ptrdiff_t* rowPaths,
    const std::uint32_t* columnGroups, const LanePermutations& permutations) {
    const unsigned char* const quadBytes = reinterpret_cast<const unsigned char*>(quads);
    // Every lane kept (the masked form of the permutation; the unmasked one trips a false
    // "uninitialised" warning in GCC's header).
    constexpr __mmask16 kAllLanes = 0xFFFF;
    __m512i sums[kGroups][4];
#pragma GCC unroll 4
    for (int k = 0; k < kGroups; ++k)
#pragma GCC unroll 4
        for (int r = 0; r < 4; ++r)
            sums[k][r] = _mm512_loadu_si512(quads + static_cast<std::size_t>(y + r) * width + 4 * (g + k));
    const std::uint32_t* group = columnGroups + static_cast<std::size_t>(g) * kSteps;
    for (int step = 0; step < kSteps; ++step) {
        const unsigned char* rows[4];
#pragma GCC unroll 4
        for (int r = 0; r < 4; ++r) rows[r] = quadBytes + rowPaths[r * kSteps + step];
#pragma GCC unroll 4
        for (int k = 0; k < kGroups; ++k) {
            const std::uint32_t entry = group[k * kSteps + step];
            const std::ptrdiff_t column =
                static_cast<std::ptrdiff_t>(entry >> 8) * static_cast<std::ptrdiff_t>(sizeof(Quad));
            const __m512i lanes = _mm512_load_si512(permutations.lanes[entry & 0xFF]);
#pragma GCC unroll 4
            for (int r = 0; r < 4; ++r) {
                const __m512i read = _mm512_loadu_si512(rows[r] + column);
                sums[k][r] = _mm512_add_epi32(sums[k][r], _mm512_maskz_permutexvar_epi32(kAllLanes, lanes, read));
            }
        }
    }
    for (int k = 0; k < kGroups; ++k)
        for (int r = 0; r < 4; ++r) {
            Quad four[4];
            _mm512_storeu_si512(four, sums[k][r]);
            unsigned char* out = destination + (static_cast<std::size_t>(y + r) * width + 4 * (g + k)) * 4;
            for (int c = 0; c < 4; ++c) writePixel(out + c * 4, four[c]);
        }
}

// Four rows (y .. y + 3) of every whole column group, four groups at a time.
__attribute__((target("avx512f"))) void sumRowGroupsWide(const Quad* quads, unsigned char* destination, int width,
                                                         int y, const std::ptrdiff_t* rowPaths,
                                                         const std::uint32_t* columnGroups, int groups) {
    const LanePermutations& permutations = lanePermutations();
    int g = 0;
    for (; g + 4 <= groups; g += 4)
        sumGroupsWide<4>(quads, destination, width, y, g, rowPaths, columnGroups, permutations);
    for (; g < groups; ++g) sumGroupsWide<1>(quads, destination, width, y, g, rowPaths, columnGroups, permutations);
}
#endif

std::atomic<bool> g_wideVectorsAllowed{true};

}  // namespace

namespace nv::filters {

void setZoomBlurWideVectorsAllowed(bool allowed) { g_wideVectorsAllowed.store(allowed); }

}  // namespace nv::filters

void RadiusZoomBlur(unsigned char* destination, unsigned char* source, unsigned char* weight,
                    int width, int height) {
    if (destination == nullptr || source == nullptr || weight == nullptr) return;
    const auto bytes = nv::checkedBufferSize(width, height);
    if (!bytes) return;
    const std::size_t pixels = *bytes / 4;

    // Every sample adds the same four numbers of its pixel: the weight and the weight times each
    // colour. They are worked out once per pixel, so a sample is one 16-byte load and one
    // four-lane integer addition (the largest sum, 97 * 255 * 255, fits easily in 32 bits). The
    // table is taken before any destination byte is written, so the destination may also be the
    // source or the weight buffer.
    // The table (16 bytes a pixel) is kept per thread between calls: a fresh block of this size
    // costs more in page faults than filling it does. Blocks of huge images are not kept.
    constexpr std::size_t kKeptPixels = std::size_t{1} << 20;
    static thread_local std::vector<Quad> quadStore;
    // Three quads past the last pixel stay readable for the wide reads (their values are never
    // used).
    constexpr std::size_t kPadding = 3;
    if (quadStore.size() < pixels + kPadding) quadStore.resize(pixels + kPadding);
    Quad* const quads = quadStore.data();
    struct Release {
        ~Release() {
            if (quadStore.size() > kKeptPixels) std::vector<Quad>().swap(quadStore);
        }
    } release;
    for (std::size_t i = 0; i < pixels; ++i) {
        const int w = weight[i * 4];
        const unsigned char* s = source + i * 4;
        quads[i] = Quad{w, w * s[1], w * s[2], w * s[3]};
    }

    // The sample path of a pixel moves its column and its row independently, so the 96 sample
    // columns of every x and sample rows of every y are worked out once per image size (and kept
    // per thread while the size stays the same), as byte offsets into the table.
    bool wide = false;
#ifdef NV_ZOOM_HAVE_AVX512
    wide = nv::cpuHasAvx512f() && g_wideVectorsAllowed.load(std::memory_order_relaxed);
#endif
    static thread_local SamplePaths paths;
    paths.prepare(width, height, wide);
    wide = wide && !paths.columnGroups.empty();

    // Blocks of kRows x kColumns neighbouring pixels: the pixels of a block row share the row of
    // every sample, those of a block column share its column, so a sample costs one table load
    // (folded into its addition) and the paths are read once per block row and column.
    int y = 0;
    for (; y + kBlock <= height; y += kBlock) {
        const std::ptrdiff_t* rowPaths = paths.rows.data() + static_cast<std::size_t>(y) * kSteps;
        int x = 0;
#ifdef NV_ZOOM_HAVE_AVX512
        if (wide) {
            sumRowGroupsWide(quads, destination, width, y, rowPaths, paths.columnGroups.data(), width / 4);
            x = width / 4 * 4;
        }
#endif
        for (; x + kBlock <= width; x += kBlock)
            sumBlock<kBlock, kBlock>(quads, destination, width, x, y, rowPaths,
                                     paths.columns.data() + static_cast<std::size_t>(x) * kSteps);
        for (; x < width; ++x)
            sumBlock<kBlock, 1>(quads, destination, width, x, y, rowPaths,
                                paths.columns.data() + static_cast<std::size_t>(x) * kSteps);
    }
    for (; y < height; ++y) {
        const std::ptrdiff_t* rowPaths = paths.rows.data() + static_cast<std::size_t>(y) * kSteps;
        int x = 0;
        for (; x + kBlock <= width; x += kBlock)
            sumBlock<1, kBlock>(quads, destination, width, x, y, rowPaths,
                                paths.columns.data() + static_cast<std::size_t>(x) * kSteps);
        for (; x < width; ++x)
            sumBlock<1, 1>(quads, destination, width, x, y, rowPaths,
                           paths.columns.data() + static_cast<std::size_t>(x) * kSteps);
    }
}
