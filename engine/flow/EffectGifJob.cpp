#include "engine/flow/EffectGifJob.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <system_error>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/effects/CGifEffect.h"
#include "engine/frame/CGifPublicClass.h"
#include "engine/flow/ProgressSpan.h"
#include "engine/gif/CNVGif.h"
#include "engine/store/GifManager.h"

namespace nv::flow {

namespace fs = std::filesystem;

namespace {

using JobResult = Result<EffectGifOutcome>;

// Slices of the whole job's percentage.
constexpr int kStored = 5, kProcessed = 15, kEncoded = 95;

Status invalid(std::string message) { return Status::failure(ErrorCode::InvalidArgument, std::move(message)); }

// What the GIF is made of: frames, effect, overlay, delay. A size prediction needs no more.
Status checkContent(const EffectGifRequest& r) {
    if (!r.kept.empty() && r.kept.size() != r.frames.size())
        return invalid("kept flags for " + std::to_string(r.kept.size()) + " frames, but there are " +
                       std::to_string(r.frames.size()));
    const auto kept = r.kept.empty() ? r.frames.size()
                                     : static_cast<std::size_t>(std::count(r.kept.begin(), r.kept.end(), true));
    if (kept < 2) return invalid("too few frames (" + std::to_string(kept) + "); a GIF needs at least 2");
    for (const Image& f : r.frames)
        if (f.isNull() || f.width() != r.frames.front().width() || f.height() != r.frames.front().height())
            return invalid("the frames must all be pictures of one size");
    if (r.effect != 0 && (r.effect < effects::kFirstEffectIndex || r.effect > effects::kLastEffectIndex))
        return invalid("no effect " + std::to_string(r.effect));
    if (!r.overlay.empty())
        if (Status s = checkOverlay(r.overlay); !s) return s;
    if (r.delay < 1) return invalid("the frame delay must be at least 1");
    return {};
}

// The content and where the GIF goes.
Status checkRequest(const EffectGifRequest& r) {
    if (Status s = checkContent(r); !s) return s;
    if (!r.addToLibrary && r.output.empty()) return invalid("no output file and no library entry asked for");
    return {};
}

std::vector<Image> keptFrames(const EffectGifRequest& r) {
    if (r.kept.empty()) return r.frames;
    std::vector<Image> kept;
    for (std::size_t i = 0; i < r.frames.size(); ++i)
        if (r.kept[i]) kept.push_back(r.frames[i]);
    return kept;
}

// Where the writer writes: a reserved library name, or a temporary sibling of the output file.
struct Target {
    GifManager* library = nullptr;
    std::string name;
    fs::path file;

