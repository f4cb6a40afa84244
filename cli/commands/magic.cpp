// nuvatgif magic: a GIF in which only a painted region moves, from a hand-held burst.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/EditorRun.h"
#include "cli/Json.h"
#include "cli/Inputs.h"
#include "cli/Progress.h"
#include "engine/core/AppHome.h"
#include "engine/core/ImageFile.h"
#include "engine/frame/CGifPublicClass.h"
#include "engine/magic/CMagicGifProcess.h"
#include "engine/store/CNVGifPublicClass.h"

namespace nv::cli {

namespace {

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
      --reverse        play the frames in reverse order
      --speed V        the editor's speed slider, 0 <= V < 0.9 (default 0.75)
      --size 150|180   GIF width 150 (150 x 200) or 180 (180 x 240, default); landscape turns these
      --count N        frames taken from a video: 24, 28 or 32 (default 32)
      --duration S     seconds the video burst spans (default 4.0)
      --frames DIR     also write the composed frames (upright, before effect) as PNG into DIR
      --home DIR       app home (library, temporary files)
      --json           print the result as JSON on stdout
  -q, --quiet          no progress bar
  -h, --help           this help
)";

constexpr float kFrameWidth = 240, kFrameHeight = 320;
// A magic burst is at most 32 frames; a few more pictures are accepted, not hundreds.
constexpr std::size_t kMaxPictures = 64;
// Landscape pictures are handled as the camera sees them when held on its side: turned a
// quarter counter-clockwise into portrait frames, and turned back upright after compositing.
constexpr int kToPortrait = 3;
constexpr int kLandscapeOrientation = 4;

std::optional<RectF> parseRegion(const std::string& text) {
    int v[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = text.find(',', start);
        if ((i < 3) == (comma == std::string::npos)) return std::nullopt;
        auto n = parseInt(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), 0, 10000);
        if (!n) return std::nullopt;
        v[i] = static_cast<int>(*n);
        start = comma + 1;
    }
    if (v[2] <= 0 || v[3] <= 0) return std::nullopt;
    return RectF{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])};
}

// An upright mask of the given size, opaque inside the rectangle (clipped to the frame).
Image regionMask(int width, int height, const RectF& r) {
    PixelBuffer mask(width, height);
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(height, static_cast<int>(r.y + r.height)); ++y)
        for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(width, static_cast<int>(r.x + r.width)); ++x)
            mask.pixel(x, y)[0] = 255;
    return Image(std::move(mask));
}

}  // namespace

