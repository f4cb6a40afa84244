/*
 * Reads the command-line options that `make` and `magic` share into EditorOptions and BurstPacing,
 * and gathers the pictures their positional inputs name. Each reader fills only the fields whose
 * flags it accepts; on the first bad value it returns the usage error's exit status, and otherwise
 * kExitOk. gatherPictures sends a single video input through the burst route and everything else
 * through one of three picture loaders, which PictureReading picks. It reports reading progress to
 * the job and checks for cancellation through one callback. jobFailed turns a failed job into an
 * exit status, with cancellation handled apart from other errors.
 */
#include "cli/EditorOptions.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "engine/flow/Pictures.h"

namespace nv::cli {

// When --effect is absent, options.effect keeps whatever value the caller set.
int readEditorOptions(const std::string& cmd, const Args& args, EditorOptions& options) {
    if (auto e = args.value("--effect")) {
        auto index = flow::effectFromName(*e);
        if (!index) return usageError(cmd, index.error() + " (see 'nuvatgif effects')");
        options.effect = *index;
    }
    // Order is reset before reading so that --reverse alone gives Reverse. With --order, --reverse
    // is allowed only if both agree: "--order reverse --reverse" passes and "--order pingpong
    // --reverse" fails.
    options.order = flow::FrameOrder::Forward;
    if (auto o = args.value("--order")) {
        auto order = flow::frameOrderFromText(*o);
        if (!order) return usageError(cmd, "--order must be forward, reverse or pingpong");
        if (args.has("--reverse") && *order != flow::FrameOrder::Reverse)
            return usageError(cmd, "--reverse contradicts --order " + *o);
        options.order = *order;
    } else if (args.has("--reverse")) {
        options.order = flow::FrameOrder::Reverse;
    }
    if (auto q = args.value("--quality")) {
        auto quality = gif::gifQualityFromText(*q);
        if (!quality) return usageError(cmd, "--quality must be standard or high");
        options.quality = *quality;
    }
    // A --speed that does not parse becomes -1, so the range check rejects it. An absent --speed
    // means 0.75. The delay check also rejects values so close to 0.9 that the delay floors to 0.
    const double speed = args.has("--speed") ? parseDouble(*args.value("--speed")).value_or(-1) : 0.75;
    if (speed < 0 || speed >= 0.9 || flow::delayForSpeed(speed) < 1)
        return usageError(cmd, "--speed must be a number from 0 to 0.89");
    options.delay = flow::delayForSpeed(speed);
    options.addToLibrary = !args.has("--no-library");
    // An absent --output leaves the path empty, which the --no-library check below relies on.
    options.output = args.valueOr("--output", "");
    // A size prediction writes nothing: it needs no output name.
    if (!options.addToLibrary && options.output.empty() && !args.has("--estimate"))
        return usageError(cmd, "--no-library needs -o FILE");
    return kExitOk;
}

int readPacingOptions(const std::string& cmd, const Args& args, std::initializer_list<int> allowedCounts,
                      BurstPacing& pacing) {
    if (auto c = args.value("--count")) {
        // The count must first fall within 2..1000 and then be one of allowedCounts. For
        // allowedCounts {11, 21} the message lists "11, 21".
        auto n = parseInt(*c, 2, 1000);
        if (!n || std::find(allowedCounts.begin(), allowedCounts.end(), *n) == allowedCounts.end()) {
            std::string allowed;
            for (int a : allowedCounts) allowed += (allowed.empty() ? "" : ", ") + std::to_string(a);
            return usageError(cmd, "--count must be one of " + allowed);
        }
        pacing.count = static_cast<int>(*n);
    }
    if (auto d = args.value("--duration")) {
        auto v = parseDouble(*d);
        // Rejects text that is not a number, zero, negative values and anything above
        // kMaxBurstSeconds.
        if (!v || *v <= 0 || *v > kMaxBurstSeconds)
            return usageError(cmd, "--duration must be a number of seconds above 0 and at most " +
                                       std::to_string(static_cast<int>(kMaxBurstSeconds)));
        pacing.duration = *v;
    }
    return kExitOk;
}

Result<std::vector<Image>> gatherPictures(const std::vector<std::string>& inputs, const BurstPacing& pacing,
                                          std::size_t maxPictures, std::vector<std::string>& sources,
                                          flow::JobProgress& progress, const PictureReading& reading) {
    sources.clear();
    progress.report(0, flow::JobStage::Reading);
    // Only a lone input with a video path takes the burst route; a video among several inputs goes
    // to the picture loaders below.
    if (inputs.size() == 1 && flow::isVideoPath(inputs.front())) {
        auto burst = takeVideoBurst(inputs.front(), pacing);
        if (!burst) return burst;
        // Counts different pictures, not frames, so a long burst from a still video still fails.
        if (const std::size_t distinct = flow::distinctPictureCount(*burst); distinct < 2)
            return Result<std::vector<Image>>::failure(
                ErrorCode::BadInput, inputs.front() + ": the video gives " + std::to_string(distinct) +
                                         " different frame(s); a GIF needs at least 2");
        // Every burst frame's source is the same video path.
        sources.assign(burst->size(), inputs.front());
        return burst;
    }
    std::mutex reporting;  // the two decoding threads report one at a time
    // The loaders call this step from two threads, so the mutex serialises the reports. The
    // percent uses integer arithmetic, so 3 of 8 reports 37. Returning false once the job is
    // cancelled tells the loader to stop.
    const flow::PictureStep step = [&](std::size_t done, std::size_t total) {
        std::lock_guard lock(reporting);
        progress.report(static_cast<int>(done * 100 / total), flow::JobStage::Reading);
        return !progress.cancelled();
    };
    // Pictures that become frames are never all held at full size: large photos are decoded
    // reduced, and cut as they are read when the frames are all the job needs.
    switch (reading.kind) {
        case PictureReading::Kind::CutToFrames:
            return flow::loadFramesFrom(inputs, maxPictures, reading.frameSize, sources, step);
        case PictureReading::Kind::ReducedForFrames:
            return flow::loadPicturesForFramesFrom(inputs, maxPictures, reading.frameSize, sources, step);
        // Whole, which is also the default-constructed PictureReading, falls out of the switch to
        // the plain loader.
        case PictureReading::Kind::Whole:
            break;
    }
    return flow::loadPicturesFrom(inputs, maxPictures, sources, step);
}

// A cancelled job prints its own notice and returns 130, which is 128 plus SIGINT. Every other
// failure goes through fail with the message.
int jobFailed(const std::string& cmd, ErrorCode code, const std::string& message) {
    if (code != ErrorCode::Cancelled) return fail(cmd, message);
    std::fprintf(stderr, "nuvatgif %s: interrupted; nothing was saved\n", cmd.c_str());
    return 130;
}

}  // namespace nv::cli
