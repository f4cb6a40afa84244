#include "engine/core/CpuFeatures.h"

namespace nv {

#if NV_SIMD_X86

// __builtin_cpu_init first: an answer may be asked for before the runtime's own initialisation
// (from a static initialiser).
bool cpuHasAvx() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx") != 0);
    return has;
}
bool cpuHasAvx2() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
    return has;
}
bool cpuHasAvx512f() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f") != 0);
    return has;
}

#else

bool cpuHasAvx() { return false; }
bool cpuHasAvx2() { return false; }
bool cpuHasAvx512f() { return false; }

#endif

}  // namespace nv
