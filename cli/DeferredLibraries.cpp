// Lazy entry points for libraries that OpenCV's core refers to but the tool hardly ever calls:
// LAPACK and BLAS (its matrix solvers and products, for matrices far larger than the tool's) and
// TBB (its parallel loops). Loading them, and the Fortran runtime behind LAPACK, took about a
// sixth of every start. Each function listed here takes the library's place at link time; its
// first call loads the library and looks the function up, and from then on the call jumps
// straight to it.
//
// One stub serves every signature: it is a jump through a slot that first points to a resolver,
// which saves every argument register of the x86-64 System V convention (integer and vector),
// finds the function, stores it in the slot and jumps to it with the registers and stack as the
// caller left them. Elsewhere the libraries are linked as usual.

#if defined(__x86_64__) && defined(NUVATGIF_DEFER_LIBRARIES)

#include <dlfcn.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

// X(index, library, function): the functions the static OpenCV archives refer to. A function
// missing here fails the link as an undefined reference (add it with the next index).
#define NUVATGIF_DEFERRED_FUNCTIONS(X)                                                                     \
    X(0, NUVATGIF_LAPACK_SONAME, dgels_)                                                                   \
    X(1, NUVATGIF_LAPACK_SONAME, dgeqrf_)                                                                  \
    X(2, NUVATGIF_LAPACK_SONAME, dgesdd_)                                                                  \
    X(3, NUVATGIF_LAPACK_SONAME, dgesv_)                                                                   \
    X(4, NUVATGIF_LAPACK_SONAME, dgetrf_)                                                                  \
    X(5, NUVATGIF_LAPACK_SONAME, dposv_)                                                                   \
    X(6, NUVATGIF_LAPACK_SONAME, dpotrf_)                                                                  \
    X(7, NUVATGIF_LAPACK_SONAME, sgels_)                                                                   \
    X(8, NUVATGIF_LAPACK_SONAME, sgeqrf_)                                                                  \
    X(9, NUVATGIF_LAPACK_SONAME, sgesdd_)                                                                  \
    X(10, NUVATGIF_LAPACK_SONAME, sgesv_)                                                                  \
    X(11, NUVATGIF_LAPACK_SONAME, sgetrf_)                                                                 \
    X(12, NUVATGIF_LAPACK_SONAME, sposv_)                                                                  \
    X(13, NUVATGIF_LAPACK_SONAME, spotrf_)                                                                 \
    X(14, NUVATGIF_BLAS_SONAME, cblas_cgemm)                                                               \
    X(15, NUVATGIF_BLAS_SONAME, cblas_dgemm)                                                               \
    X(16, NUVATGIF_BLAS_SONAME, cblas_sgemm)                                                               \
    X(17, NUVATGIF_BLAS_SONAME, cblas_zgemm)                                                               \
    X(18, NUVATGIF_TBB_SONAME, _ZN3tbb6detail2r110deallocateERNS0_2d117small_object_poolEPvmRKNS2_14execution_dataE) \
    X(19, NUVATGIF_TBB_SONAME, _ZN3tbb6detail2r110initializeERNS0_2d115task_arena_baseE)                 \
    X(20, NUVATGIF_TBB_SONAME, _ZN3tbb6detail2r110initializeERNS0_2d118task_group_contextE)              \
    X(21, NUVATGIF_TBB_SONAME, _ZN3tbb6detail2r114execution_slotEPKNS0_2d114execution_dataE)             \
    X(22, NUVATGIF_TBB_SONAME, _ZN3tbb6detail2r114notify_waitersEm)                                      \
    X(23, NUVATGIF_TBB_SONAME, _ZN3tbb6detail2r115max_concurrencyEPKNS0_2d115task_arena_baseE)           \
    X(24, NUVATGIF_TBB_SONAME,                                                                             \
      _ZN3tbb6detail2r116execute_and_waitERNS0_2d14taskERNS2_18task_group_contextERNS2_12wait_contextES6_) \
    X(25, NUVATGIF_TBB_SONAME, _ZN3tbb6detail2r124cache_aligned_deallocateEPv)                           \
    X(26, NUVATGIF_TBB_SONAME, _ZN3tbb6detail2r128is_group_execution_cancelledERNS0_2d118task_group_contextE) \
    X(27, NUVATGIF_TBB_SONAME, _ZN3tbb6detail2r14waitERNS0_2d112wait_contextERNS2_18task_group_contextE) \
    X(28, NUVATGIF_TBB_SONAME, _ZN3tbb6detail2r15resetERNS0_2d118task_group_contextE)                    \
    X(29, NUVATGIF_TBB_SONAME, _ZN3tbb6detail2r15spawnERNS0_2d14taskERNS2_18task_group_contextE)         \
    X(30, NUVATGIF_TBB_SONAME, _ZN3tbb6detail2r17destroyERNS0_2d118task_group_contextE)                  \
    X(31, NUVATGIF_TBB_SONAME, _ZN3tbb6detail2r17executeERNS0_2d115task_arena_baseERNS2_13delegate_baseE) \
    X(32, NUVATGIF_TBB_SONAME, _ZN3tbb6detail2r18allocateERPNS0_2d117small_object_poolEm)                \
    X(33, NUVATGIF_TBB_SONAME, _ZN3tbb6detail2r18allocateERPNS0_2d117small_object_poolEmRKNS2_14execution_dataE) \
    X(34, NUVATGIF_TBB_SONAME, _ZN3tbb6detail2r19terminateERNS0_2d115task_arena_baseE)

