// nuvatgif info: the picture size of a GIF (as the library screens read it) and, with --json,
// its frame count and the delay of every frame.

#include <cstdio>
#include <string>

#include "cli/Args.h"
#include "cli/Commands.h"
#include "engine/gif/CGif89a.h"
#include "engine/gif/CNVGif.h"

namespace nv::cli {

namespace {

constexpr const char* kUsage =
    "usage: nuvatgif info [--json] FILE.gif\n"
    "\n"
    "Prints the width and height of the first image of FILE.gif as WxH. With --json prints\n"
    "{\"width\", \"height\", \"frames\", \"delays\"}: the frame count and every frame's delay in\n"
    "hundredths of a second (null for a frame that cannot be decoded).\n"
    "\n"
    "options:\n"
    "  --json   print JSON\n"
    "  --help   show this help\n";

// Frames beyond this are counted but their delays are not listed.
constexpr unsigned kMaxListedDelays = 100000;

}  // namespace

int runInfo(int argc, char** argv) {
    const std::string cmd = "info";
    int status = kExitOk;
    const auto args = parseCommandArgs(cmd, argc, argv, kUsage, {{"--json", false, ""}}, status);
    if (!args) return status;
    if (args->positional().size() != 1) return usageError(cmd, "expected one FILE.gif");
    const std::string& path = args->positional()[0];

    CGif89a decoder;
    if (!decoder.open(path.c_str(), false)) return fail(cmd, path + ": not a readable GIF");
    const CNVGif reader;
    const SizeF size = reader.GetGifSizeWithFilePath(path);
    if (!args->has("--json")) {
        std::printf("%dx%d\n", static_cast<int>(size.width), static_cast<int>(size.height));
        return kExitOk;
    }

    const unsigned frames = decoder.getGlobalInfo()->frames;
    std::string delays;
    const unsigned listed = frames < kMaxListedDelays ? frames : kMaxListedDelays;
    for (unsigned i = 0; i < listed; ++i) {
        const CGif89a::FRAME* frame = decoder.getNextFrame();
        if (i > 0) delays += ",";
        delays += frame ? std::to_string(frame->ctrlExt.delayTime) : "null";
    }
    std::printf("{\"width\":%d,\"height\":%d,\"frames\":%u,\"delays\":[%s]}\n", static_cast<int>(size.width),
                static_cast<int>(size.height), frames, delays.c_str());
    return kExitOk;
}

}  // namespace nv::cli
