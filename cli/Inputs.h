#pragma once
// Picture input the command-line tool adds to the engine's (engine/flow/Pictures.h): a video
// file from which a burst is taken the way the automatic camera paces it, and a stream that
// reads pictures ahead of the command working on them.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/Result.h"

namespace nv::cli {

struct BurstPacing {
    int count = 21;         // frames to take from a video
    double duration = 4.0;  // seconds the burst spans: one frame every duration / (count - 1)
};

// Reads pictures on a helper thread while the caller works on the earlier ones, keeping at most
// `ahead` pictures read or being read and not yet taken. Take(i) must be called for i = 0, 1,
// ... in order; it hands picture i over (or its error). Where picture i is not read yet, Take
// reads the next picture not yet begun itself rather than wait, except while the helper is
// reading the first picture, which all later work waits for. Files are hinted to the system a
// few pictures ahead of their reading. Reading stops after the first unreadable picture.
// Without a helper thread, Take reads every picture itself.
class PictureStream {
public:
    PictureStream(std::vector<std::filesystem::path> files, std::size_t ahead);
    ~PictureStream();
    PictureStream(const PictureStream&) = delete;
    PictureStream& operator=(const PictureStream&) = delete;

    std::size_t size() const { return files_.size(); }
    Result<Image> Take(std::size_t i);

private:
    void readLoop();
    // Whether another picture may be begun (mutex_ held).
    bool mayBeginNext() const;
    // Asks the system to start reading the file a few pictures after `index`.
    void hintBeyond(std::size_t index) const;
    // Begins the next picture (its slot stays empty meanwhile), reads it with `lock` released
    // and files it.
    void readNext(std::unique_lock<std::mutex>& lock);

    const std::vector<std::filesystem::path> files_;
    const std::size_t ahead_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_: pictures taken_ .. begun_ - 1, each empty while it is being read.
    std::deque<std::optional<Result<Image>>> window_;
    std::size_t taken_ = 0;
    std::size_t begun_ = 0;
    std::size_t stopAt_;  // no picture from here on is begun: one before it was unreadable
    bool quit_ = false;
    std::thread reader_;
};

// Takes pacing.count frames from a video, at times i * duration / (count - 1) from its start.
// A video shorter than the burst is sampled evenly over its whole length instead.
Result<std::vector<Image>> takeVideoBurst(const std::filesystem::path& video, const BurstPacing& pacing);

}  // namespace nv::cli
