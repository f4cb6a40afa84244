#include "engine/gif/NearestColor.h"

#include <algorithm>
#include <climits>
#include <cstring>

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
    distinctCount_ = 0;
    for (int i = 0; i < 256; ++i) {
        const unsigned char* e = palette + 3 * i;
        for (int c = 0; c < 3; ++c) channel_[c][i] = e[c];
        bool repeated = false;
        for (int k = 0; k < distinctCount_ && !repeated; ++k) {
            const int j = distinct_[k];
            repeated = channel_[0][j] == e[0] && channel_[1][j] == e[1] && channel_[2][j] == e[2];
        }
        if (!repeated) distinct_[distinctCount_++] = static_cast<std::uint8_t>(i);
    }
    for (Grid* grid : {&large_, &medium_, &small_}) {
        std::fill(grid->start.begin(), grid->start.end(), -1);
        grid->entries.clear();
    }
    std::memset(memoKey_.get(), 0, sizeof(std::uint32_t) << kMemoBits);
}

void NearestColorIndex::BuildCube(Grid& grid, int cube, const std::uint8_t* from, int count) {
    const int perSide = 256 >> grid.shift;
    int lo[3], hi[3];
    lo[0] = (cube / (perSide * perSide)) << grid.shift;
    lo[1] = ((cube / perSide) % perSide) << grid.shift;
    lo[2] = (cube % perSide) << grid.shift;
    for (int c = 0; c < 3; ++c) hi[c] = lo[c] + (1 << grid.shift) - 1;
    int nearest[256];  // smallest squared distance from each candidate to the cube
    int bound = INT_MAX;
    for (int k = 0; k < count; ++k) {
        const int i = from[k];
        int dmin = 0, dmax = 0;
        for (int c = 0; c < 3; ++c) {
            const int v = channel_[c][i];
            const int n = std::max(std::max(lo[c] - v, v - hi[c]), 0);
            const int f = std::max(v - lo[c], hi[c] - v);
            dmin += n * n;
            dmax += f * f;
        }
        nearest[k] = dmin;
        bound = std::min(bound, dmax);
    }
    grid.start[cube] = static_cast<std::int32_t>(grid.entries.size());
    for (int k = 0; k < count; ++k)
        if (nearest[k] <= bound) grid.entries.push_back(from[k]);
    grid.size[cube] = static_cast<std::uint16_t>(grid.entries.size() - static_cast<std::size_t>(grid.start[cube]));
}

int NearestColorIndex::Search(int r, int g, int b) {
    const int cube = small_.cubeOf(r, g, b);
    if (small_.start[cube] < 0) {
        const int medium = medium_.cubeOf(r, g, b);
        if (medium_.start[medium] < 0) {
            const int large = large_.cubeOf(r, g, b);
            if (large_.start[large] < 0) BuildCube(large_, large, distinct_, distinctCount_);
            BuildCube(medium_, medium, large_.entries.data() + large_.start[large], large_.size[large]);
        }
        BuildCube(small_, cube, medium_.entries.data() + medium_.start[medium], medium_.size[medium]);
    }
    // The least (distance, index) pair: the smallest distance, then the lowest index.
    const std::uint8_t* k = small_.entries.data() + small_.start[cube];
    const std::uint8_t* end = k + small_.size[cube];
    int best = INT_MAX;
    for (; k != end; ++k) {
        const int i = *k;
        const int dr = channel_[0][i] - r, dg = channel_[1][i] - g, db = channel_[2][i] - b;
        best = std::min(best, (dr * dr + dg * dg + db * db) << 8 | i);
    }
    return best & 0xFF;
}

}  // namespace nv::gif
