#include "Driver/rezoning/shape_criteria.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/extrapolation.h"
#include "Driver/rezoning/mesh_view.h"
#include "Driver/rezoning/rezoning_record.h"
#include "ElementLoops/element_loops.h"
#include "Model/element_traits.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/warning_catalogue.h"

namespace kovran::rez {

namespace {
constexpr arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross3(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// The four interior angles (at corners 2, 3, 4, 1) of quadrilateral E in X (x, y).
std::array<double, 4> cornerAngles(CIntTable nodes, CRealTable x, int32_t e) {
  double p[4][2];
  for (int k = 0; k < 4; ++k) p[k][0] = x(nodes(e, k + 1), 1), p[k][1] = x(nodes(e, k + 1), 2);
  std::array<double, 4> a{};
  for (int j = 0; j < 4; ++j) {
    const int c = (j + 1) % 4, prev = j, next = (j + 2) % 4;  // corner c between sides prev->c, c->next
    const double u[2] = {p[c][0] - p[prev][0], p[c][1] - p[prev][1]};
    const double v[2] = {p[next][0] - p[c][0], p[next][1] - p[c][1]};
    const double cs = -(u[0] * v[0] + u[1] * v[1]) / (std::hypot(u[0], u[1]) * std::hypot(v[0], v[1]));
    a[size_t(j)] = std::acos(std::clamp(cs, -1.0, 1.0));
  }
  return a;
}

// The shape value of quadrilateral E in X (x, y): the shorter distance of the other
// midpoints from the longer midline over its length.
double shapeValue(CIntTable nodes, CRealTable x, int32_t e) {
  double p[4][2], m[4][2];
  for (int k = 0; k < 4; ++k) p[k][0] = x(nodes(e, k + 1), 1), p[k][1] = x(nodes(e, k + 1), 2);
  for (int k = 0; k < 4; ++k)
    for (int d = 0; d < 2; ++d) m[k][d] = (p[k][d] + p[(k + 1) % 4][d]) / 2;
  auto sq = [&](int a, int b) {
    const double dx = m[b][0] - m[a][0], dy = m[b][1] - m[a][1];
    return dx * dx + dy * dy;
  };
  const double d13 = sq(0, 2), d24 = sq(1, 3);
  const int a = d24 <= d13 ? 0 : 1, b = a + 2, o1 = a + 1, o2 = (a + 3) % 4;
  const double len = std::sqrt(a == 0 ? d13 : d24);
  const double ux = (m[b][0] - m[a][0]) / len, uy = (m[b][1] - m[a][1]) / len;
  auto dist = [&](int k) { return std::abs((m[k][1] - m[a][1]) * ux - (m[k][0] - m[a][0]) * uy); };
  return std::min(dist(o1), dist(o2)) / len;
}

bool quadrilateralMesh() { return RezoningControl::corners.get() == 4 && intField(ifld::ElemNodes).cols() >= 4; }

std::span<const int32_t> listed(int32_t n) {
  return std::span<const int32_t>(intField(ifld::RezI99).span()).first(size_t(std::max(n, 0)));
}
}  // namespace

int32_t GEOCR5(CIntTable nodes, CRealTable ref, CRealTable cur, std::span<const int32_t> list,
               std::span<int32_t> marks, double adm) {
  const int32_t n = int32_t(list.size());
  std::vector<double> change(size_t(n), 0.0);
  {
    LoopRegion region;
#pragma omp parallel for num_threads(forkTeam(n, ForkGrain::Element)) schedule(static)
    for (int32_t i = 0; i < n; ++i) {
      const std::array<double, 4> r = cornerAngles(nodes, ref, list[size_t(i)]),
                                  c = cornerAngles(nodes, cur, list[size_t(i)]);
      double big = 0.0;
      for (int k = 0; k < 4; ++k) big = std::max(big, std::abs((c[size_t(k)] - r[size_t(k)]) / r[size_t(k)]));
      change[size_t(i)] = big;
    }
  }
  int32_t newly = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t& m = marks[size_t(list[size_t(i)] - 1)];
    if (!m && adm <= change[size_t(i)]) m = 1, ++newly;
  }
  return newly;
}

int32_t GEOCR6(CIntTable nodes, CRealTable ref, CRealTable cur, std::span<const int32_t> list,
               std::span<int32_t> marks, double adm) {
  int32_t newly = 0;
  for (int32_t e : list) {
    int32_t& m = marks[size_t(e - 1)];
    if (m) continue;
    const double s0 = shapeValue(nodes, ref, e), s1 = shapeValue(nodes, cur, e);
    if (adm <= std::abs(s1 - s0) / s0) m = 1, ++newly;
  }
  return newly;
}

int32_t GEOCR7(CRealTable x, std::span<const int32_t> size, std::span<const int32_t> first,
               std::span<const int32_t> ring, std::span<const int32_t> next, std::span<const int32_t> list,
               std::span<int32_t> marks, double adm, double pi) {
  const double t = adm * pi / 180.0;
  int32_t newly = 0;
  auto normal = [&](int32_t k, int32_t a, int32_t b, double n[3]) {
    const double u[3] = {x(a, 1) - x(k, 1), x(a, 2) - x(k, 2), x(a, 3) - x(k, 3)};
    const double v[3] = {x(b, 1) - x(k, 1), x(b, 2) - x(k, 2), x(b, 3) - x(k, 3)};
    cross3(u, v, n);
    const double l = std::sqrt(dot3(n, n));
    if (!(l > 0.0)) return false;  // a fan triangle of zero area
    for (int d = 0; d < 3; ++d) n[d] /= l;
    return true;
  };
  for (int32_t k : list) {
    const int32_t m = size[size_t(k - 1)];
    if (marks[size_t(k - 1)] || m <= 2) continue;
    int32_t s = first[size_t(k - 1)];
    const int32_t a = ring[size_t(s - 1)];
    s = next[size_t(s - 1)];
    int32_t b = ring[size_t(s - 1)];
    double g[3], nj[3];
    bool flat = normal(k, a, b, g);
    for (int32_t j = 0; j < m - 2 && flat; ++j) {
      s = next[size_t(s - 1)];
      const int32_t c = ring[size_t(s - 1)];
      flat = normal(k, b, c, nj) && !(std::acos(std::clamp(dot3(nj, g), -1.0, 1.0)) > t);
      b = c;
    }
    if (flat) marks[size_t(k - 1)] = 1, ++newly;
  }
  return newly;
}

int32_t GEOCR8(CIntTable nodes, int32_t type, CRealTable ref, CRealTable cur, std::span<const int32_t> list,
               std::span<int32_t> marks, double adm) {
  // The triangles of the rezoning: six nodes are corner and face pairs.
  const ElementTraits& tr = elementTraits(type);
  const bool faces = tr.triangleMesh() && tr.nodes == 6, plain = tr.triangleMesh() && tr.nodes == 3;
  if (!faces && !plain) return 0;
  // A node outside the table gives no position (NaN): such an element is not measured.
  auto corner = [&](CRealTable x, int32_t e, int k, double p[3]) {
    const int32_t n = nodes(e, k);
    for (int d = 0; d < 3; ++d) p[d] = n >= 1 && n <= x.rows ? x(n, d + 1) : std::numeric_limits<double>::quiet_NaN();
  };
  // Thickness along the unit normal (face pairs) or twice the area (three nodes).
  auto measure = [&](CRealTable x, int32_t e) {
    double p[6][3];
    for (int k = 0; k < (faces ? 6 : 3); ++k) corner(x, e, k + 1, p[k]);
    const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    double n[3];
    cross3(u, v, n);
    const double l = std::sqrt(dot3(n, n));
    if (!faces) return l;
    double h = 0.0;
    for (int d = 0; d < 3; ++d)
      h += ((p[3][d] - p[0][d]) + (p[4][d] - p[1][d]) + (p[5][d] - p[2][d])) * (n[d] / l);
    return h / 3.0;
  };
  int32_t newly = 0;
  for (int32_t e : list) {
    int32_t& m = marks[size_t(e - 1)];
    if (m) continue;
    const double r = measure(ref, e);
    if (!(r != 0.0) || !std::isfinite(r)) continue;  // no reference thickness or area
    if (measure(cur, e) / r > adm) m = 1, ++newly;
  }
  return newly;
}

std::array<std::array<double, 3>, 3> PRJACH(const double d[3]) {
  double e[3] = {0, 0, 0};
  const double a = std::abs(d[0]), b = std::abs(d[1]), c = std::abs(d[2]);
  if (a >= b && a >= c) e[1] = 1.0;
  if (b >= a && b >= c) e[2] = 1.0, e[1] = 0.0;
  if (c >= a && c >= b) e[0] = 1.0, e[1] = 0.0, e[2] = 0.0;
  double t1[3], t2[3];
  cross3(e, d, t1);
  const double l1 = std::sqrt(dot3(t1, t1));
  for (double& v : t1) v /= l1;
  cross3(d, t1, t2);
  const double l2 = std::sqrt(dot3(t2, t2));
  for (double& v : t2) v /= l2;
  return {{{t1[0], t1[1], t1[2]}, {t2[0], t2[1], t2[2]}, {d[0], d[1], d[2]}}};
}

int32_t POLSCH(CRealTable pts, CIntTable segs, int32_t first, int32_t last, CRealTable x, CIntTable conn,
               int32_t nel, std::span<int32_t> marks, std::vector<int32_t>& crossed, double tol) {
  constexpr double kTiny = 9.999999974752427e-07, kSide = 0.0010000000474974513;
  int32_t newly = 0;
  auto cross2 = [](double ux, double uy, double vx, double vy) { return ux * vy - uy * vx; };
  for (int32_t g = first; g <= last; ++g) {
    const int32_t A = segs(g, 1), B = segs(g, 2);
    const double ax = pts(A, 1), ay = pts(A, 2), bx = pts(B, 1), by = pts(B, 2);
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    if (len2 < kTiny) continue;
    const double len = std::sqrt(len2), nx = dy / len, ny = -dx / len;
    const double depth = (pts(A, 3) + pts(B, 3)) / 2;
    for (int32_t j = 1; j <= nel; ++j) {
      if (marks[size_t(j - 1)]) continue;
      double q[3][3];
      for (int c = 0; c < 3; ++c)
        for (int d = 0; d < 3; ++d) q[c][d] = x(conn(j, c + 1), d + 1);
      if (std::abs(depth - (q[0][2] + q[1][2] + q[2][2]) / 3) > tol) continue;
      int above = 0, below = 0;
      for (int c = 0; c < 3; ++c) {
        const double s = nx * (q[c][0] - ax) + ny * (q[c][1] - ay);
        above += s > kSide, below += s < -kSide;
      }
      if (above == 3 || below == 3) continue;
      bool hit = false;
      for (int c = 0; c < 3 && !hit; ++c) {
        const double* qa = q[c];
        const double* qb = q[(c + 1) % 3];
        const double R = cross2(dx, dy, qb[0] - qa[0], qb[1] - qa[1]);
        if (!(std::abs(R) > kTiny)) continue;
        const double r = cross2(qa[0] - ax, qa[1] - ay, dx, dy) / R;
        const double s = cross2(qa[0] - ax, qa[1] - ay, qb[0] - qa[0], qb[1] - qa[1]) / R;
        hit = r >= 0 && r <= 1 && s >= 0 && s <= 1;
      }
      if (!hit) continue;
      marks[size_t(j - 1)] = 1;
      crossed.push_back(j);
      ++newly;
    }
  }
  return newly;
}

int32_t ELAGEN(CIntTable conn, int32_t nel, std::span<int32_t> marks, std::span<const int32_t> crossed, int32_t l) {
  const NodeLists at = NELCNT(conn, nel, 3, MAXKNO(conn, 3, nel));
  std::vector<int32_t> layer(size_t(nel), -1);
  for (int32_t e : crossed) layer[size_t(e - 1)] = 0;
  for (int32_t k = 1; k <= l; ++k)
    for (int32_t j = 1; j <= nel; ++j) {
      if (layer[size_t(j - 1)] != k - 1) continue;
      for (int c = 1; c <= 3; ++c)
        for (int32_t m : at.of(conn(j, c)))
          if (layer[size_t(m - 1)] == -1) layer[size_t(m - 1)] = k;
    }
  int32_t newly = 0;
  for (int32_t j = 1; j <= nel; ++j)
    if (!marks[size_t(j - 1)] && layer[size_t(j - 1)] >= 1) marks[size_t(j - 1)] = 1, ++newly;
  return newly;
}

std::array<int32_t, 2> polygonParameters(double adm) {
  const double m = adm < 0 ? std::trunc(adm - 0.5) : std::trunc(adm + 0.5);
  const double c = std::clamp(m, -2.0e9, 2.0e9);
  const int32_t v = int32_t(c);
  return {v / 1000, v % 1000};
}

int32_t GEOCR5(int32_t n, double adm) {
  if (n <= 0 || !quadrilateralMesh()) return 0;
  return GEOCR5(fieldTable(intField(ifld::ElemNodes)), fieldTable(realField(rfld::NodeCoords)),
                fieldTable(realField(rfld::RezR81)), listed(n), logicalField(lfld::RezL99).span(), adm);
}

int32_t GEOCR6(int32_t n, double adm) {
  if (n <= 0 || !quadrilateralMesh()) return 0;
  return GEOCR6(fieldTable(intField(ifld::ElemNodes)), fieldTable(realField(rfld::NodeCoords)),
                fieldTable(realField(rfld::RezR81)), listed(n), logicalField(lfld::RezL99).span(), adm);
}

int32_t GEOCR7(int32_t n, double adm) {
  if (n < 1) return 0;
  return GEOCR7(fieldTable(realField(rfld::RezR81)), intField(ifld::RezI84).span(), intField(ifld::RezI85).span(),
                intField(ifld::RezI86).span(), intField(ifld::RezI87).span(), listed(n),
                logicalField(lfld::RezL99).span(), adm, var::PI);
}

int32_t GEOCR8(int32_t n, double adm) {
  if (n <= 0) return 0;
  const CIntTable nodes = fieldTable(intField(ifld::ElemNodes));
  const CRealTable x = fieldTable(realField(rfld::NodeCoords));
  const FieldView<int32_t> start = intField(ifld::NodeDofStart);
  const FieldView<double> u = realField(rfld::DofR36);
  std::vector<double> moved(size_t(x.rows) * 3);
  const RealTable cur{moved.data(), x.rows, 3};
  for (int64_t k = 1; k <= x.rows; ++k)
    for (int d = 1; d <= 3; ++d) {
      const int64_t p = int64_t(start(k)) + d;
      cur(k, d) = x(k, d) + (p >= 1 && p <= u.size() ? u(p) : 0.0);
    }
  const std::span<const int32_t> list = listed(n);
  return GEOCR8(nodes, intField(ifld::ElemTypeCode)(list[0]), x, cur, list, logicalField(lfld::RezL99).span(), adm);
}

int32_t GEOLIN(int32_t list, double adm, const double prj[4]) {
  const auto [k, L] = polygonParameters(adm);
  if (k < 1 || k > std::min(var::NASISE.get(), 150)) {
    WRNMLD(27, "GEOLIN", fmt::I(list, 8) + fmt::I(k, 8));
    return 0;
  }
  const int32_t nel = var::NAKTEL;
  const CIntTable conn = fieldTable(intField(ifld::RezI81));
  const std::span<int32_t> marks = logicalField(lfld::RezL99).span();
  const int32_t first = TOPSIK(k, 3), last = TOPSIK(k, 3) + TOPSIK(k, 4) - 1;
  const CIntTable segs = fieldTable(intField(ifld::LineSegNodes));
  const CRealTable pts = fieldTable(realField(rfld::LinePointCoords)), x = fieldTable(realField(rfld::RezR81));
  std::vector<int32_t> crossed;
  int32_t newly = 0;
  if (prj[2] != 1.0) {
    // PRJKOO: the set's points and every node in the frame of the direction.
    const double d[3] = {prj[0], prj[1], prj[2]};
    const auto f = PRJACH(d);
    std::vector<double> p(size_t(pts.rows) * 3, 0.0), q(size_t(x.rows) * 3);
    const RealTable P{p.data(), pts.rows, 3}, Q{q.data(), x.rows, 3};
    auto project = [&](CRealTable from, RealTable to, int64_t r) {
      for (int a = 0; a < 3; ++a)
        to(r, a + 1) = f[size_t(a)][0] * from(r, 1) + f[size_t(a)][1] * from(r, 2) + f[size_t(a)][2] * from(r, 3);
    };
    for (int32_t r = TOPSIK(k, 1); r < TOPSIK(k, 1) + TOPSIK(k, 2); ++r) project(pts, P, r);
    for (int64_t r = 1; r <= x.rows; ++r) project(x, Q, r);
    newly = POLSCH(P, segs, first, last, Q, conn, nel, marks, crossed, prj[3]);
  } else {
    newly = POLSCH(pts, segs, first, last, x, conn, nel, marks, crossed, prj[3]);
  }
  if (newly > 0 && L > 0) newly += ELAGEN(conn, nel, marks, crossed, L);
  return newly;
}

}  // namespace kovran::rez
