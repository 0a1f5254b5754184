#include "Driver/trimming/projection.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/trimming/cut_vectors.h"
#include "ElementLoops/element_loops.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/numeric_helpers.h"

namespace kovran::trim {

namespace {

using namespace vec;

constexpr double kWindow = 30.0;
constexpr double kDet = 1e-6;
constexpr double kBary = 0.001;
constexpr double kWall = 0.5;
constexpr double kSegEnd = 1e-4;
constexpr double kShortW = 0.001;
constexpr double kPolar = 1e-5;
constexpr double kThird = 0.3333333333333333;

bool g_workFails = false;

V3 corner(const UncutMesh& um, int32_t e, int c) { return row(um.x, um.tri(e, c)); }

// Q = X1 + xi e1 + eta e2 from the plane solve of R against (A, B); false without a hit.
bool planeHit(const V3& x1, const V3& e1, const V3& e2, const V3& r, const V3& a, const V3& b, V3& q) {
  const double a11 = dot(a, e1), a21 = dot(b, e1), a12 = dot(a, e2), a22 = dot(b, e2);
  const double b1 = dot(a, r), b2 = dot(b, r);
  const double det = a11 * a22 - a12 * a21;
  if (!(std::fabs(det) > kDet)) return false;
  const double xi = (a22 * b1 - a12 * b2) / det, eta = (a11 * b2 - a21 * b1) / det;
  if (!(-kBary <= xi && xi <= 1.0 + kBary && -kBary <= eta && eta <= 1.0 + kBary - xi)) return false;
  q = add(x1, add(scale(xi, e1), scale(eta, e2)));
  return true;
}

// The unit normal W and distance of the trim segment plane nearest R (along NDIR); false
// when no segment spans R.
bool nearestSegmentPlane(const TrimLine& line, const V3& r, const CutDirection& d, V3& wBest, double& dBest) {
  const V3 n1 = arr(d.n1), n2 = arr(d.n2), nd = arr(d.n);
  auto planeDot = [&](const V3& a, const V3& b) { return dot(a, n1) * dot(b, n1) + dot(a, n2) * dot(b, n2); };
  dBest = kAbsent;
  bool any = false;
  for (int32_t s = 1; s <= line.n2; ++s) {
    const V3 S = linePoint(line, line.a(s)), E = linePoint(line, line.b(s)), g = sub(E, S);
    if (!(planeDot(sub(r, S), g) > -kSegEnd && planeDot(sub(E, r), g) > -kSegEnd)) continue;
    V3 w = cross(g, nd);
    const double lw = std::sqrt(dot(w, w));
    if (!(lw > kShortW)) continue;
    w = scale(1.0 / lw, w);
    const double dist = std::fabs(dot(sub(S, r), w));
    if (dist < dBest) dBest = dist, wBest = w, any = true;
  }
  return any;
}

struct Window {
  std::vector<double> centroids;  // 3 x NEL2, column by column
  std::vector<int32_t> order;     // sort index over the triangles
  int axis = 0;                   // 0 x, 1 y, 2 z
  double extent = 0.0;            // largest extent of a triangle along the axis
};

void projectNode(const TrimLine& line, ProjectedNodes& pn, const UncutMesh& um, const CutDirection& d,
                 int32_t mode, double pi, const Window& w, int32_t k) {
  const V3 x0 = row(pn.x, k);
  const V3 s = mode == 1 ? row(pn.shift, k) : V3{0, 0, 0};
  const V3 P = add(x0, s);
  const bool wall = std::fabs(dot(unitNormal(pn.normals, k), arr(d.n))) < kWall;
  double best = kAbsent;
  const double a = x0[size_t(w.axis)];
  const double half = std::max(kWindow, std::sqrt(dot(s, s)) + w.extent);
  const double* keys = w.centroids.data() + size_t(w.axis) * size_t(um.nel);
  const int32_t lo = BINSUC(w.order.data(), keys, um.nel, a - half);
  const int32_t hi = BINSUC(w.order.data(), keys, um.nel, a + half);
  for (int32_t pos = std::max(lo, 1); pos <= hi; ++pos) {
    const int32_t e = w.order[size_t(pos - 1)];
    const V3 x1 = corner(um, e, 1), e1 = sub(corner(um, e, 2), x1), e2 = sub(corner(um, e, 3), x1);
    const V3 r = sub(P, x1);
    V3 q;
    if (!wall) {
      if (!planeHit(x1, e1, e2, r, arr(d.n1), arr(d.n2), q)) continue;
      const V3 dq = sub(q, P);
      const double dd = dot(dq, dq);
      if (dd < best) {
        setRow(pn.x, k, q);
        pn.carrier[size_t(k - 1)] = e;
        best = dd;
      }
      continue;
    }
    V3 m = cross(e1, e2);
    const double lm = std::sqrt(dot(m, m));
    if (!(lm > 0.0)) continue;
    m = scale(1.0 / lm, m);
    const V3 R = mode == 1 ? row(um.x, k) : row(pn.x, k);
    V3 ws;
    double dseg;
    if (!nearestSegmentPlane(line, R, d, ws, dseg)) continue;
    V3 t = sub(m, scale(dot(m, ws), ws));
    const double lt = std::sqrt(dot(t, t));
    if (lt > kShortW)
      t = scale(1.0 / lt, t);
    else
      t = m;
    double az, pol;
    if (std::fabs(t[0]) < kPolar && std::fabs(t[1]) < kPolar) {
      az = 0.0;
      pol = t[2] > 0.0 ? 0.0 : pi;
    } else {
      az = std::atan2(t[1], t[0]);
      pol = std::acos(std::clamp(t[2], -1.0, 1.0));
    }
    const V3 ua{std::cos(az) * std::cos(pol), std::sin(az) * std::cos(pol), -std::sin(pol)};
    const V3 ub{-std::sin(az), std::cos(az), 0.0};
    if (!planeHit(x1, e1, e2, r, ua, ub, q)) continue;
    const V3 dq = sub(q, P);
    const double dd = std::sqrt(dot(dq, dq));
    if (dd < best) {
      pn.carrier[size_t(k - 1)] = e;
      best = dd;
      if (dd < dseg) setRow(pn.x, k, q);
    }
  }
}

}  // namespace

void setProjectionWorkFailure(bool fail) { g_workFails = fail; }

void PROCUT(const TrimLine& line, ProjectedNodes& pn, const UncutMesh& um, const CutDirection& d,
            int32_t mode, double pi, int32_t team) {
  Window w;
  std::vector<int32_t> nodes;
  const int32_t nel = um.nel;
  try {
    if (g_workFails) throw std::bad_alloc();
    w.centroids.resize(size_t(3) * size_t(nel));
  } catch (const std::bad_alloc&) {
    DAFFEH(9, "PROCUT", 3 * int64_t(nel));
    return;
  }
  try {
    w.order.resize(size_t(nel));
  } catch (const std::bad_alloc&) {
    DAFFEH(9, "PROCUT", nel);
    return;
  }
  try {
    nodes.reserve(size_t(pn.nkn));
  } catch (const std::bad_alloc&) {
    DAFFEH(9, "PROCUT", pn.nkn);
    return;
  }
  for (int32_t k = 1; k <= pn.nkn; ++k)
    if (pn.nodeKept[size_t(k - 1)] == -1) nodes.push_back(k);
  double xmin = kAbsent, xmax = -kAbsent, ymin = kAbsent, ymax = -kAbsent;
  for (int32_t e = 1; e <= nel; ++e) {
    const V3 c = scale(kThird, add(add(corner(um, e, 1), corner(um, e, 2)), corner(um, e, 3)));
    for (int j = 0; j < 3; ++j) w.centroids[size_t(j) * size_t(nel) + size_t(e - 1)] = c[size_t(j)];
    w.order[size_t(e - 1)] = e;
    xmin = std::min(xmin, c[0]), xmax = std::max(xmax, c[0]);
    ymin = std::min(ymin, c[1]), ymax = std::max(ymax, c[1]);
  }
  const double ex = xmax - xmin, ey = ymax - ymin;
  w.axis = ex < 0.0 && ey < 0.0 ? 2 : (ex >= ey ? 0 : 1);
  for (int32_t e = 1; e <= nel; ++e) {
    double lo = kAbsent, hi = -kAbsent;
    for (int c = 1; c <= 3; ++c) {
      const double v = corner(um, e, c)[size_t(w.axis)];
      lo = std::min(lo, v), hi = std::max(hi, v);
    }
    w.extent = std::max(w.extent, hi - lo);
  }
  HEAPSR(w.order.data(), w.centroids.data() + size_t(w.axis) * size_t(nel), nel);
  const int32_t m = int32_t(nodes.size());
  LoopRegion region;
#pragma omp parallel num_threads(std::max(team, 1)) if (team > 1 && m > 1)
  {
    enterParallelRegion();
#pragma omp for schedule(dynamic, 1)
    for (int32_t i = 0; i < m; ++i) projectNode(line, pn, um, d, mode, pi, w, nodes[size_t(i)]);
  }
}

void RESCUT(const TrimLine& line, ProjectedNodes& pn, const UncutMesh& um, const CutDirection& d,
            int32_t mode) {
  const V3 n1 = arr(d.n1), n2 = arr(d.n2);
  auto planeDot = [&](const V3& a, const V3& b) { return dot(a, n1) * dot(b, n1) + dot(a, n2) * dot(b, n2); };
  for (int32_t i = 1; i <= pn.nkn; ++i) {
    if (pn.carrier[size_t(i - 1)] != 0 || pn.nodeKept[size_t(i - 1)] != -1) continue;
    const V3 P = mode == 1 ? add(row(pn.x, i), row(pn.shift, i)) : row(pn.x, i);
    const bool wall = std::fabs(dot(unitNormal(pn.normals, i), arr(d.n))) < kWall;
    if (wall) {
      if (um.nel < 1) continue;
      double best = kAbsent;
      V3 foot{0, 0, 0};
      for (int32_t t = 1; t <= um.nel; ++t)
        for (int c = 1; c <= 3; ++c) {
          const V3 A = corner(um, t, c), B = corner(um, t, c % 3 + 1), ab = sub(B, A);
          const double lab = std::sqrt(dot(ab, ab));
          if (!(lab > 0.0)) continue;
          const V3 u = scale(1.0 / lab, ab);
          const V3 F = add(A, scale(dot(sub(P, A), u), u));
          double dd;
          if (planeDot(sub(P, A), ab) < 0.0 || planeDot(sub(B, P), ab) < 0.0) {
            const V3 pa = sub(P, A), pb = sub(P, B);
            dd = std::min(dot(pa, pa), dot(pb, pb));
          } else {
            const V3 fp = sub(F, P);
            dd = dot(fp, fp);
          }
          if (dd < best) best = dd, pn.carrier[size_t(i - 1)] = t, foot = F;
        }
      const int32_t t = pn.carrier[size_t(i - 1)];
      V3 offset{0, 0, 0};
      double nearest = kAbsent;
      for (int32_t s = 1; s <= line.n2 && t != 0; ++s) {
        const V3 S = linePoint(line, line.a(s)), E = linePoint(line, line.b(s));
        for (int c = 1; c <= 3; ++c) {
          const V3 xa = corner(um, t, c), xb = corner(um, t, c % 3 + 1);
          double lambda;
          if (!crossing(xa.data(), xb.data(), S.data(), E.data(), d, lambda)) continue;
          const V3 I = add(xa, scale(lambda, sub(xb, xa))), di = sub(I, foot);
          if (dot(di, di) < nearest) nearest = dot(di, di), offset = di;
        }
      }
      if (t != 0) setRow(pn.x, i, add(foot, offset));
      continue;
    }
    double best = kAbsent;
    int32_t from = 0;
    for (int32_t j = 1; j <= pn.nkn; ++j) {
      if (j == i || pn.nodeKept[size_t(j - 1)] != -1 || pn.carrier[size_t(j - 1)] == 0) continue;
      const V3 dj = sub(row(pn.x, j), P);
      if (dot(dj, dj) < best) best = dot(dj, dj), from = j;
    }
    if (from == 0) continue;
    setRow(pn.x, i, row(pn.x, from));
    pn.carrier[size_t(i - 1)] = pn.carrier[size_t(from - 1)];
  }
}

}  // namespace kovran::trim
