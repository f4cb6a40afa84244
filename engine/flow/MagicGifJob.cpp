/*
 * Turns a checked hand-held burst into a GIF in which only the masked part moves. The request is
 * checked and its mask built and turned to portrait before any store is touched. The pictures are
 * then turned to portrait when landscape and cut to 240 x 320 frames. CMagicGifProcess aligns them
 * to the still frame in the work folder, and a record of those files is saved. The frames are
 * composed through the mask and turned upright, and runEffectGifJob writes and registers the GIF.
 * The job's percentage is split into 0 to kAligned for aligning, kAligned to kComposed for
 * composing, and the rest for the GIF; a cancel is checked between the steps.
 */
#include "engine/flow/MagicGifJob.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "engine/core/ImageFile.h"
#include "engine/core/PixelBuffer.h"
#include "engine/effects/CGifEffect.h"
#include "engine/flow/EffectGifJob.h"
#include "engine/flow/ProgressSpan.h"
#include "engine/frame/CGifPublicClass.h"
#include "engine/magic/AlignmentRecord.h"
#include "engine/magic/CMagicGifProcess.h"
#include "engine/store/CNVGifPublicClass.h"

namespace nv::flow {

namespace fs = std::filesystem;

namespace {

using JobResult = Result<MagicGifOutcome>;

// The portrait frame size; magicFrameSize swaps it for a landscape burst, and the cut error
// message spells out these numbers.
constexpr float kFrameWidth = 240, kFrameHeight = 320;
// Landscape pictures are handled as the camera sees them when held on its side: turned a
// quarter counter-clockwise into portrait frames, and turned back upright after compositing.
constexpr int kToPortrait = 3;
// The orientation passed to RotateImageArrayWithOrientation for a landscape burst; a portrait
// burst passes 1.
constexpr int kLandscapeOrientation = 4;
// Slices of the whole job's percentage; the rest is the GIF.
constexpr int kAligned = 40, kComposed = 50;

// Used by the checks between steps, before any output of this run has been saved.
JobResult cancelledResult() { return JobResult::failure(ErrorCode::Cancelled, "cancelled; nothing was saved"); }

// For example, sizeText(240, 320) gives "240x320".
std::string sizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// Falls back to a one-based number when sources is shorter; for example, i = 2 with no sources
// gives "picture 3".
std::string sourceName(const MagicGifRequest& r, std::size_t i) {
    return i < r.sources.size() ? r.sources[i] : "picture " + std::to_string(i + 1);
}

// Only the first picture decides, since checkBurst has made all pictures one size; a square burst
// counts as portrait.
bool isLandscape(const MagicGifRequest& r) { return r.pictures[0].width() > r.pictures[0].height(); }

// An upright mask of the given size, opaque inside the rectangle (clipped to the frame).
Image regionMask(int width, int height, const RectF& r) {
    // Only byte 0 of each pixel is set, which movesAnything reads as alpha.
    PixelBuffer mask(width, height);
    // The rectangle is truncated and clipped. For example, (-10, 300, 50, 40) in 240 x 320 fills
    // columns 0 to 39 and rows 300 to 319. A rectangle wholly outside fills nothing, which
    // portraitMask then refuses.
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(height, static_cast<int>(r.y + r.height)); ++y)
        for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(width, static_cast<int>(r.x + r.width)); ++x)
            mask.pixel(x, y)[0] = 255;
    return Image(std::move(mask));
}