int runMagic(int argc, char** argv) {
    const std::string cmd = "magic";
    int status = kExitOk;
    const auto parsed = parseCommandArgs(cmd, argc, argv, kHelp,
        {{"--output", true, "-o"}, {"--no-library"}, {"--mask", true}, {"--region", true},
         {"--still", true}, {"--effect", true}, {"--reverse"}, {"--speed", true}, {"--size", true},
         {"--count", true}, {"--duration", true}, {"--home", true}, {"--frames", true}, {"--json"},
         {"--quiet", false, "-q"}},
        status);
    if (!parsed) return status;
    const Args& args = *parsed;

    EditorSettings settings;
    if (int code = readEditorOptions(cmd, args, settings); code != kExitOk) return code;
    const auto size = parseInt(args.valueOr("--size", "180"), 1, 1000);
    if (!size || (*size != 150 && *size != 180)) return usageError(cmd, "--size must be 150 or 180");
    if (args.has("--mask") == args.has("--region")) return usageError(cmd, "give either --mask FILE or --region X,Y,W,H");
    std::optional<RectF> region;
    if (auto r = args.value("--region")) {
        region = parseRegion(*r);
        if (!region) return usageError(cmd, "--region must be X,Y,W,H in whole pixels with W and H above 0");
    }
    BurstPacing pacing{32, 4.0};
    if (int code = readPacingOptions(cmd, args, {24, 28, 32}, pacing); code != kExitOk) return code;
    if (args.positional().empty()) return usageError(cmd, "no input pictures or video");
    const bool json = args.has("--json");

    // The burst: all pictures must show the same scene at the same size.
    std::vector<std::string> names;
    auto gathered = gatherPictures(args.positional(), pacing, kMaxPictures, names);
    if (!gathered) return fail(cmd, gathered.error());
    std::vector<Image> pictures = std::move(*gathered);
    if (pictures.size() < 2)
        return fail(cmd, names.front() + ": too few frames (" + std::to_string(pictures.size()) +
                             "); a magic GIF needs at least 2");
    for (size_t i = 1; i < pictures.size(); ++i)
        if (pictures[i].width() != pictures[0].width() || pictures[i].height() != pictures[0].height())
            return fail(cmd, names[i] + ": picture is " + std::to_string(pictures[i].width()) + "x" +
                                 std::to_string(pictures[i].height()) + ", the burst's first is " +
                                 std::to_string(pictures[0].width()) + "x" + std::to_string(pictures[0].height()));
    const int count = static_cast<int>(pictures.size());
    int still = count / 2;
    if (auto s = args.value("--still")) {
        auto v = parseInt(*s, 0, count - 1);
        if (!v) return usageError(cmd, "--still must be a frame number from 0 to " + std::to_string(count - 1));
        still = static_cast<int>(*v);
    }

    const bool landscape = pictures[0].width() > pictures[0].height();
    const int uprightW = landscape ? static_cast<int>(kFrameHeight) : static_cast<int>(kFrameWidth);
    const int uprightH = landscape ? static_cast<int>(kFrameWidth) : static_cast<int>(kFrameHeight);
    Image mask;
    if (region) {
        mask = regionMask(uprightW, uprightH, *region);
    } else {
        const std::string maskName = *args.value("--mask");
        auto loaded = loadImageFile(maskName);
        if (!loaded) return fail(cmd, loaded.error());
        if (loaded->width() != uprightW || loaded->height() != uprightH)
            return fail(cmd, maskName + ": mask is " + std::to_string(loaded->width()) + "x" +
                                 std::to_string(loaded->height()) + ", frames are " + std::to_string(uprightW) + "x" +
                                 std::to_string(uprightH));
        mask = *loaded;
    }
    if (landscape) mask = CGifPublicClass::resetImage(mask, kToPortrait);

    std::vector<Image> frames;
    frames.reserve(pictures.size());
    for (const Image& p : pictures) {
        Image frame = CGifPublicClass::UIImageCutCenter(landscape ? CGifPublicClass::resetImage(p, kToPortrait) : p,
                                                        {kFrameWidth, kFrameHeight});
        if (frame.isNull()) return fail(cmd, "cannot cut a picture to a 240 x 320 frame");
        frames.push_back(std::move(frame));
    }
    pictures.clear();

    const AppHome home = AppHome::resolve(args.valueOr("--home", ""));
    if (Status s = home.ensureLayout(); !s) return fail(cmd, s.error());
    ProgressBar progress("aligning", !json && !args.has("--quiet"));
    CMagicGifProcess process(home.tmp());
    ProgressDelegate delegate(progress, count);
    process.setDelegate(&delegate);
    auto offsets = process.MoveImagesArray(frames, still);
    if (!offsets) return fail(cmd, offsets.error());
    progress.setLabel("composing");
    auto composed = process.GetResultChangedImagesWithIndex(still, count, mask);
    process.setDelegate(nullptr);
    if (!composed || composed->size() < 2) return fail(cmd, "could not compose the aligned frames");

    std::vector<Image> upright =
        CNVGifPublicClass::RotateImageArrayWithOrientation(*composed, landscape ? kLandscapeOrientation : 1);
    if (auto dir = args.value("--frames")) {
        std::error_code ec;
        std::filesystem::create_directories(*dir, ec);
        for (size_t i = 0; i < upright.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%02zu.png", i);
            if (Status s = savePng(upright[i], std::filesystem::path(*dir) / name); !s) return fail(cmd, s.error());
        }
    }
    // Output size by the shape of the first upright frame.
    const bool wide = upright.front().width() > upright.front().height();
    const float shortSide = static_cast<float>(*size), longSide = *size == 150 ? 200.f : 240.f;
    settings.outputSize = wide ? SizeF{longSide, shortSide} : SizeF{shortSide, longSide};
    settings.librarySize = static_cast<int>(settings.outputSize.width);

    auto outcome = runEditor(home, upright, settings, progress);
    if (!outcome) return fail(cmd, outcome.error());
    if (outcome->interrupted) {
        std::fprintf(stderr, "nuvatgif magic: interrupted; nothing was saved\n");
        return 130;
    }
    const std::string shown = !outcome->outputFile.empty() ? outcome->outputFile.string() : outcome->libraryFile.string();
    const int w = static_cast<int>(settings.outputSize.width), h = static_cast<int>(settings.outputSize.height);
    if (json) {
        std::printf("{\"file\": %s, \"library_name\": %s, \"library_file\": %s, \"frames\": %d, \"width\": %d, "
                    "\"height\": %d, \"delay\": %d, \"effect\": %d, \"still\": %d, \"reverse\": %s, \"offsets\": [",
                    jsonString(shown).c_str(), jsonString(outcome->libraryName).c_str(),
                    jsonString(outcome->libraryFile.string()).c_str(), outcome->frameCount, w, h, settings.delay,
                    settings.effect, still, settings.reverse ? "true" : "false");
        for (size_t i = 0; i < offsets->size(); ++i)
            std::printf("%s[%d, %d]", i ? ", " : "", static_cast<int>((*offsets)[i].x), static_cast<int>((*offsets)[i].y));
        std::printf("]}\n");
    } else {
        std::printf("%s  (%d frames, %dx%d, delay %d, still frame %d)\n", shown.c_str(), outcome->frameCount, w, h,
                    settings.delay, still);
        if (!outcome->libraryName.empty() && !outcome->outputFile.empty())
            std::printf("library: %s\n", outcome->libraryFile.c_str());
    }
    return kExitOk;
}

}  // namespace nv::cli
