// The benchmarks run with the allocator set up as nuvatgif and the app set it up.

#include "engine/core/Memory.h"

namespace {

const bool kAllocatorTuned = [] {
    nv::keepLargeBuffersOnHeap();
    return true;
}();

}  // namespace
