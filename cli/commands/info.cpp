// nuvatgif info: the picture size of a GIF (as the library screens read it) and, with --json,
// its frame count and the delay of every frame.

#include <cstdio>
#include <string>

#include "cli/Args.h"
#include "cli/Commands.h"
#include "engine/gif/CGif89a.h"

namespace nv::cli {

namespace {

constexpr const char* kUsage =
    "usage: nuvatgif info [--json] FILE.gif\n"
    "\n"
    "Prints the width and height of the first image of FILE.gif as WxH. With --json prints\n"
    "{\"width\", \"height\", \"frames\", \"delays\"}: the frame count and every frame's delay in\n"
    "hundredths of a second. A file whose images cannot be decoded is an error that says what is\n"
    "wrong and where (frame number, byte offset); exit status 1.\n"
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

    // The size is the first image's, as the library screens read it; but where they fall back
    // to 220 x 220, the tool says what is wrong with the file and where.
    CGif89a decoder;
    if (!decoder.open(path.c_str(), false)) return fail(cmd, path + ": not a readable GIF: " + decoder.lastError().describe());
    const CGif89a::FRAME* first = decoder.getNextFrame();
    if (!first) return fail(cmd, path + ": " + decoder.lastError().describe());
    const int width = first->imageWidth, height = first->imageHeight;
    if (!args->has("--json")) {
        std::printf("%dx%d\n", width, height);
        return kExitOk;
    }

    const unsigned frames = decoder.getGlobalInfo()->frames;
    std::string delays = std::to_string(first->ctrlExt.delayTime);
    const unsigned listed = frames < kMaxListedDelays ? frames : kMaxListedDelays;
    for (unsigned i = 1; i < listed; ++i) {
        const CGif89a::FRAME* frame = decoder.getNextFrame();
        if (!frame) return fail(cmd, path + ": " + decoder.lastError().describe());
        delays += "," + std::to_string(frame->ctrlExt.delayTime);
    }
    std::printf("{\"width\":%d,\"height\":%d,\"frames\":%u,\"delays\":[%s]}\n", width, height, frames,
                delays.c_str());
    return kExitOk;
}

}  // namespace nv::cli
