#pragma once
// The options `make` and `magic` share, read into the engine's job requests, and the pictures
// of their positional inputs (picture files, folders or one video).

#include <optional>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Inputs.h"
#include "engine/core/Image.h"
#include "engine/core/Result.h"
#include "engine/flow/EditChoices.h"
#include "engine/gif/SteadyGif.h"
#include "engine/core/Geometry.h"
#include "engine/flow/JobProgress.h"

namespace nv::cli {

struct EditorOptions {
    int effect = 0;  // catalogue index, 0 = none
    flow::FrameOrder order = flow::FrameOrder::Forward;
    int delay = 15;  // hundredths of a second per frame
    gif::GifQuality quality = gif::GifQuality::Standard;
    bool addToLibrary = true;
    std::filesystem::path output;
};

// Reads --effect, --order, --reverse, --quality, --speed, -o/--output and --no-library. Prints the error and returns
// its exit status, or returns kExitOk.
int readEditorOptions(const std::string& command, const Args& args, EditorOptions& options);

// The longest span of a video burst (--duration), in seconds.
inline constexpr double kMaxBurstSeconds = 600;

// Reads --count (one of allowedCounts) and --duration into pacing; same return rule.
int readPacingOptions(const std::string& command, const Args& args, std::initializer_list<int> allowedCounts,
                      BurstPacing& pacing);

// How picture files are read: whole; cut to frames of `frameSize` as they are read; or read
// reduced to what frames of `frameSize` (either way up) need, for a job that cuts them itself.
struct PictureReading {
    enum class Kind { Whole, CutToFrames, ReducedForFrames };
    Kind kind = Kind::Whole;
    SizeF frameSize;
};

// The pictures of the positional inputs, picture files read as `reading` says (a video's burst
// always comes whole): one video (a burst paced by `pacing`; refused when it gives fewer than
// 2 different frames), or picture files and folders (at most maxPictures). `sources` receives
// where each picture came from. Reading is reported to `progress` (stage Reading, a step per
// picture) and stops when it is cancelled.
Result<std::vector<Image>> gatherPictures(const std::vector<std::string>& inputs, const BurstPacing& pacing,
                                          std::size_t maxPictures, std::vector<std::string>& sources,
                                          flow::JobProgress& progress, const PictureReading& reading = {});

// The exit status for a failed job: 130 (after "interrupted; nothing was saved") when it was
// cancelled by Ctrl-C, else the message and kExitBadInput.
int jobFailed(const std::string& command, ErrorCode code, const std::string& message);

}  // namespace nv::cli
