#include "Driver/trimming/node_moving.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "Driver/trimming/cut_vectors.h"
#include "Driver/trimming/trim_grid.h"
#include "datamanagement/checked_build.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"

namespace kovran::trim {

namespace {

using namespace vec;

constexpr double kShort = 1e-4;       // a vector or determinant this small counts as zero
constexpr double kCornerTurn = 20.0;  // degrees
constexpr double kCornerDet = 1e-5;
constexpr double kBary = 0.001;
constexpr double kNearPlaced = 0.01;       // squared plane distance of a corner from a placed node
constexpr double kSteepCorner = 0.515038;  // cos 59 degrees
constexpr double kWall = 0.5;
constexpr double kKinkAngle = 150.0;  // degrees
constexpr double kTiny = 1e-8;
constexpr int32_t kMaxPasses = 10;

// Point k (0..3: Pa..Pd) of the cut record of triangle E.
V3 recordPoint(const MoveFields& mf, int32_t e, int k) {
  return {mf.records(e, 3 * k + 1), mf.records(e, 3 * k + 2), mf.records(e, 3 * k + 3)};
}
bool present(const V3& p) { return !(p[0] > kAbsentAbove); }

V3 unitNormal(const MoveFields& mf, int32_t n) { return vec::unitNormal(mf.normals, n); }

int32_t& at(std::span<int32_t> s, int32_t n) {
  checkIndex("node moving entry", n, int64_t(s.size()));
  return s[size_t(n - 1)];
}

void planeOfNode(const CutMesh& mesh, int32_t n, const CutDirection& d, double& u, double& v) {
  const V3 x = row(mesh.x, n);
  planeOf(x.data(), d, u, v);
}

// The mean plane extent of the triangles: the grids' cell width.
double meanExtent(const CutMesh& mesh, const CutDirection& d) {
  double sum = 0.0;
  for (int32_t e = 1; e <= mesh.nel; ++e) {
    double lo[2] = {kAbsent, kAbsent}, hi[2] = {-kAbsent, -kAbsent};
    for (int c = 1; c <= 3; ++c) {
      double uv[2];
      planeOfNode(mesh, mesh.tri(e, c), d, uv[0], uv[1]);
      for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], uv[k]), hi[k] = std::max(hi[k], uv[k]);
    }
    sum += std::max(hi[0] - lo[0], hi[1] - lo[1]);
  }
  return sum / std::max(mesh.nel, 1);
}

// Every node as a point of the plane.
BoxGrid nodeGrid(const CutMesh& mesh, const CutDirection& d) {
  std::vector<double> boxes(size_t(4 * mesh.nkn));
  for (int32_t n = 1; n <= mesh.nkn; ++n) {
    double* b = &boxes[size_t(4 * (n - 1))];
    planeOfNode(mesh, n, d, b[0], b[1]);
    b[2] = b[0], b[3] = b[1];
  }
  return BoxGrid(boxes, meanExtent(mesh, d));
}

// Every triangle by its plane box widened beyond what the inside test's tolerance of
// 0.001 in each barycentric coordinate reaches (0.006 of the box).
BoxGrid triangleGrid(const CutMesh& mesh, const CutDirection& d) {
  std::vector<double> boxes(size_t(4 * mesh.nel));
  for (int32_t e = 1; e <= mesh.nel; ++e) {
    double* b = &boxes[size_t(4 * (e - 1))];
    b[0] = b[1] = kAbsent, b[2] = b[3] = -kAbsent;
    for (int c = 1; c <= 3; ++c) {
      double uv[2];
      planeOfNode(mesh, mesh.tri(e, c), d, uv[0], uv[1]);
      for (int k = 0; k < 2; ++k) b[k] = std::min(b[k], uv[k]), b[2 + k] = std::max(b[2 + k], uv[k]);
    }
    const double m = 0.01 * std::max(b[2] - b[0], b[3] - b[1]) + 1e-9 * (1.0 + std::fabs(b[0]) + std::fabs(b[1]));
    b[0] -= m, b[1] -= m, b[2] += m, b[3] += m;
  }
  return BoxGrid(boxes, meanExtent(mesh, d));
}

