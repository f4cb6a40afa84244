// Size prediction against the encoding it predicts, and the high-quality writer: 24 frames of a
// real burst (240 x 240 editor frames, GIF 220 x 220) through the effect GIF job without a
// library entry, through estimateEffectGifSize, in both qualities. Process CPU time (the writer
// uses a helper thread), so a loaded machine disturbs the comparison less.
//
//   build/bench/nuvatgif_bench --benchmark_filter=Estimate
//   NUVATGIF_BURST=DIR picks the burst (default: ../shared/data/bursts/street beside the checkout)

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/AppHome.h"
#include "engine/flow/EffectGifJob.h"
#include "engine/flow/Pictures.h"

namespace {

namespace fs = std::filesystem;

// The frames are built once per process by the static initializer and shared by every benchmark.
// At most 24 pictures are loaded and cut to 240 x 240, and a failed load or cut leaves the list
// empty.
const std::vector<nv::Image>& burstFrames() {
    static const std::vector<nv::Image> frames = [] {
        const char* env = std::getenv("NUVATGIF_BURST");
        // NUVATGIF_BURST overrides the default folder, which is reached from the test data folder.
        const fs::path dir = env ? fs::path(env) : fs::path(NUVATGIF_TEST_DATA) / "../../../shared/data/bursts/street";
        std::vector<std::string> sources;
        auto pictures = nv::flow::loadPicturesFrom({dir.string()}, 24, sources);
        if (!pictures) return std::vector<nv::Image>();
        auto cut = nv::flow::cutToFrames(*pictures, {240, 240});
        return cut ? *cut : std::vector<nv::Image>();
    }();
    return frames;
}

// Each process gets its own home, named with its process id, laid out on construction and deleted
// with everything in it on destruction. The result of ensureLayout is discarded.
struct BenchHome {
    fs::path root = fs::temp_directory_path() / ("nuvatgif_estimate_bench_" + std::to_string(::getpid()));
    nv::AppHome home{root};
    BenchHome() { (void)home.ensureLayout(); }
    ~BenchHome() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// Making and estimating use the same request, so their times and byte counts compare like for
// like. addToLibrary is false so the job leaves no library entry behind, and the output stays
// inside the temporary home.
nv::flow::EffectGifRequest requestFor(const BenchHome& h, nv::gif::GifQuality quality) {
    nv::flow::EffectGifRequest r;
    r.frames = burstFrames();
    r.quality = quality;
    r.addToLibrary = false;
    r.output = h.root / "out.gif";
    return r;
}

void makeGif(benchmark::State& state, nv::gif::GifQuality quality) {
    // Fewer than two frames counts as a missing burst, and the benchmark is skipped.
    if (burstFrames().size() < 2) {
        state.SkipWithError("burst not found (set NUVATGIF_BURST)");
        return;
    }
    BenchHome h;
    const auto request = requestFor(h, quality);
    nv::flow::SilentProgress progress;
    for (auto _ : state)
        if (!nv::flow::runEffectGifJob(h.home, request, progress)) state.SkipWithError("the job failed");
    std::error_code ec;
    // This reads the size of the last GIF written, before BenchHome's destructor removes the
    // folder holding it.
    state.counters["gif_bytes"] = static_cast<double>(fs::file_size(request.output, ec));
}

void estimateGif(benchmark::State& state, nv::gif::GifQuality quality) {
    if (burstFrames().size() < 2) {
        state.SkipWithError("burst not found (set NUVATGIF_BURST)");
        return;
    }
    BenchHome h;
    const auto request = requestFor(h, quality);
    // bytes keeps the last successful estimate, and stays 0 if none succeeded.
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        auto estimate = nv::flow::estimateEffectGifSize(h.home, request);
        if (!estimate) state.SkipWithError("the estimate failed");
        else bytes = estimate->bytes;
    }
    state.counters["estimated_bytes"] = static_cast<double>(bytes);
}

// Each baseline makes the real GIF that the estimate of the same quality predicts, so the pairs
// show time and size side by side.
void BM_EstimateBaselineMakeStandard(benchmark::State& s) { makeGif(s, nv::gif::GifQuality::Standard); }
void BM_EstimateStandard(benchmark::State& s) { estimateGif(s, nv::gif::GifQuality::Standard); }
void BM_EstimateBaselineMakeHigh(benchmark::State& s) { makeGif(s, nv::gif::GifQuality::High); }
void BM_EstimateHigh(benchmark::State& s) { estimateGif(s, nv::gif::GifQuality::High); }
BENCHMARK(BM_EstimateBaselineMakeStandard)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_EstimateStandard)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_EstimateBaselineMakeHigh)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_EstimateHigh)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
