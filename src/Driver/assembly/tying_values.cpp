// Values and penalty forces of the tying conditions (VKBAUS).
#include "Driver/assembly/tying_values.h"

#include <algorithm>
#include <vector>

#include "Dafeld/data_fields.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran {

using namespace kovran::var;

void VKBAUS(int32_t mode) {
  if (mode < 1 || mode > 3) return;
  const int32_t rows = BEDEVE.get();
  const int64_t n = NSYSFR.get();
  const FieldView<int32_t> first = intField(ifld::FieldI73), unknown = intField(ifld::FieldI74);
  const FieldView<double> weight = realField(rfld::FieldR74), value = realField(rfld::FieldR75);
  if (rows <= 0 || n <= 0 || first.size() <= rows || value.size() < rows) return;
  const FieldView<double> incr = realField(rfld::DofIncrDisp);
  auto at = [](const FieldView<double>& v, int64_t u) { return u <= v.size() ? v(u) : 0.0; };

  // Mode 3: node and position of every unknown, node after node.
  std::vector<int32_t> nodeOf, posOf;
  if (mode == 3) {
    const FieldView<int32_t> start = intField(ifld::NodeDofStart);
    nodeOf.assign(size_t(n) + 1, 0);
    posOf.assign(size_t(n) + 1, 0);
    int64_t u = 0;
    for (int32_t t = 1; t <= NAKKN.get() && t < start.size(); ++t)
      for (int32_t j = 1; j <= start(t + 1) - start(t) && u < n; ++j) {
        ++u;
        nodeOf[size_t(u)] = t;
        posOf[size_t(u)] = j;
      }
  }
  const FieldView<double> coords = realField(rfld::NodeCoords), total = realField(rfld::DofR36);
  FieldView<double> forces = realField(rfld::DofR41);
  const FieldView<double> scale = realField(rfld::DofR9);

  for (int32_t r = 1; r <= rows; ++r) {
    const int32_t k0 = first(r), k1 = first(r + 1);
    if (k0 < 1 || k1 < k0 || k1 - 1 > unknown.size() || k1 - 1 > weight.size()) continue;
    bool ok = true;
    for (int32_t k = k0; k < k1; ++k) ok = ok && unknown(k) >= 1 && unknown(k) <= n;
    if (!ok) continue;
    if (mode == 3) {
      double g = 0.0;
      for (int32_t k = k0; k < k1; ++k) {
        const int32_t u = unknown(k), p = posOf[size_t(u)];
        const double x = p >= 1 && p <= 3 ? coords(nodeOf[size_t(u)], p) : 0.0;
        g += weight(k) * (at(total, u) + x);
      }
      value(r) = g;
      continue;
    }
    double g = mode == 1 ? value(r) : 0.0;
    for (int32_t k = k0; k < k1; ++k) g += weight(k) * at(incr, unknown(k));
    if (mode == 2) {
      value(r) += g;
      continue;
    }
    if (k1 == k0) continue;
    const double s = at(scale, unknown(k0)) * VMODUL.get();
    for (int32_t k = k0; k < k1; ++k)
      if (unknown(k) <= forces.size()) forces(unknown(k)) += weight(k) * s * g;
  }
}

}  // namespace kovran
