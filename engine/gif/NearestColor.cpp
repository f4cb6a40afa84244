#include "engine/gif/NearestColor.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "engine/core/CpuFeatures.h"

#if NV_SIMD_X86
#include <immintrin.h>
#define NUVATGIF_WIDE_SCAN 1
#endif

namespace nv::gif {

namespace {

// Entries kept after the last list so that an eight-wide load from any list start stays inside
// the buffer; lanes past a list's end are ignored.
constexpr int kPad = 7;

// Squared distance << 8 | index: the least value is the nearest entry, lowest index on ties.
// Distances are at most 3 * 255^2 < 2^18, so the key stays below 2^26.
__attribute__((always_inline)) inline int scanList(const std::uint32_t* k, int n, int r, int g, int b) {
    int best = INT_MAX;
    for (const std::uint32_t* end = k + n; k != end; ++k) {
        const std::uint32_t e = *k;
        const int dr = static_cast<int>(e >> 24) - r, dg = static_cast<int>((e >> 16) & 0xFF) - g,
                  db = static_cast<int>((e >> 8) & 0xFF) - b;
        best = std::min(best, (dr * dr + dg * dg + db * db) << 8 | static_cast<int>(e & 0xFF));
    }
    return best & 0xFF;
}

// Offsets of an entry from a cube's low corner give the smallest and largest squared distance
// from the entry to the cube (side `side`): per channel 0 inside, else the gap to the nearer
// face; and the distance to the farther face.
inline void cubeDistances(std::uint32_t e, int loR, int loG, int loB, int side, int& nearest, int& farthest) {
    const int r = static_cast<int>(e >> 24) - loR, g = static_cast<int>((e >> 16) & 0xFF) - loG,
              b = static_cast<int>((e >> 8) & 0xFF) - loB;
    const int nr = std::max(std::max(-r, r - side + 1), 0), ng = std::max(std::max(-g, g - side + 1), 0),
              nb = std::max(std::max(-b, b - side + 1), 0);
    const int fr = std::max(r, side - 1 - r), fg = std::max(g, side - 1 - g), fb = std::max(b, side - 1 - b);
    nearest = nr * nr + ng * ng + nb * nb;
    farthest = fr * fr + fg * fg + fb * fb;
}

void buildList(const std::uint32_t* from, int count, int loR, int loG, int loB, int side,
               std::vector<std::uint32_t>& out) {
    int nearest[256];
    int bound = INT_MAX;
    for (int k = 0; k < count; ++k) {
        int farthest;
        cubeDistances(from[k], loR, loG, loB, side, nearest[k], farthest);
        bound = std::min(bound, farthest);
    }
    for (int k = 0; k < count; ++k)
        if (nearest[k] <= bound) out.push_back(from[k]);
}

#if NV_SIMD_SSE2
// Error diffusion on four channel bytes at a time. A pixel's bytes widen to 16-bit lanes, the
// shares are added, and packing back to bytes with unsigned saturation is exactly the clamp to
// 0..255 (every sum lies within -111..366). The alpha lane's share is always 0.
inline void addShare(unsigned char* q, __m128i share) {
    int word;
    std::memcpy(&word, q, 4);
    const __m128i wide = _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), _mm_setzero_si128());
    word = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(wide, share), share));
    std::memcpy(q, &word, 4);
}

// The same for two neighbouring pixels (8 bytes), each lane pair with its own share.
inline void addShares2(unsigned char* q, __m128i shares) {
    const __m128i wide = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)), _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(q), _mm_packus_epi16(_mm_add_epi16(wide, shares), shares));
}

// (weight * error) >> 4 in every lane, the shift arithmetic (errors lie within -255..255).
inline __m128i share(__m128i error, __m128i weights) { return _mm_srai_epi16(_mm_mullo_epi16(error, weights), 4); }
#else
inline unsigned char clampByte(int v) { return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v)); }
#endif

// Rows mapped side by side: each row of a band runs kLag pixels behind the row above it.
constexpr int kBandRows = 4;
constexpr int kLag = 2;

