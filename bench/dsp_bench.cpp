// Colour-library throughput on one 240 x 240 frame (the effect frame size): whole-image tone
// operations, a tone curve and a per-pixel blend loop as the effects run them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/ProcessRandom.h"
#include "engine/dsp/SFCurve.h"
#include "engine/dsp/SFDSP.h"

namespace {

constexpr int kSide = 240;

std::vector<unsigned char> frame() {
    std::vector<unsigned char> buf(kSide * kSide * 4);
    for (size_t i = 0; i < buf.size(); i += 4) {
        buf[i] = 255;
        buf[i + 1] = static_cast<unsigned char>(i * 7);
        buf[i + 2] = static_cast<unsigned char>(i * 13 + 3);
        buf[i + 3] = static_cast<unsigned char>(i / 5);
    }
    return buf;
}

template <typename Op>
void runOnFrame(benchmark::State& state, Op op) {
    const auto original = frame();
    auto buf = original;
    for (auto _ : state) {
        op(buf.data());
        benchmark::DoNotOptimize(buf.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_Light(benchmark::State& s) { runOnFrame(s, [](unsigned char* p) { SFDSP::Light(p, kSide, kSide, 10, 20); }); }
void BM_SaturateMatrix(benchmark::State& s) {
    runOnFrame(s, [](unsigned char* p) { SFDSP::Saturateconst(p, kSide, kSide, -30, 1); });
}
void BM_SaturateChroma(benchmark::State& s) {
    runOnFrame(s, [](unsigned char* p) { SFDSP::Saturateconst(p, kSide, kSide, 30, 2); });
}
void BM_ColorBalance(benchmark::State& s) {
    runOnFrame(s, [](unsigned char* p) { SFDSP::CColorBalance2(true, TONE_MIDTONES, 14, 26, 41, p, kSide, kSide); });
}
void BM_ABaoColor(benchmark::State& s) { runOnFrame(s, [](unsigned char* p) { SFDSP::ABaoColor(p, kSide, kSide); }); }
void BM_Curve(benchmark::State& s) {
    SFCurve curve;
    tagPOINT points[] = {{0, 0}, {128, 143}, {255, 255}};
    curve.GetCurveByPoints(points, 3, CHANNEL_RGB);
    runOnFrame(s, [&](unsigned char* p) { curve.ApplyCurve(CHANNEL_RGB, p, kSide, kSide); });
}
void BM_SoftLightLoop(benchmark::State& s) {
    const auto layer = frame();
    runOnFrame(s, [&](unsigned char* p) {
        for (int i = 0; i < kSide * kSide; ++i)
            SFDSP::SoftLightEx(p + i * 4, const_cast<unsigned char*>(layer.data()) + i * 4, 0.6);
    });
}
void BM_ColorExLoop(benchmark::State& s) {
    unsigned char tint[4] = {255, 200, 120, 40};
    runOnFrame(s, [&](unsigned char* p) {
        for (int i = 0; i < kSide * kSide; ++i) SFDSP::ColorEx(p + i * 4, tint, 0.5);
    });
}
// Noise colours: nearly every pixel a colour of its own (the worst case for ABaoColor's table of
// results; the frame above repeats a few colours, a photo lies in between).
std::vector<unsigned char> noiseFrame() {
    std::vector<unsigned char> buf(kSide * kSide * 4);
    std::uint32_t state = 12345;
    for (auto& v : buf) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<unsigned char>(state >> 24);
    }
    return buf;
}
void BM_ABaoColorNoise(benchmark::State& s) {
    const auto original = noiseFrame();
    auto buf = original;
    for (auto _ : s) {
        std::copy(original.begin(), original.end(), buf.begin());
        SFDSP::ABaoColor(buf.data(), kSide, kSide);
        benchmark::DoNotOptimize(buf.data());
        benchmark::ClobberMemory();
    }
    s.SetItemsProcessed(s.iterations() * kSide * kSide);
}
// The noise one pixel at a time: three numbers and one lock of the process-wide sequence per pixel.
void BM_NoiseExLoop(benchmark::State& s) {
    runOnFrame(s, [](unsigned char* p) {
        for (int i = 0; i < kSide * kSide; ++i) SFDSP::NoiseEx(p + i * 4, 20);
    });
}
// The noise as the effects call it: the whole frame under one lock.
void BM_NoiseExFrame(benchmark::State& s) {
    runOnFrame(s, [](unsigned char* p) { SFDSP::NoiseEx(p, static_cast<std::size_t>(kSide) * kSide, 20); });
}
// The floor of the noise: drawing a frame's numbers (three per pixel) and nothing else.
void BM_RandOnly(benchmark::State& s) {
    std::vector<int> numbers(3 * kSide * kSide);
    runOnFrame(s, [&numbers](unsigned char* p) {
        nv::drawProcessRandom(numbers.data(), numbers.size());
        p[0] = static_cast<unsigned char>(numbers.back());
    });
}

BENCHMARK(BM_Light);
BENCHMARK(BM_SaturateMatrix);
BENCHMARK(BM_SaturateChroma);
BENCHMARK(BM_ColorBalance);
BENCHMARK(BM_ABaoColor);
BENCHMARK(BM_ABaoColorNoise);
BENCHMARK(BM_NoiseExLoop);
BENCHMARK(BM_NoiseExFrame);
BENCHMARK(BM_RandOnly);
BENCHMARK(BM_Curve);
BENCHMARK(BM_SoftLightLoop);
BENCHMARK(BM_ColorExLoop);

}  // namespace
