// Orders of the 21 values of a six-node triangular shell, for the rows 1..NEL of block
// arrays of leading dimension NBLK (rows NEL + 1..NBLK untouched):
//   gather order   x of nodes 1-6, y, z, then the extra values of corners 1-3
//   corner order   per corner: first-face point, second-face point, extra value (7 each)
//   element order  nodes 1-3 with x, y, z and extra value, nodes 4-6 with x, y, z
//   PRMV21  element vectors: FE(j) = FC(P21(j)), corner order to element order
//   PRMK21  a complete 21 x 21 corner-order matrix KC (entry (r, s) in r + 21(s - 1)) to
//           the packed upper triangle of the element order (231 positions)
//   PRMF21  the same matrix to full rows of LD in the element order: entry (i, j) at
//           column (i - 1) LD + j
//   PRMI21  gathered coordinates (18) and current values (21) to the corner order
//   CPYD36  the 6 x 6 tangents of NPT points (36 NPT columns), unchanged
// Plain copies: no arithmetic, no state, no region.
#pragma once

#include <cstdint>

namespace kovran {

// Corner-order position of element-order value j (1-based), and the gather-order
// positions of corner-order positions without and with the extra values.
inline constexpr int32_t kP21[21] = {1, 2, 3, 7, 8, 9, 10, 14, 15, 16, 17, 21, 4, 5, 6, 11, 12, 13, 18, 19, 20};
inline constexpr int32_t kP18[18] = {1, 7, 13, 4, 10, 16, 2, 8, 14, 5, 11, 17, 3, 9, 15, 6, 12, 18};
inline constexpr int32_t kP21C[21] = {1, 7, 13, 4, 10, 16, 19, 2, 8, 14, 5, 11, 17, 20, 3, 9, 15, 6, 12, 18, 21};

void PRMV21(const double* fc, double* fe, int32_t nblk, int32_t nel);
void PRMK21(const double* kc, double* ke, int32_t nblk, int32_t nel);
void PRMF21(const double* kc, double* ke, int32_t nblk, int32_t ld, int32_t nel);
void PRMI21(double* xr, const double* coord, int32_t nblk, double* xc, const double* curv, int32_t nel);
void CPYD36(double* dst, const double* src, int32_t nblk, int32_t nel, int32_t npt);

}  // namespace kovran
