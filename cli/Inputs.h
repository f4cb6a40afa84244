#pragma once
// Gathering the pictures a command works on: picture files in the order given, folders (their
// pictures sorted by name), or one video file from which a burst is taken the way the automatic
// camera paces it.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/Result.h"

namespace nv::cli {

struct BurstPacing {
    int count = 21;         // frames to take from a video
    double duration = 4.0;  // seconds the burst spans: one frame every duration / (count - 1)
};

// True for names that look like video files (by extension).
bool isVideoPath(const std::filesystem::path& path);

// Expands folders into their picture files (sorted by name, non-pictures skipped). A folder
// without pictures is an error naming it.
Result<std::vector<std::filesystem::path>> expandInputs(const std::vector<std::string>& inputs);

// Loads every picture; the first unreadable one fails with its name.
Result<std::vector<Image>> loadPictures(const std::vector<std::filesystem::path>& files);

// Takes pacing.count frames from a video, at times i * duration / (count - 1) from its start.
// A video shorter than the burst is sampled evenly over its whole length instead.
Result<std::vector<Image>> takeVideoBurst(const std::filesystem::path& video, const BurstPacing& pacing);

}  // namespace nv::cli
