#include "engine/core/ProcessRandom.h"

#include <algorithm>
#include <cstring>

namespace nv {

void RandomSequence::fill(int* out, std::size_t n) {
    if (!out) return;
    // A few numbers are not worth unrolling the state for.
    if (n < 2 * kDegree) {
        for (std::size_t i = 0; i < n; ++i) out[i] = next();
        return;
    }
    // x[0..30] are the last 31 values in order (x[k + 31] = x[k + 28] + x[k]); each chunk
    // appends to them, and its last 31 values start the next chunk.
    constexpr std::size_t kChunk = 1023;  // a multiple of 3
    std::uint32_t x[kDegree + kChunk];
    for (int k = 0; k < kDegree; ++k) x[k] = state_[(front_ + k) % kDegree];
    while (n > 0) {
        const std::size_t m = std::min(n, kChunk);
        // Three interleaved chains (r[i] depends on r[i - 3]), each kept in a register.
        std::uint32_t a = x[kDegree - 3], b = x[kDegree - 2], c = x[kDegree - 1];
        std::size_t i = 0;
        for (; i + 3 <= m; i += 3) {
            x[i + kDegree] = a += x[i];
            x[i + kDegree + 1] = b += x[i + 1];
            x[i + kDegree + 2] = c += x[i + 2];
        }
        for (; i < m; ++i) x[i + kDegree] = x[i + kDegree - kSeparation] + x[i];
        for (i = 0; i < m; ++i) out[i] = static_cast<int>(x[i + kDegree] >> 1);
        std::memmove(x, x + m, sizeof(std::uint32_t) * kDegree);
        out += m;
        n -= m;
    }
    std::memcpy(state_, x, sizeof state_);
    front_ = 0;
    rear_ = kDegree - kSeparation;
}

namespace {

// Constant-initialised, so the sequence is ready (as seed 1) before any static constructor runs.
constinit std::mutex gMutex;
constinit RandomSequence gSequence{1};

}  // namespace

namespace detail {

std::mutex& processRandomMutex() { return gMutex; }
RandomSequence& processRandomSequence() { return gSequence; }

}  // namespace detail

void seedProcessRandom(unsigned int seed) {
    std::lock_guard<std::mutex> lock(gMutex);
    gSequence.reseed(seed);
}

void drawProcessRandom(int* out, std::size_t n) {
    if (!out) return;
    std::lock_guard<std::mutex> lock(gMutex);
    gSequence.fill(out, n);
}

}  // namespace nv
