// The plane-stress layer laws of the Kirchhoff shell, for every element of the block at
// in-plane point PT and layer L (both 1-based):
//   HILL48_2D (models 1 and 7), BARLAT89_2D (8), BBC2003_2D (9)
// Per element: the strain LayerEps(1..3) (11, 22, engineering 12) and the history of the
// point (plastic strain = history 1, 2, 4, equivalent plastic strain = 11, the carried
// value = 10) into Mat, the return mapping of the law (Element/anisotropic), then
//   LayerSig(1..3) = w s and, in the stiffness pass, LayerTan (leading 3 x 3, symmetric)
//   = w D, with w = Vol0 WLayer(L) WPlane(PT);
//   residual pass only: the changes of stress, strain and history 1, 2, 4 (3, 5, 6 zero),
//   history 7 = the change of 4 (8, 9 zero), 10 and 11 into StateInc.
// A return that does not converge gets LAWWARN (element ElemBase + position, layer L):
// the point fails and the increment is repeated; the returned values are used meanwhile.
// Work on the block's own slices (any thread); Mat is overwritten per element.
#pragma once

#include <cstdint>

#include "Element/layered/layered_block.h"

namespace kovran::layered {

void HILL48_2D(CrBlock& blk, int32_t L, int32_t Pt);
void BARLAT89_2D(CrBlock& blk, int32_t L, int32_t Pt);
void BBC2003_2D(CrBlock& blk, int32_t L, int32_t Pt);

}  // namespace kovran::layered
