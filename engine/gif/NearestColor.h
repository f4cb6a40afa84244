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
// of the enclosing larger cube (64, then 16, then 8 values a side), which holds a superset.
// Of entries with the same colour only the lowest index is kept, as a later copy can never
// win. A lookup takes the least (distance, index) pair over its cube's list, so the result is
// exactly the scan's.
//
// Error diffusion brings the same colours back again and again within a frame, so answers are
// also remembered in a direct-mapped table keyed by the 24-bit colour (one colour per slot, the
// newest wins). A slot holds the whole colour, so a hit is always the answer computed for that
// very colour. Reset forgets every list and slot, as answers belong to one palette.

#include <cstdint>
#include <memory>
#include <vector>

namespace nv::gif {

// The reference answer: the literal scan of entries 0..255.
int nearestIndexScan(const unsigned char* palette, int r, int g, int b);

// Aligned to a cache line: objects used by different threads share no line (the search state is
// written on every lookup).
class alignas(64) NearestColorIndex {
public:
    // Takes the 256 entries of `palette` (768 bytes, copied) for the following lookups.
    void Reset(const unsigned char* palette);
    // The nearest entry of a colour (channels 0..255).
    int Find(int r, int g, int b) {
        const std::uint32_t colour = static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
                                     static_cast<std::uint32_t>(b);
        const std::uint32_t slot = (colour * 2654435761u) >> (32 - kMemoBits);
        const std::uint32_t key = colour | kMemoValid;
        if (memoKey_[slot] == key) return memoIndex_[slot];
        const int index = Search(r, g, b);
        memoKey_[slot] = key;
        memoIndex_[slot] = static_cast<std::uint8_t>(index);
        return index;
    }
    // The same answer without the table (the cube lists alone).
    int Search(int r, int g, int b);

private:
    // Candidate lists of one cube size: cubes of 2^shift values a side.
    struct Grid {
        int shift;
        std::vector<std::int32_t> start;  // offset of each cube's list in `entries`, -1 = not built
        std::vector<std::uint16_t> size;
        std::vector<std::uint32_t> entries;  // red << 24 | green << 16 | blue << 8 | index
        explicit Grid(int s) : shift(s), start(std::size_t{1} << (3 * (8 - s))), size(start.size()) {}
        int cubeOf(int r, int g, int b) const {
            return ((r >> shift) << (2 * (8 - shift))) | ((g >> shift) << (8 - shift)) | (b >> shift);
        }
    };
    // Fills the list of `cube` in `grid` from the `count` entries at `from` (a superset).
    void BuildCube(Grid& grid, int cube, const std::uint32_t* from, int count);

    std::uint32_t distinct_[256] = {};    // every colour in the palette with its lowest index, packed as above
    int distinctCount_ = 0;
    Grid large_{6}, medium_{4}, small_{3};

    static constexpr int kMemoBits = 16;
    static constexpr std::uint32_t kMemoValid = 1u << 24;  // set in every filled slot's key
    std::unique_ptr<std::uint32_t[]> memoKey_{new std::uint32_t[1u << kMemoBits]()};  // colour | kMemoValid
    std::unique_ptr<std::uint8_t[]> memoIndex_{new std::uint8_t[1u << kMemoBits]()};
};

}  // namespace nv::gif