namespace {

struct DeferredFunction {
    const char* library;
    const char* name;
};

#define NUVATGIF_TABLE_ROW(index, library, function) {library, #function},
constexpr DeferredFunction kDeferred[] = {NUVATGIF_DEFERRED_FUNCTIONS(NUVATGIF_TABLE_ROW)};

}  // namespace

// The slots, one per function, defined below next to the stubs.
extern "C" void* nvDeferredSlots[];

// Called by the stubs' common resolver with the function's index: its address, also stored in
// its slot for the calls after. A library that cannot be loaded ends the program, as the system
// loader would have refused to start it.
extern "C" void* nvDeferredResolve(std::size_t index) {
    const DeferredFunction& function = kDeferred[index];
    void* const library = dlopen(function.library, RTLD_NOW | RTLD_LOCAL);
    void* const address = library != nullptr ? dlsym(library, function.name) : nullptr;
    if (address == nullptr) {
        const char* reason = dlerror();
        std::fprintf(stderr, "nuvatgif: cannot load %s from %s: %s\n", function.name, function.library,
                     reason != nullptr ? reason : "not found");
        std::abort();
    }
    __atomic_store_n(&nvDeferredSlots[index], address, __ATOMIC_RELEASE);
    return address;
}

// The stub of one function: a jump through its slot, and its first target, which hands the
// index to the common resolver.
#define NUVATGIF_STUB(index, library, function)                                      \
    ".globl " #function "\n.hidden " #function "\n.type " #function ", @function\n" \
    #function ":\n"                                                                   \
    "    jmp *nvDeferredSlots+8*" #index "(%rip)\n"                                   \
    ".size " #function ", .-" #function "\n"                                          \
    "nvDeferredFirst" #index ":\n"                                                    \
    "    pushq $" #index "\n"                                                         \
    "    jmp nvDeferredCommon\n"

#define NUVATGIF_SLOT(index, library, function) "    .quad nvDeferredFirst" #index "\n"

// The common resolver. On entry the stack holds the index above the caller's return address
// (16-byte aligned); the argument registers (rdi, rsi, rdx, rcx, r8, r9, rax for variadic
// calls, r10, xmm0 to xmm7) are saved around the call and restored before the jump.
asm(".text\n"
    NUVATGIF_DEFERRED_FUNCTIONS(NUVATGIF_STUB)
    "nvDeferredCommon:\n"
    "    pushq %rbp\n"
    "    movq %rsp, %rbp\n"
    "    pushq %rdi\n    pushq %rsi\n    pushq %rdx\n    pushq %rcx\n"
    "    pushq %r8\n    pushq %r9\n    pushq %rax\n    pushq %r10\n"
    "    subq $136, %rsp\n"
    "    movdqu %xmm0, 0(%rsp)\n    movdqu %xmm1, 16(%rsp)\n    movdqu %xmm2, 32(%rsp)\n"
    "    movdqu %xmm3, 48(%rsp)\n    movdqu %xmm4, 64(%rsp)\n    movdqu %xmm5, 80(%rsp)\n"
    "    movdqu %xmm6, 96(%rsp)\n    movdqu %xmm7, 112(%rsp)\n"
    "    movq 8(%rbp), %rdi\n"
    "    call nvDeferredResolve\n"
    "    movq %rax, %r11\n"
    "    movdqu 0(%rsp), %xmm0\n    movdqu 16(%rsp), %xmm1\n    movdqu 32(%rsp), %xmm2\n"
    "    movdqu 48(%rsp), %xmm3\n    movdqu 64(%rsp), %xmm4\n    movdqu 80(%rsp), %xmm5\n"
    "    movdqu 96(%rsp), %xmm6\n    movdqu 112(%rsp), %xmm7\n"
    "    addq $136, %rsp\n"
    "    popq %r10\n    popq %rax\n    popq %r9\n    popq %r8\n"
    "    popq %rcx\n    popq %rdx\n    popq %rsi\n    popq %rdi\n"
    "    popq %rbp\n"
    "    addq $8, %rsp\n"
    "    jmp *%r11\n"
    ".data\n"
    ".balign 8\n"
    ".globl nvDeferredSlots\n.hidden nvDeferredSlots\n"
    "nvDeferredSlots:\n"
    NUVATGIF_DEFERRED_FUNCTIONS(NUVATGIF_SLOT)
    ".text\n");

#endif
