// nuvatgif make: the effect GIF from photos or a video, the way the editor makes it.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/EditorRun.h"
#include "cli/Json.h"
#include "cli/Inputs.h"
#include "cli/Progress.h"
#include "cli/Selection.h"
#include "engine/core/AppHome.h"
#include "engine/frame/CGifPublicClass.h"

namespace nv::cli {

namespace {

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
      --reverse        play the frames in reverse order
      --speed V        the editor's speed slider, 0 <= V < 0.9 (default 0.75: 15/100 s a frame)
      --size 160|220   GIF side in pixels (default 220)
      --keep LIST      frames to keep, e.g. 1,2,5-9 (at least 2)
      --count N        frames taken from a video: 18, 21 or 24 (default 21)
      --duration S     seconds the video burst spans (default 4.0)
      --home DIR       app home (library, temporary files)
      --json           print the result as JSON on stdout
  -q, --quiet          no progress bar
  -h, --help           this help
)";

constexpr std::size_t kMaxPhotos = 24;
constexpr float kFrameSide = 240;

}  // namespace

int runMake(int argc, char** argv) {
    const std::string cmd = "make";
    int status = kExitOk;
    const auto parsed = parseCommandArgs(cmd, argc, argv, kHelp,
        {{"--output", true, "-o"}, {"--no-library"}, {"--effect", true}, {"--overlay", true},
         {"--reverse"}, {"--speed", true}, {"--size", true}, {"--keep", true}, {"--count", true},
         {"--duration", true}, {"--home", true}, {"--json"}, {"--quiet", false, "-q"}},
        status);
    if (!parsed) return status;
    const Args& args = *parsed;

    // Options first: nothing is read or written before they are all valid.
    EditorSettings settings;
    if (int code = readEditorOptions(cmd, args, settings); code != kExitOk) return code;
    if (auto o = args.value("--overlay")) {
        if (Status s = checkOverlay(*o); !s) return fail(cmd, s.error());
        settings.overlay = *o;
    }
    const auto side = parseInt(args.valueOr("--size", "220"), 1, 1000);
    if (!side || (*side != 160 && *side != 220)) return usageError(cmd, "--size must be 160 or 220");
    const int sidePx = static_cast<int>(*side);
    settings.outputSize = {static_cast<float>(sidePx), static_cast<float>(sidePx)};
    settings.librarySize = sidePx;
    BurstPacing pacing;
    if (int code = readPacingOptions(cmd, args, {18, 21, 24}, pacing); code != kExitOk) return code;
    if (args.positional().empty()) return usageError(cmd, "no input pictures or video");
    const bool json = args.has("--json");

    std::vector<std::string> sources;
    auto gathered = gatherPictures(args.positional(), pacing, kMaxPhotos, sources);
    if (!gathered) return fail(cmd, gathered.error());
    std::vector<Image> pictures = std::move(*gathered);
    if (auto keep = args.value("--keep")) {
        auto chosen = parseFrameSelection(*keep, static_cast<int>(pictures.size()));
        if (!chosen) return usageError(cmd, "--keep: " + chosen.error());
        std::vector<Image> kept;
        for (int i : *chosen) kept.push_back(pictures[static_cast<size_t>(i)]);
        pictures = std::move(kept);
    }
    if (pictures.size() < 2)
        return fail(cmd, (sources.size() == 1 ? sources.front() + ": " : std::string()) + "too few frames (" +
                             std::to_string(pictures.size()) + "); a GIF needs at least 2");

    std::vector<Image> frames;
    frames.reserve(pictures.size());
    for (const Image& p : pictures) {
        Image frame = CGifPublicClass::UIImageCutCenter(p, {kFrameSide, kFrameSide});
        if (frame.isNull()) return fail(cmd, "cannot cut a picture to a 240 x 240 frame");
        frames.push_back(std::move(frame));
    }
    pictures.clear();

    const AppHome home = AppHome::resolve(args.valueOr("--home", ""));
    if (Status s = home.ensureLayout(); !s) return fail(cmd, s.error());
    ProgressBar progress("writing GIF", !json && !args.has("--quiet"));
    auto outcome = runEditor(home, frames, settings, progress);
    if (!outcome) return fail(cmd, outcome.error());
    if (outcome->interrupted) {
        std::fprintf(stderr, "nuvatgif make: interrupted; nothing was saved\n");
        return 130;
    }

    const std::string shown = !outcome->outputFile.empty() ? outcome->outputFile.string() : outcome->libraryFile.string();
    if (json) {
        std::printf("{\"file\": %s, \"library_name\": %s, \"library_file\": %s, \"frames\": %d, \"width\": %d, "
                    "\"height\": %d, \"delay\": %d, \"effect\": %d, \"overlay\": %s, \"reverse\": %s}\n",
                    jsonString(shown).c_str(), jsonString(outcome->libraryName).c_str(),
                    jsonString(outcome->libraryFile.string()).c_str(), outcome->frameCount, sidePx, sidePx,
                    settings.delay, settings.effect, jsonString(settings.overlay).c_str(),
                    settings.reverse ? "true" : "false");
    } else {
        std::printf("%s  (%d frames, %dx%d, delay %d)\n", shown.c_str(), outcome->frameCount, sidePx, sidePx,
                    settings.delay);
        if (!outcome->libraryName.empty() && !outcome->outputFile.empty())
            std::printf("library: %s\n", outcome->libraryFile.c_str());
    }
    return kExitOk;
}

}  // namespace nv::cli
