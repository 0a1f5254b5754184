// Result values of a block of four-node shells for the derived result sections.
//   thinning4         "THINNING [%]" per in-plane point g (value g near corner g): the sum
//                     over the thickness points i of W_i 100 (sqrt(max(0, C33)) - 1) of the
//                     state's C33, W the weights of the group's rule; column g of VALUES
//   currentStresses4  the stresses of every point pushed forward, F S F^T with F = [r,x + z
//                     d,x, r,y + z d,y, d] of the current geometry (GEOME4), in the point's
//                     frame e1 = r,x / |r,x|, e3 the normal r,x x r,y / |..|, e2 = e3 x e1:
//                     components 11, 22, 33, 12 of thickness point k, in-plane point g in
//                     column 16(k - 1) + 4(g - 1) + c of VALUES. True when the geometry
//                     failed (GEOME4's warning printed); VALUES then untouched
// The stored states only (the increment's changes are in them after its end). VALUES has
// LD rows; rows NB + 1 .. LD untouched. currentStresses4 uses ShellWork for the geometry.
// No region: called per block on the caller's thread.
#pragma once

#include "Element/element_block.h"

namespace kovran::shell4 {

void thinning4(const ElementBlock& b, double* values);
bool currentStresses4(const ElementBlock& b, double* values);

}  // namespace kovran::shell4
