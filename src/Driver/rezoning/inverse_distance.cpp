#include "Driver/rezoning/inverse_distance.h"

#include <algorithm>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/criteria.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/rezoning.h"

namespace kovran::rez {

namespace {
// Barycentric weights (corner 1, 2, 3) of the sample points by point count.
struct Rule {
  int32_t count;
  double w[4][3];
};
constexpr Rule kRules[] = {
    {1, {{1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0}}},
    {3, {{2.0 / 3.0, 1.0 / 6.0, 1.0 / 6.0}, {1.0 / 6.0, 2.0 / 3.0, 1.0 / 6.0}, {1.0 / 6.0, 1.0 / 6.0, 2.0 / 3.0}}},
    {4, {{1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0}, {0.6, 0.2, 0.2}, {0.2, 0.6, 0.2}, {0.2, 0.2, 0.6}}},
};
}  // namespace

void TRIDST(CRealTable x, int32_t c1, int32_t c2, int32_t c3, int32_t p, double* d) {
  const Rule* rule = nullptr;
  for (const Rule& r : kRules)
    if (r.count == p) rule = &r;
  if (p < 1 || !rule) return;
  const int32_t c[3] = {c1, c2, c3};
  double xc[3][3];
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j) xc[k][j] = x(c[k], j + 1);
  for (int32_t i = 0; i < p; ++i) {
    double s[3];
    for (int j = 0; j < 3; ++j)
      s[j] = rule->w[i][0] * xc[0][j] + rule->w[i][1] * xc[1][j] + rule->w[i][2] * xc[2][j];
    for (int k = 0; k < 3; ++k) {
      const double dx = xc[k][0] - s[0], dy = xc[k][1] - s[1], dz = xc[k][2] - s[2];
      d[i * 3 + k] = dx * dx + dy * dy + dz * dz;
    }
  }
}

int nearestCorner(double d1, double d2, double d3) {
  if (d1 < d2 && d1 < d3) return 1;
  if (d2 <= d1 && d2 < d3) return 2;
  return 3;
}

IdwWeights::IdwWeights(double d1, double d2, double d3, double gewint) : g(gewint) {
  r[0] = d1, r[1] = d2, r[2] = d3;
  for (int k = 0; k < 3 && !onCorner; ++k)
    if (r[k] == 0.0) onCorner = k + 1;
  nearest = nearestCorner(d1, d2, d3);
  if (!onCorner) h = 1.0 / (1.0 / d1 + 1.0 / d2 + 1.0 / d3 + g / r[nearest - 1]);
}

double IdwWeights::apply(double f1, double f2, double f3) const {
  const double f[3] = {f1, f2, f3};
  if (onCorner) return f[onCorner - 1];
  return (f1 / r[0] + f2 / r[1] + f3 / r[2] + g * f[nearest - 1] / r[nearest - 1]) * h;
}

void INTNOD(CRealTable x, int32_t nold, RealTable w, int32_t m, int32_t a, int32_t b, std::span<double> out) {
  if (a > nold || b > nold) {
    rio::writeLine(kListing, "");
    rio::writeLine(kListing, "INTNOD : DER SEITEN-MITTELKNOTEN :" + fmt::I(m, 8) + " IST NEU !");
  }
  auto dist = [&](int32_t p) {
    double s = 0.0;
    for (int j = 1; j <= 3; ++j) {
      const double d = x(m, j) - x(p, j);
      s += d * d;
    }
    return s;
  };
  const double da = dist(a), db = dist(b);
  const int64_t r = int64_t(out.size());
  for (int64_t j = 1; j <= r; ++j) {
    const double fa = w(a, j), fb = w(b, j);
    out[size_t(j - 1)] = da == 0.0 ? fa : db == 0.0 ? fb : (fa / da + fb / db) / (1.0 / da + 1.0 / db);
  }
  // The new node's own row, so a later node on an edge ending here reads its values.
  if (m >= 1 && m <= w.rows)
    for (int64_t j = 1; j <= std::min(r, w.cols); ++j) w(m, j) = out[size_t(j - 1)];
}

namespace {
// The state block T of element E's corners' values at its P points, K layers of V.
void rebuild(int32_t e, int32_t t, int32_t p, int32_t v, int32_t k, std::span<double> state, CIntTable conn,
             CRealTable x, CRealTable w, double gewint, std::vector<double>& dist) {
  const int32_t c[3] = {conn(e, 1), conn(e, 2), conn(e, 3)};
  dist.assign(size_t(3 * p), 0.0);
  TRIDST(x, c[0], c[1], c[2], p, dist.data());
  const int64_t r = int64_t(v) * k, base = int64_t(t - 1) * p * r;
  for (int32_t i = 1; i <= p; ++i) {
    const double* d = &dist[size_t(i - 1) * 3];
    const IdwWeights wt(d[0], d[1], d[2], gewint);
    for (int32_t l = 1; l <= k; ++l)
      for (int32_t j = 1; j <= v; ++j) {
        const int64_t col = int64_t(l - 1) * v + j;
        state[size_t(base + (int64_t(l - 1) * p + (i - 1)) * v + j - 1)] =
            wt.apply(w(c[0], col), w(c[1], col), w(c[2], col));
      }
  }
}
}  // namespace

void IDWIN1(std::span<double> state, CIntTable conn, CRealTable x, CRealTable w, std::span<const int32_t> list,
            int32_t r, double gewint) {
  std::vector<double> dist;
  for (int32_t e : list) rebuild(e, e, 1, r, 1, state, conn, x, w, gewint, dist);
}

void IDWINN(int32_t p, int32_t v, int32_t k, std::span<double> state, CIntTable conn, CRealTable x, CRealTable w,
            std::span<const int32_t> list, double gewint) {
  std::vector<double> dist;
  for (int32_t e : list) rebuild(e, e, p, v, k, state, conn, x, w, gewint, dist);
}

void IDWTRF(int32_t first, int32_t last, int32_t npt, int32_t nrec, int32_t nlay, std::span<double> state,
            CIntTable conn, CRealTable x, CRealTable w, std::span<const int32_t> target, double gewint) {
  std::vector<double> dist;
  for (int32_t e = first + 1; e <= last; ++e) {
    const int32_t t = target[size_t(e - 1)];
    if (t != 0) rebuild(e, t, npt, nrec, nlay, state, conn, x, w, gewint, dist);
  }
}

void IDWINT(int32_t n) {
  if (n <= 0) return;
  const PointLayout lay = meshPointLayout();
  const std::span<const int32_t> list = std::span<const int32_t>(intField(ifld::RezI89).span()).first(size_t(n));
  const std::span<double> state = realField(rfld::ElemGroupState).span();
  const CIntTable conn = fieldTable(intField(ifld::RezI81));
  const CRealTable x = fieldTable(realField(rfld::RezR81)), w = fieldTable(realField(rfld::RezR83));
  const int32_t v = int32_t(lay.record());
  if (lay.points == 1)
    IDWIN1(state, conn, x, w, list, v * lay.layers, var::GEWINT);
  else
    IDWINN(lay.points, v, lay.layers, state, conn, x, w, list, var::GEWINT);
}

}  // namespace kovran::rez
