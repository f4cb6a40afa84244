#pragma once
// Loading and saving picture files (JPEG and PNG).
//
// Loading gives the engine's ARGB premultiplied layout: opaque pictures become A=255, R, G, B
// exactly as decoded (no colour management, no rounding); pictures with an alpha channel have
// their colour premultiplied (c * a / 255, rounded). JPEG EXIF orientation is applied.
// 16-bit files are reduced to 8 bits by dropping the low byte.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/Result.h"

namespace nv {

Result<Image> loadImageFile(const std::filesystem::path& path);
Result<Image> decodeImageBytes(const std::vector<std::uint8_t>& bytes, const std::string& nameForErrors);

// loadImageFile for a picture that will be made smaller: a JPEG that holds at least twice
// minWidth x minHeight (upright) is decoded by libjpeg at 1/2, 1/4 or 1/8 of its size, the
// smallest scale still holding minWidth x minHeight. Anything else loads as loadImageFile does.
Result<Image> loadImageFileReduced(const std::filesystem::path& path, int minWidth, int minHeight);
// The same for a picture that will be turned to suit its shape: the decode keeps minWidth x
// minHeight or that size turned a quarter, whichever matches the way the picture stands, and a
// reduced picture stands the same way (landscape, portrait or square) as the full one.
Result<Image> loadImageFileReducedEitherWayUp(const std::filesystem::path& path, int minWidth, int minHeight);

// Encodes as PNG with straight (un-premultiplied) alpha. Written atomically.
Status savePng(const Image& image, const std::filesystem::path& path);
Result<std::vector<std::uint8_t>> encodePng(const Image& image);
// Encodes as JPEG (alpha dropped), quality 0..100. Written atomically.
Status saveJpeg(const Image& image, const std::filesystem::path& path, int quality = 92);

}  // namespace nv
