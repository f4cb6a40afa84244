#pragma once
// Small file helpers shared by every area: whole-file reads with a size limit and writes that
// never leave a partial file under the final name (nor, after a kill, under any other name).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace nv {

// Reads a whole file. Fails with a readable message for a missing or unreadable file, a
// directory, or a file larger than maxBytes (checked before anything is read).
Result<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path,
                                                std::uintmax_t maxBytes = 512ull << 20);

// Asks the system to start reading a file into memory in the background, so that a later read
// finds it there rather than waiting for the disk. Only a hint: failures are ignored.
void adviseWillRead(const std::filesystem::path& path);

// Writes bytes to `path` atomically: into a file without a name in the same folder (or, where
// the file system has no such files, a hidden temporary sibling), flushed to disk, then renamed
// over the target and the folder flushed. Readers see the old or the new file, never a torn one;
// a failed write leaves the old file and no temporary behind, with the system's reason
// ("No space left on device", "Permission denied", ...) in the message.
Status writeFileAtomic(const std::filesystem::path& path, const void* data, std::size_t size);
inline Status writeFileAtomic(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    return writeFileAtomic(path, bytes.data(), bytes.size());
}

// A path in the same folder that does not exist yet, for write-then-rename:
// ".<name>.tmp<pid>.<counter>".
std::filesystem::path siblingTempPath(const std::filesystem::path& path);

// Flushes a folder's entries (after a rename or a new file) to disk.
Status syncFolder(const std::filesystem::path& folder);

// A new file for a target path that gets its name only when it is complete. Until publish() the
// file has no name in the folder (Linux O_TMPFILE), so a process stopped by any signal, even
// SIGKILL, leaves nothing behind; where the file system cannot do that, a hidden temporary
// sibling is used instead and removed by the destructor. writePath() is a path through which
// other code (e.g. a writer that opens a path itself) can open the file for writing.
class PendingFile {
public:
    static Result<PendingFile> create(const std::filesystem::path& target);
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&&) = delete;
    PendingFile(const PendingFile&) = delete;
    ~PendingFile();

    const std::filesystem::path& writePath() const { return writePath_; }
    int fd() const { return fd_; }
    // Appends bytes to the file, retrying after interruptions; the failure names the target.
    Status write(const void* data, std::size_t size);
    // Flushes the file to disk, gives it the target name (replacing a file there) and flushes
    // the folder.
    Status publish();

private:
    PendingFile() = default;
    std::filesystem::path target_;
    std::filesystem::path writePath_;  // /proc/self/fd/N, or the temporary sibling
    bool named_ = false;               // a temporary sibling exists under writePath_
    int fd_ = -1;
};

// Whether a process with that id exists (for telling abandoned temporary files from live ones).
bool processAlive(long pid);

}  // namespace nv
