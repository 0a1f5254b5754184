// Instruction-set variants of the solver's dense loops (x86-64 with GCC): the same source
// compiled for AVX-512 and AVX2 (with its FMA unit) beside the baseline; one set is chosen
// at start (kernelIsa in supernode_kernels.h). -ffp-contract=off: the only fused
// multiply-adds are those written with fmadd, fmaddTo and fnmaddTo, the same in every set, so every set
// gives the same bits. Included by the kernel sources only.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define LK_WIDE 1
#define LK_AVX512 __attribute__((target("avx512f,prefer-vector-width=512")))
#define LK_AVX2 __attribute__((target("avx2,fma")))
#endif
#define LK_INLINE inline __attribute__((always_inline))

#include <cmath>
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

// a * b + c rounded once. The sets with FMA units compile it to their fused instruction,
// the baseline calls std::fma (the same bits, slower).
LK_INLINE double fmadd(double a, double b, double c) { return std::fma(a, b, c); }
// Lane by lane acc = a * b + acc (fmaddTo) or acc = -(a * b) + acc (fnmaddTo), b broadcast,
// rounded once per lane; the wide sets compile the lanes to one fused vector instruction
// (by reference, as loadv).
template <typename VT>
LK_INLINE void fmaddTo(VT& acc, const VT& a, double b) {
#pragma GCC unroll 8
  for (int l = 0; l < int(sizeof(VT) / sizeof(double)); ++l) acc[l] = std::fma(a[l], b, acc[l]);
}
template <typename VT>
LK_INLINE void fnmaddTo(VT& acc, const VT& a, double b) {
#pragma GCC unroll 8
  for (int l = 0; l < int(sizeof(VT) / sizeof(double)); ++l) acc[l] = std::fma(-a[l], b, acc[l]);
}

}  // namespace kovran::lk