// The mapping loop, with the nearest-entry lookup `find` inlined into it.
//
// Each pixel's colour depends on the answer for the pixel before it, so one row is one long
// chain of lookups, each waiting for the last. Rows of a band are therefore interleaved, each
// two pixels behind the row above, giving the processor several independent chains at once.
// Every pixel still receives its shares in the same order as in a plain row-by-row pass: the
// three from the row above (left to right: pixels x-1, x, x+1, all mapped before the row below
// reaches x-1, the row above going first within a step) and then the one from its left
// neighbour; and it is mapped only after all four. Clamping after each addition makes that
// order matter, and keeping it keeps every byte the same.
template <class Find>
__attribute__((always_inline)) inline void diffuseFrame(int w, int h, unsigned char* pixels,
                                                        unsigned char* indices,
                                                        [[maybe_unused]] const unsigned char* palette,
                                                        [[maybe_unused]] const std::uint64_t* entryLanes, Find find) {
    const long stride = static_cast<long>(w) * 4;
    // `inner`: the pixel is known to have neighbours left, right and below, so no edge is tested.
    auto mapPixel = [&](int x, int y, bool inner = false) __attribute__((always_inline)) {
        unsigned char* p = pixels + y * stride + x * 4;
        const int index = find(p[1], p[2], p[3]);
        indices[static_cast<long>(y) * w + x] = static_cast<unsigned char>(index);
        const bool hasBelow = inner || y + 1 < h;
        const bool hasLeft = inner || x > 0, hasRight = inner || x < w - 1;
#if NV_SIMD_SSE2
        // The pixel less its entry in 16-bit lanes, alpha's lane cleared, in both halves.
        int word;
        std::memcpy(&word, p, 4);
        const __m128i pixel = _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), _mm_setzero_si128());
        const __m128i entry = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(entryLanes + index));
        const __m128i colourLanes = _mm_setr_epi16(0, -1, -1, -1, 0, 0, 0, 0);
        const __m128i errorLow = _mm_and_si128(_mm_sub_epi16(pixel, entry), colourLanes);
        const __m128i error = _mm_unpacklo_epi64(errorLow, errorLow);
        if (hasRight) addShare(p + 4, share(error, _mm_set1_epi16(7)));
        if (hasBelow) {
            unsigned char* q = p + stride;
            if (hasLeft && hasRight) {
                // Lower left and below at once: weights 2 and 4 in the two halves.
                addShares2(q - 4, share(error, _mm_setr_epi16(2, 2, 2, 2, 4, 4, 4, 4)));
                addShare(q + 4, share(error, _mm_set1_epi16(1)));
            } else {
                if (hasLeft) addShare(q - 4, share(error, _mm_set1_epi16(2)));
                addShare(q, share(error, _mm_set1_epi16(4)));
                if (hasRight) addShare(q + 4, share(error, _mm_set1_epi16(1)));
            }
        }
#else
        const unsigned char* entry = palette + 3 * index;
        const int er = p[1] - entry[0], eg = p[2] - entry[1], eb = p[3] - entry[2];
        auto spread = [er, eg, eb](unsigned char* q, int weight) {
            q[1] = clampByte(q[1] + ((weight * er) >> 4));
            q[2] = clampByte(q[2] + ((weight * eg) >> 4));
            q[3] = clampByte(q[3] + ((weight * eb) >> 4));
        };
        if (hasRight) spread(p + 4, 7);
        if (hasBelow) {
            unsigned char* q = p + stride;
            if (hasLeft) spread(q - 4, 2);
            spread(q, 4);
            if (hasRight) spread(q + 4, 1);
        }