    // Gives back what was reserved or written when the GIF is not kept.
    void discard() {
        std::error_code ec;
        if (library) library->releaseGifName(name);
        else fs::remove(file, ec);
    }
};

Result<Target> reserveTarget(const JobStores& stores, const EffectGifRequest& r) {
    Target t;
    if (!r.addToLibrary) {
        t.file = siblingTempPath(r.output);
        return t;
    }
    if (!stores.library) return Result<Target>::failure(ErrorCode::InvalidArgument, "no library to register the GIF in");
    t.library = stores.library;
    auto reserved = t.library->newGifName();
    if (!reserved) return Result<Target>::failure(reserved.code(), reserved.error());
    t.name = *reserved;
    t.file = t.library->gifPath(t.name);
    return t;
}

// Ping-pong: after the last frame the processed frames play back down to the second one, so
// the loop's turning points are not shown twice. Images share their pixels, nothing is copied.
void appendWayBack(std::vector<Image>& frames) {
    const std::size_t n = frames.size();
    if (n < 3) return;
    frames.reserve(2 * n - 2);
    for (std::size_t i = n - 2; i >= 1; --i) frames.push_back(frames[i]);
}

// The editor first stores the frames as received, then orders them and, with an effect or an
// overlay, processes every frame through the store's cache (a cancel is seen after each frame).
// Frames that need no processing do not depend on the store, so a store that cannot be written
// then only costs a warning; otherwise its failure ends the job with the reason.
Result<std::vector<Image>> storeAndProcess(const FrameStore& store, std::vector<Image> frames,
                                           const EffectGifRequest& r, JobProgress& progress) {
    using R = Result<std::vector<Image>>;
    progress.report(0, JobStage::Storing);
    const Status stored = store.StoreFrames(frames);
    progress.report(kStored, JobStage::Storing);
    const bool reverse = r.order == FrameOrder::Reverse;
    if (reverse) std::reverse(frames.begin(), frames.end());
    if (r.effect != 0 || !r.overlay.empty()) {
        if (!stored) return R::failure(stored);
        ProgressSpan span(progress, kStored, kProcessed);
        const Status processed = store.ProcessFrames(frames, r.overlay, r.effect, reverse ? 1 : 0,
                                                     [&span](int done, int total) {
                                                         span.report(done * 100 / total, JobStage::Processing);
                                                         return !span.cancelled();
                                                     });
        if (!processed) return R::failure(processed);
    } else if (!stored) {
        logWarning(stored.error());
    }
    if (!progress.cancelled()) progress.report(kProcessed, JobStage::Processing);
    if (r.order == FrameOrder::PingPong) appendWayBack(frames);
    return frames;
}

// Writes the GIF; the writer is stopped as soon as the job is cancelled.
Status encode(const std::vector<Image>& frames, const Target& target, const EffectGifRequest& r,
              JobProgress& progress, int encodeFrom) {
    ProgressSpan span(progress, encodeFrom, kEncoded);
    CNVGif writer;
    writer.setQuality(r.quality);
    StageDelegate delegate(span, JobStage::Encoding, [&writer] { writer.Stop(); });
    writer.setDelegate(&delegate);
    const Status written = writer.SaveImages(frames, target.file.string(), r.delay, r.outputSize);
    writer.setDelegate(nullptr);
    if (progress.cancelled()) return Status::failure(ErrorCode::Cancelled, "cancelled; nothing was saved");
    if (written) return {};
    const fs::path shown = r.addToLibrary ? target.file : r.output;
    return Status::failure(written.code(), shown.string() + ": " + written.error());
}

template <typename T>
Result<T> failedWith(const Status& s) {
    return Result<T>::failure(s.code(), s.error());
}

Status cannotWrite(const fs::path& output, const std::string& reason) {
    return Status::failure(ErrorCode::Io, output.string() + ": cannot write: " + reason);
}

// The output copy of a library GIF, written in full but not yet under its name.
Result<PendingFile> stageCopy(const fs::path& gif, const fs::path& output) {
    using R = Result<PendingFile>;
    std::error_code ec;
    if (fs::is_directory(output, ec)) return failedWith<PendingFile>(cannotWrite(output, std::strerror(EISDIR)));
    auto bytes = readFileBytes(gif);
    if (!bytes) return R::failure(bytes.code(), bytes.error());
    auto pending = PendingFile::create(output);
    if (!pending) return R::failure(pending.code(), pending.error());
    if (Status s = pending->write(bytes->data(), bytes->size()); !s) return failedWith<PendingFile>(s);
    return std::move(*pending);
}

// Puts the written GIF where it belongs: with a library, the output copy is staged first, then
// the thumbnail and the index entry are written and last the copy gets its name (a copy that
// fails then takes the entry back out); without one, the temporary file becomes the output.
JobResult publish(Target& target, const std::vector<Image>& frames, const EffectGifRequest& r) {
    EffectGifOutcome outcome;
    outcome.frameCount = static_cast<int>(frames.size());
    if (!target.library) {
        std::error_code ec;
        fs::rename(target.file, r.output, ec);
        if (ec) {
            target.discard();
            return failedWith<EffectGifOutcome>(cannotWrite(r.output, ec.message()));
        }
        outcome.outputFile = r.output;
        return outcome;
    }
    std::optional<PendingFile> copy;
    if (!r.output.empty()) {
        auto staged = stageCopy(target.file, r.output);
        if (!staged) {
            target.discard();
            return JobResult::failure(staged.code(), staged.error());
        }
        copy.emplace(std::move(*staged));
    }
    // A thumbnail that cannot be written does not undo the GIF; the warning says why.
    if (Status thumbnail = target.library->storeThumbnail(frames.front(), target.name); !thumbnail)
        logWarning(target.library->thumbnailPath(target.name).string() +
                   ": thumbnail not written: " + thumbnail.error());
    if (Status s = target.library->registerGif(target.name, std::chrono::system_clock::now(), r.librarySize); !s) {
        target.discard();
        return JobResult::failure(s.code(), "the GIF could not be added to the library: " + s.error());
    }
    if (copy) {
        if (Status s = copy->publish(); !s) {
            target.library->deleteGif(target.name);
            return failedWith<EffectGifOutcome>(s);
        }
        outcome.outputFile = r.output;
    }
    outcome.libraryName = target.name;
    outcome.libraryFile = target.file;
    return outcome;
}

JobResult cancelledResult() { return JobResult::failure(ErrorCode::Cancelled, "cancelled; nothing was saved"); }

// Writes frames already in playing order and registers them; encoding starts at `encodeFrom`.
JobResult writeFrames(const JobStores& stores, const std::vector<Image>& frames, const EffectGifRequest& request,
                      JobProgress& progress, int encodeFrom) {
    auto target = reserveTarget(stores, request);
    if (!target) return JobResult::failure(target.code(), target.error());
    if (Status s = encode(frames, *target, request, progress, encodeFrom); !s) {
        target->discard();
        return JobResult::failure(s.code(), s.error());
    }
    if (progress.cancelled()) {
        target->discard();
        return cancelledResult();
    }
    progress.report(kEncoded, JobStage::Saving);
    auto outcome = publish(*target, frames, request);
    if (outcome) progress.report(100, JobStage::Saving);
    return outcome;
}

// The high-quality file stores changes between neighbouring frames, so it is predicted from
// frames cut to the output size (SteadyGif.h); only the frames the prediction reads are cut.
Result<SizeEstimate> estimateSteady(const std::vector<Image>& frames, SizeF size, SizeEstimate estimate) {
    std::vector<Image> cut(frames.size());
    bool failed = false;
    auto frameAt = [&](std::size_t i) -> const std::uint8_t* {
        if (cut[i].isNull()) cut[i] = CGifPublicClass::UIImageCutCenter(frames[i], size);
        failed = failed || cut[i].isNull();
        return cut[i].argb();
    };
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    const gif::SteadyEstimate steady = gif::estimateSteadyGifBytes(frames.size(), frameAt, width, height);
    if (failed) return Result<SizeEstimate>::failure(ErrorCode::BadInput, "cannot cut a frame to the GIF size");
    estimate.bytes = steady.bytes;
    estimate.sampledFrames = steady.framesRead;
    return estimate;
}

// The job for a request already checked, in stores that hold a frame store.
JobResult runChecked(const JobStores& stores, const EffectGifRequest& request, JobProgress& progress) {
    const auto frames = storeAndProcess(*stores.frames, keptFrames(request), request, progress);
    if (progress.cancelled()) return cancelledResult();
    if (!frames) return JobResult::failure(frames.code(), frames.error());
    return writeFrames(stores, *frames, request, progress, kProcessed);
}

}  // namespace

JobResult runEffectGifJob(const JobStores& stores, const EffectGifRequest& request, JobProgress& progress) {
    if (Status s = checkRequest(request); !s) return JobResult::failure(s.code(), s.error());
    if (!stores.frames) return JobResult::failure(ErrorCode::InvalidArgument, "no frame store to work in");
    if (progress.cancelled()) return cancelledResult();
    return runChecked(stores, request, progress);
}

JobResult runEffectGifJob(const AppHome& home, const EffectGifRequest& request, JobProgress& progress) {
    if (Status s = checkRequest(request); !s) return JobResult::failure(s.code(), s.error());
    if (progress.cancelled()) return cancelledResult();
    RunStores run(home, request.addToLibrary);
    return runChecked(run.stores(), request, progress);
}

JobResult writeEffectGifJob(const AppHome& home, const std::vector<Image>& playingFrames,
                            const EffectGifRequest& request, JobProgress& progress) {
    EffectGifRequest checked = request;
    checked.frames = playingFrames;
    checked.kept.clear();
    checked.effect = 0;
    checked.overlay.clear();
    if (Status s = checkRequest(checked); !s) return JobResult::failure(s.code(), s.error());
    if (progress.cancelled()) return cancelledResult();
    RunStores run(home, request.addToLibrary);
    return writeFrames(run.stores(), playingFrames, request, progress, 0);
}

Result<SizeEstimate> estimateEffectGifSize(const AppHome& home, const EffectGifRequest& request) {
    using R = Result<SizeEstimate>;
    if (Status s = checkContent(request); !s) return R::failure(s.code(), s.error());
    // Frames without an effect or overlay come out of the store as they went in, so the
    // prediction orders them without storing them.
    std::vector<Image> frames = keptFrames(request);
    if (request.effect != 0 || !request.overlay.empty()) {
        SilentProgress quiet;
        RunStores run(home, false);
        auto processed = storeAndProcess(*run.stores().frames, std::move(frames), request, quiet);
        if (!processed) return R::failure(processed.code(), processed.error());
        frames = std::move(*processed);
    } else {
        if (request.order == FrameOrder::Reverse) std::reverse(frames.begin(), frames.end());
        if (request.order == FrameOrder::PingPong) appendWayBack(frames);
    }

    SizeEstimate estimate;
    estimate.frameCount = static_cast<int>(frames.size());
    if (request.quality == gif::GifQuality::High) return estimateSteady(frames, request.outputSize, estimate);

    // Every fifth frame from the first, at least two: the encoding of a frame depends on its
    // pixels much more than on its neighbours, so a spread-out sample has the average frame.
    constexpr std::size_t kStride = 5;
    std::vector<Image> sample;
    for (std::size_t i = 0; i < frames.size(); i += kStride) sample.push_back(frames[i]);
    if (sample.size() < 2) sample.push_back(frames.back());

    const fs::path file = siblingTempPath(home.tmp() / "estimate.gif");
    CNVGif writer;
    const Status written = writer.SaveImages(sample, file.string(), request.delay, request.outputSize);
    std::error_code ec;
    const auto bytes = fs::file_size(file, ec);
    fs::remove(file, ec);
    if (!written) return R::failure(written.code(), "cannot estimate the GIF size: " + written.error());
    // The file's fixed part: header, screen descriptor, global table and loop extension (800
    // bytes) and the trailer; the rest is the sampled frames.
    constexpr std::uint64_t kFixed = 801;
    estimate.sampledFrames = static_cast<int>(sample.size());
    const double perFrame = static_cast<double>(bytes - kFixed) / static_cast<double>(sample.size());
    estimate.bytes = kFixed + static_cast<std::uint64_t>(perFrame * static_cast<double>(frames.size()) + 0.5);
    return estimate;
}

}  // namespace nv::flow
