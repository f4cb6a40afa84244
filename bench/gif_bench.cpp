// GIF codec benchmarks: encoding 24 frames of 220 x 220 the way the writer does (one quantizer
// for the file, per frame quantize -> palette -> error-diffused mapping -> LZW) on one thread,
// the whole writer (CNVGif, which maps frames on a helper thread and the saving thread; wall
// time), the mapping alone with the fast exact nearest-colour search and with the literal
// 256-entry scan, LZW alone, and decoding.
//
//   build-*/bench/nuvatgif_bench --benchmark_filter=Gif

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/ImageFile.h"
#include "engine/core/Image.h"
#include "engine/gif/CGif89a.h"
#include "engine/gif/CNVGif.h"
#include "engine/gif/CQuantizer.h"
#include "engine/gif/CyImageGIF.h"
#include "engine/gif/NearestColor.h"

namespace {

constexpr int kSide = 220;
constexpr int kFrames = 24;

// 24 photo frames of 220 x 220 (the four test photos in turn).
const std::vector<std::vector<unsigned char>>& photoFrames() {
    static const std::vector<std::vector<unsigned char>> frames = [] {
        std::vector<std::vector<unsigned char>> out;
        const char* names[] = {"street_01.jpg", "street_05.jpg", "street_09.jpg", "street_13.jpg"};
        for (int i = 0; i < kFrames; ++i) {
            auto image = nv::loadImageFile(std::string(NUVATGIF_TEST_DATA) + "/gif/" + names[i % 4]);
            if (!image || image->width() != kSide || image->height() != kSide) return out;
            out.emplace_back(image->argb(), image->argb() + image->byteCount());
        }
        return out;
    }();
    return frames;
}

std::vector<unsigned char> encodeAll(const std::vector<std::vector<unsigned char>>& frames) {
    CxMemFile sink;  // in memory: the benchmark measures the encoder, not the disk
    std::array<unsigned char, 768> palette{};
    std::vector<unsigned char> indices(kSide * kSide), pixels;
    CyImageGIF encoder;
    encoder.SetDelay(15);
    encoder.SetWidth(kSide);
    encoder.SetHeight(kSide);
    encoder.EncodeHeader(&sink, palette.data());
    encoder.EncodeLoopExtension(&sink);
    CQuantizer quantizer(256, 8);
    for (const auto& frame : frames) {
        pixels = frame;  // the mapping changes the pixels; the source stays intact
        quantizer.ProcessImage2(pixels.data(), kSide, kSide);
        quantizer.SetColorTable(palette.data());
        encoder.DecreaseBpp2(8, true, 256, indices.data(), pixels.data(), palette.data());
        encoder.EncodeExtension(&sink);
        encoder.EncodeBody(&sink, indices.data(), palette.data(), true);
    }
    sink.PutC(';');
    return sink.Bytes();
}

void BM_GifEncode24Frames220(benchmark::State& state) {
    const auto& frames = photoFrames();
    if (frames.size() != kFrames) {
        state.SkipWithError("test photos missing");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto out = encodeAll(frames);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    // items_per_second = frames per CPU second; CPU time / 24 = time per frame.
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["gif_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GifEncode24Frames220)->Unit(benchmark::kMillisecond);

// The writer as the app and the command line use it: frames as pictures, cut to the output size,
// written to a file. Real (wall) time: the writer uses a helper thread.
void BM_GifWriterSave24Frames220(benchmark::State& state) {
    const auto& frames = photoFrames();
    if (frames.size() != kFrames) {
        state.SkipWithError("test photos missing");
        return;
    }
    std::vector<nv::Image> images;
    for (const auto& frame : frames) {
        nv::PixelBuffer buffer(kSide, kSide);
        std::memcpy(buffer.data(), frame.data(), frame.size());
        images.emplace_back(std::move(buffer));
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / ("nuvatgif_bench_" + std::to_string(::getpid()) + ".gif")).string();
    CNVGif writer;
    for (auto _ : state) {
        if (!writer.GifSaveUIImage(images, path, 15, {kSide, kSide})) {
            state.SkipWithError("cannot write the GIF");
            break;
        }
    }
    std::error_code ec;
    state.counters["gif_bytes"] = static_cast<double>(std::filesystem::file_size(path, ec));
    std::filesystem::remove(path, ec);
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_GifWriterSave24Frames220)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first photo frame with its palette, and an encoder of the frame's size.
struct FirstFrame {
    std::vector<unsigned char> pixels;
    std::array<unsigned char, 768> palette{};
    std::vector<unsigned char> indices = std::vector<unsigned char>(kSide * kSide);
    CyImageGIF encoder;

    explicit FirstFrame(const std::vector<unsigned char>& frame) : pixels(frame) {
        CQuantizer quantizer(256, 8);
        quantizer.ProcessImage2(pixels.data(), kSide, kSide);
        quantizer.SetColorTable(palette.data());
        encoder.SetWidth(kSide);
        encoder.SetHeight(kSide);
    }
};

// The frame mapping alone, first frame's palette: fast search (as DecreaseBpp2 does it) against
// the literal scan of all 256 entries per new colour.
void mapFrame(benchmark::State& state, bool literalScan) {
    const auto& frames = photoFrames();
    if (frames.size() != kFrames) {
        state.SkipWithError("test photos missing");
        return;
    }
    FirstFrame f(frames[0]);
    for (auto _ : state) {
        f.pixels = frames[0];
        if (literalScan) {
            // Nearest colours only (no diffusion): the cost the fast search removes.
            for (int i = 0; i < kSide * kSide; ++i)
                f.indices[i] = static_cast<unsigned char>(f.encoder.GetNearestIndex2(&f.pixels[4 * i], f.palette.data()));
        } else {
            f.encoder.DecreaseBpp2(8, true, 256, f.indices.data(), f.pixels.data(), f.palette.data());
        }
        benchmark::DoNotOptimize(f.indices.data());
    }
    state.SetItemsProcessed(state.iterations());
}
void BM_GifMapFrameFastSearch(benchmark::State& state) { mapFrame(state, false); }
void BM_GifNearestLiteralScanOnly(benchmark::State& state) { mapFrame(state, true); }
BENCHMARK(BM_GifMapFrameFastSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GifNearestLiteralScanOnly)->Unit(benchmark::kMicrosecond);

// LZW alone: the first frame's mapped indices compressed into memory, as EncodeBody writes them.
void BM_GifCompressFrame220(benchmark::State& state) {
    const auto& frames = photoFrames();
    if (frames.size() != kFrames) {
        state.SkipWithError("test photos missing");
        return;
    }
    FirstFrame f(frames[0]);
    f.encoder.DecreaseBpp2(8, true, 256, f.indices.data(), f.pixels.data(), f.palette.data());
    CxMemFile body;
    for (auto _ : state) {
        body.Bytes().clear();
        f.encoder.EncodeBody(&body, f.indices.data(), f.palette.data(), true);
        benchmark::DoNotOptimize(body.Bytes().data());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);  // pixels per second
}
BENCHMARK(BM_GifCompressFrame220)->Unit(benchmark::kMicrosecond);

void BM_GifDecode24Frames220(benchmark::State& state) {
    const auto& frames = photoFrames();
    if (frames.size() != kFrames) {
        state.SkipWithError("test photos missing");
        return;
    }
    const auto gif = encodeAll(frames);
    for (auto _ : state) {
        CGif89a decoder;
        decoder.openMemory(gif.data(), gif.size());
        for (int k = 0; k < kFrames; ++k) benchmark::DoNotOptimize(decoder.getNextFrame());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_GifDecode24Frames220)->Unit(benchmark::kMillisecond);

}  // namespace
