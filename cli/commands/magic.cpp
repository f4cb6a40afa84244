// nuvatgif magic: a GIF in which only a painted region moves, from a hand-held burst.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/EditorOptions.h"
#include "cli/Json.h"
#include "cli/Progress.h"
#include "engine/core/AppHome.h"
#include "engine/core/ImageFile.h"
#include "engine/flow/MagicGifJob.h"

namespace nv::cli {

namespace {

// Handed to parseCommandArgs as the --help text. The defaults it states for --size, --count and
// --duration match the fallbacks in readRequest and runMagic, so a change to one needs the same
// change to the other.
constexpr const char* kHelp = R"(usage: nuvatgif magic [OPTIONS] (--mask MASK.png | --region X,Y,W,H) INPUT...

Makes a magic GIF: the burst is cut to 240 x 320 frames (320 x 240 when the pictures are wider
than tall), every frame is aligned to the still frame, and only the masked region moves; the
rest of every frame is the still frame. The GIF is registered in the library.

INPUT is picture files of one size, folders of pictures, or one video file.

options:
  -o, --output FILE    also write the GIF to FILE
      --no-library     do not register the GIF in the library (needs -o)
      --mask FILE      PNG of the frame size (as the pictures stand); alpha >= 128 moves
      --region X,Y,W,H rectangle that moves, in frame pixels (instead of --mask)
      --still M        still frame, 0-based (default: frame count / 2)
      --effect N|NAME  catalogue effect (see 'nuvatgif effects'); 0 = none
      --order O        frame order: forward, reverse or pingpong (forward, then back
                       without showing the first and last frames twice); default forward
      --reverse        the same as --order reverse
      --quality Q      standard (default) or high: one palette for the whole animation,
                       steady dithering, unchanged pixels left transparent (smaller, truer)
      --speed V        the editor's speed slider, 0 <= V <= 0.89 (default 0.75)
      --size 150|180   GIF width 150 (150 x 200) or 180 (180 x 240, default); landscape turns these
      --count N        frames taken from a video: 24, 28 or 32 (default 32)
      --duration S     seconds the video burst spans, above 0 and at most 600 (default 4.0)
      --frames DIR     also write the composed frames (upright, before effect) as PNG into DIR
      --home DIR       app home (library, temporary files)
      --json           print the result as JSON on stdout
  -q, --quiet          no progress bar
  -h, --help           this help
)";

// A magic burst is at most 32 frames; a few more pictures are accepted, not hundreds.
constexpr std::size_t kMaxPictures = 64;

// Parses exactly four comma-separated whole numbers, each from 0 to 10000, into a rectangle. For
// "10,20,30,40" the parts are cut at each comma and give the rectangle at (10, 20) of size 30 x
// 40. "1,2,3" and "1,2,3,4,5" return nothing.
std::optional<RectF> parseRegion(const std::string& text) {
    int v[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = text.find(',', start);
        // The first three parts must end at a comma and the fourth must not. A missing comma
        // before the fourth part, or a comma after it, rejects the whole text.
        if ((i < 3) == (comma == std::string::npos)) return std::nullopt;
        // The fourth part runs to the end of the text; each of the others stops just before its
        // comma.
        auto n = parseInt(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), 0, 10000);
        if (!n) return std::nullopt;
        v[i] = static_cast<int>(*n);
        // After the fourth part the comma is npos, so start wraps round to 0, but the loop ends
        // there and start is never read again.
        start = comma + 1;
    }
    // X and Y may be 0, but width and height must be above 0. The rectangle is not checked against
    // the frame size here.
    if (v[2] <= 0 || v[3] <= 0) return std::nullopt;
    return RectF{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])};
}

