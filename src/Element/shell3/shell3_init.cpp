// Initialisation of the face-node triangular shells.
#include "Element/shell3/shell3_init.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "Element/common/convergence_factor.h"
#include "Element/common/element_volumes.h"
#include "Element/shell3/general_position/general_triangle.h"
#include "Element/shell3/shell3_gathers.h"
#include "Element/shell3/shell3_layout.h"
#include "Element/shell3/shell3_points.h"
#include "Element/shell3/shell3_stiffness.h"
#include "Element/shell_common/sheet_checks.h"
#include "Element/shell_common/thickness_points.h"
#include "Model/element_group.h"
#include "Model/material_models.h"
#include "Model/node_element_sets.h"
#include "Model/through_thickness.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::shell3;

namespace {

constexpr arrays::IntArray BLKINF{arrays::arrayAt("ELEMTYP:BLKINF")};
constexpr arrays::RealArray DEFAXI{arrays::arrayAt("SETINFO:DEFAXI")};
// Reals of MZSTE or MALU that start history values 11 to 14 (record values 23 to 26).
constexpr int32_t kStartHistory[4] = {18, 19, 20, 17};
// Flatness: the normal within this of +-z.
constexpr double kFlat = 1e-10;

using Vec = std::array<double, 3>;
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec scaled(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }

void fail(const ElementBlock& b, const InitFailure& f) { recordFailure(b, f); }

InitFailure sizeFailure(int32_t iel, int64_t have, int64_t need) { return layoutFailure("ELMID2", iel, have, need); }

// Error NR for element IEL with a note naming it and its set.
InitFailure elementFailure(int32_t nr, int32_t iel) {
  if (nr == 171) return sheetFailure(nr, "ELMID2", iel);
  return namedFailure(nr, "ELMID2", iel);
}

// The orthotropy direction of element IEL's body, unit; error 13 or 49 otherwise.
int32_t bodyAxis(int32_t iel, Vec& a, InitFailure& f) {
  int32_t set = 0, user = 0;
  if (!findElementSet(iel, 1, set, user) || set > DEFAXI.rows()) {
    f.element = iel, f.nr = 13, f.routine = "ELMID2";
    f.text = fmt::I(iel, 8) + fmt::I(set, 8);
    return 13;
  }
  a = {DEFAXI.get(set, 1), DEFAXI.get(set, 2), DEFAXI.get(set, 3)};
  const double l = std::sqrt(dot(a, a));
  if (!(l > 0.0) || !std::isfinite(l)) return 49;
  a = scaled(a, 1.0 / l);
  return 0;
}

// The element data of element e (its corner sums X, face nodes x, y, z); 0 when sound,
// else the error number (f filled for 13).
int32_t elementData(const ElementBlock& b, int32_t type, int32_t e, const double* x, const double* y,
                    const double* z, InitFailure& f) {
  const OutputArray<double> out{b.OUT, b.NEL};
  const int32_t iel = b.IEL1 + e - 1;
  const double t = b.TH[e - 1];
  if (!(t > 0.0) || !std::isfinite(t)) return 171;
  Vec X[3];
  for (int c = 0; c < 3; ++c) X[c] = {x[c] + x[c + 3], y[c] + y[c + 3], z[c] + z[c + 3]};
  const Vec p = {X[1][0] - X[0][0], X[1][1] - X[0][1], X[1][2] - X[0][2]};
  const Vec q = {X[2][0] - X[0][0], X[2][1] - X[0][1], X[2][2] - X[0][2]};
  const Vec w = cross(p, q);
  const double lw = std::sqrt(dot(w, w)), edge = std::max(dot(p, p), dot(q, q));
  if (!(lw > 1e-12 * edge) || !std::isfinite(lw)) return 49;
  const Vec n = scaled(w, 1.0 / lw);
  double xi[3], eta[3];
  if (1.0 - std::fabs(n[2]) <= kFlat) {
    for (int c = 0; c < 3; ++c) xi[c] = X[c][0], eta[c] = X[c][1];
    out(e, kOutThickness.first) = t;
  } else {
    if (type != ITSHL1.get()) return 0;
    double s = 0.0;
    for (int c = 0; c < 3; ++c) {
      const Vec d = {x[c + 3] - x[c], y[c + 3] - y[c], z[c + 3] - z[c]};
      s += std::sqrt(dot(d, d));
    }
    const double tm = s / 3.0;
    if (!(tm > 0.0) || !std::isfinite(tm)) return 171;
    Vec a;
    if (const int32_t nr = bodyAxis(iel, a, f)) return nr;
    const double an = dot(n, a);
    if (std::fabs(an) > 0.5) return 163;
    // The direction projected into the element's plane.
    Vec ap = {a[0] - an * n[0], a[1] - an * n[1], a[2] - an * n[2]};
    ap = scaled(ap, 1.0 / std::sqrt(dot(ap, ap)));
    Vec en = cross(n, ap);
    en = scaled(en, 1.0 / std::sqrt(dot(en, en)));
    for (int c = 0; c < 3; ++c) xi[c] = dot(X[c], ap), eta[c] = dot(X[c], en);
    out(e, kOutThickness.first) = tm;
    b.TH[e - 1] = tm;
  }
  const double P = 0.5 * ((xi[0] - xi[2]) * (eta[1] - eta[0]) - (xi[1] - xi[0]) * (eta[0] - eta[2]));
  const double Q = 1.0 / P;
  out(e, shapeDeriv(1, 1)) = (eta[1] - eta[2]) * Q;
  out(e, shapeDeriv(1, 2)) = (xi[2] - xi[1]) * Q;
  out(e, shapeDeriv(2, 1)) = (eta[2] - eta[0]) * Q;
  out(e, shapeDeriv(2, 2)) = (xi[0] - xi[2]) * Q;
  out(e, shapeDeriv(3, 1)) = (eta[0] - eta[1]) * Q;
  out(e, shapeDeriv(3, 2)) = (xi[1] - xi[0]) * Q;
  out(e, kOutArea.first) = std::fabs(P) / 4.0;
  return 0;
}

}  // namespace

