// Every effect index on one 240 x 240 frame (the frame size of the effect editor), with the
// bundle artwork. Each iteration copies the unprocessed frame and applies the effect, as the
// frame store does once per frame.

#include <benchmark/benchmark.h>

#include <cstring>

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

}  // namespace
