#include "engine/flow/EffectGifJob.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <system_error>
#include <unistd.h>

#include "engine/core/FileUtil.h"
#include "engine/effects/CGifEffect.h"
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

Status checkRequest(const EffectGifRequest& r) {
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

// The editor first stores the frames as received, then orders them and, with an effect or an
// overlay, processes every frame through the store's cache (a cancel is seen after each frame).
std::vector<Image> storeAndProcess(const FrameStore& store, std::vector<Image> frames, const EffectGifRequest& r,
                                   JobProgress& progress) {
    progress.report(0, JobStage::Storing);
    store.SaveImageArrayToFile(frames);
    progress.report(kStored, JobStage::Storing);
    const bool reverse = r.order == FrameOrder::Reverse;
    if (reverse) std::reverse(frames.begin(), frames.end());
    if (r.effect != 0 || !r.overlay.empty()) {
        ProgressSpan span(progress, kStored, kProcessed);
        store.ImageArrayEffectProcess(frames, r.overlay, r.effect, reverse ? 1 : 0, [&span](int done, int total) {
            span.report(done * 100 / total, JobStage::Processing);
            return !span.cancelled();
        });
    }
    if (!progress.cancelled()) progress.report(kProcessed, JobStage::Processing);
    return frames;
}

// Writes the GIF; the writer is stopped as soon as the job is cancelled.
Status encode(const std::vector<Image>& frames, const Target& target, const EffectGifRequest& r,
              JobProgress& progress) {
    ProgressSpan span(progress, kProcessed, kEncoded);
    CNVGif writer;
    StageDelegate delegate(span, JobStage::Encoding, [&writer] { writer.Stop(); });
    writer.setDelegate(&delegate);
    const bool written = writer.GifSaveUIImage(frames, target.file.string(), r.delay, r.outputSize);
    writer.setDelegate(nullptr);
    if (progress.cancelled()) return Status::failure(ErrorCode::Cancelled, "cancelled; nothing was saved");
    if (written) return {};
    const fs::path shown = r.addToLibrary ? target.file : r.output;
    const Status why = writer.lastError();
    return Status::failure(why.ok() ? ErrorCode::Failed : why.code(),
                           shown.string() + ": could not write the GIF" + (why.ok() ? "" : ": " + why.error()));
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
    const std::uint8_t* data = bytes->data();
    std::size_t left = bytes->size();
    while (left > 0) {
        const ssize_t n = ::write(pending->fd(), data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return failedWith<PendingFile>(cannotWrite(output, std::strerror(n < 0 ? errno : EIO)));
        data += n;
        left -= static_cast<std::size_t>(n);
    }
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
    target.library->saveSmallImage(frames.front(), target.name);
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

}  // namespace

JobResult runEffectGifJob(const JobStores& stores, const EffectGifRequest& request, JobProgress& progress) {
    if (Status s = checkRequest(request); !s) return JobResult::failure(s.code(), s.error());
    if (!stores.frames) return JobResult::failure(ErrorCode::InvalidArgument, "no frame store to work in");
    if (progress.cancelled()) return cancelledResult();

    const std::vector<Image> frames = storeAndProcess(*stores.frames, keptFrames(request), request, progress);
    if (progress.cancelled()) return cancelledResult();

    auto target = reserveTarget(stores, request);
    if (!target) return JobResult::failure(target.code(), target.error());
    if (Status s = encode(frames, *target, request, progress); !s) {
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

JobResult runEffectGifJob(const AppHome& home, const EffectGifRequest& request, JobProgress& progress) {
    if (Status s = checkRequest(request); !s) return JobResult::failure(s.code(), s.error());
    if (progress.cancelled()) return cancelledResult();
    RunStores run(home, request.addToLibrary);
    return runEffectGifJob(run.stores(), request, progress);
}

}  // namespace nv::flow