#endif
    };
    // The steps where a band's rows all have a pixel to map, written out for a full band so
    // that the four chains sit side by side in one loop body; the band's ends, and a band of
    // fewer rows at the bottom, take the general loop. Within those steps, the ones where every
    // row's pixel is off the frame's edges (all but the bottom band's) test no edge.
    auto mapSteps = [&](int top, int rows, int from, int to) {
        for (int t = from; t < to; ++t)
            for (int r = 0; r < rows; ++r) {
                const int x = t - kLag * r;
                if (x >= 0 && x < w) mapPixel(x, top + r);
            }
    };
    for (int top = 0; top < h; top += kBandRows) {
        const int rows = std::min(kBandRows, h - top);
        const int steps = w + kLag * (rows - 1);
        const int fullFrom = kLag * (rows - 1);
        if (rows == kBandRows && fullFrom < w) {
            auto mapFullStep = [&](int t, bool inner) __attribute__((always_inline)) {
                [&]<int... R>(std::integer_sequence<int, R...>) __attribute__((always_inline)) {
                    (mapPixel(t - kLag * R, top + R, inner), ...);
                }(std::make_integer_sequence<int, kBandRows>());
            };
            mapSteps(top, rows, 0, fullFrom);
            // Inner steps: the last row's pixel past the left edge, the first row's before the
            // right edge, and a row below the band.
            const int innerFrom = fullFrom + 1, innerTo = top + rows < h ? std::max(innerFrom, w - 1) : innerFrom;
            for (int t = fullFrom; t < innerFrom; ++t) mapFullStep(t, false);  // innerFrom <= w
            for (int t = innerFrom; t < innerTo; ++t) mapFullStep(t, true);
            for (int t = innerTo; t < w; ++t) mapFullStep(t, false);
            mapSteps(top, rows, w, steps);
        } else {
            mapSteps(top, rows, 0, steps);
        }
    }
}

#if defined(NUVATGIF_WIDE_SCAN)

#define WIDE __attribute__((target("avx2")))

WIDE inline int horizontalMin(__m256i v) {
    __m128i m = _mm_min_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    m = _mm_min_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm_min_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(m);
}

// Lanes 0..7, to mark the lanes of a block that lie past the end of a list.
WIDE inline __m256i laneNumbers() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }

// Entries per block of a list laid out for the wide scan.
constexpr int kWideBlock = 16;

// Lists scanned this way are laid out for it (layOutForWideScan): blocks of sixteen entries,
// each block as two halves of eight lanes, padded with copies of the list's first entry (which
// cannot change the least key), so no lane needs masking. A half holds eight lanes
// red | green << 16, eight lanes blue, and eight lanes of the entry's part of the key,
// (red^2 + green^2 + blue^2 + kKeyOffset) << 8 | index. On photos 84 % of lookups find a list
// of one block and nearly all the rest one of two.
//
// The squared distance from a query q to an entry e is |e|^2 - 2 e.q + |q|^2; |q|^2 is the same
// for every entry, so (|e|^2 - 2 e.q + kKeyOffset) << 8 | index orders the entries exactly as the
// distance and then the index do. Multiply-add forms -e.q from the entry's 16-bit lanes and the
// query's negated ones, so a half takes two multiply-adds, an add, a shift and an add, each
// reading its entry lanes straight from memory. kKeyOffset, at least |q|^2, keeps the key
// positive: it lies below (3 * 255^2 + kKeyOffset) << 8 < 2^27.
constexpr int kKeyOffset = 3 * 255 * 255;

WIDE inline __m256i keysOfHalfBlock(const std::uint32_t* k, __m256i negRedGreen, __m256i negBlue) {
    const __m256i rg = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k + 8));
    const __m256i own = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k + 16));
    const __m256i minusDot = _mm256_add_epi32(_mm256_madd_epi16(rg, negRedGreen), _mm256_madd_epi16(b, negBlue));
    return _mm256_add_epi32(own, _mm256_slli_epi32(minusDot, 9));
}

// Entries per half block, and its words: red | green << 16, blue, and the entry's key part,
// eight lanes each.
constexpr int kHalfBlock = kWideBlock / 2;
constexpr int kHalfBlockWords = 3 * kHalfBlock;

WIDE inline __m256i keysOfBlock(const std::uint32_t* k, __m256i negRedGreen, __m256i negBlue) {
    return _mm256_min_epi32(keysOfHalfBlock(k, negRedGreen, negBlue),
                            keysOfHalfBlock(k + kHalfBlockWords, negRedGreen, negBlue));
}

