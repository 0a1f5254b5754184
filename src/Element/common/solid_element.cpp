// The stiffness and residual phases of the total Lagrangian volume elements.
#include "Element/common/solid_element.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "Element/common/convergence_factor.h"
#include "Element/common/matrix_storage.h"
#include "Element/common/solid_kernels.h"
#include "Element/common/solid_laws.h"
#include "Element/hexa8/hexa8_nonlinear.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/stoffgb.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

// The calling thread's scratch, carved into the columns of one phase.
struct Scratch {
  double *dn, *det, *w, *h, *de, *bnl, *db, *s, *t, *re, *geo, *kin;
  Scratch(const SolidType& type, int64_t nv) {
    const int64_t nd = 3 * type.nodes;
    double* p = solidScratch(nv * (nd * 16 + 12 + 9 + 6 + kGeometryColumns + kStrainWorkColumns));
    auto take = [&](int64_t cols) {
      double* c = p;
      p += nv * cols;
      return c;
    };
    dn = take(nd), det = take(1), w = take(1), h = take(9), de = take(6), bnl = take(6 * nd), db = take(6 * nd),
    s = take(6), t = take(nd), re = take(nd), geo = take(kGeometryColumns), kin = take(kStrainWorkColumns);
  }
};

OperatorView operatorOf(const SolidType& t, double* b, int64_t nv) {
  return t.rowStrideB ? hex20Operator(b, nv) : tet10Operator(b, nv);
}

PointRecords records(const ElementBlock& b, int32_t p) {
  const int64_t lp = b.GR.pointRecordLength();
  return {(p - 1) * lp, b.GR.pointsPerElement() * lp};
}

std::atomic<bool> bbarNoted{false};

}  // namespace

bool solidStiffness(const ElementBlock& b, const SolidType& t) {
  const int64_t nv = b.NV;
  std::fill_n(b.KE, nv * b.LENELM, 0.0);
  if (b.NEL < 1) return false;
  // The card's plastic weight (models 4 and 5 from the first iteration on: the
  // increment-start tangent; the laws of models 1-3 take 0 there).
  const double pw = SKALFK(SKALD1.get(), SKALD2.get());
  const MatrixLayout m{elementMatricesPacked(), b.MXELFR};
  Scratch w(t, nv);
  const GradientView h{w.h, nv, false};
  const OperatorView bnl = operatorOf(t, w.bnl, nv);
  for (int32_t p = 1; p <= t.points; ++p) {
    const PointRecords rec = records(b, p);
    if (solidTangent(b, p, rec, pw, b.WK)) return true;
    const double wg = t.geometry(b, p, w.dn, w.det, w.geo);
    for (int32_t e = 0; e < b.NEL; ++e) w.w[e] = wg * w.det[e];
    nonlinearOperator(t.nodes, b.U, nv, b.NEL, w.dn, h, false, bnl);
    addMaterialStiffness(b.KE, nv, b.NEL, 3 * t.nodes, m, bnl, b.WK, w.w, w.db);
    for (int32_t e = 1; e <= b.NEL; ++e) {
      const int64_t r = rec.at(e);
      for (int k = 0; k < 6; ++k) w.s[k * nv + e - 1] = b.SE[r + k] + b.SD[r + k];
    }
    addInitialStress(b.KE, nv, b.NEL, t.nodes, m, w.dn, w.s, w.w, w.t);
  }
  return false;
}

bool solidResidual(const ElementBlock& b, const SolidType& t) {
  const int64_t nv = b.NV;
  if (b.NEL < 1) {
    std::fill_n(b.RE, nv * b.MXELFR, 0.0);
    return false;
  }
  const int32_t nd = 3 * t.nodes;
  Scratch w(t, nv);
  const GradientView h{w.h, nv, false};
  const OperatorView bnl = operatorOf(t, w.bnl, nv);
  std::fill_n(w.re, nv * nd, 0.0);
  for (int32_t p = 1; p <= t.points; ++p) {
    const PointRecords rec = records(b, p);
    const double wg = t.geometry(b, p, w.dn, w.det, w.geo);
    nonlinearOperator(t.nodes, b.U, nv, b.NEL, w.dn, h, false, bnl);
    if (deformationFails(h, b.NEL, b.IEL1, t.residualName)) return true;
    t.strain(b, w.dn, w.de, w.kin);
    // Delta C = 2 Delta E (the shears are stored doubled already).
    for (int32_t e = 1; e <= b.NEL; ++e) {
      const int64_t r = rec.at(e);
      for (int k = 0; k < 6; ++k) b.SD[r + 6 + k] = k < 3 ? 2.0 * w.de[k * nv + e - 1] : w.de[k * nv + e - 1];
    }
    if (solidUpdate(b, p, rec, b.WK)) return true;
    t.forces(w.re, nv, b.NEL, p, wg, w.det, w.bnl, b.WK);
  }
  for (int32_t q = 0; q < nd; ++q) std::copy_n(w.re + q * nv, nv, b.RE + q * nv);
  std::fill(b.RE + nd * nv, b.RE + b.MXELFR * nv, 0.0);
  return false;
}

void checkSolidGroup(const SolidType& t, int32_t group, int32_t model, bool tetra) {
  if (model < 1 || model > 5)
    return FEHMLD(41, t.stiffnessName,
                  "material model " + std::to_string(model) + " not available for " + t.type + " (group " +
                      std::to_string(group) + ")");
  requireElementSizes(t.stiffnessName, 3 * t.nodes, kSolidLawColumns, LENELM.get(), MXELFR.get(), MXRWOK.get());
  requireSize(MXIWOK.get(), 2, t.stiffnessName);
  if (tetra && hexa8BbarMode() && !bbarNoted.exchange(true))
    msgLine(" NOTE: CDILAT/SELRED do not apply to the tetrahedra; they compute the standard form.");
}

}  // namespace kovran
