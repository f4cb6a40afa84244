/*
 * Implements the shared test helpers. TempDir makes a unique folder with mkdtemp and removes it
 * with everything inside when it goes away. The path helpers join a relative path onto folders
 * fixed by build-time macros. runCommand runs a line through the shell, sends its output to files
 * in a private TempDir and reads them back. patternBuffer fills pixels from a seeded generator, so
 * equal seeds give equal buffers.
 */
#include "tests/support/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace nv::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string templ = (fs::temp_directory_path() / "nuvatgif-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer is passed. On
    // failure path_ stays empty and the destructor removes nothing.
    char* made = ::mkdtemp(templ.data());
    path_ = made ? fs::path(made) : fs::path();
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) fs::remove_all(path_, ec);
}

fs::path fixture(const std::string& relative) { return fs::path(NUVATGIF_TEST_DATA) / relative; }

fs::path sourcePath(const std::string& relative) { return fs::path(NUVATGIF_SOURCE_DIR) / relative; }

fs::path cliPath() { return NUVATGIF_CLI_PATH; }

CommandResult runCommand(const std::string& commandLine) {
    TempDir capture;
    const fs::path out = capture / "out", err = capture / "err";
    // Input comes from /dev/null so a command that reads stdin cannot wait forever.
    std::string full = commandLine + " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
    int raw = std::system(full.c_str());
    CommandResult r;
    // A command that failed to start or was ended by a signal reports -1.
    r.status = (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

PixelBuffer patternBuffer(int width, int height, unsigned seed) {
    PixelBuffer b(width, height);
    unsigned state = seed * 2654435761u + 12345u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            std::uint8_t* p = b.pixel(x, y);
            p[0] = 255;
            // std::max(1, width - 1) keeps a one-pixel-wide buffer from dividing by zero; its
            // single column gets 0.
            p[1] = static_cast<std::uint8_t>((x * 255) / std::max(1, width - 1));
            p[2] = static_cast<std::uint8_t>((y * 255) / std::max(1, height - 1));
            p[3] = static_cast<std::uint8_t>(state >> 24);
        }
    return b;
}

std::vector<std::uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace nv::test
