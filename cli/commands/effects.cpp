// nuvatgif effects: lists the effect catalogue, or renders a contact sheet of every index on one
// photo for looking at the effects side by side.

#include <cstdio>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "cli/Args.h"
#include "cli/Commands.h"
#include "engine/core/CvImage.h"
#include "engine/core/ImageFile.h"
#include "engine/core/ProcessRandom.h"
#include "engine/effects/CGifEffect.h"
#include "engine/frame/CGifPublicClass.h"

namespace nv::cli {

namespace {

constexpr const char* kUsage =
    "usage: nuvatgif effects\n"
    "       nuvatgif effects --sheet OUTPUT.png PHOTO\n"
    "\n"
    "Without options, lists every effect index (1 to 56) with a short English and Chinese name;\n"
    "'-' marks the indices that leave the frame unchanged.\n"
    "With --sheet, cuts PHOTO to a 240 x 240 frame, applies every index to it and writes a\n"
    "contact sheet of the 56 results (8 columns, each tile labelled with its index and name).\n"
    "\n"
    "options:\n"
    "  --sheet OUTPUT.png   render the contact sheet\n"
    "  --help               show this help\n";

// Side of each tile in pixels; the photo is cut to this square before the effects run.
constexpr int kTile = 240;
constexpr int kColumns = 8;

void listCatalogue() {
    for (int i = effects::kFirstEffectIndex; i <= effects::kLastEffectIndex; ++i) {
        const effects::EffectInfo* info = effects::effectInfo(i);
        // Indices whose effect leaves the frame unchanged are marked with '-' in place of a blank.
        std::printf("%2d  %c %-20s %s\n", i, info->changesFrame ? ' ' : '-', info->english, info->chinese);
    }
}

int renderSheet(const std::string& cmd, const std::string& output, const std::string& photo) {
    auto picture = loadImageFile(photo);
    if (!picture) return fail(cmd, picture.error());
    // UIImageCutCenter gives the 240 x 240 frame every tile starts from; a null result ends the
    // run.
    const Image frame = CGifPublicClass::UIImageCutCenter(*picture, SizeF{kTile, kTile});
    if (frame.isNull()) return fail(cmd, photo + ": cannot cut the picture to a frame");

    const int count = effects::kLastEffectIndex;
    // Rows round up: the 56 indices the help names, over 8 columns, give 7 rows, so the sheet is
    // 1920 x 1680 on a dark grey ground.
    const int rows = (count + kColumns - 1) / kColumns;
    cv::Mat sheet(rows * kTile, kColumns * kTile, CV_8UC3, cv::Scalar(40, 40, 40));
    for (int i = 1; i <= count; ++i) {
        // Each index starts from a fresh copy of the cut frame, so effects never stack.
        PixelBuffer tile = frame.toBuffer();
        seedProcessRandom(1);  // the noise and jitter effects draw the same numbers on every run
        CGifEffect::EffectProcess(tile.data(), tile.width, tile.height, i);
        const cv::Mat bgr = matFromImage(Image(std::move(tile)), true);
        // Index i fills column (i-1) % 8 and row (i-1) / 8, so index 10 lands at x 240, y 240.
        const cv::Rect at(((i - 1) % kColumns) * kTile, ((i - 1) / kColumns) * kTile, kTile, kTile);
        bgr.copyTo(sheet(at));
        // A label on a dark band along the bottom of the tile.
        const std::string label = std::to_string(i) + " " + effects::effectInfo(i)->english;
        // band is a view into sheet, so scaling it by 0.35 darkens the bottom 22 rows of the tile
        // in place.
        cv::Mat band = sheet(cv::Rect(at.x, at.y + kTile - 22, kTile, 22));
        band.convertTo(band, -1, 0.35, 0);
        // The text baseline sits 6 pixels above the tile's bottom, inside the darkened band.
        cv::putText(sheet, label, cv::Point(at.x + 6, at.y + kTile - 6), cv::FONT_HERSHEY_SIMPLEX, 0.5,
                    cv::Scalar(255, 255, 255), 1, cv::LINE_AA);
    }
    // An opaque sheet is written as a three-channel PNG, which keeps the file small.
    const Status saved = savePng(imageFromMat(sheet), output);
    if (!saved) return fail(cmd, saved.error());
    return kExitOk;
}

}  // namespace

int runEffects(int argc, char** argv) {
    const std::string cmd = "effects";
    int status = kExitOk;
    const auto args = parseCommandArgs(cmd, argc, argv, kUsage, {{"--sheet", true}}, status);
    if (!args) return status;
    if (args->has("--sheet")) {
        // --sheet takes exactly one photo; the listing path below takes none.
        if (args->positional().size() != 1) return usageError(cmd, "--sheet needs one PHOTO");
        return renderSheet(cmd, *args->value("--sheet"), args->positional()[0]);
    }
    // Without --sheet, any positional argument is refused; otherwise the catalogue is listed.
    if (!args->positional().empty()) return usageError(cmd, "unexpected argument " + args->positional()[0]);
    listCatalogue();
    return kExitOk;
}

}  // namespace nv::cli
