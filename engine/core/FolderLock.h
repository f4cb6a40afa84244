#pragma once
// An advisory lock on a folder (flock on the folder itself), held for the life of the object.
//
// Every read-modify-write of a shared file (the library index, a settings property list) and
// every name reservation holds the lock of the folder the file lives in, so two processes (the
// tool and the app, or two runs of the tool) on one home never lose each other's changes.
// Readers do not lock: every file is replaced by an atomic rename, so they see whole files.
// The lock needs no file of its own, so a read-only folder can still be locked (and read).
//
// flock locks belong to an open folder description: two FolderLocks on one folder exclude each
// other even within one process, so threads are covered as well.

#include <filesystem>

#include "engine/core/Result.h"

namespace nv {

class FolderLock {
public:
    // Blocks until the lock on `folder` is held. Check ok() (or status()) afterwards: a folder
    // that cannot be opened leaves the lock unheld with the reason in status().
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool ok() const { return fd_ >= 0; }
    const Status& status() const { return status_; }

private:
    int fd_ = -1;
    Status status_;
};

}  // namespace nv