// The kept node (nodeKept > 0) nearest to X, the lowest number of equally near ones; 0
// when there is none. With GRID the search widens a box around X until the nearest node
// found is nearer than the box's half-width: a node outside is farther in the plane of
// the unit NDIR1, NDIR2, so farther in space.
int32_t nearestKept(const CutMesh& mesh, const CutState& st, const V3& x, const BoxGrid* grid, const CutDirection& d,
                    std::vector<int32_t>& cand) {
  int32_t nearest = 0;
  double dmin = kAbsent;
  auto offer = [&](int32_t n) {
    if (st.nodeKept[size_t(n - 1)] <= 0) return;
    const V3 y = row(mesh.x, n);
    const double dd = std::sqrt(squaredDistance(y.data(), x.data()));
    if (dd < dmin) dmin = dd, nearest = n;
  };
  if (!grid) {
    for (int32_t n = 1; n <= mesh.nkn; ++n) offer(n);
    return nearest;
  }
  double u, v;
  planeOf(x.data(), d, u, v);
  for (double r = grid->cellWidth();; r *= 2.0) {
    const double lo[2] = {u - r, v - r}, hi[2] = {u + r, v + r};
    grid->collect(lo, hi, cand);
    nearest = 0, dmin = kAbsent;
    for (const int32_t n : cand) offer(n);
    if ((nearest != 0 && dmin < r * (1.0 - 1e-9)) || grid->holdsAll(lo, hi) || !std::isfinite(r)) return nearest;
  }
}

// Every triangle at node N with TrimI204 != 0 is to be examined.
void markTriangles(const Incidence& inc, CutState& st, int32_t n) {
  const int32_t c = inc.count[size_t(n - 1)], f = inc.first[size_t(n - 1)];
  for (int32_t i = 0; i < c; ++i) {
    int32_t& k = at(st.triKept, inc.list[size_t(f - 1 + i)]);
    if (k != 0) k = -1;
  }
}

void place(CutState& st, MoveFields& mf, const Incidence& inc, int32_t k, const V3& s) {
  setRow(mf.shift, k, s);
  at(mf.placed, k) = 1;
  at(st.nodeKept, k) = -1;
  markTriangles(inc, st, k);
}

bool triangleHas(const CutMesh& m, int32_t e, int32_t n) {
  return m.tri(e, 1) == n || m.tri(e, 2) == n || m.tri(e, 3) == n;
}

// No triangle at A but E holds both A and B.
bool freeEdge(const CutMesh& m, const Incidence& inc, int32_t e, int32_t a, int32_t b) {
  const int32_t c = inc.count[size_t(a - 1)], f = inc.first[size_t(a - 1)];
  for (int32_t i = 0; i < c; ++i) {
    const int32_t o = inc.list[size_t(f - 1 + i)];
    if (o != e && triangleHas(m, o, b)) return false;
  }
  return true;
}

double angleBetween(double au, double av, double bu, double bv) {
  const double c = (au * bu + av * bv) / (std::hypot(au, av) * std::hypot(bu, bv));
  return std::acos(std::clamp(c, -1.0, 1.0));
}

// Candidate S of node N: taken when shorter than the best so far (strictly).
void offer(CutState& st, MoveFields& mf, int32_t n, const V3& s) {
  const double l2 = dot(s, s);
  if (!(l2 < mf.best[size_t(n - 1)])) return;
  setRow(mf.shift, n, s);
  mf.best[size_t(n - 1)] = l2;
  at(st.nodeKept, n) = -1;
}

