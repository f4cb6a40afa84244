#include "engine/gif/NearestColor.h"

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
    // Counting sort by s; entries with equal s stay in index order.
    int count[kSumValues] = {};
    for (int i = 0; i < 256; ++i) ++count[palette[3 * i] + palette[3 * i + 1] + palette[3 * i + 2]];
    int next[kSumValues];
    int position = 0;
    for (int v = 0; v < kSumValues; ++v) {
        firstWithSum_[v] = static_cast<std::int16_t>(position);
        next[v] = position;
        position += count[v];
    }
    firstWithSum_[kSumValues] = 256;
    for (int i = 0; i < 256; ++i) {
        const unsigned char* e = palette + 3 * i;
        const int s = e[0] + e[1] + e[2];
        const int k = next[s]++;
        sum_[k] = static_cast<std::int16_t>(s);
        red_[k] = e[0];
        green_[k] = e[1];
        blue_[k] = e[2];
        index_[k] = static_cast<std::uint8_t>(i);
    }
    lastPosition_ = 0;
    std::memset(memoKey_.get(), 0, sizeof(std::uint32_t) << kMemoBits);
}

int NearestColorIndex::Search(int r, int g, int b) {
    const int s = r + g + b;
    int bestPosition = lastPosition_;
    int dr = red_[bestPosition] - r, dg = green_[bestPosition] - g, db = blue_[bestPosition] - b;
    int best = dr * dr + dg * dg + db * db;
    int bestIndex = index_[bestPosition];

    auto consider = [&](int k) {
        const int er = red_[k] - r, eg = green_[k] - g, eb = blue_[k] - b;
        const int d = er * er + eg * eg + eb * eb;
        if (d < best || (d == best && index_[k] < bestIndex)) {
            best = d;
            bestIndex = index_[k];
            bestPosition = k;
        }
    };
    const int start = firstWithSum_[s];
    for (int k = start; k < 256; ++k) {
        const int ds = sum_[k] - s;
        if (ds * ds > 3 * best) break;
        consider(k);
    }
    for (int k = start - 1; k >= 0; --k) {
        const int ds = s - sum_[k];
        if (ds * ds > 3 * best) break;
        consider(k);
    }
    lastPosition_ = bestPosition;
    return bestIndex;
}

}  // namespace nv::gif
