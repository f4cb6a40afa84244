#include "cli/EditorOptions.h"

#include <algorithm>
#include <cstdio>

#include "engine/flow/Pictures.h"

namespace nv::cli {

int readEditorOptions(const std::string& cmd, const Args& args, EditorOptions& options) {
    if (auto e = args.value("--effect")) {
        auto index = flow::effectFromText(*e);
        if (!index) return fail(cmd, "unknown effect '" + *e + "' (see 'nuvatgif effects')");
        options.effect = *index;
    }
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
    const double speed = args.has("--speed") ? parseDouble(*args.value("--speed")).value_or(-1) : 0.75;
    if (speed < 0 || speed >= 0.9 || flow::delayForSpeed(speed) < 1)
        return usageError(cmd, "--speed must be a number from 0 to below 0.9");
    options.delay = flow::delayForSpeed(speed);
    options.addToLibrary = !args.has("--no-library");
    options.output = args.valueOr("--output", "");
    if (!options.addToLibrary && options.output.empty()) return usageError(cmd, "--no-library needs -o FILE");
    return kExitOk;
}

int readPacingOptions(const std::string& cmd, const Args& args, std::initializer_list<int> allowedCounts,
                      BurstPacing& pacing) {
    if (auto c = args.value("--count")) {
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
        if (!v || *v <= 0 || *v > 600) return usageError(cmd, "--duration must be a number of seconds above 0");
        pacing.duration = *v;
    }
    return kExitOk;
}

Result<std::vector<Image>> gatherPictures(const std::vector<std::string>& inputs, const BurstPacing& pacing,
                                          std::size_t maxPictures, std::vector<std::string>& sources) {
    sources.clear();
    if (inputs.size() == 1 && flow::isVideoPath(inputs.front())) {
        auto burst = takeVideoBurst(inputs.front(), pacing);
        if (burst) sources.assign(burst->size(), inputs.front());
        return burst;
    }
    return flow::loadPicturesFrom(inputs, maxPictures, sources);
}

int jobFailed(const std::string& cmd, ErrorCode code, const std::string& message) {
    if (code != ErrorCode::Cancelled) return fail(cmd, message);
    std::fprintf(stderr, "nuvatgif %s: interrupted; nothing was saved\n", cmd.c_str());
    return 130;
}

}  // namespace nv::cli
