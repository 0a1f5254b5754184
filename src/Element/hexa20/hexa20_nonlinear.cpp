// The nonlinear 20-node hexahedron IHEXA4.
#include "Element/hexa20/hexa20_nonlinear.h"

#include "Element/common/solid_kernels.h"
#include "Element/hexa20/hexa20_geometry.h"
#include "Element/hexa20/quadratic_kernels.h"

namespace kovran {

namespace {

double hex20Geometry(const ElementBlock& b, int32_t p, double* dn, double* det, double*) {
  hexa20::PointDerivatives d;
  hexa20::pointDerivatives(p, d);
  hexa20::ELMC20SHPD(b.XE, b.NV, b.NEL, d.dr, d.ds, d.dt, det, dn);
  return hexa20::pointWeight(p);
}

void hex20Strain(const ElementBlock& b, const double* dn, double* de, double*) {
  C20EPS(b.DU, b.U, b.NV, b.NEL, dn, de);
}

void hex20Forces(double* re, int64_t nv, int32_t nel, int32_t, double wg, const double* det, const double* bnl,
                 double* s) {
  ELMC20NRHSADD(re, int32_t(nv), nel, nullptr, wg, det, bnl, s);
}

}  // namespace

void ELMC20NBMAT(const double* U, int32_t NV, int32_t NEL, const double* DN, double* B, double* H) {
  nonlinearOperator(20, U, NV, NEL, DN, {H, NV, false}, false, hex20Operator(B, NV));
}

const SolidType& hexa20Type() {
  static const SolidType t{"IHEXA4", "ELMC20NSTIF", "ELMC20NRHS", 20, 27, true, hex20Geometry, hex20Strain,
                           hex20Forces};
  return t;
}

bool ELMC20NSTIF(const ElementBlock& b) { return solidStiffness(b, hexa20Type()); }
bool ELMC20NRHS(const ElementBlock& b) { return solidResidual(b, hexa20Type()); }

}  // namespace kovran
