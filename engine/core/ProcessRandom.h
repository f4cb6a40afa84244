#pragma once
// The process-wide pseudo-random numbers of the noise and jitter effects.
//
// The numbers are exactly those of the C library's rand() after srand(seed) (glibc's additive
// feedback generator: r[i] = r[i-3] + r[i-31] modulo 2^32, each number r[i] >> 1), so noise drawn
// here is the noise the effects drew from rand(), number for number. What differs is the locking:
// rand() takes a lock for every number, which at three numbers a pixel costs more than the rest
// of a noise effect. Here the process-wide state is locked once per bulk draw, so an effect takes
// the lock once per frame.
//
// Without a seed call the sequence is that of seed 1, as for rand().

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace nv {

// One sequence of the generator, a plain value (no locking): the same numbers as rand() after
// srand(seed). Seed 0 gives the sequence of seed 1.
class RandomSequence {
public:
    constexpr explicit RandomSequence(unsigned int seed = 1) { reseed(seed); }

    constexpr void reseed(unsigned int seed) {
        if (seed == 0) seed = 1;
        // r[i] = 16807 * r[i-1] mod (2^31 - 1), in Schrage's form so nothing overflows; the 32-bit
        // arithmetic (a seed above 2^31 - 1 reads as a negative number) is the C library's own.
        std::int32_t word = static_cast<std::int32_t>(seed);
        state_[0] = static_cast<std::uint32_t>(word);
        for (int i = 1; i < kDegree; ++i) {
            const long long hi = word / 127773;
            const long long lo = word % 127773;
            word = static_cast<std::int32_t>(16807 * lo - 2836 * hi);
            if (word < 0) word += 2147483647;
            state_[i] = static_cast<std::uint32_t>(word);
        }
        front_ = kSeparation;
        rear_ = 0;
        // The first ten rounds of the state are thrown away.
        for (int i = 0; i < 10 * kDegree; ++i) next();
    }

    // The next n numbers, in order: the same as n calls of next(), several times faster (the
    // state is unrolled into a straight run, so no number waits for the slot arithmetic).
    void fill(int* out, std::size_t n);

    // The next number, 0 .. 2^31 - 1.
    constexpr int next() {
        const std::uint32_t value = state_[front_] += state_[rear_];
        if (++front_ == kDegree) front_ = 0;
        if (++rear_ == kDegree) rear_ = 0;
        return static_cast<int>(value >> 1);
    }

private:
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;
    std::uint32_t state_[kDegree] = {};
    int front_ = 0;  // slot of r[i-31], overwritten by r[i]
    int rear_ = 0;   // slot of r[i-3]
};

namespace detail {
std::mutex& processRandomMutex();
RandomSequence& processRandomSequence();
}  // namespace detail

// Restarts the process-wide sequence (what srand() did for rand()).
void seedProcessRandom(unsigned int seed);

// The next n numbers of the process-wide sequence, in order, under one lock.
void drawProcessRandom(int* out, std::size_t n);

// Runs f(RandomSequence&) with the process-wide sequence locked for the whole call, so a frame's
// numbers are drawn in one go without a buffer for them. f must not call back into this module.
template <typename F>
void withProcessRandom(F&& f) {
    std::lock_guard<std::mutex> lock(detail::processRandomMutex());
    f(detail::processRandomSequence());
}

}  // namespace nv
