#pragma once
// Bounds on what the engine reads from outside, checked before memory is committed.
//
// Pixel limit: every picture (JPEG, PNG) and every GIF frame read is refused when its header
// claims more pixels than the limit, before any pixel buffer is allocated. The default is
// 100 Mpixel; $NUVATGIF_MAX_PIXELS (a whole number of pixels) or setMaxPicturePixels() (the
// tool's --max-pixels) change it for the process.

#include <cstdint>
#include <string>

#include "engine/core/Result.h"

namespace nv {

inline constexpr std::uint64_t kDefaultMaxPicturePixels = 100'000'000;

// The pixel limit in force: setMaxPicturePixels() if called, else $NUVATGIF_MAX_PIXELS if it is
// a positive whole number, else kDefaultMaxPicturePixels.
std::uint64_t maxPicturePixels();
// Sets the limit for the rest of the process (0 restores the default rule).
void setMaxPicturePixels(std::uint64_t pixels);

// Ok when a width x height picture is within the limit; otherwise a TooLarge failure naming
// `what` with its size and the limit (and how to raise it).
Status checkPicturePixels(std::uint64_t width, std::uint64_t height, const std::string& what);

}  // namespace nv
