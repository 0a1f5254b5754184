#include "Driver/trimming/mid_surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Model/element_traits.h"
#include "Model/node_element_sets.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/error_catalogue.h"

namespace kovran::trim {

using rez::fieldTable;

SheetLayers sheetLayers(int32_t type) {
  const ElementTraits& t = elementTraits(type);
  if (!t.triangleMesh()) return SheetLayers::Other;
  return t.nodes == 3 ? SheetLayers::One : t.nodes == 6 ? SheetLayers::Two : SheetLayers::Other;
}

namespace {

[[noreturn]] void oneLayerOnly() { errorStop(92, "MITFL2", ""); }

}  // namespace

void MITFL2(int32_t elebes) {
  const SheetLayers layers = sheetLayers(elebes);
  if (layers == SheetLayers::Other) return;
  const int32_t nakkn = var::NAKKN, nakel = var::NAKEL, nkn2 = var::NKN2;
  const bool oneSet = var::NAKSET == 1;
  const auto elem = intField(ifld::ElemNodes).pinned();
  const auto dof = intField(ifld::NodeDofStart).pinned();
  const auto x = realField(rfld::NodeCoords).pinned();
  const auto u = realField(rfld::DofR36).pinned();
  const auto cur = realField(rfld::TrimR191).pinned(), ref = realField(rfld::TrimR192).pinned();
  const auto tri = intField(ifld::TrimI201).pinned();
  const auto sets = intField(ifld::TrimI206).pinned();
  if (oneSet)
    for (int32_t i = 1; i <= nkn2; ++i) sets(i) = 1;
  if (layers == SheetLayers::One) {
    for (int32_t e = 1; e <= nakel; ++e)
      for (int c = 1; c <= 3; ++c) tri(e, c) = elem(e, c);
    for (int32_t n = 1; n <= nakkn; ++n) {
      const int64_t p = dof(n);
      for (int k = 1; k <= 3; ++k) {
        ref(n, k) = x(n, k);
        cur(n, k) = x(n, k) + u(p + k);
      }
      if (!oneSet) sets(n) = GESETK(n, 1);
    }
    return;
  }
  TDAFL(0, tfld::FieldD6, std::max(nakkn, 1), 1);
  if (TRCBCK("MITFL2")) return;
  const auto mark = tempIntField(tfld::FieldD6).pinned();
  for (int32_t n = 1; n <= nakkn; ++n) mark(n) = 0;
  const auto pairs = intField(ifld::TrimI202).pinned();
  int32_t m = 0;
  for (int32_t e = 1; e <= nakel; ++e)
    for (int c = 1; c <= 3; ++c) {
      const int32_t a = elem(e, c), b = elem(e, c + 3);
      if (mark(a) == 0) {
        if (mark(b) != 0 || m >= nkn2) oneLayerOnly();
        ++m;
        mark(a) = m;
        mark(b) = m;
        pairs(m, 1) = a;
        pairs(m, 2) = b;
        if (!oneSet) sets(m) = GESETK(a, 1);
      } else if (mark(b) != mark(a)) {
        oneLayerOnly();  // the face node belongs to another pair
      }
      tri(e, c) = mark(a);
    }
  // Every mid-surface node has its pair: no row of TrimI202 is left empty.
  if (m != nkn2) oneLayerOnly();
  for (int32_t i = 1; i <= nkn2; ++i) {
    const int32_t a = pairs(i, 1), b = pairs(i, 2);
    const int64_t pa = dof(a), pb = dof(b);
    for (int k = 1; k <= 3; ++k) {
      ref(i, k) = (x(a, k) + x(b, k)) / 2.0;
      cur(i, k) = ref(i, k) + (u(pa + k) + u(pb + k)) / 2.0;
    }
  }
}

void RANDKN(CRealTable ref, int32_t nkn2, CIntTable tri, int32_t nel2, std::span<int32_t> interior,
            std::span<double> angle, double pi) {
  std::fill_n(angle.begin(), nkn2, 0.0);
  std::fill_n(interior.begin(), nkn2, 1);
  for (int32_t e = 1; e <= nel2; ++e)
    for (int c = 0; c < 3; ++c) {
      const int32_t k0 = tri(e, c + 1), k1 = tri(e, (c + 1) % 3 + 1), k2 = tri(e, (c + 2) % 3 + 1);
      double a[3], b[3];
      for (int j = 0; j < 3; ++j) {
        a[j] = ref(k1, j + 1) - ref(k0, j + 1);
        b[j] = ref(k2, j + 1) - ref(k0, j + 1);
      }
      const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
      const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
      const double dot = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb);
      angle[size_t(k0 - 1)] += std::acos(std::clamp(dot, -1.0, 1.0));
    }
  for (int32_t n = 1; n <= nkn2; ++n)
    if (angle[size_t(n - 1)] < 2.0 * pi - 0.1) interior[size_t(n - 1)] = 0;
}

