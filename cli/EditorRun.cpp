/*
 * Carries the older shared readers, which work on EditorSettings, together with effect lookup by
 * index or name, an overlay check and runEditor. runEditor stores the frames and reverses them if
 * asked. It then applies the effect and overlay, reserves a library name or a temporary sibling
 * path, and writes the GIF under an InterruptWatch. Finally it registers the library entry and
 * places the output copy. A failure or interrupt after the target was chosen goes through discard.
 */
#include "cli/EditorRun.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "cli/Args.h"
#include "cli/Interrupt.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Resources.h"
#include "engine/effects/CGifEffect.h"
#include "engine/gif/CNVGif.h"
#include "engine/store/CNVGifPublicClass.h"
#include "engine/store/GifManager.h"

namespace nv::cli {

namespace fs = std::filesystem;

namespace {

// Drops spaces, dashes and underscores and lowercases the rest, so "Old-Film_x" becomes
// "oldfilmx".
std::string normalised(const std::string& s) {
    std::string out;
    for (unsigned char c : s)
        if (c != ' ' && c != '-' && c != '_') out.push_back(static_cast<char>(std::tolower(c)));
    return out;
}

}  // namespace

int readEditorOptions(const std::string& cmd, const Args& args, EditorSettings& settings) {
    if (auto e = args.value("--effect")) {
        auto index = parseEffect(*e);
        // An unknown effect goes through fail rather than usageError.
        if (!index) return fail(cmd, "unknown effect '" + *e + "' (see 'nuvatgif effects')");
        settings.effect = *index;
    }
    settings.reverse = args.has("--reverse");
    const double speed = args.has("--speed") ? parseDouble(*args.value("--speed")).value_or(-1) : 0.75;
    if (speed < 0 || speed >= 0.9 || delayForSpeed(speed) < 1)
        return usageError(cmd, "--speed must be a number from 0 to below 0.9");
    settings.delay = delayForSpeed(speed);
    settings.addToLibrary = !args.has("--no-library");
    settings.output = args.valueOr("--output", "");
    // Without the library, the output file is the only place the GIF goes, so -o is required.
    if (!settings.addToLibrary && settings.output.empty()) return usageError(cmd, "--no-library needs -o FILE");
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
    using R = Result<std::vector<Image>>;
    sources.clear();
    // sources is filled only when the burst succeeds, so on failure it stays cleared.
    if (inputs.size() == 1 && isVideoPath(inputs.front())) {
        auto burst = takeVideoBurst(inputs.front(), pacing);
        if (burst) sources.assign(burst->size(), inputs.front());
        return burst;
    }
    // expandInputs turns folders into files. The count is checked before any picture is loaded.
    auto files = expandInputs(inputs);
    if (!files) return R::failure(files.error());
    if (files->size() > maxPictures)
        return R::failure("too many pictures (" + std::to_string(files->size()) + "); at most " +
                          std::to_string(maxPictures));
    for (const auto& f : *files) sources.push_back(f.string());
    return loadPictures(*files);
}

// For speed 0.75 this is floor(1.5 * 10) = 15, and for speed 0 it is 90. A faster speed gives a
// shorter delay.
int delayForSpeed(double speed) { return static_cast<int>(std::floor(((0.9 - speed) / 0.1) * 10)); }

std::optional<int> parseEffect(const std::string& text) {
    // A numeric value is accepted from one below the first catalogue index through the last; name
    // matching happens only if the text is not such a number.
    if (auto n = parseInt(text, effects::kFirstEffectIndex - 1, effects::kLastEffectIndex)) return static_cast<int>(*n);
    const std::string wanted = normalised(text);
    // Text such as "--" normalises to nothing and is refused rather than matched.
    if (wanted.empty()) return std::nullopt;
    for (int i = effects::kFirstEffectIndex; i <= effects::kLastEffectIndex; ++i) {
        const effects::EffectInfo* info = effects::effectInfo(i);
        // Only entries whose changesFrame is set can be named. The English name is compared after
        // normalising, and the Chinese name must match the text exactly.
        if (info && info->changesFrame && (normalised(info->english) == wanted || text == info->chinese)) return i;
    }
    return std::nullopt;
}

Status checkOverlay(const std::string& name) {
    const fs::path path = resourcePath(name);
    std::error_code ec;
    // The error_code overloads keep a missing file or folder from throwing. A failed directory
    // listing just leaves the list of known overlays empty.
    if (!path.empty() && fs::is_regular_file(path, ec)) return {};
    std::string known;
    for (const auto& entry : fs::directory_iterator(resourcesFolder(), ec))
        if (entry.path().extension() == ".gifbk") known += (known.empty() ? "" : ", ") + entry.path().filename().string();
    return Status::failure(name + ": no such overlay" + (known.empty() ? std::string() : " (overlays: " + known + ")"));
}

Result<EditorOutcome> runEditor(const AppHome& home, const std::vector<Image>& frames, const EditorSettings& settings,
                                ProgressBar& progress) {
    using R = Result<EditorOutcome>;
    // The size check runs before anything touches the frame store or the library.
    if (frames.size() < 2) return R::failure("a GIF needs at least 2 frames");

    // The editor first stores the frames as received, then orders and processes them.
    CNVGifPublicClass::setHome(home);
    // The store receives the frames in their original order, before any reversal.
    CNVGifPublicClass::SaveImageArrayToFile(frames);
    std::vector<Image> list = frames;
    if (settings.reverse) std::reverse(list.begin(), list.end());
    if (settings.effect != 0 || !settings.overlay.empty()) {
        progress.setLabel("effect");
        progress.update(0, 0, static_cast<int>(list.size()));
        // The reverse choice is passed on again as 1 or 0, after the list itself has already been
        // reversed.
        CNVGifPublicClass::ImageArrayEffectProcess(list, settings.overlay, settings.effect, settings.reverse ? 1 : 0);
        progress.update(100, static_cast<int>(list.size()), static_cast<int>(list.size()));
    }

    // Target: a reserved library name, or a temporary sibling of the output file.
    std::optional<GifManager> library;
    std::string name;
    fs::path target;
    if (settings.addToLibrary) {
        library.emplace(home);
        // The library name is reserved before writing, and discard releases it if the run fails or
        // is interrupted.
        auto reserved = library->newGifName();
        if (!reserved) return R::failure(reserved.error());
        name = *reserved;
        target = library->gifPath(name);
    } else {
        target = siblingTempPath(settings.output);
    }
    // Only the non-library temporary file is removed here; the library path is handled by
    // releasing its name.
    auto discard = [&] {
        std::error_code ec;
        if (library) library->releaseGifName(name);
        if (!settings.addToLibrary) fs::remove(target, ec);
    };

    CNVGif writer;
    ProgressDelegate delegate(progress, static_cast<int>(list.size()));
    writer.setDelegate(&delegate);
    progress.setLabel("writing GIF");
    bool written;
    bool interrupted;
    {
        // The watch lives only around the write, and its callback stops the writer from the
        // watcher thread.
        InterruptWatch watch([&writer] { writer.Stop(); });
        written = writer.GifSaveUIImage(list, target.string(), settings.delay, settings.outputSize);
        interrupted = watch.interrupted();
    }
    // The delegate is detached before it goes out of scope at the end of the function.
    writer.setDelegate(nullptr);
    progress.finish();

    EditorOutcome outcome;
    outcome.frameCount = static_cast<int>(list.size());
    // Interruption is checked before success, so a write that finished after Ctrl-C is still
    // discarded.
    if (interrupted) {
        discard();
        outcome.interrupted = true;
        return outcome;
    }
    if (!written) {
        discard();
        // The error names the path the user knows: the library file or the -o path, never the
        // temporary sibling.
        const fs::path shown = settings.addToLibrary ? target : settings.output;
        return R::failure(shown.string() + ": could not write the GIF");
    }

    if (library) {
        // Registration as the editor does it once the writer reports 100.
        if (library->getGifData(name)) {
            library->addGif(name, std::chrono::system_clock::now(), settings.librarySize);
            library->saveSmallImage(list.front(), name);
        }
        outcome.libraryName = name;
        outcome.libraryFile = target;
    }
    if (!settings.output.empty()) {
        std::error_code ec;
        if (library) {
            // The library keeps its file, so the output gets a byte copy written atomically.
            auto bytes = readFileBytes(target);
            if (!bytes) return R::failure(bytes.error());
            if (Status s = writeFileAtomic(settings.output, *bytes); !s) return R::failure(s.error());
        } else {
            // Without the library, the temporary file becomes the output by rename; if the rename
            // fails, it is removed.
            fs::rename(target, settings.output, ec);
            if (ec) {
                discard();
                return R::failure(settings.output.string() + ": cannot write: " + ec.message());
            }
        }
        outcome.outputFile = settings.output;
    }
    return outcome;
}

}  // namespace nv::cli
