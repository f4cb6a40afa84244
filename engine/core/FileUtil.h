#pragma once
// Small file helpers shared by every area: whole-file reads with a size limit and writes that
// never leave a partial file under the final name.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace nv {

// Reads a whole file. Fails with a readable message for a missing or unreadable file, a
// directory, or a file larger than maxBytes.
Result<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path,
                                                std::uintmax_t maxBytes = 512ull << 20);

// Writes bytes to `path` through a temporary file in the same folder that is renamed over the
// target, so readers see the old or the new file, never a torn one.
Status writeFileAtomic(const std::filesystem::path& path, const void* data, std::size_t size);
inline Status writeFileAtomic(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    return writeFileAtomic(path, bytes.data(), bytes.size());
}

// A path in the same folder that does not exist yet, for write-then-rename.
std::filesystem::path siblingTempPath(const std::filesystem::path& path);

}  // namespace nv
