#include "engine/core/ProcessRandom.h"

namespace nv {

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
    for (std::size_t i = 0; i < n; ++i) out[i] = gSequence.next();
}

}  // namespace nv
