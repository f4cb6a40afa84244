// nuvatgif align: lines a hand-held burst up with its still frame and leaves the aligned frames
// as temporary files in the app home for 'nuvatgif compose'.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "engine/flow/Pictures.h"
#include "cli/Progress.h"
#include "engine/core/AppHome.h"
#include "engine/core/FileUtil.h"
#include "engine/magic/CMagicGifProcess.h"
#include "engine/magic/AlignmentRecord.h"

namespace nv::cli {

namespace {

constexpr const char* kHelp = R"(usage: nuvatgif align --still M [--home DIR] [--json] FRAME...

Aligns every frame to the still frame M by phase correlation: each frame is moved by whole
pixels so that its content falls onto the still frame's, the uncovered border is filled with
white, and every frame is written as <index>.magifgiftemp into the app home's tmp/ folder.
Prints one line "index dx dy" per frame: the point at which the frame was drawn.

FRAME is picture files (all of one size, in the order given) or folders of pictures (sorted by
name). Frames are numbered from 0; M is one of those numbers.

options:
      --still M    index of the still frame (0-based), required
      --home DIR   app home (default: $NUVATGIF_HOME, else ~/.local/share/nuvatgif)
      --json       print {"still", "width", "height", "tmp", "frames": [{"index", "dx", "dy"}]}
  -q, --quiet      no progress bar
  -h, --help       this help
)";

constexpr int kMaxFrames = 64;

}  // namespace

int runAlign(int argc, char** argv) {
    const std::string cmd = "align";
    int status = kExitOk;
    const auto parsed = parseCommandArgs(cmd, argc, argv, kHelp,
        {{"--still", true}, {"--home", true}, {"--json"}, {"--quiet", false, "-q"}},
        status);
    if (!parsed) return status;
    const Args& args = *parsed;
    const auto stillText = args.value("--still");
    if (!stillText) return usageError(cmd, "--still M is required");
    // This only bounds M by the cap; the check against the real frame count follows once the
    // inputs are expanded.
    const auto still = parseInt(*stillText, 0, kMaxFrames - 1);
    if (!still) return usageError(cmd, "--still must be a frame index from 0");
    if (args.positional().empty()) return usageError(cmd, "no frames given");

    // Folders are expanded into their pictures here, so the count checked below is of pictures,
    // not of arguments.
    auto files = flow::expandInputs(args.positional());
    if (!files) return fail(cmd, files.error());
    if (files->size() > static_cast<std::size_t>(kMaxFrames))
        return fail(cmd, "too many frames (" + std::to_string(files->size()) + "); at most " +
                             std::to_string(kMaxFrames));
    // With 3 pictures the last index is 2, so --still 3 is refused here before any picture is
    // loaded.
    if (*still >= static_cast<long long>(files->size()))
        return fail(cmd, "--still " + std::to_string(*still) + " is beyond the last frame (" +
                             std::to_string(files->size() - 1) + ")");
    auto frames = flow::loadPictures(*files);
    if (!frames) return fail(cmd, frames.error());
    const Image& stillFrame = (*frames)[static_cast<std::size_t>(*still)];
    // Every frame, the still one included, must match the still frame's size; the first mismatch
    // ends the run and names its file.
    for (std::size_t i = 0; i < frames->size(); ++i) {
        const Image& f = (*frames)[i];
        if (f.width() != stillFrame.width() || f.height() != stillFrame.height())
            return fail(cmd, (*files)[i].string() + ": " + std::to_string(f.width()) + "x" +
                                 std::to_string(f.height()) + " differs from the still frame's " +
                                 std::to_string(stillFrame.width()) + "x" + std::to_string(stillFrame.height()));
    }

    const AppHome home = AppHome::resolve(args.valueOr("--home", ""));
    // The layout is made before the process is built on home.tmp(), where the aligned frames are
    // written.
    if (Status s = home.ensureLayout(); !s) return fail(cmd, s.error());
    const bool json = args.has("--json");
    ProgressBar bar("aligning", !json && !args.has("--quiet"));
    // With 0 frames every update reports done and total as 0, so the bar shows the percentage
    // alone.
    ProgressDelegate forward(bar, 0);
    CMagicGifProcess process(home.tmp());
    process.setDelegate(&forward);
    auto offsets = process.MoveImagesArray(*frames, static_cast<int>(*still));
    // The bar's line is ended before any error is printed, so the message starts on a line of its
    // own.
    bar.finish();
    if (!offsets) return fail(cmd, offsets.error());
    // The frame count, still index and size saved next to the temporary frames are what compose
    // checks its --still and mask against.
    const magic::AlignmentRecord record{static_cast<int>(frames->size()), static_cast<int>(*still),
                                        stillFrame.width(), stillFrame.height()};
    if (Status s = magic::saveAlignmentRecord(home.tmp(), record); !s) return fail(cmd, s.error());

    if (json) {
        std::string list;
        for (std::size_t i = 0; i < offsets->size(); ++i) {
            if (i) list += ",";
            // Offsets are truncated to int for printing; each is the point at which frame i was
            // drawn.
            list += "{\"index\":" + std::to_string(i) + ",\"dx\":" +
                    std::to_string(static_cast<int>((*offsets)[i].x)) + ",\"dy\":" +
                    std::to_string(static_cast<int>((*offsets)[i].y)) + "}";
        }
        // still is a long long from parseInt, hence %lld; the tmp path goes through jsonString for
        // quoting.
        std::printf("{\"still\":%lld,\"width\":%d,\"height\":%d,\"tmp\":%s,\"frames\":[%s]}\n", *still,
                    stillFrame.width(), stillFrame.height(), jsonString(home.tmp().string()).c_str(), list.c_str());
    } else {
        for (std::size_t i = 0; i < offsets->size(); ++i)
            std::printf("%zu %d %d\n", i, static_cast<int>((*offsets)[i].x), static_cast<int>((*offsets)[i].y));
    }
    return kExitOk;
}

}  // namespace nv::cli