// Lists of one or two blocks (nearly all) are scanned as two blocks without a branch on the
// length, a list of one block twice: the length changes from pixel to pixel too irregularly for
// a loop's exit to be predicted.
WIDE inline int scanListWide(const std::uint32_t* k, int n, int r, int g, int b) {
    const __m256i negRedGreen = _mm256_set1_epi32(static_cast<int>((-r & 0xFFFF) | static_cast<unsigned>(-g) << 16));
    const __m256i negBlue = _mm256_set1_epi32(-b & 0xFFFF);
    const std::uint32_t* second = k + (n > kWideBlock ? 2 * kHalfBlockWords : 0);
    __m256i best = _mm256_min_epi32(keysOfBlock(k, negRedGreen, negBlue), keysOfBlock(second, negRedGreen, negBlue));
    for (int i = 2 * kWideBlock; i < n; i += kWideBlock)
        best = _mm256_min_epi32(best, keysOfBlock(k + i / kHalfBlock * kHalfBlockWords, negRedGreen, negBlue));
    return horizontalMin(best) & 0xFF;
}

struct WideDistances {
    __m256i nearest, farthest;
};
// Adds the squared smallest and largest distances of 16-bit offsets from a cube's low corner
// (channel by channel: 0 inside, else the gap to the nearer face; the distance to the farther
// face), summed in pairs by multiply-add.
WIDE inline void addOffsetDistances(__m256i offset, __m256i last, WideDistances& d) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i n =
        _mm256_max_epi16(_mm256_max_epi16(_mm256_sub_epi16(zero, offset), _mm256_sub_epi16(offset, last)), zero);
    const __m256i f = _mm256_max_epi16(offset, _mm256_sub_epi16(last, offset));
    d.nearest = _mm256_add_epi32(d.nearest, _mm256_madd_epi16(n, n));
    d.farthest = _mm256_add_epi32(d.farthest, _mm256_madd_epi16(f, f));
}

// Per lane, a packed entry's offsets from the cube's low corner as 16-bit lanes (red and green
// in one 32-bit lane, blue alone in another), so that multiply-add squares and sums them.
WIDE inline WideDistances cubeDistancesWide(__m256i v, __m256i loRedGreen, __m256i loBlue, __m256i lastRedGreen,
                                            __m256i lastBlue) {
    // Entry bytes, low first: index, blue, green, red.
    const __m256i toRedGreen = _mm256_setr_epi8(3, -1, 2, -1, 7, -1, 6, -1, 11, -1, 10, -1, 15, -1, 14, -1,
                                                3, -1, 2, -1, 7, -1, 6, -1, 11, -1, 10, -1, 15, -1, 14, -1);
    const __m256i toBlue = _mm256_setr_epi8(1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1,
                                            1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1);
    WideDistances d{_mm256_setzero_si256(), _mm256_setzero_si256()};
    // The upper halves of the blue lanes hold 0 with a corner of 0 and a side of 1: nothing added.
    addOffsetDistances(_mm256_sub_epi16(_mm256_shuffle_epi8(v, toRedGreen), loRedGreen), lastRedGreen, d);
    addOffsetDistances(_mm256_sub_epi16(_mm256_shuffle_epi8(v, toBlue), loBlue), lastBlue, d);
    return d;
}

WIDE void buildListWide(const std::uint32_t* from, int count, int loR, int loG, int loB, int side,
                        std::vector<std::uint32_t>& out) {
    const __m256i loRedGreen = _mm256_set1_epi32(loR | loG << 16), loBlue = _mm256_set1_epi32(loB);
    const __m256i lastRedGreen = _mm256_set1_epi32((side - 1) | (side - 1) << 16);
    const __m256i lastBlue = _mm256_set1_epi32(side - 1);
    __m256i nearest[32];
    __m256i bound = _mm256_set1_epi32(INT_MAX);
    const int blocks = (count + 7) / 8;
    for (int i = 0; i < blocks; ++i) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 8 * i));
        const WideDistances d = cubeDistancesWide(v, loRedGreen, loBlue, lastRedGreen, lastBlue);
        const __m256i inList = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - 8 * i), laneNumbers());
        nearest[i] = _mm256_blendv_epi8(_mm256_set1_epi32(INT_MAX), d.nearest, inList);
        bound = _mm256_min_epi32(bound, _mm256_blendv_epi8(_mm256_set1_epi32(INT_MAX), d.farthest, inList));
    }
    const __m256i limit = _mm256_set1_epi32(horizontalMin(bound));
    // Kept entries are gathered here first: one append instead of one per entry.
    std::uint32_t kept[256];
    int keptCount = 0;
    for (int i = 0; i < blocks; ++i) {
        // Lanes past the list hold INT_MAX, always above the bound.
        unsigned keep = ~static_cast<unsigned>(
                            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(nearest[i], limit)))) &
                        0xFFu;
        for (; keep != 0; keep &= keep - 1) kept[keptCount++] = from[8 * i + __builtin_ctz(keep)];
    }
    out.insert(out.end(), kept, kept + keptCount);
}