// Every refusal is InvalidArgument, and it comes before any pixel work; portraitMask relies on
// pictures[0] existing.
Status checkBurst(const MagicGifRequest& r) {
    const auto bad = [](std::string m) { return Status::failure(ErrorCode::InvalidArgument, std::move(m)); };
    if (r.pictures.size() < 2) {
        // The source prefix is added only when exactly one source was given.
        const std::string from = r.sources.size() == 1 ? r.sources.front() + ": " : std::string();
        return bad(from + "too few frames (" + std::to_string(r.pictures.size()) + "); a magic GIF needs at least 2");
    }
    const Image& first = r.pictures[0];
    for (std::size_t i = 0; i < r.pictures.size(); ++i) {
        const Image& p = r.pictures[i];
        // At i = 0 the first picture is checked for pixels too; the size test against itself
        // always passes.
        if (p.isNull()) return bad(sourceName(r, i) + ": picture has no pixels");
        if (p.width() != first.width() || p.height() != first.height())
            return bad(sourceName(r, i) + ": picture is " + sizeText(p.width(), p.height()) + ", the burst's first is " +
                       sizeText(first.width(), first.height()));
    }
    const int count = static_cast<int>(r.pictures.size());
    // -1 is allowed and means count / 2; for example, 5 pictures allow -1 to 4.
    if (r.still < -1 || r.still >= count)
        return bad("the still frame must be a frame number from 0 to " + std::to_string(count - 1));
    // isNull() equals !region exactly when both or neither are given, so just one of them passes.
    if (r.mask.isNull() == !r.region) return bad("give either a mask or a region");
    // outputSizeFor maps 150 to 150 x 200 and 180 to 180 x 240.
    if (r.width != 150 && r.width != 180) return bad("the GIF width must be 150 or 180");
    // 0 means no effect and skips the catalogue range.
    if (r.effect != 0 && (r.effect < effects::kFirstEffectIndex || r.effect > effects::kLastEffectIndex)) return bad("no effect " + std::to_string(r.effect));
    return {};
}

// Whether any pixel of the mask moves (alpha >= 128, as compositing reads it).
bool movesAnything(const Image& mask) {
    // Four bytes per pixel with alpha first, so the test reads p[i * 4] and stops at the first
    // moving pixel.
    const std::uint8_t* p = mask.argb();
    // Multiplied in size_t so large sizes do not overflow int.
    const std::size_t pixels = static_cast<std::size_t>(mask.width()) * static_cast<std::size_t>(mask.height());
    for (std::size_t i = 0; i < pixels; ++i)
        if (p[i * 4] >= 128) return true;
    return false;
}

// For example, (12.7, 5, 100, 80) gives "12,5,100,80".
std::string regionText(const RectF& r) {
    return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + "," +
           std::to_string(static_cast<int>(r.width)) + "," + std::to_string(static_cast<int>(r.height));
}

// The mask as the frames stand during alignment (portrait).
Result<Image> portraitMask(const MagicGifRequest& r) {
    // The mask is checked against the upright frame size (320 x 240 for a landscape burst),
    // because masks and regions are given upright.
    const SizeF upright = magicFrameSize({static_cast<float>(r.pictures[0].width()),
                                          static_cast<float>(r.pictures[0].height())});
    const int w = static_cast<int>(upright.width), h = static_cast<int>(upright.height);
    // A region is drawn at that size, while a given mask is used as it is and must already match.
    Image mask = r.region ? regionMask(w, h, *r.region) : r.mask;
    if (mask.width() != w || mask.height() != h)
        return Result<Image>::failure(ErrorCode::InvalidArgument,
                                      (r.maskSource.empty() ? std::string() : r.maskSource + ": ") + "mask is " +
                                          sizeText(mask.width(), mask.height()) + ", frames are " + sizeText(w, h));
    // Checked while upright, so a region message can quote the region and frame in the caller's
    // own terms.
    if (!movesAnything(mask)) {
        const std::string what = r.region ? "region " + regionText(*r.region) + " lies outside the " + sizeText(w, h) +
                                                " frame"
                                          : (r.maskSource.empty() ? std::string() : r.maskSource + ": ") +
                                                "mask has no pixel with alpha 128 or more";
        return Result<Image>::failure(ErrorCode::InvalidArgument, what + "; nothing would move");
    }
    // Turned only after all checks, so it lines up with the portrait frames during alignment.
    if (isLandscape(r)) mask = CGifPublicClass::resetImage(mask, kToPortrait);
    return mask;
}

