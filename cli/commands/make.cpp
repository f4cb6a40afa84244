// nuvatgif make: the effect GIF from photos or a video, the way the editor makes it.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/EditorOptions.h"
#include "cli/Json.h"
#include "cli/Progress.h"
#include "cli/Selection.h"
#include "engine/core/AppHome.h"
#include "engine/flow/EffectGifJob.h"
#include "engine/flow/Pictures.h"

namespace nv::cli {

namespace {

// Handed to parseCommandArgs as the --help text. The limits it states (24 pictures, sides 160 and
// 220, counts 18, 21 and 24) are the ones readRequest and readFrames enforce.
constexpr const char* kHelp = R"(usage: nuvatgif make [OPTIONS] INPUT...

Makes a looping GIF the way the editor does: every picture is cut to a 240 x 240 frame, the
frames are stored, ordered and given the effect and overlay, then written and registered in the
library with a thumbnail.

INPUT is picture files (JPEG, PNG; at most 24, in the order given), folders of pictures (sorted
by name), or one video file from which a burst is taken.

options:
  -o, --output FILE    also write the GIF to FILE
      --no-library     do not register the GIF in the library (needs -o)
      --effect N|NAME  catalogue effect, index 1-56 or its name (see 'nuvatgif effects'); 0 = none
      --overlay NAME   animated frame overlay: overlay_film.gifbk, overlay_hearts.gifbk,
                       overlay_polaroid.gifbk or overlay_snow.gifbk
      --order O        frame order: forward, reverse or pingpong (forward, then back
                       without showing the first and last frames twice); default forward
      --reverse        the same as --order reverse
      --quality Q      standard (default) or high: one palette for the whole animation,
                       steady dithering, unchanged pixels left transparent (smaller, truer)
      --speed V        the editor's speed slider, 0 <= V <= 0.89 (default 0.75: 15/100 s a frame)
      --size 160|220   GIF side in pixels (default 220)
      --keep LIST      frames to keep, e.g. 1,2,5-9 (at least 2)
      --count N        frames taken from a video: 18, 21 or 24 (default 21)
      --duration S     seconds the video burst spans, above 0 and at most 600 (default 4.0)
      --estimate       only predict the GIF's size in bytes (nothing is written)
      --home DIR       app home (library, temporary files)
      --json           print the result as JSON on stdout
  -q, --quiet          no progress bar
  -h, --help           this help
)";

// The most pictures accepted, the same 24 the help text states.
constexpr std::size_t kMaxPhotos = 24;
// Every frame the request carries is this side, whichever GIF side --size picks.
constexpr float kFrameSide = 240;

// The request from the options; prints the error and returns its exit status, or kExitOk.
int readRequest(const std::string& cmd, const Args& args, flow::EffectGifRequest& request, BurstPacing& pacing) {
    // The shared editor options come first. The overlay and the size are checked only once those
    // are valid.
    EditorOptions options;
    if (int status = readEditorOptions(cmd, args, options); status != kExitOk) return status;
    if (auto o = args.value("--overlay")) {
        // flow::checkOverlay must accept the overlay name. Its error ends the command before any
        // input is read.
        if (Status s = flow::checkOverlay(*o); !s) return fail(cmd, s.error());
        request.overlay = *o;
    }
    // The side is first read as any number from 1 to 1000, so a non-number and an unsupported side
    // share one message.
    const auto side = parseInt(args.valueOr("--size", "220"), 1, 1000);
    if (!side || (*side != 160 && *side != 220)) return usageError(cmd, "--size must be 160 or 220");
    const float sidePx = static_cast<float>(*side);
    // The GIF is square, so the one side serves as both output dimensions and as the library size.
    request.outputSize = {sidePx, sidePx};
    request.librarySize = static_cast<int>(*side);
    request.effect = options.effect;
    request.order = options.order;
    request.delay = options.delay;
    request.quality = options.quality;
    request.addToLibrary = options.addToLibrary;
    request.output = options.output;
    // A video burst may take only 18, 21 or 24 frames.
    if (int status = readPacingOptions(cmd, args, {18, 21, 24}, pacing); status != kExitOk) return status;
    // Input presence is checked last, after every option.
    if (args.positional().empty()) return usageError(cmd, "no input pictures or video");
    return kExitOk;
}

// The pictures as 240 x 240 frames with their kept flags (--keep); same return rule.
int readFrames(const std::string& cmd, const Args& args, const BurstPacing& pacing,
               flow::EffectGifRequest& request, flow::JobProgress& progress) {
    // gatherPictures fills this with the input names. It is used only to name the source in the
    // too-few-frames message.
    std::vector<std::string> sources;
    // Picture files become frames as they are read; a video's burst is cut once taken.
    const SizeF frameSize{kFrameSide, kFrameSide};
    const std::vector<std::string>& inputs = args.positional();
    // Only a single input can be a video; two or more inputs are always read as pictures and
    // folders.
    const bool video = inputs.size() == 1 && flow::isVideoPath(inputs.front());
    // Passes kMaxPhotos as the limit on pictures.
    auto gathered = gatherPictures(inputs, pacing, kMaxPhotos, sources, progress,
                                   {PictureReading::Kind::CutToFrames, frameSize});
    if (!gathered) return jobFailed(cmd, gathered.code(), gathered.error());
    // The number of gathered frames, counted before --keep.
    const int count = static_cast<int>(gathered->size());
    int kept = count;
    if (auto keep = args.value("--keep")) {
        // The selection is checked against count, and kept becomes the number of indexes it
        // returns.
        auto chosen = parseFrameSelection(*keep, count);
        if (!chosen) return usageError(cmd, "--keep: " + chosen.error());
        // Without --keep, request.kept stays empty. With it, kept holds one flag per gathered
        // frame, true at each chosen index; every frame still goes into the request.
        request.kept.assign(gathered->size(), false);
        for (int i : *chosen) request.kept[static_cast<std::size_t>(i)] = true;
        kept = static_cast<int>(chosen->size());
    }
    // The count is checked before a video burst is cut, so a burst that is too short fails without
    // the cutting work. The source name is put in front only when there was exactly one source,
    // such as a single video.
    if (kept < 2)
        return fail(cmd, (sources.size() == 1 ? sources.front() + ": " : std::string()) + "too few frames (" +
                             std::to_string(kept) + "); a GIF needs at least 2");
    if (video) {
        // The cut can fail on its own, and its error ends the command like a read error.
        auto frames = flow::cutToFrames(*gathered, frameSize);
        if (!frames) return fail(cmd, frames.error());
        request.frames = std::move(*frames);
    } else {
        // Picture frames already have the frame size and are moved into the request as they are.
        request.frames = std::move(*gathered);
    }
    return kExitOk;
}

// Prints the result in the same form as magic, except that width and height are both the chosen
// side and the overlay name is included.
void printOutcome(const flow::EffectGifRequest& request, const flow::EffectGifOutcome& outcome, bool json) {
    const std::string shown = !outcome.outputFile.empty() ? outcome.outputFile.string() : outcome.libraryFile.string();
    const int side = request.librarySize;
    // reverse is true only for reverse order; pingpong shows only in "order".
    const bool reverse = request.order == flow::FrameOrder::Reverse;
    if (json) {
        std::printf("{\"file\": %s, \"library_name\": %s, \"library_file\": %s, \"frames\": %d, \"width\": %d, "
                    "\"height\": %d, \"delay\": %d, \"effect\": %d, \"overlay\": %s, \"reverse\": %s, \"order\": \"%s\"}\n",
                    jsonString(shown).c_str(), jsonString(outcome.libraryName).c_str(),
                    jsonString(outcome.libraryFile.string()).c_str(), outcome.frameCount, side, side, request.delay,
                    request.effect, jsonString(request.overlay).c_str(), reverse ? "true" : "false", flow::frameOrderName(request.order));
    } else {
        std::printf("%s  (%d frames, %dx%d, delay %d)\n", shown.c_str(), outcome.frameCount, side, side, request.delay);
        // The library line is added only when the GIF was written both to -o and to the library.
        if (!outcome.libraryName.empty() && !outcome.outputFile.empty())
            std::printf("library: %s\n", outcome.libraryFile.c_str());
    }
}

// Prints the byte size that flow::estimateEffectGifSize predicts, instead of making the GIF.
// sampledFrames gives the number of frames the estimate was built from.
int printEstimate(const std::string& cmd, const AppHome& home, const flow::EffectGifRequest& request, bool json) {
    auto estimate = flow::estimateEffectGifSize(home, request);
    if (!estimate) return fail(cmd, estimate.error());
    const int side = request.librarySize;
    if (json)
        std::printf("{\"estimated_bytes\": %llu, \"frames\": %d, \"sampled_frames\": %d, \"width\": %d, "
                    "\"height\": %d}\n",
                    static_cast<unsigned long long>(estimate->bytes), estimate->frameCount, estimate->sampledFrames,
                    side, side);
    else
        std::printf("about %llu bytes  (%d frames, %dx%d; estimated from %d frames)\n",
                    static_cast<unsigned long long>(estimate->bytes), estimate->frameCount, side, side,
                    estimate->sampledFrames);
    return kExitOk;
}

}  // namespace

