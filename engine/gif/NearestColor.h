#pragma once
// Exact nearest-palette-colour search for the GIF encoder's frame mapping.
//
// The answer is defined by a plain scan of all 256 entries: the smallest squared RGB distance,
// the lowest index among equal distances. Scanning 256 entries per pixel costs several times
// the rest of the encoding, so colour space is cut into cubes and each cube, when first asked
// about, gets the list of the only entries that can be nearest to a colour inside it: with
// `bound` the smallest over all entries of the largest squared distance from the entry to any
// point of the cube, every colour in the cube has its nearest entry within `bound`, so an entry
// whose smallest squared distance to the cube exceeds `bound` is strictly farther than that
// entry for every colour in the cube: it can neither win nor tie. Lists are built from the list
// of the enclosing larger cube (64, then 16 values a side), which holds a superset.
// Of entries with the same colour only the lowest index is kept, as a later copy can never
// win. A lookup takes the least (distance, index) pair over its cube's list, so the result is
// exactly the scan's.
//
// Where the processor has AVX2, lists are scanned and built eight entries at a time (chosen
// once, at run time); both ways give the same answers. Reset forgets every list, as lists
// belong to one palette.

#include <cstdint>
#include <vector>

namespace nv::gif {

// The reference answer: the literal scan of entries 0..255.
int nearestIndexScan(const unsigned char* palette, int r, int g, int b);

// Aligned to a cache line: objects used by different threads share no line (lists are built
// during lookups).
class alignas(64) NearestColorIndex {
public:
    NearestColorIndex();
    // Takes the 256 entries of `palette` (768 bytes, copied) for the following lookups.
    void Reset(const unsigned char* palette);
    // The nearest entry of a colour (channels 0..255).
    int Find(int r, int g, int b);
    // Maps a width x height ARGB frame onto the palette with error diffusion, writing one index
    // per pixel: each pixel takes its nearest entry and hands its error on to the pixels right,
    // lower left, below and lower right in 7, 2, 4 and 1 sixteenths (arithmetic shifts), every
    // channel clamped to 0..255 after each addition. Colour bytes change; alpha is untouched.
    void MapFrame(int width, int height, unsigned char* pixels, unsigned char* indices);

    // Turns the eight-wide paths off (for comparing both ways); they are on when available.
    void UseWideScan(bool on);

private:
    // Candidate lists of one cube size: cubes of 2^shift values a side. A cube's list lives in
    // `entries` from `start` for `size` entries; `cell` holds start << 9 | size, 0 while the list
    // is not built (a built list is never empty). Starts stay below 2^23: at most 2^15 cubes of
    // at most 256 entries, or 2^12 cubes of at most 256 entries taking three words each (the
    // smallest cubes' lists laid out for the eight-wide scan).
    struct Grid {
        int shift;
        std::vector<std::uint32_t> cell;
        std::vector<std::uint32_t> entries;  // red << 24 | green << 16 | blue << 8 | index
        explicit Grid(int s) : shift(s), cell(std::size_t{1} << (3 * (8 - s))) {}
        static constexpr int cubeAt(int shift, int r, int g, int b) {
            return ((r >> shift) << (2 * (8 - shift))) | ((g >> shift) << (8 - shift)) | (b >> shift);
        }
        int cubeOf(int r, int g, int b) const { return cubeAt(shift, r, g, b); }
        const std::uint32_t* list(std::uint32_t c) const { return entries.data() + (c >> 9); }
    };
    void ForgetLists();
    // The list of the cube of `grid` that holds the colour, built first when needed.
    std::uint32_t CellOf(int level, int r, int g, int b);
    // Fills the list of `cube` in `grid` from the `count` entries at `from` (a superset).
    void BuildCube(Grid& grid, int cube, const std::uint32_t* from, int count);
    // The list of the smallest cube holding the colour: its first entry and its length.
    const std::uint32_t* ListOf(int r, int g, int b, int& size);
    // MapFrame with the eight-wide lookups (defined where the processor family has them).
    void MapFrameWide(int width, int height, unsigned char* pixels, unsigned char* indices);

    unsigned char palette_[768] = {};
    // Each entry as four 16-bit lanes 0, red, green, blue: what the mapping subtracts from a
    // pixel's A, R, G, B.
    std::uint64_t entryLanes_[256] = {};

    // Every colour in the palette with its lowest index, packed as above, and room for the
    // eight-wide loads past the last one.
    std::uint32_t distinct_[256 + 7] = {};
    int distinctCount_ = 0;
    bool wide_ = false;
    // From the largest cubes to the smallest; lookups use the last.
    // The smallest cubes' size is a constant, so the per-pixel lookup folds it into its shifts.
    static constexpr int kLevels = 2;
    static constexpr int kFinestShift = 4;
    Grid grids_[kLevels] = {Grid(6), Grid(kFinestShift)};
};

}  // namespace nv::gif
