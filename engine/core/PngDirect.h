#pragma once
// Direct decoding of the plainest PNG pictures, the kind tools write for frames: 8-bit grey,
// grey + alpha, RGB or RGBA, not interlaced, no palette, no transparency chunk.
//
// libpng inflates such a picture row by row, and zlib then keeps a copy of its window for
// every call: most of the time of reading a frame. Here the image data of all IDAT chunks
// is inflated in one call (ISA-L) into a buffer of exactly the expected size and the
// row filters are undone in place. Pixels come out exactly as the libpng reading gives them:
// A, R, G, B, grey repeated in R, G and B, alpha 255 where the file has none, premultiplied.
//
// Anything else — another kind of PNG, a chunk CRC that does not match, image data that does
// not inflate to exactly the expected size, an unknown filter — makes it decline, and the
// caller reads the file with libpng, which also gives the error message for a damaged file.

#include <cstdint>
#include <vector>

#include "engine/core/PixelBuffer.h"

namespace nv {

// Decodes `bytes` (a whole PNG file) into `out` when it is of the plain kind; false leaves
// `out` unspecified and means "read it another way".
bool decodePlainPng(const std::vector<std::uint8_t>& bytes, PixelBuffer& out);

}  // namespace nv
