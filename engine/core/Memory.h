#pragma once
// Process-wide allocator tuning for programs that push many whole frames through memory.
//
// A frame is hundreds of kilobytes; a GIF run allocates and frees dozens of them at every step.
// glibc hands blocks that large out as fresh mmap'd pages and gives them back on free, so every
// frame pays first-touch page faults, which on virtual machines cost more than the pixel work
// itself (compositing 24 frames: 26 ms with fresh pages, 4 ms with reused ones). Keeping large
// blocks on the heap lets freed frames be reused, and backing the heap with transparent huge
// pages (where the system allows them on request) makes the first touch of a fresh frame cost
// one fault per 2 MiB instead of one per 4 KiB (the 480 x 480 encode: 3,500 faults down to
// about 1,200). The first few megabytes are faulted in on a helper thread while the program
// starts. Call once at the start of main().

namespace nv {

void keepLargeBuffersOnHeap();

}  // namespace nv
