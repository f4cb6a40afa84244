#pragma once
// Process-wide allocator tuning for programs that push many whole frames through memory.
//
// A frame is hundreds of kilobytes; a GIF run allocates and frees dozens of them at every step.
// glibc hands blocks that large out as fresh mmap'd pages and gives them back on free, so every
// frame pays first-touch page faults, which on virtual machines cost more than the pixel work
// itself (compositing 24 frames: 26 ms with fresh pages, 4 ms with reused ones). Keeping large
// blocks on the heap lets freed frames be reused. The first few megabytes are faulted in on a
// helper thread while the program starts. (Transparent huge pages for the heap were tried: fewer
// faults, but a fault that must first assemble a huge page can stall for milliseconds, and runs
// of the 480 x 480 encode were no faster in the median and slower in the slowest quarter.) Call
// once at the start of main().

namespace nv {

void keepLargeBuffersOnHeap();

}  // namespace nv
