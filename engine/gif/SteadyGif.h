#pragma once
// The high-quality way of writing a GIF: one palette for the whole animation, and frames that
// redraw only what changed.
//
//   * The palette (255 colours; entry 255 is the transparent index) is chosen from the pixels of
//     every frame together: a histogram of 6 bits a channel is split box by box (always the box
//     with the largest squared error, at the point along its widest channel that leaves the
//     least), and the box means are then refined by a few rounds of k-means over the histogram.
//   * Each frame is mapped with Floyd-Steinberg error diffusion where the picture changed. A
//     pixel whose colour stays within a small tolerance of the colour it was last drawn from
//     keeps what is shown (transparent) and neither takes nor hands on error, so the dither
//     pattern of still areas stays put instead of crawling with every change elsewhere.
//   * Only the rectangle around the redrawn pixels is stored, over the previous frame
//     (disposal "do not dispose").
//
// The standard writer (one octree growing frame by frame, a local table per frame) is not
// touched by any of this; GifQuality::High is asked for explicitly.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/gif/NearestColor.h"

namespace nv::gif {

enum class GifQuality {
    Standard,  // the octree writer, byte for byte as it always was
    High,      // whole-animation palette, steady dithering, unchanged pixels transparent
};

// "standard" or "high" (any case); nullopt for anything else.
std::optional<GifQuality> gifQualityFromText(const std::string& text);

// Index of the transparent entry in a whole-animation palette.
constexpr int kSteadyTransparentIndex = 255;

using Palette768 = std::array<unsigned char, 768>;

// At most 255 colours for the ARGB frames given (each `pixelsPerFrame` pixels; alpha ignored).
// Entries not chosen, and entry 255, repeat entry 0, so a nearest-colour search never picks them.
Palette768 chooseWholePalette(const std::vector<const std::uint8_t*>& frames, std::size_t pixelsPerFrame);

// One frame as stored: a rectangle of palette indices placed over the frame before.
struct SteadyFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<unsigned char> indices;  // width x height, row by row
};

// Maps the frames of one animation, in order, onto one palette.
class SteadyFrameMapper {
public:
    SteadyFrameMapper(int width, int height, const Palette768& palette);
    // The next frame (width x height ARGB). The first frame is drawn whole.
    SteadyFrame map(const std::uint8_t* argb);
    // Takes `argb` as the frame last drawn without mapping it (what is shown is then unknown,
    // so no pixel counts as looking the same): the next map() stores what changed since it.
    void assumeDrawn(const std::uint8_t* argb);

private:
    int width_, height_;
    Palette768 palette_;
    NearestColorIndex nearest_;
    bool first_ = true;
    bool unknownShown_ = false;  // after assumeDrawn, until the next map
    std::vector<std::uint8_t> shown_;  // RGB a viewer shows now, per pixel
    std::vector<std::uint8_t> basis_;  // RGB of the source each shown pixel was drawn from
    std::vector<unsigned char> indices_;
};

// Predicts the size of the high-quality file of `count` frames (width x height ARGB each,
// `frameAt(i)` giving frame i, null when it has none): the first frame and the one after it,
// and every eighth frame with the one after it, give the palette (from a coarser histogram of
// every other pixel: the size depends on the amount of detail, hardly on the exact colours);
// the first frame is stored whole and the change from each sampled frame to the next is stored
// as in the file and counted for every frame after the first. Includes the header, loop
// extension and trailer. Frames it does not need are never asked for.
struct SteadyEstimate {
    std::uint64_t bytes = 0;
    int framesRead = 0;
};
SteadyEstimate estimateSteadyGifBytes(std::size_t count, const std::function<const std::uint8_t*(std::size_t)>& frameAt,
                                      int width, int height);

}  // namespace nv::gif
