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

// Heap faulted in ahead of use at start: about what the first pictures of a run take.
constexpr std::size_t kPrefaultBytes = std::size_t{4} << 20;
// Populated a piece at a time: the populating holds the address space's lock, and a thread
// being started (its stack mapped) would otherwise wait for all of it, well over a millisecond.
constexpr std::size_t kPopulateChunk = std::size_t{128} << 10;

// Faults the given range in on a helper thread that ends by itself: a fresh page costs more on
// a virtual machine than the pixel work done in it, and the second processor is idle while the
// program starts. Populating only maps zeroed pages where none are yet and never writes to
// memory already in use, so allocations may proceed at once.
void prefaultInBackground(std::uintptr_t from, std::size_t bytes) {
    try {
        std::thread([from, bytes] {
            for (std::size_t done = 0; done < bytes; done += kPopulateChunk)
                madvise(reinterpret_cast<void*>(from + done), std::min(kPopulateChunk, bytes - done),
                        MADV_POPULATE_WRITE);
        }).detach();
    } catch (const std::system_error&) {
        // No thread: the pages are faulted in when first used.
    }
}

// Grows the heap by the top pad and faults in the start of its free top, where the blocks handed
// out next (the program's first frames among them) come from.
void prefaultHeapTop() {
    void* block = std::malloc(std::size_t{1} << 20);  // grows the heap by at least the top pad
    if (block == nullptr) return;
    std::free(block);
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t from = (end - mallinfo2().keepcost + page - 1) & ~(page - 1);
    if (from < end) prefaultInBackground(from, std::min(kPrefaultBytes, end - from));
}

}  // namespace

void keepLargeBuffersOnHeap() {
    // Blocks below 64 MiB come from the heap; up to 128 MiB of freed heap is kept for reuse
    // instead of being returned to the system at once; the heap grows 64 MiB at a time. Every
    // thread allocates from this one heap (a few dozen large blocks a second contend for
    // nothing), so the frames a reading thread decodes reuse the same pages too.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    mallopt(M_ARENA_MAX, 1);
    prefaultHeapTop();
}

}  // namespace nv