// Reads all options, then the frames, then sets up the app home. It then runs either the size
// estimate or the full job.
int runMake(int argc, char** argv) {
    const std::string cmd = "make";
    int status = kExitOk;
    // Each entry gives an option name, whether it takes a value, and its short form. When nothing
    // comes back, status holds the exit code.
    const auto parsed = parseCommandArgs(cmd, argc, argv, kHelp,
        {{"--output", true, "-o"}, {"--no-library"}, {"--effect", true}, {"--overlay", true},
         {"--order", true}, {"--reverse"}, {"--quality", true}, {"--speed", true}, {"--size", true}, {"--keep", true}, {"--count", true},
         {"--duration", true}, {"--estimate"}, {"--home", true}, {"--json"}, {"--quiet", false, "-q"}},
        status);
    if (!parsed) return status;
    const Args& args = *parsed;

    // Options first: nothing is read or written before they are all valid.
    flow::EffectGifRequest request;
    // The pacing starts from BurstPacing's own defaults, which --count and --duration override in
    // readPacingOptions.
    BurstPacing pacing;
    if (int s = readRequest(cmd, args, request, pacing); s != kExitOk) return s;
    const bool json = args.has("--json");
    // No progress bar is drawn while JSON is printed or with --quiet.
    ProgressBar bar("reading", !json && !args.has("--quiet"));
    JobBar progress(bar);
    if (int s = readFrames(cmd, args, pacing, request, progress); s != kExitOk) return s;

    // The home is resolved and laid out only after the frames are read, so bad input never reaches
    // it.
    const AppHome home = AppHome::resolve(args.valueOr("--home", ""));
    if (Status s = home.ensureLayout(); !s) return fail(cmd, s.error());
    // With --estimate the frames are still read, and the request holding them goes to the estimate
    // instead of the job.
    if (args.has("--estimate")) {
        // The bar is closed first so the estimate line is not drawn over.
        bar.finish();
        return printEstimate(cmd, home, request, json);
    }
    auto outcome = flow::runEffectGifJob(home, request, progress);
    // The bar is finished before the outcome is checked, so an error line starts clean as well.
    bar.finish();
    if (!outcome) return jobFailed(cmd, outcome.code(), outcome.error());
    printOutcome(request, *outcome, json);
    return kExitOk;
}

}  // namespace nv::cli
