// The layer steps of the Mindlin shell ITSHL4 on a block, in the order of a call:
//   ELGEO_2DS  the frame of ELGEO_2D (e1', e2' turned by the polar angle, e3), the
//              director changes p1_n, p2_n into KirchVec, the mid-surface gradient Geo9A
//              (1, 2, 4, 5), the director gradient Geo9B (1, 2, 4, 5) and the transverse
//              shears Geo9A(3), Geo9A(6) = ShearInt p
//   STRN_2DS   layer L at z = ZLayer(L) ThickM0 / 2: C of the gradient (third row zero,
//              C33 = 1), LayerEps(1..5) the logarithmic strain in the material axes
//              (engineering shears, LayerEps(6) = 0) and LayerOp6 (5 x 5) its derivative
//              over (G11, G22, 2 G12, 2 G13, 2 G23)
//   FINT_2DS   the strain operator B = LayerOp6 B_GL over the ten local unknowns (ux2,
//              uy2, ux3, uy3, p1_1, p2_1, .., p2_3; the transverse shears' dependence on
//              the first four left out): the local forces B^T LayerSig into IntVec
//              (residual) or LocalForce (stiffness), stiffness the upper triangle of
//              IntMat += B^T LayerTan B
//   KMAT_2DS   the initial-stress stiffness of the positive part of S = LayerOp6^T LayerSig
//   HOOKE_2DS  the isotropic plane-stress law with transverse shear (G, not the shear
//              factor): LayerSig(1..5) (and LayerTan in stiffness mode) times Vol0
//              WLayer(L), the unweighted changes of stress and strain values 1, 2, 4, 5, 6
//              into StateInc (value 3: change 0)
//   ELFIN_2DS  is ELFIN_2D: the same transfer of ten local unknowns to fifteen, with
//              the transfer's part of the stiffness from LocalForce
// ELGEO_2DS and STRN_2DS return the block's first element that is degenerate (as
// ELGEO_2D; an eigenvalue of C not positive; 0: none): the caller fails the block and
// runs no later step. The steps work on the block's own slices (any thread, no lock).
#pragma once

#include <cstdint>

#include "Element/layered/layered_block.h"

namespace kovran::layered {

int32_t ELGEO_2DS(CrBlock& blk);
int32_t STRN_2DS(CrBlock& blk, int32_t L);
void FINT_2DS(CrBlock& blk, int32_t L);
void KMAT_2DS(CrBlock& blk, int32_t L);
void HOOKE_2DS(CrBlock& blk, int32_t L);
int32_t ELFIN_2DS(CrBlock& blk);

// The layer's displacement gradient at z = ZLayer(L) ThickM0 / 2: rows u, v (the third
// row of the shell's gradient is zero), columns x, y, z.
void shellLayerGradient(const CrBlock& blk, int32_t e, int32_t L, double H[2][3]);

// The logarithmic strain of C (11, 22, 12, 13, 23; C33 = 1) in the element frame,
// (E11, E22, 2 E12, 2 E13, 2 E23), and J(r, c) its derivative over (G11, G22, 2 G12,
// 2 G13, 2 G23) of G = (C - I) / 2 (LogStrain's with C33 = 1); false when an eigenvalue
// is not positive.
bool ShellLogStrain(const double C[5], double E[5], double J[5][5]);

}  // namespace kovran::layered
