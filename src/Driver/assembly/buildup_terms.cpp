// Tying conditions and springs of the rigid-body stabilisation in the system matrix.
#include "Driver/assembly/buildup_terms.h"

#include <algorithm>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/nodal_damping.h"
#include "Driver/assembly/stabilisation_assembly.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::RealArray FHAUPT{arrays::arrayAt("INCITER:FHAUPT")};
constexpr arrays::IntArray KNOTSB{arrays::arrayAt("INCITER:KNOTSB")};

// The dense work vector, cleared over the unknowns.
double* workVector() {
  const int64_t n = std::max<int64_t>({NSYSFR.get(), 3 * int64_t(NAKKN.get()), 3 * int64_t(NAKEL.get()), 1});
  if (tempRealField(tfld::ElemD16).size() < n) TDAFL(0, tfld::ElemD16, int32_t(n), 1);
  double* w = tempRealField(tfld::ElemD16).span().data();
  std::fill(w, w + NSYSFR.get(), 0.0);
  return w;
}

// A 3 x 3 block on the translations of NODE; false for a node without three unknowns.
bool nodeBlock(int32_t node, const double* k, double* w) {
  auto start = intField(ifld::NodeDofStart);
  if (node < 1 || node > NAKKN.get()) return false;
  const int32_t d = start(node);
  if (start(node + 1) - d < 3) return false;
  const int32_t eq[3] = {d + 1, d + 2, d + 3};
  scatterBlock(eq, 3, k, w);
  return true;
}

}  // namespace

void AUFVKN() {
  const int32_t n = NSYSFR.get(), neq = BEDEVE.get();
  if (neq <= 0 || n <= 0) return;
  double* w = workVector();
  auto first = intField(ifld::FieldI73);
  auto unknown = intField(ifld::FieldI74);
  auto weight = realField(rfld::FieldR74);
  auto scale = realField(rfld::DofR9);
  for (int32_t i = 1; i <= neq && i < first.size(); ++i) {
    const int32_t k0 = first(i), k1 = first(i + 1);
    const int32_t m = k1 - k0;
    if (m <= 0 || m > 4 || k0 < 1 || k1 - 1 > unknown.size() || k1 - 1 > weight.size()) continue;
    int32_t eq[4];
    double a[4];
    bool ok = true;
    for (int32_t t = 0; t < m; ++t) {
      eq[t] = unknown(k0 + t), a[t] = weight(k0 + t);
      ok = ok && eq[t] >= 1 && eq[t] <= n;
    }
    if (!ok) continue;
    const double s = VMODUL.get() * scale(eq[0]);
    double k[16];
    for (int32_t p = 0; p < m; ++p)
      for (int32_t q = 0; q < m; ++q) k[p + m * q] = s * a[p] * a[q];
    scatterBlock(eq, m, k, w);
  }
}

void AUFSKB() {
  if (SPFLAG.get() == 0 || !FHFLAG.get()) return;
  const bool shells = SHELL3.get() || SHELLS.get();
  const double v = shells ? 500.0 : 10000.0, b = shells ? 1.0e-7 : 0.001;
  const double d[3] = {FHAUPT.get(1), FHAUPT.get(2), FHAUPT.get(3)};
  double* w = workVector();
  double k[9];
  if (LAFLAG.get()) {
    if (!springOfFirstNode(d, v, k)) return;
    nodeBlock(KNOTSB(1), k, w);
    if (KNOTSB(2) != 0) {
      auto x = realField(rfld::NodeCoords);
      const int32_t n1 = KNOTSB(1), n2 = KNOTSB(2);
      if (n1 < 1 || n2 < 1 || n1 > NAKKN.get() || n2 > NAKKN.get()) return;
      const double x1[3] = {x(n1, 1), x(n1, 2), x(n1, 3)}, x2[3] = {x(n2, 1), x(n2, 2), x(n2, 3)};
      if (!springOfSecondNode(x1, x2, d, k)) return;
      nodeBlock(n2, k, w);
    }
  }
  // Damping along the main direction; none for a time step without length.
  if (!(DZEIT.get() > 0.0)) return;
  const double c = b / DZEIT.get();
  auto start = intField(ifld::NodeDofStart);
  auto scale = realField(rfld::DofR9);
  for (int32_t j = 1; j <= NAKKN.get(); ++j) {
    if (start(j + 1) - start(j) < 3) continue;
    const double f = c * scale(start(j) + 1);
    for (int32_t p = 0; p < 3; ++p)
      for (int32_t q = 0; q < 3; ++q) k[p + 3 * q] = f * d[p] * d[q];
    nodeBlock(j, k, w);
  }
}

}  // namespace kovran
