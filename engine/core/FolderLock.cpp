/*
 * Takes an exclusive flock on a folder opened as a directory, retrying when a signal interrupts
 * the wait; any failure leaves fd_ at -1 with the system's reason in status_, and the destructor's
 * close releases a held lock.
 */
#include "engine/core/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace nv {

FolderLock::FolderLock(const std::filesystem::path& folder) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        status_ = Status::failure(ErrorCode::Io, folder.string() + ": cannot lock: " + std::strerror(errno));
        return;
    }
    int rc;
    do {
        rc = ::flock(fd_, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        status_ = Status::failure(ErrorCode::Io, folder.string() + ": cannot lock: " + std::strerror(errno));
        ::close(fd_);
        fd_ = -1;
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace nv
