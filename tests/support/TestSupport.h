#pragma once
// Helpers shared by the test suites.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/PixelBuffer.h"

namespace nv::test {

// A fresh empty folder under the system temporary folder, removed when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A fixture file under tests/data.
std::filesystem::path fixture(const std::string& relative);

// A file of the source tree (e.g. "samples/street").
std::filesystem::path sourcePath(const std::string& relative);

// The built nuvatgif command.
std::filesystem::path cliPath();

// Runs a shell command line; returns its exit status and fills stdout/stderr captures.
struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};
CommandResult runCommand(const std::string& commandLine);

// An opaque buffer whose pixel (x, y) is (255, r, g, b) from a simple deterministic pattern.
PixelBuffer patternBuffer(int width, int height, unsigned seed = 1);

std::vector<std::uint8_t> readAll(const std::filesystem::path& path);

}  // namespace nv::test