// Turns the packed list from `start` to the end of `entries` into scanListWide's layout: filled
// up to whole blocks of sixteen with copies of its first entry (an entry twice is still the same
// candidate), each half block of eight then stored as its red | green << 16 lanes, its blue lanes
// and its key-part lanes. Returns the list's length in entries (a multiple of sixteen; it takes
// three times as many words).
std::size_t layOutForWideScan(std::vector<std::uint32_t>& entries, std::size_t start) {
    while ((entries.size() - start) % kWideBlock != 0) entries.push_back(entries[start]);
    const std::size_t size = entries.size() - start;
    entries.resize(start + size / kHalfBlock * kHalfBlockWords);
    // From the last half block down: a half block's new place only covers ones already moved.
    for (std::size_t half = size / kHalfBlock; half-- > 0;) {
        std::uint32_t packed[kHalfBlock];
        std::memcpy(packed, &entries[start + kHalfBlock * half], sizeof packed);
        std::uint32_t* out = &entries[start + kHalfBlockWords * half];
        for (int lane = 0; lane < kHalfBlock; ++lane) {
            const std::uint32_t e = packed[lane];
            const std::uint32_t r = e >> 24, g = (e >> 16) & 0xFF, b = (e >> 8) & 0xFF;
            out[lane] = r | g << 16;
            out[8 + lane] = b;
            out[16 + lane] = (r * r + g * g + b * b + kKeyOffset) << 8 | (e & 0xFF);
        }
    }
    return size;
}

#endif

}  // namespace

int nearestIndexScan(const unsigned char* palette, int r, int g, int b) {
    int best = 200000;
    int bestIndex = 0;
    for (int i = 0; i < 256; ++i) {
        const unsigned char* e = palette + 3 * i;
        const int dr = e[0] - r, dg = e[1] - g, db = e[2] - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d == 0) return i;
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    }
    return bestIndex;
}

NearestColorIndex::NearestColorIndex() : wide_(cpuHasAvx2()) {}

void NearestColorIndex::UseWideScan(bool on) {
    wide_ = on && cpuHasAvx2();
    ForgetLists();  // lists are laid out for the way they are scanned
}

void NearestColorIndex::ForgetLists() {
    for (Grid& grid : grids_) {
        std::fill(grid.cell.begin(), grid.cell.end(), 0u);
        grid.entries.assign(kPad, 0u);
    }
}

void NearestColorIndex::Reset(const unsigned char* palette) {
    std::memcpy(palette_, palette, sizeof palette_);
    distinctCount_ = 0;
    for (int i = 0; i < 256; ++i) {
        const unsigned char* e = palette + 3 * i;
        entryLanes_[i] = std::uint64_t{e[0]} << 16 | std::uint64_t{e[1]} << 32 | std::uint64_t{e[2]} << 48;
        const std::uint32_t colour = static_cast<std::uint32_t>(e[0]) << 24 | static_cast<std::uint32_t>(e[1]) << 16 |
                                     static_cast<std::uint32_t>(e[2]) << 8;
        bool repeated = false;
        for (int k = 0; k < distinctCount_ && !repeated; ++k) repeated = (distinct_[k] & ~0xFFu) == colour;
        if (!repeated) distinct_[distinctCount_++] = colour | static_cast<std::uint32_t>(i);
    }
    ForgetLists();
}

