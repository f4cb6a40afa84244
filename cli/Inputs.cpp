#include "cli/Inputs.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "engine/core/ImageFile.h"
#include "engine/flow/VideoBurst.h"

namespace nv::cli {

namespace fs = std::filesystem;

PictureStream::PictureStream(std::vector<fs::path> files, std::size_t ahead)
    : files_(std::move(files)), ahead_(std::max<std::size_t>(ahead, 1)) {
    if (files_.size() > 1 && std::thread::hardware_concurrency() > 1) {
        try {
            reader_ = std::thread([this] { readLoop(); });
        } catch (const std::system_error&) {
            // No helper: Take reads each picture itself.
        }
    }
}

PictureStream::~PictureStream() {
    if (!reader_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    reader_.join();
}

void PictureStream::readLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (std::size_t next = 0; next < files_.size(); ++next) {
        changed_.wait(lock, [this] { return quit_ || ready_.size() < ahead_; });
        if (quit_) break;
        lock.unlock();
        Result<Image> picture = loadImageFile(files_[next]);
        const bool failed = !picture;
        lock.lock();
        ready_.push_back(std::move(picture));
        changed_.notify_all();
        if (failed) break;  // nothing after an unreadable picture is needed
    }
    finished_ = true;
    changed_.notify_all();
}

Result<Image> PictureStream::Take(std::size_t i) {
    if (i >= files_.size()) return Result<Image>::failure("no picture " + std::to_string(i + 1));
    if (!reader_.joinable()) return loadImageFile(files_[i]);
    std::unique_lock<std::mutex> lock(mutex_);
    if (i != taken_) return Result<Image>::failure("pictures must be taken in order");
    changed_.wait(lock, [this] { return !ready_.empty() || finished_; });
    if (ready_.empty()) return Result<Image>::failure("no picture " + std::to_string(i + 1) + " after an unreadable one");
    Result<Image> picture = std::move(ready_.front());
    ready_.pop_front();
    ++taken_;
    changed_.notify_all();
    return picture;
}

Result<std::vector<Image>> takeVideoBurst(const fs::path& video, const BurstPacing& pacing) {
    return flow::takeVideoBurst(video, pacing.count, pacing.duration);
}

}  // namespace nv::cli
