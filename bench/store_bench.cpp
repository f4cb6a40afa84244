// The frame store on a 24-frame list of 240 x 240 frames with an animated overlay: producing
// the list for a catalogue entry the first time (read, effect, overlay, write the cache) against
// choosing the same entry again (cache reads only), and storing the list when an editor opens.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/AppHome.h"
#include "engine/store/FrameStore.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 24;
constexpr const char* kOverlay = "overlay_hearts.gifbk";

// A private app home under the system temporary folder, removed at exit.
const fs::path& benchHome() {
    static const fs::path home = [] {
        std::string templ = (fs::temp_directory_path() / "nuvatgif-bench-XXXXXX").string();
        const char* made = ::mkdtemp(templ.data());
        fs::path p = made ? fs::path(made) : fs::path();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(benchHome(), ec);
        });
        return p;
    }();
    return home;
}

std::vector<nv::Image> benchFrames() {
    std::vector<nv::Image> frames;
    for (int f = 0; f < kFrames; ++f) {
        nv::PixelBuffer p(240, 240);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 240; ++x) {
                std::uint8_t* px = p.pixel(x, y);
                px[0] = 255;
                px[1] = static_cast<std::uint8_t>(x + f);
                px[2] = static_cast<std::uint8_t>(y);
                px[3] = static_cast<std::uint8_t>((x * y) >> 6);
            }
        frames.push_back(nv::Image(std::move(p)));
    }
    return frames;
}

// The frame store of the benchmark's home, holding `frames`.
nv::FrameStore prepare(const std::vector<nv::Image>& frames) {
    nv::FrameStore store(nv::AppHome(benchHome(), benchHome() / "album"));
    store.SaveImageArrayToFile(frames);
    return store;
}

void BM_StoreFrames(benchmark::State& state) {
    const auto frames = benchFrames();
    const nv::FrameStore store = prepare(frames);
    for (auto _ : state) store.SaveImageArrayToFile(frames);
}
BENCHMARK(BM_StoreFrames)->Unit(benchmark::kMillisecond);

// First choice of an entry: every frame processed and cached (the cache is wiped, untimed).
void BM_EntryFirstChoice(benchmark::State& state) {
    const auto frames = benchFrames();
    const int effect = static_cast<int>(state.range(0));
    const nv::FrameStore store = prepare(frames);
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        for (int i = 0; i < kFrames; ++i)
            fs::remove(store.folder() / ("tempImage" + std::to_string(i) + "-" + std::to_string(effect)), ec);
        std::vector<nv::Image> list = frames;
        state.ResumeTiming();
        store.ImageArrayEffectProcess(list, kOverlay, effect, 1);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_EntryFirstChoice)->Arg(3)->Arg(16)->Unit(benchmark::kMillisecond);

// The same entry chosen again: the list comes from the cache.
void BM_EntryCachedChoice(benchmark::State& state) {
    const auto frames = benchFrames();
    const int effect = static_cast<int>(state.range(0));
    const nv::FrameStore store = prepare(frames);
    std::vector<nv::Image> warm = frames;
    store.ImageArrayEffectProcess(warm, kOverlay, effect, 1);
    for (auto _ : state) {
        std::vector<nv::Image> list = frames;
        store.ImageArrayEffectProcess(list, kOverlay, effect, 1);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_EntryCachedChoice)->Arg(3)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
