#pragma once
// Nearest-neighbour resampling that replaces a buffer through the pointer it is given.
//
// Buffer ownership: buffers handed to Resample / RampleBit must come from SFDSP::AllocBuffer
// (std::malloc); the old block is released with SFDSP::FreeBuffer (std::free) and the pointer
// receives a new block from SFDSP::AllocBuffer. When the call does nothing (see below) or the
// new block cannot be allocated, the pointer and the old block are left as they were.

#include <cstddef>

namespace SFDSP {

// The allocator of buffers that Resample / RampleBit replace. AllocBuffer returns null for 0
// bytes or when memory is short.
unsigned char* AllocBuffer(std::size_t bytes);
void FreeBuffer(unsigned char* buffer);

// Resamples a pixel buffer (4 bytes a pixel) of oldWidth x oldHeight to newWidth x newHeight.
// Method 1 is nearest neighbour, the only method; any other method does nothing. Nothing is
// done when a new side is 0 (or negative), the sizes are equal, the pointer or buffer is null,
// or a size is not acceptable.
void Resample(int newWidth, int newHeight, int method, unsigned char** buffer, int oldWidth,
              long oldHeight);

// The same for pixels of `bytesPerPixel` bytes (1..64).
void RampleBit(int newWidth, int newHeight, unsigned char** buffer, int oldWidth, long oldHeight,
               int bytesPerPixel);

}  // namespace SFDSP
