#pragma once
// Vector extensions of the processor beyond the x86-64 baseline the project is built for, each
// asked once per process. Code with wider vector paths picks them at run time with these, so
// one build runs on every machine; on other processor families they are all false.
//
// The build option NUVATGIF_NO_SIMD keeps every routine on its plain path, so the exact tests
// can check that path on any machine: vector code is guarded by the switches below rather than
// by the compiler's own target macros, and the answers are all false.
//   NV_SIMD_SSE2  the SSE2 intrinsics paths (the x86-64 baseline) are compiled
//   NV_SIMD_X86   the AVX / AVX2 / AVX-512 paths chosen at run time are compiled

#if defined(NUVATGIF_NO_SIMD) && NUVATGIF_NO_SIMD
#define NV_SIMD_SSE2 0
#define NV_SIMD_X86 0
#else
#if defined(__SSE2__)
#define NV_SIMD_SSE2 1
#else
#define NV_SIMD_SSE2 0
#endif
#if defined(__x86_64__) || defined(__i386__)
#define NV_SIMD_X86 1
#else
#define NV_SIMD_X86 0
#endif
#endif

namespace nv {

bool cpuHasAvx();
bool cpuHasAvx2();
bool cpuHasAvx512f();

}  // namespace nv