void checkShell3Group(int32_t type, int32_t model) {
  if (type != ITSHL1.get()) return checkGeneralTriangleGroup(type, model);
  // Models 1-5 have a law here (their history count).
  if (triangleHistoryCount(model) == 0) FEHMLD(26, "ELMRD2", fmt::I(type, 8) + fmt::I(model, 8));
  const GroupRecord gr(&BLKINF(1));
  if (!inPlaneRule(gr.pointsPerLayer())) FEHMLD(111, "ELMRD2", fmt::I(gr.pointsPerLayer(), 2));
  // The rule through the thickness refuses its counts here, once.
  thicknessPoints(gr.layers(), gr.thicknessRule() != 0);
  auto need = [](int64_t have, int64_t want) { requireSize(have, want, "ELMRD2"); };
  need(MXRWOK.get(), kWorkColumns);
  need(MXELFR.get(), kUnknowns);
  need(MXIWOK.get(), 2);
  need(gr.outputValues(), kOutputValues);
  need(gr.stateVariables(), triangleHistoryCount(model));
  if (gr.stressComponents() != kStressComponents)
    FEHMLD(112, "ELMRD2", fmt::I(gr.stressComponents(), 8) + fmt::I(kStressComponents, 8));
  checkTriangleMatrix(LENELM.get());
}

void ELMID2(const ElementBlock& b, int32_t type) {
  const int32_t nel = b.NEL;
  const bool state = b.IMODE == 0 || b.IMODE == 2;
  if (nel >= 1 && b.GR.present()) {
    if (b.GR.stressComponents() != kStressComponents)
      return fail(b, sizeFailure(b.IEL1, b.GR.stressComponents(), kStressComponents));
    if (b.IMODE != 0 && b.GR.outputValues() < kOutputValues)
      return fail(b, sizeFailure(b.IEL1, b.GR.outputValues(), kOutputValues));
  }
  if (state) {
    const bool start = materialModel(b.MODEL).backStress > 0;
    const int32_t need = start ? 26 : 15;
    if (nel >= 1 && b.LP < need) return fail(b, sizeFailure(b.IEL1, b.LP, need));
    const double* rec = b.PARAM;
    const int64_t n = int64_t(std::max(nel, 0)) * b.NGP;
    for (int64_t p = 0; p < n; ++p) {
      double* r = b.SE + p * b.LP;
      for (int k : {7, 8, 9, 13, 14, 15}) r[k - 1] = 1.0;
      if (start && rec)
        for (int l = 0; l < 4; ++l) r[22 + l] = rec[kStartHistory[l] - 1];
    }
    if (b.IPF) std::fill_n(b.IPF, b.NGP, 5);
    if (b.IMODE == 0) return;
  }
  const BlockArray<const double> ref{b.XE, b.NV};
  for (int32_t e = 1; e <= nel; ++e) {
    double x[6], y[6], z[6];
    for (int32_t k = 1; k <= kNodes; ++k) {
      x[k - 1] = ref(e, nodal(k, 1));
      y[k - 1] = ref(e, nodal(k, 2));
      z[k - 1] = ref(e, nodal(k, 3));
    }
    InitFailure f;
    if (const int32_t nr = elementData(b, type, e, x, y, z, f))
      return fail(b, f.failed() ? f : elementFailure(nr, b.IEL1 + e - 1));
    VOLPR6(x, y, z, b.VOL[b.IEL1 + e - 2]);
  }
}

}  // namespace kovran
