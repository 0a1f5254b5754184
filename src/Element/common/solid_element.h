// The stiffness and residual phases of the total Lagrangian volume elements ITETA2,
// ITETA3 and IHEXA4 (Green-Lagrange strain, second Piola-Kirchhoff stress, C as the strain
// state, material models 1-5 through solid_laws.h), one vector block per call.
//
// A SolidType gives the element's nodes and points and, per point P, its geometry (the
// Cartesian derivatives DN, NV x 3 NN, and the volume factor DET; WG the point's weight),
// its strain increment DE = E(U) - E(U - DU) (6 columns, engineering shears) and its force
// kernel (RE (NV x 3 NN) set at point 1, added at later ones, += WG DET B^T S, S weighted in
// place).
//   solidStiffness  per point: the law's tangent D of SE + SD, B_NL of U, K += WG DET
//                   (B^T D B + the initial-stress part of S = SE + SD); packed or full rows
//                   of MXELFR (MatrixLayout of elementMatricesPacked)
//   solidResidual   per point: B_NL and F of U (det F not positive and finite: warning 4,
//                   failure), DE, SD 7-12 := 2 DE (Delta C), the law's update from SE, RE =
//                   sum WG DET B^T S. On failure RE is untouched; SD as far as written
//   checkSolidGroup the group set-up: a model outside 1-5 is error 41 naming the group;
//                   the sizes (error 112); TETRA with CDILAT 1 or SELRED: one note per run
//                   in the message file that the standard form is computed
// Scratch: the calling thread's (solidScratch); the law area is the block's WK. No lock.
#pragma once

#include <cstdint>

#include "Element/element_block.h"

namespace kovran {

struct SolidType {
  const char* type;  // ITETA2, ITETA3, IHEXA4
  const char* stiffnessName;
  const char* residualName;
  int32_t nodes, points;
  bool rowStrideB;  // B in the hex20 layout (60 (r - 1) + q), else r + 6 (q - 1)
  // Geometry of point P (1-based) into DN and DET; returns WG. WORK: kGeometryColumns.
  double (*geometry)(const ElementBlock& b, int32_t p, double* dn, double* det, double* work);
  void (*strain)(const ElementBlock& b, const double* dn, double* de, double* work);
  void (*forces)(double* re, int64_t nv, int32_t nel, int32_t p, double wg, const double* det, const double* bnl,
                 double* s);
};

inline constexpr int32_t kGeometryColumns = 28, kStrainWorkColumns = 18;

bool solidStiffness(const ElementBlock& b, const SolidType& t);
bool solidResidual(const ElementBlock& b, const SolidType& t);
void checkSolidGroup(const SolidType& t, int32_t group, int32_t model, bool tetra);

}  // namespace kovran
