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

#include <cstring>

namespace kovran::lk {

// Vectors of 2, 4 and 8 doubles (GCC's vector extension; each set compiles them to its
// own width).
typedef double v2 __attribute__((vector_size(16)));
typedef double v4 __attribute__((vector_size(32)));
typedef double v8 __attribute__((vector_size(64)));

// Unaligned loads and stores of a vector (by reference: a vector passed by value would
// change the calling convention between the sets).
template <typename VT>
LK_INLINE void loadv(VT& v, const double* p) {
  std::memcpy(&v, p, sizeof v);
}
template <typename VT>
LK_INLINE void storev(double* p, const VT& v) {
  std::memcpy(p, &v, sizeof v);
}

}  // namespace kovran::lk
