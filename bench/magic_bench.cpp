// Magic GIF: aligning a burst of 24 frames of 240 x 320 to its middle frame (phase correlation,
// redraw, temporary files) and composing 24 frames through a feathered mask.
// Goals: alignment <= 50 ms for the 24 frames, compositing <= 20 ms for the 24 frames.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "engine/core/ImageFile.h"
#include "engine/frame/MatConvert.h"
#include "engine/magic/CMagicGifProcess.h"
#include "engine/magic/PhaseCorrelator.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 24, kStill = 12;

class ScratchFolder {
public:
    ScratchFolder() {
        std::string templ = (fs::temp_directory_path() / "nuvatgif-bench-XXXXXX").string();
        if (::mkdtemp(templ.data())) path_ = templ;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// 24 windows of 240 x 320 cut from a real burst picture, drifting by a few pixels like a
// hand-held burst.
std::vector<nv::Image> burst() {
    auto picture = nv::loadImageFile(fs::path(NUVATGIF_TEST_DATA) / "magic" / "street_01_480x360.jpg");
    std::vector<nv::Image> frames;
    if (!picture) return frames;
    const cv::Mat all = nv::argbMatConstView(*picture);
    for (int i = 0; i < kFrames; ++i) {
        const int dx = (i * 7) % 11 - 5, dy = (i * 5) % 9 - 4;
        frames.push_back(nv::imageFromArgbMat(all(cv::Rect(120 + dx, 20 + dy, 240, 320))));
    }
    return frames;
}

void BM_MagicAlign24(benchmark::State& state) {
    const auto frames = burst();
    ScratchFolder tmp;
    CMagicGifProcess process(tmp.path());
    for (auto _ : state) {
        auto offsets = process.MoveImagesArray(frames, kStill);
        if (!offsets) state.SkipWithError(offsets.error().c_str());
        benchmark::DoNotOptimize(offsets);
    }
}
// Process CPU time: the offsets are measured on two threads.
BENCHMARK(BM_MagicAlign24)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The offsets alone, per frame: the straightforward route (window and still frame rebuilt,
// cv::phaseCorrelate) against the correlator that keeps the still frame's spectrum.
void BM_MagicOffsetsStraightforward24(benchmark::State& state) {
    const auto frames = burst();
    const cv::Mat still = CMagicGifProcess::CVMat(frames[kStill]);
    for (auto _ : state)
        for (const auto& f : frames) benchmark::DoNotOptimize(Run(still, CMagicGifProcess::CVMat(f)));
}
BENCHMARK(BM_MagicOffsetsStraightforward24)->Unit(benchmark::kMillisecond);

void BM_MagicOffsetsCached24(benchmark::State& state) {
    const auto frames = burst();
    cv::Mat matrix;
    for (auto _ : state) {
        nv::magic::PhaseCorrelator correlator(CMagicGifProcess::CVMat(frames[kStill]));
        for (const auto& f : frames) {
            CMagicGifProcess::CVMat(f, matrix);
            benchmark::DoNotOptimize(correlator.offsetOf(matrix));
        }
    }
}
BENCHMARK(BM_MagicOffsetsCached24)->Unit(benchmark::kMillisecond);

void BM_MagicCompose24(benchmark::State& state) {
    const auto frames = burst();
    ScratchFolder tmp;
    CMagicGifProcess process(tmp.path());
    if (!process.MoveImagesArray(frames, kStill)) {
        state.SkipWithError("alignment failed");
        return;
    }
    // A painted blob in the middle of the frame, the rest transparent.
    nv::PixelBuffer mask(240, 320);
    cv::Mat view = nv::argbMatView(mask);
    cv::circle(view, cv::Point(120, 160), 70, cv::Scalar(255, 255, 255, 255), cv::FILLED);
    const nv::Image maskImage(mask);
    for (auto _ : state) {
        auto out = process.GetResultChangedImagesWithIndex(kStill, kFrames, maskImage);
        if (!out || out->size() != kFrames) state.SkipWithError("compositing failed");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_MagicCompose24)->Unit(benchmark::kMillisecond);

}  // namespace