void BAUMF2() {
  var::NKN1 = var::NAKKN.get();
  var::NEL1 = var::NAKEL.get();
  const int32_t elebes = var::ELEBES;
  switch (sheetLayers(elebes)) {
    case SheetLayers::One: var::NKN2 = var::NAKKN.get(); break;
    case SheetLayers::Two: var::NKN2 = var::NAKKN / 2; break;
    case SheetLayers::Other: break;
  }
  var::NEL2 = var::NAKEL.get();
  var::NKN3 = var::NKN2.get();
  var::NEL3 = var::NAKEL.get();
  const int32_t nkn2 = std::max<int32_t>(var::NKN2, 1), nel2 = std::max<int32_t>(var::NEL2, 1);
  IDAFL(0, ifld::TrimI201, nel2, 3);
  IDAFL(0, ifld::TrimI202, nkn2, 2);
  IDAFL(0, ifld::TrimI206, nkn2, 1);
  IDAFL(0, ifld::TrimI214, nkn2, 1);
  if (TRCBCK("BAUMF2")) return;
  RDAFL(0, rfld::TrimR191, nkn2, 3);
  RDAFL(0, rfld::TrimR192, nkn2, 3);
  if (TRCBCK("BAUMF2")) return;
  MITFL2(elebes);
  if (TRCBCK("BAUMF2")) return;
  std::vector<double> angle(static_cast<size_t>(nkn2));
  RANDKN(fieldTable(realField(rfld::TrimR192)), var::NKN2, fieldTable(intField(ifld::TrimI201)), var::NEL2,
         intField(ifld::TrimI214).span(), angle, var::PI);
}

void BAUMF3() {
  const int32_t nkn3 = std::max<int32_t>(var::NKN3, 1), nel3 = std::max<int32_t>(var::NEL3, 1);
  IDAFL(0, ifld::TrimI203, nel3, 3);
  IDAFL(0, ifld::TrimI204, nel3, 1);
  IDAFL(0, ifld::TrimI205, nkn3, 1);
  IDAFL(0, ifld::TrimI208, nkn3, 1);
  IDAFL(0, ifld::TrimI209, nkn3, 1);
  if (TRCBCK("BAUMF3")) return;
  RDAFL(0, rfld::TrimR193, nkn3, 3);
  RDAFL(0, rfld::TrimR194, nkn3, 3);
  if (TRCBCK("BAUMF3")) return;
  // Leading dimensions are the fields' rows: NEL2 = NEL3 and NKN2 = NKN3 here.
  auto copy = [](auto from, auto to) {
    const auto s = from.span();
    const auto t = to.span();
    std::copy_n(s.begin(), std::min(s.size(), t.size()), t.begin());
  };
  copy(intField(ifld::TrimI201), intField(ifld::TrimI203));
  copy(realField(rfld::TrimR191), realField(rfld::TrimR193));
  copy(realField(rfld::TrimR192), realField(rfld::TrimR194));
  for (int32_t& v : intField(ifld::TrimI204).span()) v = 1;
  for (int32_t& v : intField(ifld::TrimI205).span()) v = 1;
  for (int32_t& v : intField(ifld::TrimI208).span()) v = 0;
}

}  // namespace kovran::trim
