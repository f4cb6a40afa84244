#include "cli/Inputs.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "engine/core/FileUtil.h"
#include "engine/core/ImageFile.h"
#include "engine/flow/VideoBurst.h"

namespace nv::cli {

namespace fs = std::filesystem;

// How many files ahead of the picture being begun the system is asked to start reading: a
// picture whose file has left the page cache then seldom waits for the disk.
constexpr std::size_t kReadHintDistance = 4;

PictureStream::PictureStream(std::vector<fs::path> files, std::size_t ahead)
    : files_(std::move(files)), ahead_(std::max<std::size_t>(ahead, 1)), stopAt_(files_.size()) {
    for (std::size_t i = 0; i < std::min(kReadHintDistance, files_.size()); ++i) adviseWillRead(files_[i]);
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

void PictureStream::hintBeyond(std::size_t index) const {
    if (index + kReadHintDistance < files_.size()) adviseWillRead(files_[index + kReadHintDistance]);
}

bool PictureStream::mayBeginNext() const {
    return begun_ < stopAt_ && begun_ - taken_ < ahead_;
}

void PictureStream::readNext(std::unique_lock<std::mutex>& lock) {
    window_.emplace_back();
    const std::size_t index = begun_++;
    lock.unlock();
    hintBeyond(index);
    Result<Image> picture = loadImageFile(files_[index]);
    lock.lock();
    if (!picture) stopAt_ = std::min(stopAt_, index + 1);  // nothing after an unreadable picture is needed
    window_[index - taken_] = std::move(picture);
    changed_.notify_all();
}

void PictureStream::readLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || begun_ >= stopAt_ || mayBeginNext(); });
        if (quit_ || begun_ >= stopAt_) return;
        readNext(lock);
    }
}

Result<Image> PictureStream::Take(std::size_t i) {
    if (i >= files_.size()) return Result<Image>::failure("no picture " + std::to_string(i + 1));
    if (!reader_.joinable()) {
        hintBeyond(i);
        return loadImageFile(files_[i]);
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (i != taken_) return Result<Image>::failure("pictures must be taken in order");
    for (;;) {
        // Pictures after an unreadable one may have been read already; they are not handed over.
        if (i >= stopAt_) return Result<Image>::failure("no picture " + std::to_string(i + 1) + " after an unreadable one");
        if (!window_.empty() && window_.front()) break;
        // Rather than wait, read the next picture not yet begun: picture i itself, or one after it
        // while the reader has i in hand. Not for the first picture, though: all the work after
        // it waits for it, so it is taken the moment it is ready.
        if (mayBeginNext() && (begun_ == i || taken_ > 0)) {
            readNext(lock);
        } else {
            changed_.wait(lock);
        }
    }
    Result<Image> picture = std::move(*window_.front());
    window_.pop_front();
    ++taken_;
    changed_.notify_all();
    return picture;
}

Result<std::vector<Image>> takeVideoBurst(const fs::path& video, const BurstPacing& pacing) {
    return flow::takeVideoBurst(video, pacing.count, pacing.duration);
}

}  // namespace nv::cli