Result<std::vector<Image>> portraitFrames(const MagicGifRequest& r) {
    std::vector<Image> frames;
    frames.reserve(r.pictures.size());
    const bool landscape = isLandscape(r);
    for (const Image& p : r.pictures) {
        // Each landscape picture is turned before the cut, so every frame is 240 x 320 portrait.
        Image frame = CGifPublicClass::UIImageCutCenter(landscape ? CGifPublicClass::resetImage(p, kToPortrait) : p,
                                                        {kFrameWidth, kFrameHeight});
        if (frame.isNull())
            return Result<std::vector<Image>>::failure(ErrorCode::BadInput, "cannot cut a picture to a 240 x 320 frame");
        frames.push_back(std::move(frame));
    }
    return frames;
}

// Aligns the frames to the still frame (writing the alignment files and their record) and
// composes them; the upright result.
Result<std::vector<Image>> alignAndCompose(const fs::path& workFolder, const std::vector<Image>& frames, int still,
                                           const Image& mask, bool landscape, std::vector<FrameOffset>& offsets,
                                           JobProgress& progress) {
    using R = Result<std::vector<Image>>;
    const int count = static_cast<int>(frames.size());
    // Alignment files go to the work folder, where the saved record later names them.
    CMagicGifProcess process(workFolder);
    // Lets the process poll the job's cancel while it works.
    process.setStopRequest([&progress] { return progress.cancelled(); });
    // The aligning stage fills 0 to kAligned of the job's percentage.
    ProgressSpan aligning(progress, 0, kAligned);
    StageDelegate alignDelegate(aligning, JobStage::Aligning);
    process.setDelegate(&alignDelegate);
    auto moved = process.MoveImagesArray(frames, still);
    // Cleared once aligning ends, so the composing step reports through composeDelegate alone.
    process.setDelegate(nullptr);
    // Cancel is tested before the result, so an interrupted alignment reports Cancelled rather
    // than the process's own failure.
    if (progress.cancelled()) return R::failure(ErrorCode::Cancelled, "cancelled");
    if (!moved) return R::failure(moved.code(), moved.error());
    // One offset per frame in frame order, truncated to whole pixels.
    for (const auto& p : *moved) offsets.push_back({static_cast<int>(p.x), static_cast<int>(p.y)});
    // The record names the files just written, for a later separate compositing run.
    const Image& stillFrame = frames[static_cast<std::size_t>(still)];
    // The record holds the frame count, the still index and the still frame's size.
    if (Status s = magic::saveAlignmentRecord(workFolder, {count, still, stillFrame.width(), stillFrame.height()}); !s)
        return R::failure(s.code(), s.error());

    ProgressSpan composing(progress, kAligned, kComposed);
    StageDelegate composeDelegate(composing, JobStage::Composing);
    process.setDelegate(&composeDelegate);
    // Composed in portrait with the portrait mask; the result is turned upright only afterwards.
    auto composed = process.GetResultChangedImagesWithIndex(still, count, mask);
    // Cleared before return, because the delegates are declared after process and are destroyed
    // before it.
    process.setDelegate(nullptr);
    if (progress.cancelled()) return R::failure(ErrorCode::Cancelled, "cancelled");
    // The effect job needs at least two frames, so a shorter result is refused here as Failed.
    if (!composed || composed->size() < 2) return R::failure(ErrorCode::Failed, "could not compose the aligned frames");
    return CNVGifPublicClass::RotateImageArrayWithOrientation(*composed, landscape ? kLandscapeOrientation : 1);
}

Status saveFrames(const std::vector<Image>& frames, const fs::path& folder) {
    std::error_code ec;
    // A folder that cannot be made shows up as savePng's failure on the first frame.
    fs::create_directories(folder, ec);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        char name[32];
        // For example, i = 7 gives "frame_07.png".
        std::snprintf(name, sizeof name, "frame_%02zu.png", i);
        if (Status s = savePng(frames[i], folder / name); !s) return s;
    }
    return {};
}

// Output size by the shape of the first upright frame.
SizeF outputSizeFor(const Image& firstUpright, int width) {
    // For example, width 180 with a 320 x 240 upright frame gives 240 x 180, and width 150 with a
    // portrait frame gives 150 x 200.
    const bool wide = firstUpright.width() > firstUpright.height();
    const float shortSide = static_cast<float>(width), longSide = width == 150 ? 200.f : 240.f;
    return wide ? SizeF{longSide, shortSide} : SizeF{shortSide, longSide};
}

