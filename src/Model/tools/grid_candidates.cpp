#include "Model/tools/grid_candidates.h"

#include <cmath>

#include "Dafeld/data_fields.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"

namespace kovran {

namespace {

constexpr arrays::RealArray GMIN{arrays::arrayAt("KONTAKT:GMIN")};

std::span<const int32_t> whole(int32_t f) {
  const FieldView<int32_t> v = intField(f);
  return {v.span().data(), v.span().size()};
}

}  // namespace

SearchGrid searchGrid() {
  using namespace var;
  SearchGrid g;
  const FieldView<double> planes = realField(rfld::FieldR62);
  g.planes = {planes.span().data(), planes.span().size()};
  g.planeRows = planes.rows();
  const int32_t lists[3] = {ifld::ContactI70, ifld::ContactI76, ifld::ContactI78};
  const int32_t ptrs[3] = {ifld::ContactI71, ifld::ContactI77, ifld::ContactI79};
  const double widths[3] = {DGEBIX.get(), DGEBIY.get(), DGEBIZ.get()};
  for (int k = 0; k < 3; ++k) {
    g.list[k] = whole(lists[k]);
    g.ptr[k] = whole(ptrs[k]);
    g.ptrRows[k] = intField(ptrs[k]).rows();
    g.width[k] = widths[k];
    g.origin[k] = GMIN.get(k + 1);
  }
  g.hidcon = HIDCON.get();
  g.parallel = EPSDS.get() * EPSDS.get();
  g.inside = EPS3.get();
  return g;
}

int32_t SUGBER(const SearchGrid& g, std::span<int32_t> mark, std::span<int32_t> cand, int32_t napat,
               const double p[3], double t, int32_t set, const double d[3]) {
  if (int64_t(g.ptrRows[0]) * g.ptrRows[1] * g.ptrRows[2] <= 1) return 0;
  // Entries [from, to) of direction K's list within T of P.
  auto range = [&](int k, int64_t& from, int64_t& to) {
    const int32_t slabs = g.ptrRows[k] - 1;
    auto slab = [&](double v) {
      const int64_t i = int64_t((v - g.origin[k]) / g.width[k]) + 1;
      return i > slabs ? slabs : i < 1 ? 1 : i;
    };
    const int64_t lo = slab(p[k] - t), hi = slab(p[k] + t);
    const int64_t column = int64_t(set - 1) * g.ptrRows[k];
    from = g.ptr[k][size_t(column + lo - 1)];
    to = g.ptr[k][size_t(column + hi)];
  };
  auto plane = [&](int32_t row, int c) { return g.planes[size_t(int64_t(c - 1) * g.planeRows + row - 1)]; };
  auto value = [&](int32_t row, const double x[3]) {
    return plane(row, 1) * x[0] + plane(row, 2) * x[1] + plane(row, 3) * x[2] - plane(row, 4);
  };

  int64_t xFrom, xTo;
  range(0, xFrom, xTo);
  for (int64_t e = xFrom; e < xTo; ++e) mark[size_t(g.list[0][size_t(e - 1)] - 1)] = 1;
  for (int k = 1; k < g.hidcon && k < 3; ++k) {
    int64_t from, to;
    range(k, from, to);
    for (int64_t e = from; e < to; ++e) {
      int32_t& m = mark[size_t(g.list[k][size_t(e - 1)] - 1)];
      if (m == k) m = k + 1;
    }
  }
  int32_t count = 0;
  for (int64_t e = xFrom; e < xTo; ++e) {
    const int32_t f = g.list[0][size_t(e - 1)];
    int32_t& m = mark[size_t(f - 1)];
    if (m == g.hidcon && std::abs(value(f, p)) <= t) cand[size_t(count++)] = f;
    m = 0;
  }
  const bool project = d[0] != 0.0 || d[1] != 0.0 || d[2] != 0.0;
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t f = cand[size_t(i)];
    double q[3] = {p[0], p[1], p[2]};
    if (project) {
      const double den = d[0] * plane(f, 1) + d[1] * plane(f, 2) + d[2] * plane(f, 3);
      if (std::abs(den) < g.parallel) continue;
      const double s = -value(f, p) / den;
      for (int k = 0; k < 3; ++k) q[k] = p[k] + s * d[k];
    }
    bool inside = true;
    for (int32_t k = 1; k <= 3 && inside; ++k) inside = value(f + k * napat, q) <= g.inside;
    if (inside) cand[size_t(kept++)] = f;
  }
  return kept;
}

}  // namespace kovran
