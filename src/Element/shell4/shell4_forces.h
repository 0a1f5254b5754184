// Internal forces of a block of four-node shells.
//   INFOR4  adds thickness point k's share: for each of the 24 corner components q,
//           Q = ((P1 w1 + P2 w2) + P3 w3) + P4 w4 with P_g = (s11 B + s22 B) + (s12 2) B
//           (mid-surface) or ((s11 B + s22 B) + s33 Bt) + (s12 2) B (fibre), then
//           F(q) = Q (t W(k)) + F(q); w_g = PointWeights, t the element's thickness
//   FACES4  corner forces (F on the mid-surface triple, G on the fibre) to the eight face
//           nodes: 0.5 F - G/t on node n, 0.5 F + G/t on node n + 4 (t per element)
// The order of the additions is fixed: the same bits for every thread count and block size.
// INFOR4 runs each component as one unit-stride loop over the elements; FACES4 per element.
// Rows NB + 1 .. LD and columns beyond 24 are neither read nor written.
#pragma once

#include <cstdint>

#include "Element/shell4/shell4_layout.h"

namespace kovran::shell4 {

struct ForceColumns {
  int32_t bMid, bFibre, bThick, stress;
};
inline constexpr ForceColumns kResidualForces{kWorkPointBOpMid.first, kWorkPointBOpFibre.first,
                                              kWorkPointBOpThick.first, kWorkPointStress.first};

void INFOR4(WorkView force, OutputView out, int32_t nb, WorkView wk, const ForceColumns& c, double wLayer);
void FACES4(WorkView force, OutputView out, int32_t nb);

}  // namespace kovran::shell4
