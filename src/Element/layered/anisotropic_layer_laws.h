// The layer laws of models 7 (and 1 with a flow curve), 8 and 9 on a block: per element
// the layer strain and the point's history into Mat, the return mapping of the law and
// form (Element/anisotropic), then
//   LayerSig(1..N) = w s and, in the stiffness pass, the leading N x N of LayerTan = w D
//   (the upper triangle read and mirrored);
//   residual pass only: the changes of the stress, strain and history values of the
//   point into StateInc (values the form does not carry: change 0), history 7-9 = the
//   changes of 4-6, 10 carried unchanged, 11 the equivalent plastic strain.
// History: 1-6 plastic strain (11, 22, 33, 12, transverse shears) = PtScal(1..6) in the
// form's order, 10 = PtScal(8), 11 = PtScal(7).
//   HILL48_3D, BARLAT89_3D, BBC2003_3D  the solid shell, sampling point L (N = 6), weight
//           Vol0 WLayer(L)
//   HILL48_2DS, BARLAT89_2DS, BBC2003_2DS  the Mindlin shell, sampling point L (N = 5:
//           11, 22, 12 and the transverse shears; value 3 and LayerSig(6) untouched)
//   HILL48_2D, BARLAT89_2D, BBC2003_2D  the Kirchhoff shell, in-plane point PT of layer L
//           (N = 3: 11, 22, 12), weight Vol0 WLayer(L) WPlane(PT)
// A return that does not converge gets LAWWARN with the law's label (element ElemBase +
// position, layer L): the point fails and the increment is repeated; the returned values
// are used meanwhile. Work on the block's own slices (any thread); Mat is overwritten per
// element.
#pragma once

#include <cstdint>

#include "Element/layered/layered_block.h"

namespace kovran::layered {

void HILL48_3D(CrBlock& blk, int32_t L);
void BARLAT89_3D(CrBlock& blk, int32_t L);
void BBC2003_3D(CrBlock& blk, int32_t L);
void HILL48_2DS(CrBlock& blk, int32_t L);
void BARLAT89_2DS(CrBlock& blk, int32_t L);
void BBC2003_2DS(CrBlock& blk, int32_t L);
void HILL48_2D(CrBlock& blk, int32_t L, int32_t Pt);
void BARLAT89_2D(CrBlock& blk, int32_t L, int32_t Pt);
void BBC2003_2D(CrBlock& blk, int32_t L, int32_t Pt);

}  // namespace kovran::layered
