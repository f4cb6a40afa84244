// Per-frame cost of the blurs, resampling and skin smoothing on a 240 x 240 frame (the effect
// frame size). Stack blur runs at several radii to show that its cost does not grow with r.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/filters/Blurs.h"
#include "engine/filters/CFaceBeauty.h"
#include "engine/filters/GaussianBlurFilterUtil.h"
#include "engine/filters/Resample.h"

namespace {

constexpr int kSide = 240;

// Fills width x height x bytesPerPixel bytes from a generator seeded with 7, so every run gets the
// same bytes. Shifting the 32-bit output right by 24 keeps its top eight bits, 0 to 255.
std::vector<std::uint8_t> randomFrame(int width, int height, int bytesPerPixel = 4) {
    std::mt19937 gen(7);
    std::vector<std::uint8_t> b(static_cast<std::size_t>(width) * height * bytesPerPixel);
    for (auto& v : b) v = static_cast<std::uint8_t>(gen() >> 24);
    return b;
}

void BM_StackBlur(benchmark::State& state) {
    auto frame = randomFrame(kSide, kSide);
    const int radius = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Blurs in place, so each iteration works on the previous iteration's output. The radius
        // comes from the Arg list below.
        SFDSP::stackBlur(frame.data(), kSide, kSide, radius);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_StackBlur)->Arg(1)->Arg(8)->Arg(32)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_GaussIIRBlurWithOne(benchmark::State& state) {
    // A single-channel plane, one byte per pixel, unlike the four-byte frames elsewhere in this
    // file.
    auto plane = randomFrame(kSide, kSide, 1);
    for (auto _ : state) {
        SFDSP::GaussIIRBlurWithOne(plane.data(), kSide, kSide, 20, 20);
        benchmark::DoNotOptimize(plane.data());
    }
}
BENCHMARK(BM_GaussIIRBlurWithOne)->Unit(benchmark::kMicrosecond);

void BM_GaussIIRBlurImage(benchmark::State& state) {
    auto frame = randomFrame(kSide, kSide);
    for (auto _ : state) {
        SFDSP::GaussIIRBlurImage(frame.data(), 6, 6, kSide, kSide);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_GaussIIRBlurImage)->Unit(benchmark::kMicrosecond);

void BM_GaussianBlurFilterUtil(benchmark::State& state) {
    auto frame = randomFrame(kSide, kSide);
    for (auto _ : state) {
        // 4 * kSide is the row length in bytes: 960 for 240 pixels of four bytes.
        GaussianBlurFilterUtil::GetInst()->CreateBlurEffect(frame.data(), kSide, kSide, 4 * kSide, 3.0, 3.0);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_GaussianBlurFilterUtil)->Unit(benchmark::kMicrosecond);

void BM_RadiusZoomBlur(benchmark::State& state) {
    auto source = randomFrame(kSide, kSide);
    auto weight = randomFrame(kSide, kSide);
    std::vector<std::uint8_t> out(source.size());
    for (auto _ : state) {
        // Writes into a separate output buffer, with a second random frame passed as the weight.
        RadiusZoomBlur(out.data(), source.data(), weight.data(), kSide, kSide);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_RadiusZoomBlur)->Unit(benchmark::kMicrosecond);

// The skin-smoothing effect: one object per frame, radius 20, curve point (90, 150).
void BM_FaceBeautyDenoise(benchmark::State& state) {
    auto frame = randomFrame(kSide, kSide);
    for (auto _ : state) {
        // Constructed inside the timed loop, so the object's set-up counts toward every iteration.
        CFaceBeauty beauty;
        benchmark::DoNotOptimize(beauty.Denoise(frame.data(), kSide, kSide, 20, 90, 150));
    }
}
BENCHMARK(BM_FaceBeautyDenoise)->Unit(benchmark::kMicrosecond);

// A texture brought to the frame size: 640 x 480 -> 240 x 240, nearest neighbour.
void BM_ResampleTexture(benchmark::State& state) {
    const auto texture = randomFrame(640, 480);
    for (auto _ : state) {
        // The allocation and copy are timed too; the copy makes every call start from the full 640
        // x 480 texture.
        unsigned char* buffer = SFDSP::AllocBuffer(texture.size());
        std::copy(texture.begin(), texture.end(), buffer);
        // Resample receives the buffer pointer by address, and FreeBuffer then releases whatever
        // that pointer holds after the call.
        SFDSP::Resample(kSide, kSide, 1, &buffer, 640, 480);
        benchmark::DoNotOptimize(buffer);
        SFDSP::FreeBuffer(buffer);
    }
}
BENCHMARK(BM_ResampleTexture)->Unit(benchmark::kMicrosecond);

}  // namespace
