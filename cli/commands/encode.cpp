// nuvatgif encode: writes picture files as the frames of a looping GIF, each cut to the output
// size (scaled to cover, centred), with one colour quantizer for the whole file.

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Inputs.h"
#include "cli/Interrupt.h"
#include "engine/core/CGifDelegate.h"
#include "engine/core/FileUtil.h"
#include "engine/core/ImageFile.h"
#include "engine/gif/CGif89a.h"
#include "engine/gif/CNVGif.h"

namespace nv::cli {

namespace {

constexpr const char* kUsage =
    "usage: nuvatgif encode [--delay D] [--size WxH] [--quality Q] [--progress] -o OUT.gif FRAME...\n"
    "\n"
    "Writes the pictures FRAME... (PNG, JPEG, ...) as the frames of an endlessly looping GIF.\n"
    "Each frame is scaled to cover the output size and cut around its centre. Ctrl-C stops\n"
    "the encoding early and keeps a valid GIF of the frames written so far.\n"
    "\n"
    "options:\n"
    "  -o, --output OUT.gif  the GIF to write (replaced only when the encoding ends)\n"
    "  --delay D             delay of every frame in hundredths of a second (0 to 65535; 15)\n"
    "  --size WxH            output size in pixels (each side 1 to 4096; 220x220)\n"
    "  --quality Q           standard (default) or high: one palette for the whole animation,\n"
    "                        steady dithering, unchanged pixels left transparent\n"
    "  --progress            print the progress in percent as it comes\n"
    "  --help                show this help\n";

constexpr int kMaxSide = 4096;

// Prints each percentage on its own line. The writer's 100 comes once the file is written, but
// the GIF is there only once the file is published: 100 is printed by published(). After a stop
// nothing more is printed (the writer's closing 100 would claim completion), and when the reader
// of stdout has gone (a closed pipe, e.g. `| head -1`) the lines stop while the encoding goes on.
class ProgressPrinter : public CGifDelegate {
public:
    void finishPercent(int percent) override {
        if (percent < 100) print(percent);
    }
    void published() { print(100); }
    void mute() { muted_ = true; }

private:
    void print(int percent) {
        if (muted_) return;
        if (std::printf("%d%%\n", percent) < 0 || std::fflush(stdout) != 0) muted_ = true;
    }
    std::atomic<bool> muted_{false};
};

}  // namespace

int runEncode(int argc, char** argv) {
    const std::string cmd = "encode";
    auto args = Args::parse(argc, argv, 2,
                            {{"--output", true, "-o"}, {"--delay", true, ""}, {"--size", true, ""}, {"--quality", true, ""}, {"--progress", false, ""},
                             {"--help", false, "-h"}});
    if (!args) return usageError(cmd, args.error());
    if (args->has("--help")) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    if (!args->has("--output")) return usageError(cmd, "-o OUT.gif is required");
    const std::filesystem::path output = *args->value("--output");
    const auto delay = parseInt(args->valueOr("--delay", "15"), 0, 65535);
    if (!delay) return usageError(cmd, "--delay must be a whole number from 0 to 65535");
    const auto size = parseSize(args->valueOr("--size", "220x220"));
    if (!size || size->first < 1 || size->second < 1 || size->first > kMaxSide || size->second > kMaxSide)
        return usageError(cmd, "--size must be WxH with sides from 1 to 4096");
    const auto quality = gif::gifQualityFromText(args->valueOr("--quality", "standard"));
    if (!quality) return usageError(cmd, "--quality must be standard or high");
    if (args->positional().empty()) return usageError(cmd, "no frames given");

    // Pictures are read on a helper thread a few frames ahead of the encoding, so reading and
    // encoding overlap and only a few pictures are held at a time. The first unreadable one
    // ends the encoding; nothing is left under the output name.
    constexpr std::size_t kPicturesAhead = 4;
    PictureStream pictures(std::vector<std::filesystem::path>(args->positional().begin(), args->positional().end()),
                           kPicturesAhead);
    std::string pictureError;
    auto frameAt = [&](std::size_t i) {
        Result<Image> picture = pictures.Take(i);
        if (picture) return std::move(*picture);
        if (pictureError.empty()) pictureError = picture.error();
        return Image();
    };

    // Written into a file that gets the output name only when complete: no stop, not even a
    // kill, leaves a partial or temporary file.
    auto pending = PendingFile::create(output);
    if (!pending) return fail(cmd, pending.error());
    CNVGif writer;
    writer.setQuality(*quality);
    ProgressPrinter printer;
    if (args->has("--progress")) writer.setDelegate(&printer);

    Status saved;
    bool interrupted = false;
    {
        // Ctrl-C asks the writer to stop; it then ends the file after the last piece written.
        InterruptWatch watch([&writer, &printer] {
            printer.mute();
            writer.Stop();
        });
        saved = writer.SaveFrames(pictures.size(), frameAt, pending->writePath().string(), static_cast<int>(*delay),
                                     SizeF{static_cast<float>(size->first), static_cast<float>(size->second)});
        interrupted = watch.interrupted();
    }

    if (!pictureError.empty()) return fail(cmd, pictureError);
    // The writer's message names no file: it wrote through a path of the unnamed file.
    if (!saved) return fail(cmd, output.string() + ": " + saved.error());
    if (Status s = pending->publish(); !s) return fail(cmd, s.error());
    if (args->has("--progress")) printer.published();
    if (interrupted) {
        CGif89a check;
        const unsigned written = check.open(output.c_str(), false) ? check.getGlobalInfo()->frames : 0;
        std::fprintf(stderr, "nuvatgif encode: interrupted: %s holds %u of %zu frames\n", output.c_str(), written,
                     pictures.size());
        return 130;
    }
    return kExitOk;
}

}  // namespace nv::cli
