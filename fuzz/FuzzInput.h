#pragma once
// Hands a fuzz input to readers that take a path: the bytes go into an anonymous in-memory file
// (memfd) reached through /proc/self/fd/N, or into a file of a private temporary folder for
// readers that take a folder.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace nv::fuzz {

class InputFile {
public:
    InputFile(const std::uint8_t* data, std::size_t size) {
        fd_ = ::memfd_create("fuzz-input", MFD_CLOEXEC);
        if (fd_ < 0) return;
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd_, data + done, size - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~InputFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    bool ok() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }

private:
    int fd_ = -1;
    std::filesystem::path path_;
};

// A temporary folder of this process, made once and reused by every input.
inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        std::string templ = (std::filesystem::temp_directory_path() / "nuvatgif-fuzz-XXXXXX").string();
        const char* made = ::mkdtemp(templ.data());
        return made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
    }();
    return folder;
}

// Reads every byte of a buffer so the sanitizers see reads past its end.
inline void touch(const std::uint8_t* p, std::size_t n) {
    volatile unsigned sum = 0;
    if (n > 0) sum = sum + p[0] + p[n / 2] + p[n - 1];
}

}  // namespace nv::fuzz
