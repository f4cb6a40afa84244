#pragma once
// Raw frame files (the editor's frame store and the magic GIF alignment): width and height as
// little-endian 32-bit integers, then width * height * 4 bytes of ARGB premultiplied pixels.

#include <filesystem>

#include "engine/core/PixelBuffer.h"
#include "engine/core/Result.h"

namespace nv {

inline constexpr std::size_t kFrameFileHeaderBytes = 8;

// Writes the file through a sibling temporary name and renames it, so a failed write never
// leaves a torn file under the final name (the file is then absent).
nv::Status writeFrameFile(const std::filesystem::path& path, const nv::PixelBuffer& pixels);
// The same from width x height pixels at `argb` (width * height * 4 bytes).
nv::Status writeFrameFile(const std::filesystem::path& path, int width, int height, const std::uint8_t* argb);

// Reads a file back, checking that the header holds an acceptable size, that the file is
// exactly header + width * height * 4 bytes long and, when expectedWidth/Height are given
// (non-zero), that the size matches them.
nv::Result<nv::PixelBuffer> readFrameFile(const std::filesystem::path& path, int expectedWidth = 0,
                                          int expectedHeight = 0);

}  // namespace nv
