#include "engine/gif/NearestColor.h"

#include <algorithm>

namespace nv::gif {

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

void NearestColorIndex::Reset(const unsigned char* palette) {
    palette_ = palette;
    built_.fill(false);
}

namespace {

// Squared distance along one axis from v to the nearest / farthest point of [lo, hi].
inline int axisMin(int v, int lo, int hi) {
    const int d = v < lo ? lo - v : (v > hi ? v - hi : 0);
    return d * d;
}
inline int axisMax(int v, int lo, int hi) {
    const int d = std::max(v - lo, hi - v);
    return d * d;
}

}  // namespace

void NearestColorIndex::BuildCell(int cell) {
    const int rLo = (cell >> (2 * kCellBits)) * kCellSide;
    const int gLo = ((cell >> kCellBits) & ((1 << kCellBits) - 1)) * kCellSide;
    const int bLo = (cell & ((1 << kCellBits) - 1)) * kCellSide;
    const int rHi = rLo + kCellSide - 1, gHi = gLo + kCellSide - 1, bHi = bLo + kCellSide - 1;

    int minDist[256];
    int bound = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const unsigned char* e = palette_ + 3 * i;
        minDist[i] = axisMin(e[0], rLo, rHi) + axisMin(e[1], gLo, gHi) + axisMin(e[2], bLo, bHi);
        const int far = axisMax(e[0], rLo, rHi) + axisMax(e[1], gLo, gHi) + axisMax(e[2], bLo, bHi);
        bound = std::min(bound, far);
    }
    std::uint16_t n = 0;
    auto& list = candidates_[cell];
    for (int i = 0; i < 256; ++i)
        if (minDist[i] <= bound) list[n++] = static_cast<std::uint8_t>(i);
    count_[cell] = n;
    built_[cell] = true;
}

int NearestColorIndex::Find(int r, int g, int b) {
    const int cell = ((r >> (8 - kCellBits)) << (2 * kCellBits)) | ((g >> (8 - kCellBits)) << kCellBits) |
                     (b >> (8 - kCellBits));
    if (!built_[cell]) BuildCell(cell);
    const auto& list = candidates_[cell];
    const int n = count_[cell];
    int best = 1 << 30;
    int bestIndex = 0;
    for (int k = 0; k < n; ++k) {
        const int i = list[k];
        const unsigned char* e = palette_ + 3 * i;
        const int dr = e[0] - r, dg = e[1] - g, db = e[2] - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < best) {
            best = d;
            bestIndex = i;
            if (d == 0) break;
        }
    }
    return bestIndex;
}

}  // namespace nv::gif
