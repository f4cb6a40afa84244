#pragma once
// The effect GIF job: the editor's path from frames to a finished GIF.
//   frames -> kept frames -> frame store -> order, effect and overlay per frame -> GIF writer
//   -> library entry with thumbnail and/or an output file.
// Runs on the calling thread (the app calls it from a worker thread). Progress goes to one
// JobProgress, which can also cancel: the effect step and the writer stop at their next frame,
// the partial file is removed and a reserved library name given back; the result is then
// ErrorCode::Cancelled.
// The GIF is registered in the library last, once everything else (the output copy too) is
// done: a run that fails leaves the library as it was and no file of its own behind.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/AppHome.h"
#include "engine/core/Geometry.h"
#include "engine/core/Image.h"
#include "engine/core/Result.h"
#include "engine/flow/EditChoices.h"
#include "engine/flow/JobProgress.h"
#include "engine/gif/SteadyGif.h"
#include "engine/flow/JobStores.h"

namespace nv::flow {

struct EffectGifRequest {
    std::vector<Image> frames;      // the frames as received, all of one size
    std::vector<bool> kept;         // one flag per frame; empty keeps every frame
    FrameOrder order = FrameOrder::Forward;
    int effect = 0;                 // catalogue index, 0 = none
    std::string overlay;            // overlay resource name, empty = none
    int delay = 15;                 // hundredths of a second per frame (delayForSpeed)
    SizeF outputSize{220, 220};     // GIF size in pixels
    gif::GifQuality quality = gif::GifQuality::Standard;  // High: whole-animation palette
    int librarySize = 220;          // the size recorded in the library index
    bool addToLibrary = true;
    std::filesystem::path output;   // an extra copy; the only file when addToLibrary is false
};

struct EffectGifOutcome {
    std::string libraryName;            // empty when not registered
    std::filesystem::path libraryFile;  // empty when not registered
    std::filesystem::path outputFile;   // empty when no output was asked for
    int frameCount = 0;                 // frames in the GIF
};

// Refuses (InvalidArgument, touching nothing) fewer than 2 kept frames, frames of different
// sizes, kept flags that do not match the frames, an effect outside the catalogue, a delay
// below 1 or no file to write. Writer failures carry the writer's own reason.
// Works in the given stores: the frames in stores.frames, the GIF in stores.library (needed
// when request.addToLibrary is set).
Result<EffectGifOutcome> runEffectGifJob(const JobStores& stores, const EffectGifRequest& request,
                                         JobProgress& progress);
// The same in a frame store of this run's own (removed at the end) and the home's library.
Result<EffectGifOutcome> runEffectGifJob(const AppHome& home, const EffectGifRequest& request,
                                         JobProgress& progress);

// What a GIF of a request would weigh, predicted without writing it.
struct SizeEstimate {
    std::uint64_t bytes = 0;  // predicted file size
    int frameCount = 0;       // frames the GIF would have
    int sampledFrames = 0;    // frames actually encoded for the prediction
};

// Predicts the size of the file runEffectGifJob would write for `request`: the frames are
// ordered and processed as for the GIF, every fifth of them (at least two) is encoded the same
// way into a temporary file under home's tmp/, and the average frame counts for every frame.
// Nothing is registered and no output file is written, so the request needs no destination;
// other refusals as runEffectGifJob.
Result<SizeEstimate> estimateEffectGifSize(const AppHome& home, const EffectGifRequest& request);

// The second half of runEffectGifJob for a caller that already holds the frames as they play
// (ordered, with effect and overlay applied; the editor's preview list): writes them with the
// request's delay and size and registers the GIF as runEffectGifJob does. The request's frames,
// kept flags, order, effect and overlay are not used. Given the frames runEffectGifJob would
// produce, the file is the same, byte for byte.
Result<EffectGifOutcome> writeEffectGifJob(const AppHome& home, const std::vector<Image>& playingFrames,
                                           const EffectGifRequest& request, JobProgress& progress);

}  // namespace nv::flow
