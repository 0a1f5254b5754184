// The layer steps of the solid shell ITSHL3 (logarithmic-strain path of models 6 to 9)
// and the linear elastic law at a layer.
//   STRN_3D   the layer gradient H of Geo9A, Geo9B at zeta = ZLayer(L); LayerEps = Rot(ln U)
//             of C = F^T F by Jacobi3, LayerOp6 = Rot J, J the exact derivative of the log
//             strain over the Green-Lagrange strain (LogStrain)
//   FINT_3D   the strain operator B (16 x 6, the derivative of the Green-Lagrange strain
//             over the 16 local quantities; the transverse shears left out of rows 1-4),
//             residual: IntVec += B^T Op6^T LayerSig; stiffness: the upper triangle of
//             IntMat += (Op6 B^T)^T LayerTan (Op6 B^T), and the same forces into LocalForce
//   KMAT_3D   initial-stress stiffness of the positive part of the pulled-back stress,
//             and B M B^T, M the layer stress over the curvature of the log strain
//   HOOKE_3D  isotropic Hooke's law: LayerSig (and LayerTan in stiffness mode) times
//             Vol0 WLayer(L); the unweighted stress and strain changes into StateInc
// STRN_3D returns the block's first element whose F is not invertible with a positive
// determinant or whose C has an eigenvalue that is not positive (0: none). The steps
// work on the block's own slices (any thread, no lock, no allocation).
#pragma once

#include <cstdint>

#include "Element/layered/layered_block.h"

namespace kovran::layered {

int32_t STRN_3D(CrBlock& blk, int32_t L);
void FINT_3D(CrBlock& blk, int32_t L);
void KMAT_3D(CrBlock& blk, int32_t L);
void HOOKE_3D(CrBlock& blk, int32_t L);

// The material-frame rotation of a strain-like vector (engineering shears).
struct Rotation {
  double c, s, c2, s2, cs;
  explicit Rotation(const CrInit& in) : c(in.CosM()), s(in.SinM()), c2(in.Cos2M()), s2(in.Sin2M()), cs(in.CosSinM()) {}
  void apply(const double a[6], double r[6]) const {
    r[0] = c2 * a[0] + s2 * a[1] + cs * a[3];
    r[1] = s2 * a[0] + c2 * a[1] - cs * a[3];
    r[2] = a[2];
    r[3] = (c2 - s2) * a[3] + 2.0 * cs * (a[1] - a[0]);
    r[4] = c * a[4] + s * a[5];
    r[5] = c * a[5] - s * a[4];
  }
  // The transposed map: a material-frame stress to the element frame.
  void applyTransposed(const double a[6], double r[6]) const {
    r[0] = c2 * a[0] + s2 * a[1] - 2.0 * cs * a[3];
    r[1] = s2 * a[0] + c2 * a[1] + 2.0 * cs * a[3];
    r[2] = a[2];
    r[3] = cs * (a[0] - a[1]) + (c2 - s2) * a[3];
    r[4] = c * a[4] - s * a[5];
    r[5] = s * a[4] + c * a[5];
  }
  // Its inverse: an element-frame stress (tensor shears) to the material frame.
  void stressToMaterial(const double a[6], double r[6]) const {
    r[0] = c2 * a[0] + s2 * a[1] + 2.0 * cs * a[3];
    r[1] = s2 * a[0] + c2 * a[1] - 2.0 * cs * a[3];
    r[2] = a[2];
    r[3] = cs * (a[1] - a[0]) + (c2 - s2) * a[3];
    r[4] = c * a[4] + s * a[5];
    r[5] = c * a[5] - s * a[4];
  }
};

// The layer's displacement gradient H at zeta = ZLayer(L) and C = F^T F of F = I + H
// (11, 22, 33, 12, 13, 23).
void layerGradient(const CrBlock& blk, int32_t e, int32_t L, double H[3][3]);
void rightCauchyGreen(const double H[3][3], double C[6]);

// The layer's displacement gradient H (row: displacement along e1', e2', e3; column:
// derivative), its derivatives dH over the local quantities and the strain operator B.
struct LayerKinematics {
  double H[3][3];
  double dH[kLocal][3][3];
  double B[kLocal][6];
  LayerKinematics(const CrBlock& blk, int32_t e, int32_t L);
};

}  // namespace kovran::layered
