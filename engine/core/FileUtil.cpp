#include "engine/core/FileUtil.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace nv {

namespace fs = std::filesystem;

Result<std::vector<std::uint8_t>> readFileBytes(const fs::path& path, std::uintmax_t maxBytes) {
    using R = Result<std::vector<std::uint8_t>>;
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return R::failure(path.string() + ": no such file");
    if (fs::is_directory(status)) return R::failure(path.string() + ": is a directory");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return R::failure(path.string() + ": cannot open: " + std::strerror(errno));
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (bytes.size() + n > maxBytes) {
            std::fclose(f);
            return R::failure(path.string() + ": file too large");
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return R::failure(path.string() + ": read error");
    return bytes;
}

fs::path siblingTempPath(const fs::path& path) {
    static std::atomic<unsigned> counter{0};
    return path.parent_path() / ("." + path.filename().string() + ".tmp" + std::to_string(::getpid()) + "." +
                                 std::to_string(counter++));
}

Status writeFileAtomic(const fs::path& path, const void* data, std::size_t size) {
    fs::path tmp = siblingTempPath(path);
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return Status::failure(path.string() + ": cannot write: " + std::strerror(errno));
    bool ok = (size == 0 || std::fwrite(data, 1, size, f) == size);
    ok = (std::fflush(f) == 0) && ok;
    ok = (::fsync(::fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    std::error_code ec;
    if (ok) fs::rename(tmp, path, ec);
    if (!ok || ec) {
        fs::remove(tmp, ec);
        return Status::failure(path.string() + ": write failed");
    }
    return {};
}

}  // namespace nv
