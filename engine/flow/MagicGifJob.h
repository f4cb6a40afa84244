#pragma once
// The magic GIF job: a hand-held burst becomes a GIF in which only a painted region moves.
//   burst -> frames (turned to portrait when landscape, cut to 240 x 320) -> alignment to the
//   still frame -> composite through the mask -> turned upright -> the effect GIF job.
// Progress and cancelling as in the effect GIF job; a cancel is seen between the steps and,
// while the GIF is written, at the writer's next frame.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/AppHome.h"
#include "engine/core/Geometry.h"
#include "engine/core/Image.h"
#include "engine/core/Result.h"
#include "engine/flow/EditChoices.h"
#include "engine/flow/JobProgress.h"
#include "engine/gif/SteadyGif.h"

namespace nv::flow {

struct MagicGifRequest {
    std::vector<Image> pictures;        // the burst as taken, all of one size
    std::vector<std::string> sources;   // optional: where each picture came from, for messages
    int still = -1;                     // still frame index; -1 = picture count / 2
    // What moves, in upright frame pixels (240 x 320, or 320 x 240 for a landscape burst):
    // either a mask picture of that size (alpha >= 128 moves) or a rectangle.
    Image mask;
    std::string maskSource;             // optional: where the mask came from, for messages
    std::optional<RectF> region;
    FrameOrder order = FrameOrder::Forward;
    int effect = 0;                     // catalogue index, 0 = none
    int delay = 15;                     // hundredths of a second per frame
    gif::GifQuality quality = gif::GifQuality::Standard;
    int width = 180;                    // 150 (150 x 200) or 180 (180 x 240); landscape turns these
    bool addToLibrary = true;
    std::filesystem::path output;       // an extra copy; the only file when addToLibrary is false
    std::filesystem::path framesFolder; // optional: the composed frames (upright) as PNG files
};

// Where a frame was drawn, in whole pixels, to line up with the still frame.
struct FrameOffset {
    int x = 0;
    int y = 0;
};

struct MagicGifOutcome {
    std::string libraryName;
    std::filesystem::path libraryFile;
    std::filesystem::path outputFile;
    int frameCount = 0;
    int still = 0;                        // the still frame used
    SizeF outputSize;                     // the GIF's size
    std::vector<FrameOffset> offsets;     // one per picture, in picture order
};

// The upright frame size for a burst whose pictures are `pictureSize`.
SizeF magicFrameSize(SizeF pictureSize);

// Refuses (InvalidArgument) fewer than 2 pictures, pictures of different sizes (naming the
// source), a still index out of range, a mask of the wrong size, both or neither of mask and
// region, or a width other than 150 and 180.
Result<MagicGifOutcome> runMagicGifJob(const AppHome& home, const MagicGifRequest& request, JobProgress& progress);

}  // namespace nv::flow