void NearestColorIndex::BuildCube(Grid& grid, int cube, const std::uint32_t* from, int count) {
    const int perSide = 256 >> grid.shift;
    const int side = 1 << grid.shift;
    const int loR = (cube / (perSide * perSide)) << grid.shift;
    const int loG = ((cube / perSide) % perSide) << grid.shift;
    const int loB = (cube % perSide) << grid.shift;
    grid.entries.resize(grid.entries.size() - kPad);
    const std::size_t start = grid.entries.size();
#if defined(NUVATGIF_WIDE_SCAN)
    if (wide_)
        buildListWide(from, count, loR, loG, loB, side, grid.entries);
    else
#endif
        buildList(from, count, loR, loG, loB, side, grid.entries);
    // Lists of the smallest cubes are laid out for the eight-wide scan; larger cubes' lists,
    // the sources of smaller ones, stay packed.
    std::size_t size = grid.entries.size() - start;
#if defined(NUVATGIF_WIDE_SCAN)
    if (wide_ && &grid == &grids_[kLevels - 1]) size = layOutForWideScan(grid.entries, start);
#endif
    grid.entries.resize(grid.entries.size() + kPad, 0u);
    grid.cell[cube] = static_cast<std::uint32_t>(start << 9 | size);
}

std::uint32_t NearestColorIndex::CellOf(int level, int r, int g, int b) {
    Grid& grid = grids_[level];
    const int cube = grid.cubeOf(r, g, b);
    if (grid.cell[cube] == 0) {
        if (level == 0) {
            BuildCube(grid, cube, distinct_, distinctCount_);
        } else {
            const std::uint32_t parent = CellOf(level - 1, r, g, b);
            BuildCube(grid, cube, grids_[level - 1].list(parent), static_cast<int>(parent & 0x1FF));
        }
    }
    return grid.cell[cube];
}

// Always inlined: the frame mapping interleaves the rows of a band only when the lookup is part
// of its loop, and the lookup is just over what GCC inlines by its own measure.
__attribute__((always_inline)) inline const std::uint32_t* NearestColorIndex::ListOf(int r, int g, int b, int& size) {
    const Grid& grid = grids_[kLevels - 1];
    std::uint32_t cell = grid.cell[Grid::cubeAt(kFinestShift, r, g, b)];
    if (__builtin_expect(cell == 0, 0)) cell = CellOf(kLevels - 1, r, g, b);
    size = static_cast<int>(cell & 0x1FF);
    return grid.list(cell);
}

int NearestColorIndex::Find(int r, int g, int b) {
    int size;
    const std::uint32_t* list = ListOf(r, g, b, size);
#if defined(NUVATGIF_WIDE_SCAN)
    if (wide_) return scanListWide(list, size, r, g, b);
#endif
    return scanList(list, size, r, g, b);
}

void NearestColorIndex::MapFrame(int width, int height, unsigned char* pixels, unsigned char* indices) {
#if defined(NUVATGIF_WIDE_SCAN)
    if (wide_) {
        MapFrameWide(width, height, pixels, indices);
        return;
    }
#endif
    struct Lookup {
        NearestColorIndex* index;
        __attribute__((always_inline)) int operator()(int r, int g, int b) const {
            int size;
            const std::uint32_t* list = index->ListOf(r, g, b, size);
            return scanList(list, size, r, g, b);
        }
    };
    diffuseFrame(width, height, pixels, indices, palette_, entryLanes_, Lookup{this});
}

#if defined(NUVATGIF_WIDE_SCAN)
WIDE void NearestColorIndex::MapFrameWide(int width, int height, unsigned char* pixels, unsigned char* indices) {
    struct Lookup {
        NearestColorIndex* index;
        WIDE int operator()(int r, int g, int b) const {
            int size;
            const std::uint32_t* list = index->ListOf(r, g, b, size);
            return scanListWide(list, size, r, g, b);
        }
    };
    diffuseFrame(width, height, pixels, indices, palette_, entryLanes_, Lookup{this});
}
#endif

}  // namespace nv::gif
