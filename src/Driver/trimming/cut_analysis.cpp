#include "Driver/trimming/cut_analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/trimming/trim_grid.h"
#include "Driver/trimming/trim_pieces.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "messages/error_catalogue.h"
#include "datamanagement/variables/beschnit_arrays.h"

namespace kovran::trim {

namespace {

constexpr double kShortVector = 1e-4;  // a projected vector shorter counts as zero
constexpr double kParallel = 1e-10;
constexpr double kBeyond = 1.0001;     // crossing parameters up to this
constexpr double kDeterminant = 1e-6;
constexpr double kBary = 0.001;
constexpr double kVertexMerge = 1e-4;  // squared distance of two crossings at one vertex

double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void point(const TrimLine& l, int32_t i, double p[3]) {
  for (int k = 0; k < 3; ++k) p[k] = l.x(i, k + 1);
}
void node(const CutMesh& m, int32_t n, double p[3]) {
  for (int k = 0; k < 3; ++k) p[k] = m.x(n, k + 1);
}

double dist2(const double a[3], const double b[3]) { return squaredDistance(a, b); }

// The winding sum of the trim polygon around Q: U receives the unit vectors from the
// points towards Q projected into the plane normal to N (x, y, z of point k at 3 (k - 1);
// zero when shorter than 1e-4), BEYOND the count of points farther than DEPTH along N.
double windingSum(const TrimLine& l, const double q[3], const double n[3], double pi, double depth, double* u,
                  int32_t& beyond) {
  const double* p = l.points.data();
  beyond = 0;
  for (int32_t k = 0; k < l.n1; ++k) {
    double w0 = q[0] - p[3 * k], w1 = q[1] - p[3 * k + 1], w2 = q[2] - p[3 * k + 2];
    const double along = w0 * n[0] + w1 * n[1] + w2 * n[2];
    if (std::fabs(along) > depth) ++beyond;
    w0 -= along * n[0], w1 -= along * n[1], w2 -= along * n[2];
    const double r = std::sqrt(w0 * w0 + w1 * w1 + w2 * w2);
    double* uk = u + 3 * k;
    if (r < kShortVector) {
      uk[0] = uk[1] = uk[2] = 0.0;
    } else {
      uk[0] = w0 / r, uk[1] = w1 / r, uk[2] = w2 / r;
    }
  }
  const int32_t* seg = l.segments.data();
  double sum = 0.0;
  for (int32_t s = 0; s < l.n2; ++s) {
    const double* ua = u + 3 * (seg[2 * s] - 1);
    const double* ub = u + 3 * (seg[2 * s + 1] - 1);
    const double cx = ua[1] * ub[2] - ua[2] * ub[1], cy = ua[2] * ub[0] - ua[0] * ub[2],
                 cz = ua[0] * ub[1] - ua[1] * ub[0];
    double theta = std::asin(std::clamp(cx * n[0] + cy * n[1] + cz * n[2], -1.0, 1.0));
    if (ua[0] * ub[0] + ua[1] * ub[1] + ua[2] * ub[2] < 0.0)
      theta = (theta >= 0.0 ? 1.0 : -1.0) * std::fabs(pi - std::fabs(theta));
    sum += theta;
  }
  return sum;
}

struct Plane2 {
  double u, v;
};
Plane2 project(const double p[3], const CutDirection& d) { return {dot3(p, d.n1), dot3(p, d.n2)}; }

// Barycentric coordinates of Q in the triangle P1 P2 P3 (2-D); false when degenerate or
// outside the tolerance.
bool insideTriangle(const Plane2& p1, const Plane2& p2, const Plane2& p3, const Plane2& q, double& xi, double& eta) {
  const double a = p2.u - p1.u, b = p3.u - p1.u, c = p2.v - p1.v, e = p3.v - p1.v;
  const double det = a * e - b * c;
  if (!(std::fabs(det) > kDeterminant)) return false;
  const double ru = q.u - p1.u, rv = q.v - p1.v;
  xi = (ru * e - b * rv) / det;
  eta = (a * rv - ru * c) / det;
  return -kBary <= xi && xi <= 1.0 + kBary && -kBary <= eta && eta <= 1.0 + kBary - xi;
}

// X(K1) + xi (X(K2) - X(K1)) + eta (X(K3) - X(K1)).
void lift(const CutMesh& m, int32_t e, double xi, double eta, double out[3]) {
  for (int k = 1; k <= 3; ++k) {
    const double x1 = m.x(m.tri(e, 1), k);
    out[k - 1] = x1 + xi * (m.x(m.tri(e, 2), k) - x1) + eta * (m.x(m.tri(e, 3), k) - x1);
  }
}

bool present(const double* p) { return !(p[0] > kAbsentAbove); }
void clear(double* p) { p[0] = p[1] = p[2] = kAbsent; }
void put(double* to, const double p[3]) { to[0] = p[0], to[1] = p[1], to[2] = p[2]; }

double area(const double a[3], const double b[3], const double c[3]) {
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  return 0.5 * std::sqrt(dot3(n, n));
}

// Distance of P from the line through O and T, over |T - O|.
double relativeDistance(const double p[3], const double o[3], const double t[3]) {
  const double e[3] = {t[0] - o[0], t[1] - o[1], t[2] - o[2]}, r[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
  const double c[3] = {r[1] * e[2] - r[2] * e[1], r[2] * e[0] - r[0] * e[2], r[0] * e[1] - r[1] * e[0]};
  const double l2 = dot3(e, e);
  return std::sqrt(dot3(c, c)) / l2;
}

// The 2-D box of the points P (N of them) widened by the crossing test's reach beyond
// the longest side, and by the inside test's tolerance when POINTS.
void reach(const double (*p)[3], int n, const CutDirection& d, bool points, double lo[2], double hi[2]) {
  Plane2 q[3];
  for (int c = 0; c < n; ++c) q[c] = project(p[c], d);
  lo[0] = hi[0] = q[0].u, lo[1] = hi[1] = q[0].v;
  double longest = 0.0;
  for (int c = 0; c < n; ++c) {
    lo[0] = std::min(lo[0], q[c].u), hi[0] = std::max(hi[0], q[c].u);
    lo[1] = std::min(lo[1], q[c].v), hi[1] = std::max(hi[1], q[c].v);
    const Plane2& r = q[(c + 1) % n];
    longest = std::max(longest, std::hypot(r.u - q[c].u, r.v - q[c].v));
  }
  const double extent = std::max(hi[0] - lo[0], hi[1] - lo[1]);
  const double eps = 1e-9 * (1.0 + extent + std::fabs(lo[0]) + std::fabs(lo[1]));
  const double m = (points ? 0.01 * extent : 2e-4 * longest) + eps;
  lo[0] -= m, lo[1] -= m, hi[0] += m, hi[1] += m;
}

// Candidates 1..N, or those of the grid near the box.
void near(const TrimLineGrid* grid, bool points, int32_t n, const double lo[2], const double hi[2],
          std::vector<int32_t>& out) {
  if (grid == nullptr) {
    out.resize(size_t(n));
    for (int32_t k = 0; k < n; ++k) out[size_t(k)] = k + 1;
  } else if (points) {
    grid->points(lo, hi, out);
  } else {
    grid->segments(lo, hi, out);
  }
}

}  // namespace

double squaredDistance(const double a[3], const double b[3]) {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz;
}

bool liftedInside(const CutMesh& mesh, int32_t e, const double p[3], const CutDirection& d, double out[3]) {
  double x[3][3];
  for (int c = 0; c < 3; ++c) node(mesh, mesh.tri(e, c + 1), x[c]);
  double xi, eta;
  if (!insideTriangle(project(x[0], d), project(x[1], d), project(x[2], d), project(p, d), xi, eta)) return false;
  lift(mesh, e, xi, eta, out);
  return true;
}

bool crossing(const double o[3], const double t[3], const double a[3], const double b[3], const CutDirection& d,
              double& lambda) {
  const Plane2 po = project(o, d), pt = project(t, d), pa = project(a, d), pb = project(b, d);
  const double rx = po.u - pa.u, ry = po.v - pa.v, ex = pt.u - po.u, ey = pt.v - po.v, dx = pb.u - pa.u,
               dy = pb.v - pa.v;
  if (!((rx * dy - ry * dx) * (rx * ey - ry * ex) > kParallel)) return false;
  const double r = std::sqrt(rx * rx + ry * ry), le = std::sqrt(ex * ex + ey * ey), ld = std::sqrt(dx * dx + dy * dy);
  const double alpha = std::acos(std::clamp((rx * dx + ry * dy) / (r * ld), -1.0, 1.0));
  const double beta = std::acos(std::clamp(-(rx * ex + ry * ey) / (r * le), -1.0, 1.0));
  const double sigma = std::sin(alpha + beta);
  if (!(sigma > kParallel)) return false;
  lambda = r * std::sin(alpha) / sigma / le;
  return lambda < kBeyond && r * std::sin(beta) / sigma / ld < kBeyond;
}

int32_t PKTPOL(const TrimLine& line, const double q[3], const CutDirection& d, double pi) {
  std::vector<double> u(size_t(3 * std::max(line.n1, 1)));
  int32_t beyond = 0;
  return std::fabs(windingSum(line, q, d.n, pi, kAbsent, u.data(), beyond)) >= 2.0 ? 1 : 0;
}

PointInPolygon::PointInPolygon(const TrimLine& line, const CutDirection& d, double pi) : line_(line), d_(d), pi_(pi) {
  // Closed: every point starts one segment and ends one.
  std::vector<int32_t> starts(size_t(std::max(line.n1, 0)), 0), ends(starts);
  bool closed = line.n2 >= 3;
  for (int32_t s = 1; s <= line.n2 && closed; ++s) {
    const int32_t a = line.a(s), b = line.b(s);
    closed = a >= 1 && a <= line.n1 && b >= 1 && b <= line.n1 && a != b;
    if (closed) ++starts[size_t(a - 1)], ++ends[size_t(b - 1)];
  }
  for (int32_t i = 0; i < line.n1 && closed; ++i) closed = starts[size_t(i)] == 1 && ends[size_t(i)] == 1;
  closed_ = closed;
  if (!closed_) return;
  grid_ = std::make_unique<TrimLineGrid>(line, d);
  uv_.resize(size_t(2 * line.n1));
  for (int32_t i = 1; i <= line.n1; ++i) {
    const double x[3] = {line.x(i, 1), line.x(i, 2), line.x(i, 3)};
    planeOf(x, d, uv_[size_t(2 * (i - 1))], uv_[size_t(2 * (i - 1) + 1)]);
  }
}

PointInPolygon::~PointInPolygon() = default;

int32_t PointInPolygon::operator()(const double q[3]) {
  if (!closed_) return PKTPOL(line_, q, d_, pi_);
  double u, v;
  planeOf(q, d_, u, v);
  const double near = 2e-4 + 1e-9 * (std::fabs(u) + std::fabs(v));
  const double lo[2] = {u - near, v - near}, hi[2] = {u + near, v + near};
  grid_->segments(lo, hi, cand_);
  for (const int32_t s : cand_) {
    const double* a = &uv_[size_t(2 * (line_.a(s) - 1))];
    const double* b = &uv_[size_t(2 * (line_.b(s) - 1))];
    const double eu = b[0] - a[0], ev = b[1] - a[1], l2 = eu * eu + ev * ev;
    const double t = l2 > 0.0 ? std::clamp(((u - a[0]) * eu + (v - a[1]) * ev) / l2, 0.0, 1.0) : 0.0;
    const double du = a[0] + t * eu - u, dv = a[1] + t * ev - v;
    if (!(du * du + dv * dv > near * near)) return PKTPOL(line_, q, d_, pi_);
  }
  // The segments that can cross the ray from (u, v) along +u.
  const double rlo[2] = {u, v}, rhi[2] = {std::numeric_limits<double>::infinity(), v};
  grid_->segments(rlo, rhi, cand_);
  int32_t winding = 0;
  for (const int32_t s : cand_) {
    const double* a = &uv_[size_t(2 * (line_.a(s) - 1))];
    const double* b = &uv_[size_t(2 * (line_.b(s) - 1))];
    const double side = (b[0] - a[0]) * (v - a[1]) - (u - a[0]) * (b[1] - a[1]);
    if (a[1] <= v && v < b[1] && side > 0.0) ++winding;
    if (b[1] <= v && v < a[1] && side < 0.0) --winding;
  }
  return winding != 0 ? 1 : 0;
}

int32_t KANSCH(const TrimLine& line, const CutMesh& mesh, const CutState& st, const CutDirection& d,
               const TrimLineGrid* grid) {
  int32_t count = 0;
  std::vector<int32_t> cand;
  double lo[2], hi[2];
  for (int32_t e = 1; e <= mesh.nel; ++e) st.flags(e, 1) = st.flags(e, 2) = 0;
  for (int32_t e = 1; e <= mesh.nel; ++e) {
    const int32_t k[3] = {mesh.tri(e, 1), mesh.tri(e, 2), mesh.tri(e, 3)};
    if (st.depth[size_t(k[0] - 1)] == 1 && st.depth[size_t(k[1] - 1)] == 1 && st.depth[size_t(k[2] - 1)] == 1) continue;
    const int32_t s = st.inside[size_t(k[0] - 1)] + st.inside[size_t(k[1] - 1)] + st.inside[size_t(k[2] - 1)];
    if (s == 1 || s == 2) continue;
    double x[3][3];
    for (int c = 0; c < 3; ++c) node(mesh, k[c], x[c]);
    const Plane2 p1 = project(x[0], d), p2 = project(x[1], d), p3 = project(x[2], d);
    reach(x, 3, d, true, lo, hi);
    near(grid, true, line.n1, lo, hi, cand);
    for (const int32_t i : cand) {
      double q[3], xi, eta;
      point(line, i, q);
      if (insideTriangle(p1, p2, p3, project(q, d), xi, eta)) {
        st.flags(e, 1) = 1;
        ++count;
        break;
      }
    }
    int crossings = 0;
    reach(x, 3, d, false, lo, hi);
    near(grid, false, line.n2, lo, hi, cand);
    for (int c = 0; c < 3 && crossings < 3; ++c)
      for (size_t at = 0; at < cand.size() && crossings < 3; ++at) {
        const int32_t sg = cand[at];
        double a[3], b[3], lambda;
        point(line, line.a(sg), a);
        point(line, line.b(sg), b);
        if (crossing(x[c], x[(c + 1) % 3], a, b, d, lambda)) ++crossings;
      }
    if (crossings >= 3) st.flags(e, 2) = 1;
  }
  return count;
}

void ELMCUT(const TrimLine& line, const CutMesh& mesh, const CutState& st, const CutDirection& d, double pi,
            double rec[12], int32_t e, const TrimLineGrid* grid) {
  std::vector<int32_t> cand;
  for (int i = 0; i < 12; ++i) rec[i] = kAbsent;
  double* A = rec;
  double* B = rec + 3;
  double* C = rec + 6;
  double* D = rec + 9;
  auto seg = [&](int c) -> int32_t& { return st.segments(e, c); };
  const bool f1 = st.flags(e, 1) != 0, f2 = st.flags(e, 2) != 0;
  const int32_t k[3] = {mesh.tri(e, 1), mesh.tri(e, 2), mesh.tri(e, 3)};
  double x[3][3];
  for (int c = 0; c < 3; ++c) node(mesh, k[c], x[c]);
  double big = 0.0;  // G
  int g = 0;
  bool h = false;
  int remembered = -1;  // edge of a double or one-sided crossing
  for (int c = 0; c < 3; ++c) {
    const double* o = x[c];
    const double* t = x[(c + 1) % 3];
    const int32_t ko = k[c], kt = k[(c + 1) % 3];
    double q[2][3];
    int32_t sq[2] = {0, 0};
    int l = 0;
    const double edge[2][3] = {{o[0], o[1], o[2]}, {t[0], t[1], t[2]}};
    double lo[2], hi[2];
    reach(edge, 2, d, false, lo, hi);
    near(grid, false, line.n2, lo, hi, cand);
    for (size_t at = 0; at < cand.size() && l < 2; ++at) {
      const int32_t s = cand[at];
      double a[3], b[3], lambda;
      point(line, line.a(s), a);
      point(line, line.b(s), b);
      if (!crossing(o, t, a, b, d, lambda)) continue;
      for (int j = 0; j < 3; ++j) q[l][j] = o[j] + lambda * (t[j] - o[j]);
      sq[l] = s;
      ++l;
    }
    if (l == 2 && dist2(q[0], q[1]) < kVertexMerge && std::abs(sq[0] - sq[1]) <= 1) l = 1;
    g += l;
    const double le2 = dist2(o, t);
    for (int i = 0; i < l; ++i) big = std::max(big, std::sqrt(std::min(dist2(q[i], o), dist2(q[i], t)) / le2));
    if (l == 2) {
      if (f2 || !f1) {
        remembered = c;
        if (present(C)) {
          put(A, q[0]), put(B, q[1]);
          seg(1) = sq[0], seg(2) = sq[1];
          break;
        }
        put(C, q[0]), put(D, q[1]);
        seg(3) = sq[0], seg(4) = sq[1];
        continue;
      }
      put(A, q[0]), put(B, q[1]);
      seg(1) = sq[0], seg(2) = sq[1];
      break;
    }
    if (l == 1) {
      if (st.inside[size_t(ko - 1)] != st.inside[size_t(kt - 1)]) {
        if (!present(A)) {
          put(A, q[0]);
          seg(1) = sq[0];
        } else if (!present(B)) {
          put(B, q[0]);
          seg(2) = sq[0];
        }
      } else if (!present(C)) {
        put(C, q[0]);
        seg(3) = sq[0];
        h = true;
        remembered = c;
      }
      if (mesh.interior[size_t(ko - 1)] == 0 && mesh.interior[size_t(kt - 1)] == 0) {
        put(C, q[0]);
        seg(3) = sq[0];
      }
    }
  }
  if (g >= 4) h = true;
  double m[3];
  for (int j = 0; j < 3; ++j) m[j] = (x[0][j] + x[1][j] + x[2][j]) / 3.0;
  auto byCentroid = [&] {
    clear(A);
    A[0] = PKTPOL(line, m, d, pi) ? kAbsent : -kAbsent;
  };
  if (big < 0.01) clear(A);
  if (g < 2 || !present(A)) {
    byCentroid();
    st.flags(e, 2) = h;
    return;
  }
  if (!present(B) && present(C)) {
    put(B, C), put(C, D), clear(D);
    seg(2) = seg(3), seg(3) = seg(4), seg(4) = 0;
    h = false;
  }
  if (!present(C) && seg(1) != seg(2)) {
    const int32_t sa = seg(1), sb = seg(2), n2 = line.n2;
    for (int attempt = 0; attempt < 2; ++attempt) {
      int32_t mm, j;
      if (attempt == 0) {
        mm = std::abs(sa - sb) - 1;
        j = std::max(sa, sb) - mm / 2 - 1;
      } else {
        mm = n2 - std::abs(sa - sb) - 1;
        j = std::min(sa, sb) - mm / 2 - 1;
        if (j <= 0) j += n2;
      }
      if (mm < 0 || j < 1 || j > n2) break;  // a segment without points
      double vertex[3], pa[3], pb[3];
      point(line, line.a(j), pa);
      point(line, line.b(j), pb);
      if (mm % 2 == 1)
        for (int i = 0; i < 3; ++i) vertex[i] = 0.5 * (pa[i] + pb[i]);
      else
        put(vertex, pb);
      if (liftedInside(mesh, e, vertex, d, C)) {
        if (mm % 2 == 1) {
          seg(3) = j;
        } else if (mm >= 2) {
          seg(3) = j;
          seg(4) = j < n2 ? j + 1 : 1;
        }
        break;
      }
    }
  }
  if (g <= 3 && f1 && present(C)) {
    const double s = area(x[0], x[1], x[2]), r = area(A, B, C);
    if (r / s <= 0.01 || std::fabs(1.0 - r / s) <= 0.01) {
      clear(C);
      byCentroid();
    }
  }
  if (h && remembered >= 0 && present(A) && present(B)) {
    const double* o = x[remembered];
    const double* t = x[(remembered + 1) % 3];
    if (relativeDistance(A, o, t) + relativeDistance(B, o, t) < 0.05) {
      clear(C), clear(D);
      byCentroid();
      h = false;
    }
  }
  st.flags(e, 2) = h;
}

CutCounts ANACUT(const TrimLine& line, const CutMesh& mesh, CutState& st, const CutDirection& d,
                 const CutParameters& p) {
  const double t = (p.mbdick * p.tol1) * (p.mbdick * p.tol1);
  const int32_t cf = p.cutfla == 0 ? 0 : 1;
  std::fill_n(st.depth.begin(), mesh.nkn, 0);
  double* u = st.unitVectors.p;  // N1 x 3 values: here x, y, z of each point together
  for (int32_t n = 1; n <= mesh.nkn; ++n) {
    double q[3];
    node(mesh, n, q);
    int32_t beyond = 0;
    const double sum = windingSum(line, q, d.n, p.pi, p.cutdst, u, beyond);
    if (line.n1 > 0 && beyond == line.n1) st.depth[size_t(n - 1)] = 1;
    if (std::fabs(sum) < 2.0) st.inside[size_t(n - 1)] = 0;
    st.nodeKept[size_t(n - 1)] = st.inside[size_t(n - 1)] == cf ? 1 : 0;
  }
  std::unique_ptr<TrimLineGrid> grid;
  if (p.segmentGrid) grid = std::make_unique<TrimLineGrid>(line, d);
  KANSCH(line, mesh, st, d, grid.get());
  int64_t candidates = 0;
  auto beyondAll = [&](int32_t e) {
    return st.depth[size_t(mesh.tri(e, 1) - 1)] == 1 && st.depth[size_t(mesh.tri(e, 2) - 1)] == 1 &&
           st.depth[size_t(mesh.tri(e, 3) - 1)] == 1;
  };
  auto sideSum = [&](int32_t e) {
    return st.inside[size_t(mesh.tri(e, 1) - 1)] + st.inside[size_t(mesh.tri(e, 2) - 1)] +
           st.inside[size_t(mesh.tri(e, 3) - 1)];
  };
  for (int32_t e = 1; e <= mesh.nel; ++e) {
    if (beyondAll(e)) continue;
    const int32_t s = sideSum(e);
    if (!((0 < s && s < 3) || st.flags(e, 1) || st.flags(e, 2))) continue;
    ++candidates;
    double rec[12];
    ELMCUT(line, mesh, st, d, p.pi, rec, e, grid.get());
    st.flags(e, 1) = st.flags(e, 1) || st.flags(e, 2);
    for (int i = 0; i < 12; ++i) st.records(e, i + 1) = rec[i];
  }
  CutCounts out;
  out.ncut = candidates * line.n2;
  for (int32_t e = 1; e <= mesh.nel; ++e) {
    const int32_t s = sideSum(e);
    const bool f1 = st.flags(e, 1) != 0;
    const double a1 = st.records(e, 1);
    if (beyondAll(e)) continue;
    if ((s == 0 && !f1) || a1 < -kAbsentAbove) {
      st.triKept[size_t(e - 1)] = p.cutfla == 0 ? 1 : 0;
      continue;
    }
    if ((s == 3 && !f1) || a1 > kAbsentAbove) {
      st.triKept[size_t(e - 1)] = p.cutfla != 0 ? 1 : 0;
      continue;
    }
    st.cutList[size_t(out.nakcte)] = e;
    ++out.nakcte;
    st.triKept[size_t(e - 1)] = 1;
    const int32_t k[3] = {mesh.tri(e, 1), mesh.tri(e, 2), mesh.tri(e, 3)};
    double dn[3];
    for (int c = 0; c < 3; ++c) {
      st.nodeKept[size_t(k[c] - 1)] = 1;
      double xn[3];
      node(mesh, k[c], xn);
      dn[c] = kAbsent;
      for (int i = 0; i < 4; ++i) {
        double* q = &st.records(e, 3 * i + 1);
        double pq[3] = {q[0], st.records(e, 3 * i + 2), st.records(e, 3 * i + 3)};
        if (present(pq)) dn[c] = std::min(dn[c], dist2(xn, pq));
      }
    }
    const int pairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    for (const auto& pr : pairs) {
      const int32_t pn = k[pr[0]], qn = k[pr[1]];
      if (st.inside[size_t(pn - 1)] == st.inside[size_t(qn - 1)]) continue;
      const double dp = dn[pr[0]], dq = dn[pr[1]];
      const bool pKept = st.inside[size_t(pn - 1)] == cf, qKept = st.inside[size_t(qn - 1)] == cf;
      int32_t mark;
      if (pKept && dp >= t)
        mark = qn;
      else if (qKept && dq >= t)
        mark = pn;
      else
        mark = dp <= dq ? pn : qn;
      st.toMove[size_t(mark - 1)] = 1;
    }
  }
  for (int32_t i = 0; i < out.nakcte; ++i) {
    const int32_t e = st.cutList[size_t(i)];
    for (int c = 1; c <= 3; ++c)
      if (st.inside[size_t(mesh.tri(e, c) - 1)] != cf) st.toMove[size_t(mesh.tri(e, c) - 1)] = 1;
  }
  std::fill_n(st.depth.begin(), mesh.nkn, 0);
  int32_t keptTriangles = 0;
  for (int32_t e = 1; e <= mesh.nel; ++e) {
    if (st.triKept[size_t(e - 1)] != 1) continue;
    ++keptTriangles;
    for (int c = 1; c <= 3; ++c) st.depth[size_t(mesh.tri(e, c) - 1)] = 1;
  }
  int32_t keptNodes = 0;
  for (int32_t n = 1; n <= mesh.nkn; ++n) {
    if (st.depth[size_t(n - 1)] == 0) {
      st.nodeKept[size_t(n - 1)] = 0;
      st.toMove[size_t(n - 1)] = 0;
    } else {
      ++keptNodes;
    }
    if (st.toMove[size_t(n - 1)] == 1) ++out.nakctk;
  }
  if (keptTriangles == 0 || keptNodes == 0) errorStop(93, "ANACUT", "");
  return out;
}

namespace {
using var::NDIR;
using var::NDIR1;
using var::NDIR2;
using var::BESART;

// Scratch fields of the cut (temporary pool): type and number.
constexpr int32_t kFlags = 10, kSegments = 9, kRecords = 7, kDepth = 10, kUnit = 10;

template <class T>
rez::Table<T> scratchTable(char type, int32_t n) {
  int64_t s;
  int32_t r, c;
  TDALOC(std::string_view(&type, 1), n, s, r, c);
  const std::span<T> sp = ScratchView<T>(type, n).span();
  return {sp.data(), r, c};
}
}  // namespace

CutDirection cutDirection() {
  CutDirection d;
  for (int k = 0; k < 3; ++k) {
    d.n[k] = NDIR.get(k + 1);
    d.n1[k] = NDIR1.get(k + 1);
    d.n2[k] = NDIR2.get(k + 1);
  }
  return d;
}

void releaseCutScratch() {
  int64_t s;
  TDADEF("L", kFlags, s, 1, 1);
  TDADEF("I", kSegments, s, 1, 1);
  TDADEF("R", kRecords, s, 1, 1);
}

CutCounts analyseCut(const TrimLine& line, int32_t j) {
  const int32_t nkn3 = std::max<int32_t>(var::NKN3, 1), nel3 = std::max<int32_t>(var::NEL3, 1);
  IDAFL(0, ifld::TrimI210, nel3, 1);
  IDAFL(0, ifld::TrimI211, nkn3, 1);
  if (TRCBCK("BESOPE")) return {};
  for (int32_t& v : intField(ifld::TrimI209).span()) v = 0;
  for (int32_t& v : intField(ifld::TrimI210).span()) v = 0;
  for (int32_t& v : intField(ifld::TrimI211).span()) v = 1;
  int64_t s;
  TDADEF("L", kFlags, s, nel3, 2);
  TDADEF("I", kSegments, s, nel3, 4);
  TDADEF("R", kRecords, s, nel3, 12);
  if (TRCBCK("BESOPE")) return {};
  for (int32_t& v : ScratchView<int32_t>('L', kFlags).span()) v = 0;
  for (int32_t& v : ScratchView<int32_t>('I', kSegments).span()) v = 0;
  for (double& v : ScratchView<double>('R', kRecords).span()) v = kAbsent;
  CutCounts counts;
  if (BESART(j) != 0) return counts;
  {
    ScratchField depth('I', kDepth, nkn3, 1), unit('R', kUnit, std::max(line.n1, 1), 3);
    if (TRCBCK("BESOPE")) return {};
    const CutMesh mesh{rez::fieldTable(realField(rfld::TrimR193)), rez::fieldTable(intField(ifld::TrimI203)),
                       intField(ifld::TrimI214).span(), var::NKN3, var::NEL3};
    CutState st{intField(ifld::TrimI204).span(),      intField(ifld::TrimI205).span(),
                intField(ifld::TrimI209).span(),      intField(ifld::TrimI210).span(),
                intField(ifld::TrimI211).span(),      scratchTable<int32_t>('L', kFlags),
                scratchTable<double>('R', kRecords),  ScratchView<int32_t>('I', kDepth).span(),
                scratchTable<int32_t>('I', kSegments), scratchTable<double>('R', kUnit)};
    CutParameters p;
    p.cutfla = var::CUTFLA;
    p.cutdst = var::CUTDST;
    p.tol1 = var::BESHP.get(j, 1);
    p.mbdick = var::MBDICK;
    p.pi = var::PI;
    counts = ANACUT(line, mesh, st, cutDirection(), p);
    var::NAKCTE = counts.nakcte;
    var::NAKCTK = counts.nakctk;
  }
  if (counts.ncut > 0 && var::CUTERG) SEKOUT(line, counts.ncut, j);
  return counts;
}

}  // namespace kovran::trim