// The request from the options; prints the error and returns its exit status, or kExitOk.
int readRequest(const std::string& cmd, const Args& args, flow::MagicGifRequest& request, BurstPacing& pacing) {
    // The options shared with make (effect, order, speed, quality, output and library) are checked
    // first. Their error ends the command before the size or region is looked at.
    EditorOptions options;
    if (int status = readEditorOptions(cmd, args, options); status != kExitOk) return status;
    request.effect = options.effect;
    request.order = options.order;
    request.delay = options.delay;
    request.quality = options.quality;
    request.addToLibrary = options.addToLibrary;
    request.output = options.output;
    // The size is first read as any number from 1 to 1000. That way a non-number and an
    // unsupported width get the same message; only 150 and 180 pass.
    const auto size = parseInt(args.valueOr("--size", "180"), 1, 1000);
    if (!size || (*size != 150 && *size != 180)) return usageError(cmd, "--size must be 150 or 180");
    request.width = static_cast<int>(*size);
    // Exactly one of --mask and --region is required, so giving both or neither is a usage error.
    // Only the region is parsed here; the mask file is read in readBurst, once every option is
    // valid.
    if (args.has("--mask") == args.has("--region")) return usageError(cmd, "give either --mask FILE or --region X,Y,W,H");
    if (auto r = args.value("--region")) {
        request.region = parseRegion(*r);
        if (!request.region) return usageError(cmd, "--region must be X,Y,W,H in whole pixels with W and H above 0");
    }
    request.framesFolder = args.valueOr("--frames", "");
    // A video burst may take only 24, 28 or 32 frames.
    if (int status = readPacingOptions(cmd, args, {24, 28, 32}, pacing); status != kExitOk) return status;
    // Input presence is checked last, so every option error is reported before a missing input.
    if (args.positional().empty()) return usageError(cmd, "no input pictures or video");
    return kExitOk;
}

// The burst, the still frame (--still) and the mask file (--mask); same return rule.
int readBurst(const std::string& cmd, const Args& args, const BurstPacing& pacing, flow::MagicGifRequest& request,
              flow::JobProgress& progress) {
    // Large photos are read reduced to twice the frame the job cuts from them (the frame of a
    // portrait burst; a landscape burst's is the same turned, which the reading allows for).
    const SizeF frame = flow::magicFrameSize({3, 4});
    // Fills request.sources with the input names and returns the pictures, passing kMaxPictures as
    // the limit.
    auto gathered = gatherPictures(args.positional(), pacing, kMaxPictures, request.sources, progress,
                                   {PictureReading::Kind::ReducedForFrames, frame});
    // A failed read ends the command with the read's own error code, as a job failure rather than
    // a usage error.
    if (!gathered) return jobFailed(cmd, gathered.code(), gathered.error());
    request.pictures = std::move(*gathered);
    const int count = static_cast<int>(request.pictures.size());
    // --still can only be checked once the frame count is known: the range is 0 to count - 1, so 0
    // to 31 for 32 frames. With fewer than 2 frames the option is ignored and request.still keeps
    // its value.
    if (auto s = args.value("--still"); s && count >= 2) {
        auto v = parseInt(*s, 0, count - 1);
        if (!v) return usageError(cmd, "--still must be a frame number from 0 to " + std::to_string(count - 1));
        request.still = static_cast<int>(*v);
    }
    if (auto maskName = args.value("--mask")) {
        // The mask is loaded as the file stands; its size is not compared with the frames here.
        auto loaded = loadImageFile(*maskName);
        if (!loaded) return fail(cmd, loaded.error());
        request.mask = std::move(*loaded);
        // The file name is kept next to the mask pixels, in maskSource.
        request.maskSource = *maskName;
    }
    return kExitOk;
}

