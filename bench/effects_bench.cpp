// Every effect index on one 240 x 240 frame (the frame size of the effect editor), with the
// bundle artwork. Each iteration copies the unprocessed frame and applies the effect, as the
// frame store does once per frame.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/ImageFile.h"
#include "engine/core/ProcessRandom.h"
#include "engine/effects/CGifEffect.h"

namespace {

const nv::PixelBuffer& benchFrame() {
    static const nv::PixelBuffer frame = [] {
        auto image = nv::loadImageFile(NUVATGIF_TEST_DATA "/effects/astronaut240.jpg");
        return image ? image->toBuffer() : nv::PixelBuffer();
    }();
    return frame;
}

void BM_EffectIndex(benchmark::State& state) {
    const nv::PixelBuffer& frame = benchFrame();
    if (frame.isNull()) {
        state.SkipWithError("cannot load tests/data/effects/astronaut240.jpg");
        return;
    }
    const int index = static_cast<int>(state.range(0));
    nv::PixelBuffer work = frame;
    nv::seedProcessRandom(1);
    for (auto _ : state) {
        std::memcpy(work.data(), frame.data(), frame.size());
        CGifEffect::EffectProcess(work.data(), work.width, work.height, index);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    if (const auto* info = nv::effects::effectInfo(index)) state.SetLabel(info->english);
}
BENCHMARK(BM_EffectIndex)->DenseRange(1, 56)->Unit(benchmark::kMillisecond);

// Four frames of a real burst in turn, so every call meets a new frame, as in a GIF run: the
// per-frame time of effects that keep results from frame to frame (the A-Bao colour table)
// without the help of one frame repeated.
const std::vector<nv::PixelBuffer>& burstFrames() {
    static const std::vector<nv::PixelBuffer> frames = [] {
        std::vector<nv::PixelBuffer> out;
        for (int i = 1; i <= 4; ++i) {
            auto image = nv::loadImageFile(NUVATGIF_TEST_DATA "/effects/street240_" + std::to_string(i) + ".jpg");
            if (!image) return std::vector<nv::PixelBuffer>();
            out.push_back(image->toBuffer());
        }
        return out;
    }();
    return frames;
}

void BM_EffectIndexBurst(benchmark::State& state) {
    const std::vector<nv::PixelBuffer>& frames = burstFrames();
    if (frames.empty()) {
        state.SkipWithError("cannot load tests/data/effects/street240_*.jpg");
        return;
    }
    const int index = static_cast<int>(state.range(0));
    nv::PixelBuffer work = frames.front();
    nv::seedProcessRandom(1);
    std::size_t next = 0;
    for (auto _ : state) {
        const nv::PixelBuffer& frame = frames[next];
        next = (next + 1) % frames.size();
        std::memcpy(work.data(), frame.data(), frame.size());
        CGifEffect::EffectProcess(work.data(), work.width, work.height, index);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    if (const auto* info = nv::effects::effectInfo(index)) state.SetLabel(info->english);
}
BENCHMARK(BM_EffectIndexBurst)->Arg(11)->Arg(17)->Arg(26)->Unit(benchmark::kMillisecond);

}  // namespace
