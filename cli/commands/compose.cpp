// nuvatgif compose: the frames of the last 'nuvatgif align' run composed so that only the
// masked region moves, written as PNG files.

#include <cstdio>
#include <string>
#include <vector>
#include <system_error>

#include "cli/Args.h"
#include "cli/Commands.h"
#include "engine/core/AppHome.h"
#include "engine/core/ImageFile.h"
#include "engine/magic/AlignmentRecord.h"
#include "engine/magic/CMagicGifProcess.h"

namespace nv::cli {

namespace {

constexpr const char* kHelp = R"(usage: nuvatgif compose --still M --mask MASK.png [--home DIR] [-o DIR]

Composes the frames that the last 'nuvatgif align' left in the app home's tmp/ folder: inside
the mask each frame shows its aligned picture, outside it the still frame M, with a soft edge
between. A mask pixel belongs to the moving region when its alpha is 128 or more; the mask must
have the frames' size. Writes composed-NN.png (NN the frame index) into DIR and prints each
file written. Frames whose temporary file is missing are skipped.

options:
      --still M        index of the still frame (0-based), required
      --mask FILE      mask picture with alpha (PNG), required
      --home DIR       app home (default: $NUVATGIF_HOME, else ~/.local/share/nuvatgif)
  -o, --output DIR     folder for the composed frames (default: the current folder)
  -h, --help           this help
)";

}  // namespace

int runCompose(int argc, char** argv) {
    const std::string cmd = "compose";
    int status = kExitOk;
    const auto parsed = parseCommandArgs(cmd, argc, argv, kHelp,
        {{"--still", true}, {"--mask", true}, {"--home", true}, {"--output", true, "-o"}},
        status);
    if (!parsed) return status;
    const Args& args = *parsed;
    if (!args.positional().empty()) return usageError(cmd, "unexpected argument " + args.positional().front());
    const auto stillText = args.value("--still");
    if (!stillText) return usageError(cmd, "--still M is required");
    // The upper bound 2^20 only keeps the number within reach; the aligned frame count from the
    // saved record is the real limit, checked below.
    const auto still = parseInt(*stillText, 0, 1 << 20);
    if (!still) return usageError(cmd, "--still must be a frame index from 0");
    const auto maskPath = args.value("--mask");
    if (!maskPath || maskPath->empty()) return usageError(cmd, "--mask FILE is required");
    const std::filesystem::path outDir = args.valueOr("--output", ".");

    // No ensureLayout here: compose only reads tmp/ and writes into the output folder.
    const AppHome home = AppHome::resolve(args.valueOr("--home", ""));
    // A missing or unreadable record stops the run before any picture is read.
    auto record = magic::loadAlignmentRecord(home.tmp());
    if (!record) return fail(cmd, "no alignment to compose in " + home.tmp().string() + " (run 'nuvatgif align' first)");
    // With a record of 5 frames, --still 5 is refused because the indices run from 0 to 4.
    if (*still >= record->count)
        return fail(cmd, "--still " + std::to_string(*still) + " is beyond the last aligned frame (" +
                             std::to_string(record->count - 1) + ")");
    auto mask = loadImageFile(*maskPath);
    if (!mask) return fail(cmd, mask.error());
    // The mask is compared with the size align recorded, not with any frame file, so a mismatch
    // fails before composing starts.
    if (mask->width() != record->width || mask->height() != record->height)
        return fail(cmd, *maskPath + ": " + std::to_string(mask->width()) + "x" + std::to_string(mask->height()) +
                             " differs from the aligned frames' " + std::to_string(record->width) + "x" +
                             std::to_string(record->height));

    CMagicGifProcess process(home.tmp());
    std::vector<int> indices;
    // indices receives the frame index of each composed picture, in the same order, which is
    // needed because frames with missing files are skipped; a failure is reported as the still
    // frame being unreadable.
    auto composed = process.GetResultChangedImagesWithIndex(static_cast<int>(*still), record->count, *mask, &indices);
    if (!composed) return fail(cmd, "the aligned still frame " + std::to_string(*still) + " cannot be read");

    std::error_code ec;
    // The error from create_directories is ignored; whether outDir is a folder afterwards decides,
    // so an existing folder passes.
    std::filesystem::create_directories(outDir, ec);
    if (!std::filesystem::is_directory(outDir, ec)) return fail(cmd, outDir.string() + ": cannot create folder");
    // Frames whose file was missing or damaged are not in the list; files are named by frame index.
    for (std::size_t k = 0; k < composed->size(); ++k) {
        char name[32];
        // %02d pads to two digits: frame 3 gives composed-03.png, frame 12 composed-12.png, frame
        // 100 composed-100.png.
        std::snprintf(name, sizeof name, "composed-%02d.png", indices[k]);
        const auto path = outDir / name;
        // The first failed save ends the run; files written before it stay.
        if (Status s = savePng((*composed)[k], path); !s) return fail(cmd, s.error());
        // Each path is printed only after its file is saved.
        std::printf("%s\n", path.c_str());
    }
    return kExitOk;
}

}  // namespace nv::cli
