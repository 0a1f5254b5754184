// The triangular membrane ITRIA1: initialisation and group set-up.
#include "Element/membrane/membrane_element.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Element/common/convergence_factor.h"
#include "Element/common/matrix_storage.h"
#include "Element/membrane/membrane_kernels.h"
#include "Element/membrane/membrane_layout.h"
#include "Element/membrane/membrane_phases.h"
#include "Model/element_group.h"
#include "Model/node_element_sets.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/machzahl.h"
#include "messages/error_catalogue.h"
#include "messages/warning_catalogue.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::membrane;

namespace {

constexpr arrays::IntArray BLKINF{arrays::arrayAt("ELEMTYP:BLKINF")};
constexpr arrays::RealArray MST14{arrays::arrayAt("STOFFGB:MST14")};
constexpr arrays::TextArray MATNAM{arrays::arrayAt("MATLIB:MATNAM")};

// The element's number as the messages give it (its number in its set, which the element
// sort of a threaded run keeps) and its order key (set, number).
struct Named {
  std::string text;
  int64_t key;
};
Named named(int32_t iel) {
  int32_t set = 0, user = iel;
  if (!findElementSet(iel, 1, set, user)) set = 0, user = iel;
  return {fmt::I(user, 8), (int64_t(set) << 32) + user};
}

// The error of a block: recorded for the element loop, else raised at once.
void fail(const ElementBlock& b, int32_t iel, int32_t nr, std::string text, int64_t key = 0) {
  if (!b.INITFAIL) errorStop(nr, "ELMIDM", text);
  b.INITFAIL->element = std::max(iel, 1);
  b.INITFAIL->nr = nr;
  b.INITFAIL->routine = "ELMIDM";
  b.INITFAIL->text = std::move(text);
  b.INITFAIL->key = key;
}

void warn(const ElementBlock& b, int32_t iel, int32_t nr, const Named& n) {
  if (!b.INITFAIL) return WRNMLD(nr, "ELMIDM", n.text);
  b.INITFAIL->warnings.push_back({iel, nr, "ELMIDM", n.text, n.key});
}

// Axes, shape derivatives and volume factor of element e; false when it is degenerate.
bool elementGeometry(const ElementBlock& b, DataRows<double> data, int32_t e, double rechgn) {
  const WorkRows<const double> x{b.XE, b.NV};
  const int32_t iel = b.IEL1 + e - 1;
  double p[3][3];  // node n, direction d
  for (int n = 1; n <= 3; ++n)
    for (int d = 1; d <= 3; ++d) p[n - 1][d - 1] = x(e, nodal(n, d));
  const double a[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
  const double c[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
  const double nx = a[1] * c[2] - a[2] * c[1], ny = a[2] * c[0] - a[0] * c[2], nz = a[0] * c[1] - a[1] * c[0];
  const double L = std::sqrt(nz * nz + nx * nx + ny * ny);
  // Negated: a NaN length is degenerate too.
  if (!(L > rechgn)) {
    const Named n = named(iel);
    fail(b, iel, 49, n.text, n.key);
    return false;
  }
  double r[3];
  // Perpendicular relative to the normal's length, so the frame does not depend on units.
  if (std::fabs(nz) <= 1.0e-8 * L) {
    warn(b, iel, 8, named(iel));
    r[0] = a[0], r[1] = a[1], r[2] = a[2];
  } else {
    r[0] = 1.0, r[1] = 0.0, r[2] = -nx / nz;
  }
  const double lr = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
  const double e1[3] = {r[0] / lr, r[1] / lr, r[2] / lr};
  const double N[3] = {nx / L, ny / L, nz / L};
  const double e2[3] = {N[1] * e1[2] - N[2] * e1[1], N[2] * e1[0] - N[0] * e1[2], N[0] * e1[1] - N[1] * e1[0]};
  for (int k = 0; k < 3; ++k) {
    data(e, kDataAxes.first + k) = e1[k];
    data(e, kDataAxes.first + 3 + k) = e2[k];
    data(e, kDataAxes.first + 6 + k) = N[k];
  }
  auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
  const double x2 = dot(a, e1), y2 = dot(a, e2), x3 = dot(c, e1), y3 = dot(c, e2);
  const double D = x2 * y3 - y2 * x3;
  const double dn[6] = {(y2 - y3) / D, (x3 - x2) / D, y3 / D, -x3 / D, -y2 / D, x2 / D};
  for (int k = 0; k < 6; ++k) data(e, kDataShapeDeriv.first + k) = dn[k];
  const double t = b.TH ? b.TH[e - 1] : 0.0;
  data(e, kDataVolFactor.first) = D * t;
  b.VOL[iel - 1] = 0.5 * L * t;
  return true;
}

}  // namespace

bool membraneOperatorsRebuilt() { return REFMEM.get() == 1; }

void ELMIDM(const ElementBlock& b) {
  const int32_t nel = b.NEL;
  if (b.IMODE == 0 || b.IMODE == 2) {
    const int64_t n = int64_t(std::max(nel, 0)) * b.NGP;
    for (int64_t q = 0; q < n; ++q) {
      double* rec = b.SE + q * b.LP;
      for (int32_t k : {cauchyGreenEntry(1), cauchyGreenEntry(2), cauchyGreenEntry(3), historyEntry(1),
                        historyEntry(2), historyEntry(3)})
        rec[k - 1] = 1.0;
    }
    if (b.MODEL != 1) return fail(b, b.IEL1, 48, " ");
    if (b.IMODE == 0) return;
  }
  if (nel < 1) return;
  const bool stored = !membraneOperatorsRebuilt();
  if (stored && b.GR.present() && b.GR.outputValues() < kDataValuesOperators)
    return fail(b, b.IEL1, 112, fmt::I(b.GR.outputValues(), 8) + fmt::I(kDataValuesOperators, 8));
  const DataRows<double> data{b.OUT, nel};
  const double rechgn = RECHGN.get();
  for (int32_t e = 1; e <= nel; ++e)
    if (!elementGeometry(b, data, e, rechgn)) return;
  if (stored)
    GEOMDM(nel, data, OperatorRows<double>{data.col(kDataGrad.first), nel},
           OperatorRows<double>{data.col(kDataLinStrain.first), nel});
}

void checkMembraneGroup(int32_t group, int32_t model) {
  if (model != 1) FEHMLD(113, "ELMRDM", fmt::I(model, 8));
  const GroupRecord gr(&BLKINF(1));
  auto need = [](int64_t have, int64_t want) { requireSize(have, want, "ELMADM"); };
  need(MXRWOK.get(), kWorkColumns);
  need(MXELFR.get(), kUnknowns);
  // The element matrix once its length is set: a recovery before the first assembly
  // (the decoupled simulation's first pass) builds none.
  if (LENELM.get() != 0)
    need(LENELM.get(), elementMatricesPacked() ? 45 : 8 * int64_t(MXELFR.get()) + kUnknowns);
  if (!membraneOperatorsRebuilt()) need(gr.outputValues(), kDataValuesOperators);
  // The material: a positive scale and a regular Hill matrix, named when not.
  auto p = [](int k) { return MST14.get(k); };
  const double det = p(1) * (p(4) * p(7) - p(14) * p(14)) - p(2) * (p(2) * p(7) - p(14) * p(13)) +
                     p(13) * (p(2) * p(14) - p(4) * p(13));
  const char* fault = !(p(16) > 0.0) ? "ZSNULL not positive" : !(p(1) != 0.0 && det != 0.0 && std::isfinite(det)) ? "singular Hill matrix" : nullptr;
  if (fault) {
    const ElementGroup grp(group);
    const int32_t set = grp.materialSet();
    std::string name = set >= 1 && set <= MATNAM.cols() ? MATNAM.get(set) : "";
    name.erase(name.find_last_not_of(' ') + 1);
    FEHMLD(26, "ELMRDM", fmt::I(grp.type(), 8) + fmt::I(model, 4) + " (material " + name + ": " + fault + ")");
  }
  const ElementGroup grp(group);
  keepMembranePowers(grp.firstElement() + grp.elementCount() - 1);
}

}  // namespace kovran
