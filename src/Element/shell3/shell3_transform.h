// The element matrices of a block of ITSHL1 shells from the element unknowns (corner
// mid-surface displacement u, director change d, extra value) to the face-node unknowns,
// in place: K' = T^T K T with u = (first face + second face)/2, d = (second face - first
// face) r, r = 1/t_e for each element's own thickness t_e (THICK, one per element), the
// extra values unchanged (orders: Element/shell3/shell3_layout.h).
//   ATRAUS  full storage of leading order N >= 21: the row combination of every column
//           into WORK (N x N per element), then the column combination of every row
//           straight into the face-node positions; rows and columns 22..N untouched
//   ATRASY  packed symmetric storage (231 positions): each entry of the intermediate
//           order into WORK (231 per element), then copied to its face-node position
// Every result entry is 0.5 R_I(u_J) + s_J r R_I(d_J) with R_I(m) = 0.5 K(u_I, m) +
// s_I r K(d_I, m) (s -1 on the first face, +1 on the second), a plain copy on the side of
// an extra value, so ATRASY of a symmetric matrix equals ATRAUS's upper triangle bit for
// bit. Rows 1..NEL only; WORK's content on entry does not matter. No region: the same
// bits for every thread count; no state, no failure path.
#pragma once

#include <cstdint>

namespace kovran {

void ATRAUS(double* mat, int32_t ld, int32_t n, int32_t nel, double* work, const double* thick);
void ATRASY(double* mat, int32_t ld, int32_t nel, double* work, const double* thick);

}  // namespace kovran
