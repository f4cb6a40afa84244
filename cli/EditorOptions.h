#pragma once
// The options `make` and `magic` share, read into the engine's job requests, and the pictures
// of their positional inputs (picture files, folders or one video).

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

// Reads --count (one of allowedCounts) and --duration into pacing; same return rule.
int readPacingOptions(const std::string& command, const Args& args, std::initializer_list<int> allowedCounts,
                      BurstPacing& pacing);

// The pictures of the positional inputs: one video (a burst paced by `pacing`), or picture files
// and folders (at most maxPictures). `sources` receives where each picture came from.
Result<std::vector<Image>> gatherPictures(const std::vector<std::string>& inputs, const BurstPacing& pacing,
                                          std::size_t maxPictures, std::vector<std::string>& sources);

// The exit status for a failed job: 130 (after "interrupted; nothing was saved") when it was
// cancelled by Ctrl-C, else the message and kExitBadInput.
int jobFailed(const std::string& command, ErrorCode code, const std::string& message);

}  // namespace nv::cli
