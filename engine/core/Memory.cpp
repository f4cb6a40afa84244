#include "engine/core/Memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace nv {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Heap faulted in ahead of use at start: about what the first pictures of a run take.
constexpr std::size_t kPrefaultBytes = std::size_t{4} << 20;

// Faults the given range in on a helper thread that ends by itself: a fresh page costs more on
// a virtual machine than the pixel work done in it (some 1.5 ms a megabyte here), and the
// second processor is idle while the program starts. Populating only maps zeroed pages where
// none are yet and never writes to memory already in use, so allocations may proceed at once.
void prefaultInBackground(std::uintptr_t from, std::size_t bytes) {
    try {
        std::thread([from, bytes] { madvise(reinterpret_cast<void*>(from), bytes, MADV_POPULATE_WRITE); }).detach();
    } catch (const std::system_error&) {
        // No thread: the pages are faulted in when first used.
    }
}

// Asks the kernel to back the heap with transparent huge pages: one fault then maps 2 MiB
// instead of 4 KiB, and a frame of a few hundred kilobytes costs no fault at all once its huge
// page is in. The heap is grown by the top pad first and its free top is made to start on a
// huge-page boundary (the gap below is left allocated and never touched), so the blocks handed
// out next, the program's first frames among them, come from advised huge pages, the first few
// of them faulted in while the program starts. Growth beyond the pad keeps small pages.
void adviseHugePagesForHeap() {
    const std::size_t freeTop = mallinfo2().keepcost;
    const auto topStart = reinterpret_cast<std::uintptr_t>(sbrk(0)) - freeTop;
    const std::uintptr_t boundary = (topStart + kHugePage - 1) & ~(kHugePage - 1);
    // A block is preceded by a 16-byte header: the gap block ends, and the next block starts,
    // at the boundary.
    constexpr std::size_t kHeader = 2 * sizeof(std::size_t);
    if (boundary - topStart > 2 * kHeader && std::malloc(boundary - topStart - 2 * kHeader) == nullptr) return;
    void* block = std::malloc(kHugePage);  // grows the heap by at least the top pad
    if (block == nullptr) return;
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (end <= boundary) {
        std::free(block);
        return;
    }
    madvise(reinterpret_cast<void*>(boundary), end - boundary, MADV_HUGEPAGE);
    std::free(block);
    prefaultInBackground(boundary, std::min(kPrefaultBytes, end - boundary));
}

}  // namespace

void keepLargeBuffersOnHeap() {
    // Blocks below 64 MiB come from the heap; up to 128 MiB of freed heap is kept for reuse
    // instead of being returned to the system at once; the heap grows 64 MiB at a time. Every
    // thread allocates from this one heap (a few dozen large blocks a second contend for
    // nothing), so the frames a reading thread decodes land in huge pages too.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    mallopt(M_ARENA_MAX, 1);
    adviseHugePagesForHeap();
}

}  // namespace nv
