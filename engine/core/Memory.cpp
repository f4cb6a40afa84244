#include "engine/core/Memory.h"

#include <malloc.h>

namespace nv {

void keepLargeBuffersOnHeap() {
    // Blocks below 64 MiB come from the heap; up to 64 MiB of freed heap is kept for reuse
    // instead of being returned to the system at once.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

}  // namespace nv
