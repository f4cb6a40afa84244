#pragma once
// A burst of frames from a video: the video-input plugin (VideoPlugin.h) beside the running
// program decodes, and the frames come back as images. Used by the command-line tool for a
// video input and by the app for a video dropped on the capture screen.

#include <filesystem>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/Result.h"

namespace nv::flow {

// Takes `count` frames (at least 2) at the times i * duration / (count - 1) seconds from the
// start; a video shorter than that is sampled evenly over its whole length, and one that gives
// fewer frames repeats its last. Fails with the file's name when the file is missing, the plugin
// is not beside the program, or the video cannot be read.
Result<std::vector<Image>> takeVideoBurst(const std::filesystem::path& video, int count, double duration);

}  // namespace nv::flow
