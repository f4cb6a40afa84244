#pragma once
// Exact nearest-palette-colour search for the GIF encoder's frame mapping.
//
// The answer is defined by a plain scan of all 256 entries: the smallest squared RGB distance,
// the lowest index among equal distances. Scanning 256 entries per pixel costs several times
// the rest of the encoding, so this searches the palette sorted by s = r + g + b instead,
// outwards from the pixel's own s, starting from the entry found for the previous pixel (error
// diffusion keeps neighbouring answers close). For any entry, (s_entry - s_pixel)^2 <= 3 * D
// where D is its squared distance (Cauchy-Schwarz), so once (s_entry - s_pixel)^2 > 3 * best
// every entry further out in that direction is strictly farther than the best found: it can
// neither win nor tie. Ties among the entries looked at go to the lower index, so the result is
// exactly the scan's.
//
// Error diffusion brings the same colours back again and again within a frame, so answers are
// also remembered in a direct-mapped table keyed by the 24-bit colour (one colour per slot, the
// newest wins). A slot holds the whole colour, so a hit is always the answer computed for that
// very colour; Reset forgets every slot, as answers belong to one palette.

#include <cstdint>
#include <memory>

namespace nv::gif {

// The reference answer: the literal scan of entries 0..255.
int nearestIndexScan(const unsigned char* palette, int r, int g, int b);

// Aligned to a cache line: objects used by different threads share no line (the search state is
// written on every lookup).
class alignas(64) NearestColorIndex {
public:
    // Sorts the 256 entries of `palette` (768 bytes, copied) for the following lookups.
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
    // The same answer without the table (the sorted search alone).
    int Search(int r, int g, int b);

private:
    static constexpr int kSumValues = 766;  // r + g + b is 0..765

    // Entries sorted by s (ties by index), structure-of-arrays for a tight inner loop.
    std::int16_t sum_[256] = {};
    std::uint8_t red_[256] = {}, green_[256] = {}, blue_[256] = {}, index_[256] = {};
    std::int16_t firstWithSum_[kSumValues + 1] = {};  // first sorted position with s >= value
    int lastPosition_ = 0;                            // sorted position of the previous answer

    static constexpr int kMemoBits = 16;
    static constexpr std::uint32_t kMemoValid = 1u << 24;  // set in every filled slot's key
    std::unique_ptr<std::uint32_t[]> memoKey_{new std::uint32_t[1u << kMemoBits]()};  // colour | kMemoValid
    std::unique_ptr<std::uint8_t[]> memoIndex_{new std::uint8_t[1u << kMemoBits]()};
};

}  // namespace nv::gif
