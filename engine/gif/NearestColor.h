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

#include <cstdint>

namespace nv::gif {

// The reference answer: the literal scan of entries 0..255.
int nearestIndexScan(const unsigned char* palette, int r, int g, int b);

class NearestColorIndex {
public:
    // Sorts the 256 entries of `palette` (768 bytes, copied) for the following lookups.
    void Reset(const unsigned char* palette);
    int Find(int r, int g, int b);

private:
    static constexpr int kSumValues = 766;  // r + g + b is 0..765

    // Entries sorted by s (ties by index), structure-of-arrays for a tight inner loop.
    std::int16_t sum_[256] = {};
    std::uint8_t red_[256] = {}, green_[256] = {}, blue_[256] = {}, index_[256] = {};
    std::int16_t firstWithSum_[kSumValues + 1] = {};  // first sorted position with s >= value
    int lastPosition_ = 0;                            // sorted position of the previous answer
};

}  // namespace nv::gif
