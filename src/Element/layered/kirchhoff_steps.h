// The layer steps of the Kirchhoff shell ITSHL5 on a block, in the order of a call:
//   ELGEO_2D  the co-rotated frame (ElemVec1-3: e1', e2' turned by the polar angle of the
//             in-plane gradient, e3), the bending unknowns KirchVec = (e1', e2').W - R0
//             and the membrane gradient Geo9A (slots 1, 2, 4, 5; 2 and 4 equal)
//   STRN_2D   layer L at z = ZLayer(L) ThickM0 / 2: h = Geo9A + z Geo9B, the logarithmic
//             strain of C = F^T F in the material axes into LayerEps(1..3) and its
//             derivative over (E11, E22, 2 E12) into LayerOp6 (leading 3 x 3)
//   FINT_2D   the strain operator B (3 x 10 local unknowns U2, V2, U3, V3, R1..R6) mapped
//             by LayerOp6: the local forces B^T LayerSig into IntVec (residual) or
//             LocalForce (stiffness), stiffness the upper triangle of IntMat += B^T
//             LayerTan B
//   KMAT_2D   the initial-stress stiffness of the tension part of S = LayerOp6^T LayerSig
//   ELFIN_2D  the ten local unknowns to the element's fifteen (x, y, z, phi1, phi2 per
//             node; the director turns by -phi1 NodeMatB + phi2 NodeMatA): ElemVec =
//             D IntVec or ElemMat = D IntMat D^T plus the change of D with the unknowns
//             times LocalForce (symmetric; the node frames turn as the Newton update
//             turns them)
// Inputs by crk_Elem: MidPos, Director, NodeMatA, NodeMatB, ZLayer, and per in-plane
// point KirchOp and Geo9B = KirchOp KirchVec; IntMat/IntVec and ElemMat/ElemVec cleared,
// and LocalForce in the stiffness pass (clearLocalForces).
// ELGEO_2D, STRN_2D and ELFIN_2D return the block's first element that is degenerate
// (coincident corners, a zero normal, a polar angle without a principal branch, a
// stretch that is not positive, a singular frame system; 0: none): the caller fails the
// block (warning 1) and runs no later step; no value of that element is left not finite.
// The steps work on the block's own slices (any thread, no lock, no allocation).
#pragma once

#include <cstdint>

#include "Element/layered/layered_block.h"

namespace kovran::layered {

inline constexpr int32_t kKirchLocal = 10, kKirchUnknowns = 15;

int32_t ELGEO_2D(CrBlock& blk);
int32_t STRN_2D(CrBlock& blk, int32_t L);
void FINT_2D(CrBlock& blk, int32_t L);
void KMAT_2D(CrBlock& blk, int32_t L);
int32_t ELFIN_2D(CrBlock& blk);

// NodeMatA / NodeMatB (i, n): the vectors T1 / T2 of node n.
constexpr int32_t nodeMatA(int32_t i, int32_t n) { return kNodeMatA + (i - 1) + 3 * (n - 1); }
constexpr int32_t nodeMatB(int32_t i, int32_t n) { return kNodeMatB + (i - 1) + 3 * (n - 1); }

}  // namespace kovran::layered
