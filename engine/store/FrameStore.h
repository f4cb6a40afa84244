#pragma once
// The temporary frame store of an editor run, created for an app home and carried by whoever
// runs the editor (a job, a screen): the folder "nvgif" inside the home's private temporary
// folder, with per-frame effect and overlay processing and an on-disk cache.
//
//   tempTotal              int32 frame count
//   tempImage<i>           unprocessed frame i: int32 width, int32 height, width*height*4 bytes
//   tempImage<i>-<e>       frame i after effect index e and its overlay, same layout
// Integers are 32-bit signed little-endian; pixels ARGB premultiplied, rows top first, packed.
// A frame file for 240 x 240 is 230408 bytes. The processed cache is keyed by the effect index
// alone: while one editor run is open an index always comes with the same overlay.
//
// Every file read back is checked before use: a frame file must hold exactly 8 + w*h*4 bytes
// with acceptable sides, and an overlay frame must have as many pixels as the frame it covers.
// The list operations of one store run one at a time (the folder has no lock of its own).

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AppHome.h"
#include "engine/core/Image.h"
#include "engine/core/Result.h"

namespace nv {

class FrameStore {
public:
    // The store of the home: tmp/nvgif. Runs that may overlap on one home (two tool runs at
    // once) each use a folder of their own name (e.g. "nvgif-<pid>") and remove it afterwards.
    explicit FrameStore(const AppHome& home, const std::string& folderName = "nvgif");

    const std::filesystem::path& folder() const { return folder_; }

    // Wipes the store and writes tempTotal and one tempImage<i> per frame. An empty list does
    // nothing. Fails at the first frame without pixels (InvalidArgument) or the first file or
    // folder that cannot be made (Io, with the system's reason); the frames before it stay.
    Status StoreFrames(const std::vector<Image>& frames) const;

    // Frame `imageIndex` with effect `effectIndex` and, when `frameData` is not empty, the
    // overlay frame blended over it; the result is also written to tempImage<i>-<e>. Fails
    // when the frame file is missing (NotFound) or malformed (BadInput), the overlay frame
    // does not match the frame's pixel count (InvalidArgument), or the cache file cannot be
    // written (Io, with the system's reason).
    Result<Image> ProcessFrame(int effectIndex, int imageIndex, std::span<const std::uint8_t> frameData) const;

    // Told after each position is produced (done of total); answering false stops the work.
    using FrameStep = std::function<bool(int done, int total)>;

    // Fills `list` with the frames for a catalogue entry: from the cache when tempImage0-<e>
    // exists, else by processing every frame (source frame g gets overlay frame g mod m);
    // position i gets frame g = n-1-i when reverse is 1, else g = i. `overlayName` names the
    // overlay bundle resource, empty for none; one that cannot be opened counts as no overlay.
    // A cached frame that is missing or malformed is processed afresh. Each position produced
    // is told to `step`, if given. On failure the list is left unchanged (never a hole): a
    // resource without the "GIFBK" tag or a malformed one (BadInput), a frame that cannot be
    // processed (ProcessFrame's reason), or a stop asked by `step` (Cancelled).
    Status ProcessFrames(std::vector<Image>& list, std::string_view overlayName, int index, int reverse,
                         const FrameStep& step = {}) const;

    // The classic forms of the calls above, for callers that need only their effect: a failure
    // is logged and dropped.
    // StoreFrames without its outcome.
    void SaveImageArrayToFile(const std::vector<Image>& frames) const;
    // ProcessFrame, or a null image on failure; imageCount and reverse are not used.
    Image EffectProcess(int effectIndex, int imageIndex, int imageCount, std::span<const std::uint8_t> frameData,
                        int reverse) const;
    // ProcessFrames without a step; the list is unchanged on failure.
    void ImageArrayEffectProcess(std::vector<Image>& list, std::string_view framePath, int index, int reverse) const;

    // Fills `list` in place from the processed cache of `effectIndex`: position i gets frame
    // g = n-1-i when reverse is 1, else g = i. Positions whose cache file is missing or
    // malformed keep their image.
    void ImageArrayProcess(std::vector<Image>& list, int effectIndex, int reverse) const;

private:
    std::filesystem::path tmp_;
    std::filesystem::path folder_;
};

// A frame store of one run in a folder of its own ("nvgif-<pid>-<n>", unique in the process and
// among running processes), removed with everything in it when the object goes. Runs that
// overlap on one home (two tool runs, a tool run beside the app) each use one. Folders left by
// runs whose process is gone (killed) are removed when the next run starts.
class RunFrameStore {
public:
    explicit RunFrameStore(const AppHome& home);
    ~RunFrameStore();
    RunFrameStore(const RunFrameStore&) = delete;
    RunFrameStore& operator=(const RunFrameStore&) = delete;

    const FrameStore& store() const { return store_; }

private:
    FrameStore store_;
};

}  // namespace nv