// Prints one JSON line with --json, otherwise a short summary. The file shown is the -o file when
// one was written, else the library file.
void printOutcome(const flow::MagicGifRequest& request, const flow::MagicGifOutcome& outcome, bool json) {
    const std::string shown = !outcome.outputFile.empty() ? outcome.outputFile.string() : outcome.libraryFile.string();
    const int w = static_cast<int>(outcome.outputSize.width), h = static_cast<int>(outcome.outputSize.height);
    // "reverse" is true only for reverse order; pingpong reports false and shows only in "order".
    const bool reverse = request.order == flow::FrameOrder::Reverse;
    if (json) {
        std::printf("{\"file\": %s, \"library_name\": %s, \"library_file\": %s, \"frames\": %d, \"width\": %d, "
                    "\"height\": %d, \"delay\": %d, \"effect\": %d, \"still\": %d, \"reverse\": %s, \"order\": \"%s\", \"offsets\": [",
                    jsonString(shown).c_str(), jsonString(outcome.libraryName).c_str(),
                    jsonString(outcome.libraryFile.string()).c_str(), outcome.frameCount, w, h, request.delay,
                    request.effect, outcome.still, reverse ? "true" : "false", flow::frameOrderName(request.order));
        // Writes one [x, y] pair per offset, with ", " before every pair but the first, e.g. [0,
        // 0], [2, -1].
        for (size_t i = 0; i < outcome.offsets.size(); ++i)
            std::printf("%s[%d, %d]", i ? ", " : "", outcome.offsets[i].x, outcome.offsets[i].y);
        std::printf("]}\n");
    } else {
        std::printf("%s  (%d frames, %dx%d, delay %d, still frame %d)\n", shown.c_str(), outcome.frameCount, w, h,
                    request.delay, outcome.still);
        // The library line is only needed when the GIF went both to -o and to the library.
        // Otherwise the first line already names the only file.
        if (!outcome.libraryName.empty() && !outcome.outputFile.empty())
            std::printf("library: %s\n", outcome.libraryFile.c_str());
    }
}

}  // namespace

// Reads the options, then the burst and mask, then sets up the app home and runs the job. It
// returns the first exit status that is not kExitOk.
int runMagic(int argc, char** argv) {
    const std::string cmd = "magic";
    int status = kExitOk;
    // Each entry gives an option name, whether it takes a value, and its short form. When nothing
    // comes back, status holds the exit code to return.
    const auto parsed = parseCommandArgs(cmd, argc, argv, kHelp,
        {{"--output", true, "-o"}, {"--no-library"}, {"--mask", true}, {"--region", true},
         {"--still", true}, {"--effect", true}, {"--order", true}, {"--reverse"}, {"--quality", true}, {"--speed", true}, {"--size", true},
         {"--count", true}, {"--duration", true}, {"--home", true}, {"--frames", true}, {"--json"},
         {"--quiet", false, "-q"}},
        status);
    if (!parsed) return status;
    const Args& args = *parsed;

    flow::MagicGifRequest request;
    // 32 frames over 4.0 seconds are the video defaults the help text states; --count and
    // --duration override them in readPacingOptions.
    BurstPacing pacing{32, 4.0};
    if (int s = readRequest(cmd, args, request, pacing); s != kExitOk) return s;
    const bool json = args.has("--json");
    // The bar is drawn only when stdout does not carry JSON and --quiet is absent.
    ProgressBar bar("reading", !json && !args.has("--quiet"));
    JobBar progress(bar);
    // The same progress object serves both the reading and the job, so one bar runs through both.
    if (int s = readBurst(cmd, args, pacing, request, progress); s != kExitOk) return s;

    // The home is resolved and laid out only after every input has been read, so bad input never
    // reaches it.
    const AppHome home = AppHome::resolve(args.valueOr("--home", ""));
    if (Status s = home.ensureLayout(); !s) return fail(cmd, s.error());
    auto outcome = flow::runMagicGifJob(home, request, progress);
    // The bar is finished before the outcome is checked, so an error message or the result starts
    // on a line of its own.
    bar.finish();
    if (!outcome) return jobFailed(cmd, outcome.code(), outcome.error());
    printOutcome(request, *outcome, json);
    return kExitOk;
}

}  // namespace nv::cli
