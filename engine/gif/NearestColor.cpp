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
        const std::uint32_t colour = static_cast<std::uint32_t>(e[0]) << 24 | static_cast<std::uint32_t>(e[1]) << 16 |
                                     static_cast<std::uint32_t>(e[2]) << 8;
        bool repeated = false;
        for (int k = 0; k < distinctCount_ && !repeated; ++k) repeated = (distinct_[k] & ~0xFFu) == colour;
        if (!repeated) distinct_[distinctCount_++] = colour | static_cast<std::uint32_t>(i);
    }
    for (Grid* grid : {&large_, &medium_, &small_}) {
        std::fill(grid->start.begin(), grid->start.end(), -1);
        grid->entries.clear();
    }
    std::memset(memoKey_.get(), 0, sizeof(std::uint32_t) << kMemoBits);
}

void NearestColorIndex::BuildCube(Grid& grid, int cube, const std::uint32_t* from, int count) {
    const int perSide = 256 >> grid.shift;
    const int side = 1 << grid.shift;
    const int loR = (cube / (perSide * perSide)) << grid.shift;
    const int loG = ((cube / perSide) % perSide) << grid.shift;
    const int loB = (cube % perSide) << grid.shift;
    int nearest[256];  // smallest squared distance from each candidate to the cube
    int bound = INT_MAX;
    for (int k = 0; k < count; ++k) {
        const std::uint32_t e = from[k];
        // Offsets from the cube's low corner; inside the cube when 0 <= offset < side.
        const int r = static_cast<int>(e >> 24) - loR, g = static_cast<int>((e >> 16) & 0xFF) - loG,
                  b = static_cast<int>((e >> 8) & 0xFF) - loB;
        const int nr = std::max(std::max(-r, r - side + 1), 0), ng = std::max(std::max(-g, g - side + 1), 0),
                  nb = std::max(std::max(-b, b - side + 1), 0);
        const int fr = std::max(r, side - 1 - r), fg = std::max(g, side - 1 - g), fb = std::max(b, side - 1 - b);
        nearest[k] = nr * nr + ng * ng + nb * nb;
        bound = std::min(bound, fr * fr + fg * fg + fb * fb);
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
    const std::uint32_t* k = small_.entries.data() + small_.start[cube];
    const std::uint32_t* end = k + small_.size[cube];
    int best = INT_MAX;
    for (; k != end; ++k) {
        const std::uint32_t e = *k;
        const int dr = static_cast<int>(e >> 24) - r, dg = static_cast<int>((e >> 16) & 0xFF) - g,
                  db = static_cast<int>((e >> 8) & 0xFF) - b;
        best = std::min(best, (dr * dr + dg * dg + db * db) << 8 | static_cast<int>(e & 0xFF));
    }
    return best & 0xFF;
}

}  // namespace nv::gif
