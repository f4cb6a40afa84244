// Picture file benchmarks: decoding a 220 x 220 photo frame from PNG bytes (the direct path for
// plain 8-bit pictures and libpng for an interlaced copy of the same pixels) and from JPEG.
//
//   build-*/bench/nuvatgif_bench --benchmark_filter=Decode

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/FileUtil.h"
#include "engine/core/ImageFile.h"

namespace {

const std::string kPhoto = std::string(NUVATGIF_TEST_DATA) + "/gif/street_01.jpg";

void decodeBytes(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    for (auto _ : state) {
        auto image = nv::decodeImageBytes(bytes, "frame");
        if (!image) {
            state.SkipWithError("cannot decode");
            break;
        }
        benchmark::DoNotOptimize(image->argb());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DecodePng220(benchmark::State& state) {
    auto photo = nv::loadImageFile(kPhoto);
    auto png = photo ? nv::encodePng(*photo) : nv::Result<std::vector<std::uint8_t>>::failure("no photo");
    if (!png) {
        state.SkipWithError("test photo missing");
        return;
    }
    decodeBytes(state, *png);
}
BENCHMARK(BM_DecodePng220)->Unit(benchmark::kMicrosecond);

void BM_DecodeJpeg220(benchmark::State& state) {
    auto bytes = nv::readFileBytes(kPhoto);
    if (!bytes) {
        state.SkipWithError("test photo missing");
        return;
    }
    decodeBytes(state, *bytes);
}
BENCHMARK(BM_DecodeJpeg220)->Unit(benchmark::kMicrosecond);

// A 159-byte JPEG whose header claims 19450 x 30429 pixels: refused from the header by the
// pixel limit, before any pixel memory is committed (the whole refusal should take microseconds).
void BM_RefuseHugePictureClaim(benchmark::State& state) {
    auto bytes = nv::readFileBytes(std::string(NUVATGIF_TEST_DATA) + "/pictures/huge_claim_19450x30429.jpg");
    if (!bytes) {
        state.SkipWithError("fixture missing");
        return;
    }
    for (auto _ : state) {
        auto image = nv::decodeImageBytes(*bytes, "huge");
        benchmark::DoNotOptimize(image.ok());
    }
}
BENCHMARK(BM_RefuseHugePictureClaim);

}  // namespace
