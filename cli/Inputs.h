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

// Reads pictures in order on a helper thread while the caller works on the earlier ones,
// keeping at most `ahead` read pictures waiting. Take(i) must be called for i = 0, 1, ... in
// order; it waits for picture i and hands it over (or its error). Reading stops after the
// first unreadable picture. Without a helper thread, Take reads the picture itself.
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

    const std::vector<std::filesystem::path> files_;
    const std::size_t ahead_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Result<Image>> ready_;  // pictures taken_ .. taken_ + ready_.size() - 1
    std::size_t taken_ = 0;            // guarded by mutex_, as is ready_
    bool quit_ = false;
    bool finished_ = false;            // the reader has stopped
    std::thread reader_;
};

// Takes pacing.count frames from a video, at times i * duration / (count - 1) from its start.
// A video shorter than the burst is sampled evenly over its whole length instead.
Result<std::vector<Image>> takeVideoBurst(const std::filesystem::path& video, const BurstPacing& pacing);

}  // namespace nv::cli