// The job for a request already checked, with its mask as the frames stand during alignment.
JobResult runChecked(const JobStores& stores, const MagicGifRequest& request, const Image& mask,
                     JobProgress& progress) {
    progress.report(0, JobStage::Reading);

    MagicGifOutcome outcome;
    const int count = static_cast<int>(request.pictures.size());
    // For example, 7 or 6 pictures both give still frame 3.
    outcome.still = request.still >= 0 ? request.still : count / 2;
    // The portrait frames live only inside this lambda and are released before the GIF is written.
    auto upright = [&]() -> Result<std::vector<Image>> {
        auto frames = portraitFrames(request);
        if (!frames) return frames;
        return alignAndCompose(stores.workFolder, *frames, outcome.still, mask, isLandscape(request), outcome.offsets, progress);
    }();
    // The cancel text is made the same whether alignment or composing was stopped.
    if (!upright) return JobResult::failure(upright.code(), upright.code() == ErrorCode::Cancelled
                                                                ? "cancelled; nothing was saved"
                                                                : upright.error());
    // PNGs are written before the GIF, so a failure here stops the job before anything is
    // registered.
    if (!request.framesFolder.empty())
        if (Status s = saveFrames(*upright, request.framesFolder); !s) return JobResult::failure(s.code(), s.error());
    // The last check of this job; from here the effect job watches progress itself.
    if (progress.cancelled()) return cancelledResult();

    EffectGifRequest gif;
    gif.frames = std::move(*upright);
    gif.order = request.order;
    gif.effect = request.effect;
    gif.delay = request.delay;
    gif.quality = request.quality;
    // kept and overlay stay empty, so every composed frame is kept and no overlay is drawn.
    gif.outputSize = outputSizeFor(gif.frames.front(), request.width);
    // The output width is recorded, for example 180 for 180 x 240 or 240 for 240 x 180.
    gif.librarySize = static_cast<int>(gif.outputSize.width);
    gif.addToLibrary = request.addToLibrary;
    gif.output = request.output;
    // The effect job's own 0 to 100 is reported through the span from kComposed to 100.
    ProgressSpan writing(progress, kComposed, 100);
    // Uses the given stores, so frames go to stores.frames and the GIF to stores.library.
    auto written = runEffectGifJob(stores, gif, writing);
    if (!written) return JobResult::failure(written.code(), written.error());
    outcome.libraryName = written->libraryName;
    outcome.libraryFile = written->libraryFile;
    outcome.outputFile = written->outputFile;
    outcome.frameCount = written->frameCount;
    outcome.outputSize = gif.outputSize;
    return outcome;
}

}  // namespace

// Wider than tall gives 320 x 240; square or taller gives 240 x 320.
SizeF magicFrameSize(SizeF pictureSize) {
    return pictureSize.width > pictureSize.height ? SizeF{kFrameHeight, kFrameWidth} : SizeF{kFrameWidth, kFrameHeight};
}

// Same order as the home overload: check, build the mask, check cancel, then run in the caller's
// stores.
JobResult runMagicGifJob(const JobStores& stores, const MagicGifRequest& request, JobProgress& progress) {
    if (Status s = checkBurst(request); !s) return JobResult::failure(s.code(), s.error());
    auto mask = portraitMask(request);
    if (!mask) return JobResult::failure(mask.code(), mask.error());
    if (progress.cancelled()) return cancelledResult();
    return runChecked(stores, request, *mask, progress);
}

JobResult runMagicGifJob(const AppHome& home, const MagicGifRequest& request, JobProgress& progress) {
    // Everything that is refused is refused before the run's stores touch the home.
    if (Status s = checkBurst(request); !s) return JobResult::failure(s.code(), s.error());
    auto mask = portraitMask(request);
    if (!mask) return JobResult::failure(mask.code(), mask.error());
    if (progress.cancelled()) return cancelledResult();
    // The library is opened only when registering. The run's frame store lives until runChecked
    // returns and is removed when run leaves scope.
    RunStores run(home, request.addToLibrary);
    return runChecked(run.stores(), request, *mask, progress);
}

}  // namespace nv::flow
