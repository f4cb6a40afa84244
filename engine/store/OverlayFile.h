#pragma once
// Animated frame-overlay files ("GIFBK" bundle resources), drawn over every frame of an effect
// GIF. Layout (integers 32-bit signed little-endian, pixels ARGB premultiplied, rows top first):
//
//   offset  size  content
//   0       12    free (our files: "NuvatGIF" + 4 zero bytes)
//   12      5     tag "GIFBK"
//   17      16    free (our files: the overlay's short name, zero padded)
//   33      4     number of overlay frames m
//   37      4     first dimension (our files: width)
//   41      4     second dimension (our files: height)
//   45      8     free (zero in our files)
//   53      ...   m records: first x second x 4 bytes of pixels, then 12 free bytes
//
// Only the product of the two dimensions matters to the reader: an overlay frame is applied
// pixel for pixel to a frame with that many pixels.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/core/PixelBuffer.h"

namespace nv {

inline constexpr std::size_t kOverlayTagOffset = 12;
inline constexpr std::size_t kOverlayCountOffset = 33;
inline constexpr std::size_t kOverlayHeaderSize = 53;
inline constexpr std::size_t kOverlayRecordPadding = 12;
// Bounds what we accept from a file: a few dozen frames of a phone-sized picture.
inline constexpr int kMaxOverlayFrames = 256;

struct OverlayFrames {
    int count = 0;                    // m
    int firstDimension = 0;
    int secondDimension = 0;
    std::size_t frameBytes = 0;       // first x second x 4
    std::vector<std::uint8_t> pixels; // count x frameBytes, frames one after the other

    std::span<const std::uint8_t> frame(int i) const {
        return {pixels.data() + static_cast<std::size_t>(i) * frameBytes, frameBytes};
    }
};

enum class OverlayLoad {
    Ok,
    CannotOpen,  // missing or unreadable file
    NotOverlay,  // no "GIFBK" tag at offset 12
    Malformed,   // tagged, but the counts, sizes or data length are not acceptable
};

// Reads and validates an overlay file: the tag, 1 <= m <= kMaxOverlayFrames, acceptable
// dimensions, and a file long enough for every record (trailing bytes are ignored).
OverlayLoad readOverlayFile(const std::filesystem::path& path, OverlayFrames& out);

// Builds an overlay file from frames of one size (width x height); empty when the frames are
// empty, of mixed or unacceptable sizes, or too many.
std::vector<std::uint8_t> encodeOverlayFile(const std::vector<PixelBuffer>& frames, const std::string& shortName);

}  // namespace nv