// Wall node P (normal NH): the shift in its tangent plane, perpendicular to l, that
// brings it into the plane through segment SG along the cut direction.
void wallCandidate(const TrimLine& line, int32_t sg, const V3& p, const V3& nh, const CutDirection& d,
                   CutState& st, MoveFields& mf, int32_t n) {
  const V3 s = linePoint(line, line.a(sg)), e = linePoint(line, line.b(sg));
  V3 w = cross(sub(e, s), arr(d.n));
  const double lw = std::sqrt(dot(w, w));
  if (!(lw > kShort)) return;
  w = scale(1.0 / lw, w);
  V3 l = cross(nh, w);
  const double ll = std::sqrt(dot(l, l));
  if (!(ll > 0.0)) return;
  l = scale(1.0 / ll, l);
  const V3 m1 = cross(nh, l), m2 = cross(w, l);
  const double c = dot(m1, m2), den = 1.0 - c * c;
  if (den == 0.0) return;
  const V3 r = sub(p, s);
  const double lambda = (c * dot(r, m2) - dot(r, m1)) / den;
  V3 sh = scale(lambda, m1);
  sh = sub(sh, scale(dot(sh, l), l));
  offer(st, mf, n, sh);
}

}  // namespace

void LINCUT(const TrimLine& line, RealTable segVector, RealTable segStart, const CutDirection& d) {
  for (int32_t i = 1; i <= line.n2; ++i) {
    const V3 p = linePoint(line, line.a(i));
    segStart(i, 1) = dot(p, arr(d.n1));
    segStart(i, 2) = dot(p, arr(d.n2));
  }
  for (int32_t i = 1; i <= line.n2; ++i) {
    const int32_t j = i < line.n2 ? i + 1 : 1;
    segVector(i, 1) = segStart(j, 1) - segStart(i, 1);
    segVector(i, 2) = segStart(j, 2) - segStart(i, 2);
  }
}

void RANCUT(const CutMesh& mesh, CutState& st, MoveFields& mf, const Incidence& inc, int32_t n2,
            const CutDirection& d, const MoveParameters& p) {
  auto interior = [&](int32_t n) { return mesh.interior[size_t(n - 1)]; };
  std::optional<BoxGrid> grid;  // after a few crossings: its build costs a few full loops
  std::vector<int32_t> cand;
  int32_t queries = 0;
  for (int32_t i = 0; i < mf.nakcte; ++i) {
    const int32_t k = mf.cutList[size_t(i)];
    const int32_t a = mesh.tri(k, 1), b = mesh.tri(k, 2), c = mesh.tri(k, 3);
    int32_t edges[6][2];
    int ne = 0;
    if (interior(a) + interior(b) + interior(c) != 0) {
      const int32_t all[6][2] = {{a, b}, {b, c}, {c, a}, {b, a}, {c, b}, {a, c}};
      for (const auto& e : all) edges[ne][0] = e[0], edges[ne][1] = e[1], ++ne;
    } else {
      const int32_t pairs[3][2] = {{a, b}, {b, c}, {a, c}};
      for (const auto& pr : pairs)
        if (freeEdge(mesh, inc, k, pr[0], pr[1])) {
          edges[ne][0] = pr[0], edges[ne][1] = pr[1], ++ne;
          edges[ne][0] = pr[1], edges[ne][1] = pr[0], ++ne;
        }
    }
    for (int q = 0; q < ne; ++q) {
      const int32_t f = edges[q][0], t = edges[q][1];
      if (mf.placed[size_t(f - 1)] != 0 || interior(f) != 0 || interior(t) != 0 ||
          st.toMove[size_t(f - 1)] == 0 || st.toMove[size_t(t - 1)] != 0)
        continue;
      const V3 p1 = row(mesh.x, f), e = sub(row(mesh.x, t), p1);
      const double eu = dot(e, arr(d.n1)), ev = dot(e, arr(d.n2));
      for (int32_t s = 1; s <= n2; ++s) {
        const double du = mf.segVector(s, 1), dv = mf.segVector(s, 2);
        const double det = ev * du - eu * dv;
        if (!(std::fabs(det) > kShort)) continue;
        const double A = mf.segStart(s, 1) - dot(arr(d.n1), p1), B = mf.segStart(s, 2) - dot(arr(d.n2), p1);
        const double tau = (du * B - dv * A) / det, sigma = (eu * B - ev * A) / det;
        if (!(-kBary <= tau && tau <= 1.0 + kBary && -kBary <= sigma && sigma <= 1.0 + kBary)) continue;
        const V3 x = add(p1, scale(tau, e));
        if (p.grids && !grid && ++queries > p.nearestLoops) grid = nodeGrid(mesh, d);
        const int32_t nearest = nearestKept(mesh, st, x, grid ? &*grid : nullptr, d, cand);
        if (nearest == 0) break;  // no free node left: the crossing is skipped
        if (nearest == f) {
          setRow(mf.shift, f, scale(tau, e));
          at(st.nodeKept, f) = -1;
          at(mf.placed, f) = 1;
        } else {
          setRow(mf.shift, nearest, sub(x, row(mesh.x, nearest)));
          at(mf.placed, nearest) = 0;
          at(st.nodeKept, nearest) = 1;
          at(st.nodeKept, f) = 1;
        }
        markTriangles(inc, st, nearest);
        break;
      }
    }
  }
}

