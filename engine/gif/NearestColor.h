#pragma once
// Exact nearest-palette-colour search for the GIF encoder's frame mapping.
//
// The answer is defined by a plain scan of all 256 entries: the smallest squared RGB distance,
// the lowest index among equal distances. Scanning 256 entries per pixel costs ~10x the rest of
// encoding, so this searches a short candidate list per cell of a 8x8x8 grid over RGB space
// instead. For a cell, let M be the smallest, over all entries, of the largest squared distance
// from that entry to any point of the cell; every point of the cell has its nearest entry within
// M. An entry whose smallest squared distance to the cell exceeds M is farther than M from every
// point of the cell, so it can never be the nearest nor tie with it. The remaining entries, kept
// in index order and compared with "strictly smaller wins", give exactly the scan's answer.
// Candidate lists are built lazily, the first time a cell is visited after Reset().

#include <array>
#include <cstdint>

namespace nv::gif {

// The reference answer: the literal scan of entries 0..255.
int nearestIndexScan(const unsigned char* palette, int r, int g, int b);

class NearestColorIndex {
public:
    // Forgets every cell; the next lookups use `palette` (768 bytes, kept by pointer).
    void Reset(const unsigned char* palette);
    int Find(int r, int g, int b);

private:
    static constexpr int kCellBits = 3;
    static constexpr int kCells = 1 << (3 * kCellBits);
    static constexpr int kCellSide = 256 >> kCellBits;

    void BuildCell(int cell);

    const unsigned char* palette_ = nullptr;
    std::array<std::uint16_t, kCells> count_{};      // candidates per cell
    std::array<bool, kCells> built_{};
    std::array<std::array<std::uint8_t, 256>, kCells> candidates_{};
};

}  // namespace nv::gif
