/*
 * Implements the capped whole-file reader and the atomic write path. PendingFile::create makes an
 * unnamed file in the target's folder with O_TMPFILE, or a hidden sibling when that is
 * unavailable; write appends to it; publish flushes it, links it to a temporary name if needed,
 * renames it over the target and flushes the folder. writeFileAtomic runs create, write and
 * publish in that order, and a PendingFile destroyed before publish removes its sibling and closes
 * its descriptor.
 */
#include "engine/core/FileUtil.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nv {

namespace fs = std::filesystem;

namespace {

std::string reason(int error) { return std::strerror(error); }

fs::path folderOf(const fs::path& path) {
    fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

}  // namespace

Result<std::vector<std::uint8_t>> readFileBytes(const fs::path& path, std::uintmax_t maxBytes) {
    using R = Result<std::vector<std::uint8_t>>;
    std::error_code ec;
    auto status = fs::status(path, ec);
    // An error from status, such as no permission on a parent folder, is also reported as
    // NotFound.
    if (ec || !fs::exists(status)) return R::failure(ErrorCode::NotFound, path.string() + ": no such file");
    if (fs::is_directory(status)) return R::failure(ErrorCode::BadInput, path.string() + ": is a directory");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return R::failure(ErrorCode::Io, path.string() + ": cannot open: " + reason(errno));
    struct stat st {};
    // Only regular files are checked up front; pipes and devices report no useful size, so the
    // running total in the loop holds them to maxBytes instead.
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        std::fclose(f);
        return R::failure(ErrorCode::TooLarge, path.string() + ": file too large (" + std::to_string(st.st_size) +
                                                   " bytes, at most " + std::to_string(maxBytes) + ")");
    }
    std::vector<std::uint8_t> bytes;
    if (S_ISREG(st.st_mode)) bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (bytes.size() + n > maxBytes) {
            std::fclose(f);
            return R::failure(ErrorCode::TooLarge, path.string() + ": file too large");
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    const int readError = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (readError != 0)
        return R::failure(ErrorCode::Io, path.string() + ": read error: " + reason(readError));
    return bytes;
}

void adviseWillRead(const fs::path& path) {
    // Non-blocking: opening a named pipe must not hold the caller up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
    ::close(fd);
}

fs::path siblingTempPath(const fs::path& path) {
    // The counter keeps names unique within the process and the pid keeps them unique across
    // processes, e.g. .a.gif.tmp4242.0 then .a.gif.tmp4242.1 for a.gif.
    static std::atomic<unsigned> counter{0};
    return path.parent_path() / ("." + path.filename().string() + ".tmp" + std::to_string(::getpid()) + "." +
                                 std::to_string(counter++));
}

Status syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Status::failure(ErrorCode::Io, folder.string() + ": cannot open: " + reason(errno));
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync folders
    const int error = errno;
    ::close(fd);
    if (!ok) return Status::failure(ErrorCode::Io, folder.string() + ": cannot flush: " + reason(error));
    return {};
}

Result<PendingFile> PendingFile::create(const fs::path& target) {
    using R = Result<PendingFile>;
    PendingFile file;
    file.target_ = target;
    const fs::path folder = folderOf(target);
    // O_TMPFILE is given the folder and yields a file with no name in it; 0644 becomes the file's
    // mode.
    file.fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    if (file.fd_ >= 0) {
        file.writePath_ = "/proc/self/fd/" + std::to_string(file.fd_);
        // A writer may open writePath_ itself: it must be reachable (no /proc: use a name).
        if (::access(file.writePath_.c_str(), W_OK) == 0) return file;
        ::close(file.fd_);
        file.fd_ = -1;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        // The folder itself refuses the file (missing, read-only, full): a name would not help.
        return R::failure(ErrorCode::Io, target.string() + ": cannot write: " + reason(errno));
    }
    // The fallback is a named sibling, created with O_EXCL so an existing file is never reused or
    // truncated.
    file.writePath_ = siblingTempPath(target);
    file.fd_ = ::open(file.writePath_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file.fd_ < 0) return R::failure(ErrorCode::Io, target.string() + ": cannot write: " + reason(errno));
    file.named_ = true;
    return file;
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : target_(std::move(other.target_)), writePath_(std::move(other.writePath_)), named_(other.named_),
      fd_(other.fd_) {
    // The moved-from object must not close the descriptor or unlink the sibling it no longer owns.
    other.fd_ = -1;
    other.named_ = false;
}

PendingFile::~PendingFile() {
    // Until publish succeeds the sibling name exists and is removed here; after the rename named_
    // is false, so the published target is left alone.
    if (named_) ::unlink(writePath_.c_str());
    if (fd_ >= 0) ::close(fd_);
}

Status PendingFile::write(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, so it is reported as EIO, and the loop cannot spin
        // forever.
        if (n <= 0) return Status::failure(ErrorCode::Io, target_.string() + ": cannot write: " + reason(n < 0 ? errno : EIO));
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

Status PendingFile::publish() {
    auto failed = [&](int error) {
        return Status::failure(ErrorCode::Io, target_.string() + ": cannot write: " + reason(error));
    };
    if (fd_ < 0) return failed(EBADF);
    // The data is flushed before the file gets any name, so the target never names data that is
    // not yet on disk.
    if (::fsync(fd_) != 0) return failed(errno);
    if (!named_) {
        // Give the file a temporary name first: linkat cannot replace an existing target.
        const fs::path temp = siblingTempPath(target_);
        if (::linkat(AT_FDCWD, writePath_.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) return failed(errno);
        writePath_ = temp;
        named_ = true;
    }
    if (::rename(writePath_.c_str(), target_.c_str()) != 0) return failed(errno);
    // After the rename the sibling name no longer exists, so the destructor has nothing to remove.
    named_ = false;
    ::close(fd_);
    fd_ = -1;
    // A failure here is reported even though the target already holds the new data.
    return syncFolder(folderOf(target_));
}

Status writeFileAtomic(const fs::path& path, const void* data, std::size_t size) {
    auto file = PendingFile::create(path);
    if (!file) return Status::failure(file.code(), file.error());
    if (Status s = file->write(data, size); !s) return s;
    return file->publish();
}

bool processAlive(long pid) {
    if (pid <= 0) return false;
    // Signal 0 only checks and sends nothing; EPERM means the process exists but belongs to
    // another user, so it counts as alive.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace nv
