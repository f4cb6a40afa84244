// Replays a saved fuzz corpus through the GIF decoder target, built with AddressSanitizer and
// UndefinedBehaviorSanitizer, so every input that once crashed the decoder keeps being checked
// in the normal test suite (no clang or libFuzzer needed).
//
// usage: gif_decoder_corpus_replay DIR...   (every regular file below each DIR is one input)

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR...\n", argv[0]);
        return 2;
    }
    unsigned long inputs = 0;
    for (int a = 1; a < argc; ++a) {
        std::error_code ec;
        if (!fs::is_directory(argv[a], ec)) {
            std::fprintf(stderr, "%s: not a folder\n", argv[a]);
            return 2;
        }
        for (const auto& entry : fs::recursive_directory_iterator(argv[a], ec)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++inputs;
        }
    }
    if (inputs == 0) {
        std::fprintf(stderr, "no corpus inputs found\n");
        return 1;
    }
    std::printf("replayed %lu inputs\n", inputs);
    return 0;
}