void ECKCUT(const CutMesh& mesh, CutState& st, MoveFields& mf, const Incidence& inc, int32_t n2,
            const CutDirection& d, const MoveParameters& p) {
  for (int32_t i = 1; i <= n2; ++i) mf.corner[size_t(i - 1)] = 0;
  for (int32_t e = 1; e <= mesh.nel; ++e) mf.flags(e, 1) = 0;
  const double limit = kCornerTurn * p.pi / 180.0;
  auto turns = [&](int32_t from, int32_t to) {
    const double au = mf.segVector(from, 1), av = mf.segVector(from, 2), bu = mf.segVector(to, 1),
                 bv = mf.segVector(to, 2);
    if (!(std::hypot(au, av) > kShort && std::hypot(bu, bv) > kShort)) return false;
    return angleBetween(au, av, bu, bv) > limit;
  };
  for (int32_t i = 2; i <= n2; ++i)
    if (turns(i - 1, i)) mf.corner[size_t(i - 1)] = 1;
  if (p.kind == 0 && n2 >= 1 && turns(n2, 1)) mf.corner[0] = 1;
  auto plane = [&](int32_t n, double& u, double& v) { planeOfNode(mesh, n, d, u, v); };
  // The corners' tests read the placed nodes only, and the triangles of a grid near them.
  std::optional<BoxGrid> grid;
  std::vector<int32_t> cand, placed;
  bool anyCorner = false;
  for (int32_t i = 1; i <= n2; ++i) anyCorner = anyCorner || mf.corner[size_t(i - 1)] != 0;
  if (anyCorner) {
    for (int32_t n = 1; n <= mesh.nkn; ++n)
      if (mf.placed[size_t(n - 1)] == 1) placed.push_back(n);
    if (p.grids) grid = triangleGrid(mesh, d);
  }
  for (int32_t i = 1; i <= n2; ++i) {
    if (mf.corner[size_t(i - 1)] == 0) continue;
    const double qu = mf.segStart(i, 1), qv = mf.segStart(i, 2);
    auto holds = [&](int32_t e) {
      double u[3], v[3];
      for (int c = 0; c < 3; ++c) plane(mesh.tri(e, c + 1), u[c], v[c]);
      const double a = u[1] - u[0], b = u[2] - u[0], c = v[1] - v[0], g = v[2] - v[0];
      const double det = a * g - b * c;
      if (!(std::fabs(det) > kCornerDet)) return false;
      const double ru = qu - u[0], rv = qv - v[0];
      const double xi = (ru * g - b * rv) / det, eta = (a * rv - ru * c) / det;
      return -kBary <= xi && xi <= 1.0 + kBary && -kBary <= eta && eta <= 1.0 + kBary - xi;
    };
    bool inside = false;
    if (grid) {
      const double q[2] = {qu, qv};
      grid->collect(q, q, cand);
      for (size_t k = 0; k < cand.size() && !inside; ++k) inside = holds(cand[k]);
    } else {
      for (int32_t e = 1; e <= mesh.nel && !inside; ++e) inside = holds(e);
    }
    if (!inside) {
      mf.corner[size_t(i - 1)] = 0;
      continue;
    }
    for (const int32_t n : placed) {
      double u, v;
      plane(n, u, v);
      if ((u - qu) * (u - qu) + (v - qv) * (v - qv) < kNearPlaced) {
        mf.corner[size_t(i - 1)] = 0;
        break;
      }
    }
  }
  bool marked = false;
  std::vector<int32_t> flagged;  // the marked triangles, ascending: the marks stay
  for (int32_t i = 1; i <= n2; ++i) {
    if (mf.corner[size_t(i - 1)] == 0) continue;
    if (!marked && mf.nakcte >= 1) {
      for (int32_t j = 0; j < mf.nakcte; ++j) {
        const int32_t k = mf.cutList[size_t(j)];
        for (int c = 1; c <= 3; ++c) {
          const int32_t n = mesh.tri(k, c), cnt = inc.count[size_t(n - 1)], f = inc.first[size_t(n - 1)];
          for (int32_t q = 0; q < cnt; ++q) {
            const int32_t e = inc.list[size_t(f - 1 + q)];
            if (mf.flags(e, 1) == 0) flagged.push_back(e);
            mf.flags(e, 1) = 1;
          }
        }
      }
      std::sort(flagged.begin(), flagged.end());
      marked = true;
    }
    const double qu = mf.segStart(i, 1), qv = mf.segStart(i, 2);
    int32_t winner = 0;
    double dmin = kAbsent;
    bool steep = false;
    for (size_t q = 0; q < flagged.size() && !steep; ++q) {
      const int32_t e = flagged[q];
      for (int c = 1; c <= 3; ++c) {
        const int32_t n = mesh.tri(e, c);
        if (mf.placed[size_t(n - 1)] != 0 || st.nodeKept[size_t(n - 1)] <= 0) continue;
        if (std::fabs(dot(unitNormal(mf, n), arr(d.n))) < kSteepCorner) {
          steep = true;
          break;
        }
        double u, v;
        plane(n, u, v);
        const double d2 = (u - qu) * (u - qu) + (v - qv) * (v - qv);
        if (d2 < dmin) dmin = d2, winner = n;
      }
    }
    if (steep || winner == 0) continue;
    const V3 x = row(mesh.x, winner);
    const V3 xp = sub(x, scale(dot(x, arr(d.n)), arr(d.n)));
    const V3 s = add(scale(qu - dot(arr(d.n1), xp), arr(d.n1)), scale(qv - dot(arr(d.n2), xp), arr(d.n2)));
    place(st, mf, inc, winner, s);
  }
}

