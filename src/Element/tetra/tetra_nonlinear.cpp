// The nonlinear tetrahedra ITETA2 and ITETA3.
#include "Element/tetra/tetra_nonlinear.h"

#include <algorithm>

#include "Element/common/solid_kernels.h"
#include "Element/hexa20/quadratic_kernels.h"
#include "Element/tetra/tetra_geometry.h"

namespace kovran {

namespace {

// Volume and coefficients, the derivatives beta, gamma, delta into DN's layout.
double tet4Geometry(const ElementBlock& b, int32_t, double* dn, double* det, double* work) {
  const int64_t nv = b.NV;
  tetra::ELMT4SHAPE(b.XE, b.NV, b.NEL, det, work);
  for (int32_t a = 0; a < 4; ++a)
    for (int32_t j = 0; j < 3; ++j) std::copy_n(work + nv * (4 * a + 1 + j), b.NEL, dn + nv * (a + 4 * j));
  return 1.0;
}

double tet10Geometry(const ElementBlock& b, int32_t p, double* dn, double* det, double* work) {
  double l[4];
  tetra::tet10Rule(p, l);
  tetra::ELMT10SHAPE(b.XE, l, b.NV, b.NEL, det, work, work + 12 * int64_t(b.NV), dn);
  return 0.25;
}

void tet4Strain(const ElementBlock& b, const double* dn, double* de, double* work) {
  ELMT4NEPS(b.DU, b.U, b.NV, b.NEL, dn, de, work, work + 9 * int64_t(b.NV));
}

void tet10Strain(const ElementBlock& b, const double* dn, double* de, double* work) {
  T10KIN(b.DU, b.U, b.NV, b.NEL, dn, de, work, work + 9 * int64_t(b.NV));
}

void tet4Forces(double* re, int64_t nv, int32_t nel, int32_t, double, const double* det, const double* bnl,
                double* s) {
  ELMT4NRES(re, int32_t(nv), nel, det, bnl, s);
}

void tet10Forces(double* re, int64_t nv, int32_t nel, int32_t p, double wg, const double* det, const double* bnl,
                 double* s) {
  ELMT10RHSADD(re, int32_t(nv), nullptr, nel, wg, p, det, bnl, s);
}

}  // namespace

void ELMT4NBMAT(const double* U, int32_t NV, int32_t NEL, const double* DN, double* B, double* HW) {
  nonlinearOperator(4, U, NV, NEL, DN, {HW, NV, false}, false, tet4Operator(B, NV));
}

void ELMT10BMAT(const double* U, int32_t NV, int32_t NEL, int32_t MODE, const double* DN, double* B, double* H) {
  nonlinearOperator(10, U, NV, NEL, DN, {H, NV, false}, MODE != 2, tet10Operator(B, NV));
}

const SolidType& tetra4Type() {
  static const SolidType t{"ITETA2", "ELMT4NSTIF", "ELMT4NRHS", 4, 1, false, tet4Geometry, tet4Strain, tet4Forces};
  return t;
}

const SolidType& tetra10Type() {
  static const SolidType t{"ITETA3", "ELMT10STIF", "ELMT10RHS", 10, 4, false, tet10Geometry, tet10Strain,
                           tet10Forces};
  return t;
}

bool ELMT4NSTIF(const ElementBlock& b) { return solidStiffness(b, tetra4Type()); }
bool ELMT4NRHS(const ElementBlock& b) { return solidResidual(b, tetra4Type()); }
bool ELMT10STIF(const ElementBlock& b) { return solidStiffness(b, tetra10Type()); }
bool ELMT10RHS(const ElementBlock& b) { return solidResidual(b, tetra10Type()); }

}  // namespace kovran
