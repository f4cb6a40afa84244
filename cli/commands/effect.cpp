// nuvatgif effect: applies one catalogue effect to a picture of any size and writes a PNG.

#include <cstdio>
#include <string>

#include "cli/Args.h"
#include "cli/Commands.h"
#include "engine/core/ImageFile.h"
#include "engine/effects/CGifEffect.h"

namespace nv::cli {

namespace {

constexpr const char* kUsage =
    "usage: nuvatgif effect --index N INPUT OUTPUT.png\n"
    "\n"
    "Applies the catalogue effect N (1 to 56; 0 copies the picture unchanged) to INPUT, a picture\n"
    "of any size, and writes the result as PNG. 'nuvatgif effects' lists the indices.\n"
    "The effects' artwork is read from the bundle folder ($NUVATGIF_RESOURCES overrides it).\n"
    "\n"
    "options:\n"
    "  --index N   the effect index (required)\n"
    "  --help      show this help\n";

}  // namespace

int runEffect(int argc, char** argv) {
    const std::string cmd = "effect";
    int status = kExitOk;
    const auto args = parseCommandArgs(cmd, argc, argv, kUsage, {{"--index", true}}, status);
    if (!args) return status;
    if (!args->has("--index")) return usageError(cmd, "--index is required");
    // parseInt gives no value for text that is not a whole number or that lies outside
    // 0..kLastEffectIndex, and either case is the same usage error.
    const auto index = parseInt(*args->value("--index"), 0, effects::kLastEffectIndex);
    if (!index) return usageError(cmd, "--index must be a whole number from 0 to 56");
    // Exactly two positional arguments are needed: the picture to read and the PNG to write.
    if (args->positional().size() != 2) return usageError(cmd, "expected INPUT and OUTPUT.png");
    const std::string& input = args->positional()[0];
    const std::string& output = args->positional()[1];

    auto picture = loadImageFile(input);
    if (!picture) return fail(cmd, picture.error());
    // The picture is turned into a pixel buffer because EffectProcess works in place on raw pixel
    // data with the given width and height.
    PixelBuffer frame = picture->toBuffer();
    CGifEffect::EffectProcess(frame.data(), frame.width, frame.height, static_cast<int>(*index));
    // The buffer is moved into an Image for savePng, so frame is not used after this.
    const Status saved = savePng(Image(std::move(frame)), output);
    if (!saved) return fail(cmd, saved.error());
    return kExitOk;
}

}  // namespace nv::cli
