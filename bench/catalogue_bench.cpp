// Choosing each catalogue entry of the effect editor on 24 frames of 240 x 240: the frame
// store's processing for the entry's effect index and overlay, the first time (read, effect,
// overlay, write the cache), which is what the editor runs on the main thread. One benchmark
// per entry of the four tabs, named Catalogue/<tab>/<index>.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/AppHome.h"
#include "engine/core/PropertyList.h"
#include "engine/core/Resources.h"
#include "engine/store/FrameStore.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 24;
constexpr int kSide = 240;

struct Entry {
    int index;
    std::string frame;
};

// Reads one tab's plist from the resources. A missing file or a root that is not an array gives no
// entries, so that tab registers no benchmarks; an entry lacking a key gets index 0 or an empty
// frame name.
std::vector<Entry> catalogue(const std::string& name) {
    std::vector<Entry> out;
    auto root = nv::loadPlistFile(nv::resourcePath(name + ".plist"));
    if (!root || plist_get_node_type(root->get()) != PLIST_ARRAY) return out;
    for (uint32_t i = 0; i < plist_array_get_size(root->get()); ++i) {
        plist_t d = plist_array_get_item(root->get(), i);
        out.push_back({static_cast<int>(nv::plistDictInt(d, "index").value_or(0)),
                       nv::plistDictString(d, "Frame").value_or("")});
    }
    return out;
}

// Makes 24 distinct 240 x 240 frames. The first byte of each pixel is 255, and the others shift
// with column, row and frame number, wrapping at 256. For frame 1, the pixel at row 1, column 1
// (index 241) gets 255, 8, 4, 29.
std::vector<nv::Image> frames() {
    std::vector<nv::Image> out;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kSide) * kSide * 4);
    for (int k = 0; k < kFrames; ++k) {
        for (std::size_t p = 0; p < px.size(); p += 4) {
            const std::size_t pixel = p / 4;
            px[p] = 255;
            px[p + 1] = static_cast<std::uint8_t>(pixel % kSide + 7 * k);
            px[p + 2] = static_cast<std::uint8_t>(pixel / kSide + 3 * k);
            px[p + 3] = static_cast<std::uint8_t>((pixel * 31) >> 8);
        }
        out.push_back(nv::Image::fromArgb(px.data(), kSide, kSide));
    }
    return out;
}

const nv::AppHome& home() {
    static const nv::AppHome h = [] {
        std::string templ = (fs::temp_directory_path() / "nuvatgif-catalogue-bench-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, which is why the template is a writable
        // std::string.
        const char* made = ::mkdtemp(templ.data());
        nv::AppHome made_home{fs::path(made ? made : "/tmp")};
        (void)made_home.ensureLayout();
        // Registered once, on the first call, to delete the benchmark's directory tree at exit.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(home().root(), ec);
        });
        return made_home;
    }();
    return h;
}

void chooseEntry(benchmark::State& state, Entry entry) {
    static const std::vector<nv::Image> source = frames();
    const nv::FrameStore store(home(), "catalogue-bench");
    for (auto _ : state) {
        // Saving the source is left out of the timing; it leaves the store with nothing cached, so
        // every timed call measures the first-time path.
        state.PauseTiming();
        store.SaveImageArrayToFile(source);  // a fresh store: no cached frames
        std::vector<nv::Image> list = source;
        state.ResumeTiming();
        store.ImageArrayEffectProcess(list, entry.frame, entry.index, 0);
        benchmark::DoNotOptimize(list.data());
    }
}

// Registers one benchmark per catalogue entry during static initialisation, before the benchmark
// main runs.
const bool registered = [] {
    // tab + 13 skips the 13-character StylizeThumb_ prefix, giving names such as
    // Catalogue/lomo/<index>. Each entry is fixed at three timed runs.
    for (const char* tab : {"StylizeThumb_lomo", "StylizeThumb_keai", "StylizeThumb_gaoxiao", "StylizeThumb_changjing"})
        for (const Entry& e : catalogue(tab))
            benchmark::RegisterBenchmark((std::string("Catalogue/") + (tab + 13) + "/" + std::to_string(e.index)).c_str(),
                                         chooseEntry, e)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
    return true;
}();

}  // namespace