int32_t KNOCUT(const TrimLine& line, const CutMesh& mesh, CutState& st, MoveFields& mf, const Incidence& inc,
               const CutDirection& d, const MoveParameters& p) {
  const int32_t n2 = line.n2;
  std::fill(mf.best.begin(), mf.best.begin() + mesh.nkn, kAbsent);
  const V3 nd = arr(d.n);
  PointInPolygon polygon(line, d, p.pi);
  int32_t pass = 0;
  for (;;) {
    for (int32_t i = 0; i < mf.nakcte; ++i) {
      const int32_t k = mf.cutList[size_t(i)];
      if (pass > 0 && mf.flags(k, 1) == 0) continue;
      const int32_t nodes[3] = {mesh.tri(k, 1), mesh.tri(k, 2), mesh.tri(k, 3)};
      const V3 xa = row(mf.uncut, nodes[0]);
      const V3 e1 = sub(row(mf.uncut, nodes[1]), xa), e2 = sub(row(mf.uncut, nodes[2]), xa);
      if (mf.placed[size_t(nodes[0] - 1)] != 0 || mf.placed[size_t(nodes[1] - 1)] != 0 ||
          mf.placed[size_t(nodes[2] - 1)] != 0)
        for (const int32_t n : nodes) st.toMove[size_t(n - 1)] = 1;
      const V3 pa = recordPoint(mf, k, 0), pb = recordPoint(mf, k, 1), pc = recordPoint(mf, k, 2);
      const V3 chord = sub(pb, pa);
      const bool ends = present(pa) && present(pb);
      const double q = ends ? std::sqrt(dot(chord, chord)) : 0.0;
      for (const int32_t n : nodes) {
        if (st.toMove[size_t(n - 1)] == 0 || mf.placed[size_t(n - 1)] != 0) continue;
        const V3 P = row(mesh.x, n), nh = unitNormal(mf, n);
        const bool wall = std::fabs(dot(nh, nd)) < kWall;
        if (q > kShort || (!ends && (present(pa) || present(pb)))) {
          bool foot = false;
          if (ends && !present(pc)) {
            const double w = dot(sub(P, pa), chord) / q;
            if (0.0 <= w && w <= q) {
              offer(st, mf, n, sub(add(pa, scale(w / q, chord)), P));
              foot = true;
            }
          }
          if (!foot)
            for (int c = 0; c < 4; ++c) {
              const V3 pt = recordPoint(mf, k, c);
              if (present(pt)) offer(st, mf, n, sub(pt, P));
            }
        } else if (wall && n2 >= 1) {
          bool any = false;
          for (int c = 1; c <= 4; ++c) {
            const int32_t sg = mf.segments(k, c);
            if (sg == 0) continue;
            any = true;
            wallCandidate(line, sg, P, nh, d, st, mf, n);
          }
          if (!any)
            for (int32_t sg = 1; sg <= n2; ++sg) {
              const V3 s = linePoint(line, line.a(sg)), e = linePoint(line, line.b(sg)), dv = sub(e, s);
              const double ps = dot(s, dv), pp = dot(P, dv), pe = dot(e, dv);
              if ((ps <= pp && pp <= pe) || (ps >= pp && pp >= pe))
                wallCandidate(line, sg, P, nh, d, st, mf, n);
            }
        } else if (!wall && n2 >= 1) {
          const V3 nrm = cross(e1, e2);
          const double g = dot(nd, nrm);
          if (std::fabs(g) > kShort) {
            const double up = dot(P, arr(d.n1)), vp = dot(P, arr(d.n2));
            for (int32_t j = 1; j <= n2; ++j) {
              const double du = mf.segVector(j, 1), dv = mf.segVector(j, 2), l2 = du * du + dv * dv;
              if (!(l2 > kShort)) continue;
              const double t =
                  std::clamp(((up - mf.segStart(j, 1)) * du + (vp - mf.segStart(j, 2)) * dv) / l2, 0.0, 1.0);
              const V3 s = linePoint(line, line.a(j)), e = linePoint(line, line.b(j));
              const V3 r = add(s, scale(t, sub(e, s)));
              const double gamma = -dot(sub(r, xa), nrm) / g;
              offer(st, mf, n, sub(add(r, scale(gamma, nd)), P));
            }
          }
        }
        if (!wall && st.nodeKept[size_t(n - 1)] == -1) markTriangles(inc, st, n);
      }
    }
    for (int32_t e = 1; e <= mesh.nel; ++e) mf.flags(e, 1) = 0;
    bool changed = false;
    for (int32_t i = 0; i < mf.nakcte; ++i) {
      const int32_t k = mf.cutList[size_t(i)];
      const int32_t nodes[3] = {mesh.tri(k, 1), mesh.tri(k, 2), mesh.tri(k, 3)};
      if (st.toMove[size_t(nodes[0] - 1)] == 1 && st.toMove[size_t(nodes[1] - 1)] == 1 &&
          st.toMove[size_t(nodes[2] - 1)] == 1)
        continue;
      V3 y[3], c{0, 0, 0};
      for (int j = 0; j < 3; ++j) {
        y[j] = add(row(mesh.x, nodes[j]), row(mf.shift, nodes[j]));
        c = add(c, y[j]);
      }
      c = scale(1.0 / 3.0, c);
      const bool cin = polygon(c.data()) != 0;
      int m = 0;
      for (int j = 0; j < 3; ++j) {
        const V3 mid = scale(0.5, add(c, y[j]));
        m += polygon(mid.data());
      }
      const bool mark = p.cutfla == 0 ? (cin || m > 0) : (!cin || m < 3);
      if (!mark) continue;
      mf.flags(k, 1) = 1;
      for (const int32_t n : nodes) st.toMove[size_t(n - 1)] = 1;
      changed = true;
    }
    if (!changed) return pass + 1;
    if (pass + 1 >= kMaxPasses) {
      rio::writeLine(kListing, " WARNING: THE NODE MOVING OF THE CUT STOPPED AFTER 10 PASSES.");
      return pass + 1;
    }
    ++pass;
  }
}

