// Instruction-set variants of the solver's dense loops (x86-64 with GCC): the same source
// compiled for AVX-512 and AVX2 beside the baseline; one set is chosen at start
// (kernelIsa in supernode_kernels.h); with -ffp-contract=off every set gives the same
// bits. Included by the kernel sources only.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define LK_WIDE 1
#define LK_AVX512 __attribute__((target("avx512f,prefer-vector-width=512")))
#define LK_AVX2 __attribute__((target("avx2")))
#endif
#define LK_INLINE inline __attribute__((always_inline))
