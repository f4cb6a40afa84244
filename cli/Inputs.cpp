#include "cli/Inputs.h"

#include <algorithm>
#include <dlfcn.h>
#include <opencv2/core.hpp>
#include <system_error>
#include <thread>

#include "cli/video/VideoPlugin.h"

#include "engine/core/CvImage.h"
#include "engine/core/ImageFile.h"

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
    using R = Result<std::vector<Image>>;
    std::error_code ec;
    if (!fs::is_regular_file(video, ec)) return R::failure(video.string() + ": no such file");

    // The plugin sits beside the executable; it stays loaded for the life of the process.
    const fs::path plugin = fs::read_symlink("/proc/self/exe", ec).parent_path() / "libnuvatgif_video.so";
    void* handle = ::dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto burst = handle ? reinterpret_cast<NuvatgifVideoBurstFn>(::dlsym(handle, "nuvatgif_video_burst")) : nullptr;
    if (!burst) return R::failure(video.string() + ": video input is not available (" + plugin.string() + " missing)");

    struct Collected {
        std::vector<Image> frames;
        bool failed = false;
    } collected;
    auto onFrame = [](void* context, const unsigned char* bgr, int width, int height, std::size_t stride) {
        auto* c = static_cast<Collected*>(context);
        const cv::Mat view(height, width, CV_8UC3, const_cast<unsigned char*>(bgr), stride);
        Image img = imageFromMat(view);
        if (img.isNull()) c->failed = true;
        else c->frames.push_back(std::move(img));
    };
    char error[256] = {};
    const int n = burst(video.c_str(), pacing.count, pacing.duration, onFrame, &collected, error, sizeof error);
    if (n < 0) return R::failure(video.string() + ": " + error);
    if (collected.failed || collected.frames.empty()) return R::failure(video.string() + ": unreadable video frames");
    // A video that ends early repeats its last frame rather than giving a short burst.
    while (collected.frames.size() < static_cast<std::size_t>(pacing.count)) collected.frames.push_back(collected.frames.back());
    return std::move(collected.frames);
}

}  // namespace nv::cli