void KNICUT(const CutMesh& mesh, CutState& st, MoveFields& mf, const MoveParameters& p) {
  const double limit = kKinkAngle * p.pi / 180.0;
  for (int32_t i = 0; i < mf.nakcte; ++i) {
    const int32_t k = mf.cutList[size_t(i)];
    const V3 pc = recordPoint(mf, k, 2);
    if (!present(pc)) continue;
    int32_t& kink = at(mf.kink, k);
    kink = 0;
    if (mf.flags(k, 2) != 0) continue;
    const V3 a = sub(recordPoint(mf, k, 0), pc), b = sub(recordPoint(mf, k, 1), pc);
    const double la = std::sqrt(dot(a, a)), lb = std::sqrt(dot(b, b));
    const bool isKink =
        la < kTiny || lb < kTiny || std::acos(std::clamp(dot(a, b) / (la * lb), -1.0, 1.0)) <= limit;
    if (!isKink) continue;
    const int32_t nodes[3] = {mesh.tri(k, 1), mesh.tri(k, 2), mesh.tri(k, 3)};
    bool cand[3];
    V3 v[3];
    double v2[3];
    int32_t h = -1;
    for (int j = 0; j < 3; ++j) {
      const int32_t n = nodes[j];
      cand[j] = st.toMove[size_t(n - 1)] != 0 && mf.placed[size_t(n - 1)] == 0;
      if (!cand[j]) continue;
      v[j] = sub(add(row(mesh.x, n), row(mf.shift, n)), pc);
      v2[j] = dot(v[j], v[j]);
      if (h < 0 || v2[j] < v2[h]) h = j;
    }
    const int pairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    for (int q = 0; q < 3; ++q) {
      const int ii = pairs[q][0], jj = pairs[q][1];
      if (!cand[ii] || !cand[jj]) continue;
      const double li = std::sqrt(v2[ii]), lj = std::sqrt(v2[jj]);
      if (!(li * lj > kTiny)) continue;
      const V3 x = cross(v[ii], v[jj]);
      if (dot(x, x) / (li * lj) < kTiny) {
        if (q < 2)
          h = v2[ii] < v2[jj] ? ii : jj;
        else
          h = v2[ii] <= v2[jj] ? ii : jj;
      }
    }
    if (h < 0) continue;
    int32_t interiorSum = 0, interiorAt = -1;
    for (int j = 0; j < 3; ++j)
      if (mesh.interior[size_t(nodes[j] - 1)] != 0) ++interiorSum, interiorAt = j;
    if (interiorSum == 1 && interiorAt == h) continue;
    const int32_t n = nodes[h];
    if (st.toMove[size_t(n - 1)] != 0 && mf.placed[size_t(n - 1)] == 0) {
      setRow(mf.shift, n, sub(pc, row(mesh.x, n)));
      checkIndex("kink node", n, mesh.nkn);
      kink = n;
    }
  }
}

void VERCUT(const TrimLine& line, const CutMesh& mesh, CutState& st, MoveFields& mf, const Incidence& inc,
            const CutDirection& d, const MoveParameters& p) {
  LINCUT(line, mf.segVector, mf.segStart, d);
  for (int32_t n = 1; n <= mesh.nkn; ++n) {
    setRow(mf.shift, n, {0.0, 0.0, 0.0});
    mf.placed[size_t(n - 1)] = 0;
  }
  for (int32_t e = 1; e <= mesh.nel; ++e) mf.kink[size_t(e - 1)] = 0;
  RANCUT(mesh, st, mf, inc, line.n2, d, p);
  ECKCUT(mesh, st, mf, inc, line.n2, d, p);
  KNOCUT(line, mesh, st, mf, inc, d, p);
  KNICUT(mesh, st, mf, p);
}

}  // namespace kovran::trim
