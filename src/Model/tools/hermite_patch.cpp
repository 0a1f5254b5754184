// The smoothed tool surface: Hermite quadrilaterals and their kernels.
#include "Model/tools/hermite_patch.h"

#include <algorithm>
#include <cmath>

#include "Dafeld/data_fields.h"
#include "Model/mesh_points.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran::tools {

namespace {

void copy3(const double a[3], double b[3]) { b[0] = a[0], b[1] = a[1], b[2] = a[2]; }

double norm3(const double a[3]) { return std::sqrt(mesh::dot3(a, a)); }

// Cubic Hermite basis H0..H3 at u and its derivatives.
struct Basis {
  double h[4], d[4];
  explicit Basis(double u) {
    const double u2 = u * u, u3 = u2 * u;
    h[0] = 1 - 3 * u2 + 2 * u3, h[1] = 3 * u2 - 2 * u3, h[2] = u * (1 - u) * (1 - u), h[3] = u2 * (u - 1);
    d[0] = 6 * u2 - 6 * u, d[1] = 6 * u - 6 * u2, d[2] = 1 - 4 * u + 3 * u2, d[3] = 3 * u2 - 2 * u;
  }
};

// X of the patch with basis values a (in xi) and b (in eta).
void surface(const HermiteQuad& q, const double a[4], const double b[4], double x[3]) {
  const double lb = q.len[0], lr = q.len[1], lt = q.len[2], ll = q.len[3];
  for (int c = 0; c < 3; ++c)
    x[c] = a[0] * b[0] * q.c[0][c] + a[1] * b[0] * q.c[1][c] + a[1] * b[1] * q.c[2][c] +
           a[0] * b[1] * q.c[3][c] + b[0] * lb * (a[2] * q.t[0][c] + a[3] * q.t[2][c]) +
           b[1] * lt * (a[2] * q.t[6][c] + a[3] * q.t[4][c]) +
           a[0] * ll * (b[2] * q.t[1][c] + b[3] * q.t[7][c]) +
           a[1] * lr * (b[2] * q.t[3][c] + b[3] * q.t[5][c]);
}

// Point and the two unnormalised derivatives.
void evaluate(const HermiteQuad& q, double xi, double eta, double x[3], double dxi[3], double deta[3]) {
  const Basis s(xi), t(eta);
  surface(q, s.h, t.h, x);
  surface(q, s.d, t.h, dxi);
  surface(q, s.h, t.d, deta);
}

// VECNRC of a 3-vector, its arithmetic in line; the zero vector goes to VECNRC for error 66.
// ZERO given: a zero vector sets it instead of stopping (V then left as it is).
[[gnu::always_inline]] inline void unit(double v[3], const char* name, bool* zero = nullptr) {
  const double s = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  if (s < 1e-20) [[unlikely]] {
    if (zero) {
      *zero = true;
      return;
    }
    return VECNRC(v, 3, name);
  }
  const double r = std::sqrt(s);
  v[0] /= r, v[1] /= r, v[2] /= r;
}

}  // namespace

void RPQVEC(const HermiteQuad& q, double xi, double eta, double point[3], double txi[3], double teta[3],
            double normal[3]) {
  double dxi[3], deta[3];
  evaluate(q, xi, eta, point, dxi, deta);
  mesh::cross3(dxi, deta, normal);
  copy3(dxi, txi), copy3(deta, teta);
  unit(txi, "RPQVEC");
  unit(teta, "RPQVEC");
  unit(normal, "RPQVEC");
}

void MITLAE(const HermiteQuad& q, double midlen[2]) {
  const double u[2] = {0.5 - std::sqrt(3.0) / 6, 0.5 + std::sqrt(3.0) / 6};
  double x[3], dxi[3], deta[3];
  midlen[0] = midlen[1] = 0.0;
  for (int i = 0; i < 2; ++i) {
    evaluate(q, u[i], 0.5, x, dxi, deta);
    midlen[0] += norm3(dxi) / 2;
    evaluate(q, 0.5, u[i], x, dxi, deta);
    midlen[1] += norm3(deta) / 2;
  }
}

namespace {

double cross2(const double u[2], const double v[2]) { return u[0] * v[1] - u[1] * v[0]; }

bool etaOf(const double a[2], const double b[2], const double c[2], const double p[2], double xi,
           double& eta) {
  const double d[2] = {b[0] + xi * c[0], b[1] + xi * c[1]}, r[2] = {p[0] - xi * a[0], p[1] - xi * a[1]};
  if (std::abs(d[0]) > std::abs(d[1]) && std::abs(d[0]) > 1e-10) {
    eta = r[0] / d[0];
    return true;
  }
  if (std::abs(d[1]) > 1e-10) {
    eta = r[1] / d[1];
    return true;
  }
  return false;
}

double excess(double v) { return v < 0.0 ? -v : v > 1.0 ? v - 1.0 : 0.0; }

}  // namespace

void BILUMK(const double a[2], const double b[2], const double c[2], const double p[2], double& xi,
            double& eta, int32_t& code) {
  const double l = cross2(a, c), o = cross2(a, b) + cross2(c, p), m = cross2(b, p);
  if (std::abs(l) < 1e-10) {
    // Linear; without a coefficient (l = o = 0) there is no xi.
    if (o == 0.0 || !std::isfinite(-m / o)) {
      code = 1;
      return;
    }
    xi = -m / o;
    code = etaOf(a, b, c, p, xi, eta) ? 0 : 1;
    return;
  }
  const double disc = o * o - 4 * l * m;
  if (disc < 0.0) {
    code = -1;
    return;
  }
  const double root = std::sqrt(disc);
  const double x1 = (root - o) / (2 * l), x2 = (-o - root) / (2 * l);
  double e1 = 0.0, e2 = 0.0;
  const bool ok1 = etaOf(a, b, c, p, x1, e1), ok2 = etaOf(a, b, c, p, x2, e2);
  if (!ok1 && !ok2) {
    code = 2;
    return;
  }
  code = 0;
  if (ok1 && (!ok2 || excess(x1) + excess(e1) < excess(x2) + excess(e2)))
    xi = x1, eta = e1;
  else
    xi = x2, eta = e2;
}

void INEXPQ(const double x[3], const HermiteQuad& q, double& xi, double& eta, double& measure,
            bool& outside) {
  double s[3], e1[3], e2[3], d[3];
  for (int c = 0; c < 3; ++c)
    s[c] = q.n[0][c] + q.n[1][c] + q.n[2][c] + q.n[3][c], d[c] = q.c[1][c] - q.c[0][c];
  mesh::cross3(s, d, e2);
  mesh::cross3(e2, s, e1);
  unit(e1, "INEXPQ");
  unit(e2, "INEXPQ");
  unit(s, "INEXPQ");
  auto plane = [&](const double v[3], double r[2]) {
    const double w[3] = {v[0] - q.c[0][0], v[1] - q.c[0][1], v[2] - q.c[0][2]};
    r[0] = mesh::dot3(w, e1), r[1] = mesh::dot3(w, e2);
  };
  double a[2], b[2], c[2], p[2];
  plane(q.c[1], a), plane(q.c[3], b), plane(q.c[2], c), plane(x, p);
  c[0] -= a[0] + b[0], c[1] -= a[1] + b[1];
  int32_t code;
  BILUMK(a, b, c, p, xi, eta, code);
  if (code != 0) {
    outside = true;
    measure = -1e10;
    return;
  }
  outside = xi < 0.0 || eta < 0.0 || xi > 1.0 || eta > 1.0;
  if (outside) measure = -(excess(xi) + excess(eta));
}

namespace {

// Point, unit tangents and unit normal at one parameter point.
struct Sample {
  double x[3], u[3], w[3], n[3];
};

void sample(const HermiteQuad& q, double xi, double eta, Sample& s) {
  RPQVEC(q, xi, eta, s.x, s.u, s.w, s.n);
}

void setCorner(HermiteQuad& r, int k, const double x[3], const double u[3], const double w[3],
               const double n[3]) {
  copy3(x, r.c[k]), copy3(u, r.t[2 * k]), copy3(w, r.t[2 * k + 1]), copy3(n, r.n[k]);
}

void keepCorner(HermiteQuad& r, int k, const HermiteQuad& q, int from) {
  copy3(q.c[from], r.c[k]), copy3(q.t[2 * from], r.t[2 * k]), copy3(q.t[2 * from + 1], r.t[2 * k + 1]);
  copy3(q.n[from], r.n[k]);
}

void newCorner(HermiteQuad& r, int k, const Sample& s) { setCorner(r, k, s.x, s.u, s.w, s.n); }

// The four quadrants of Q: 0 lower left, 1 lower right, 2 upper right, 3 upper left.
void quadrants(const HermiteQuad& q, HermiteQuad out[4]) {
  Sample mid, bottom, right, top, left;
  sample(q, 0.5, 0.5, mid);
  sample(q, 0.5, 0.0, bottom);
  sample(q, 1.0, 0.5, right);
  sample(q, 0.5, 1.0, top);
  sample(q, 0.0, 0.5, left);
  double ml[2];
  MITLAE(q, ml);
  const double lb = q.len[0], lr = q.len[1], lt = q.len[2], ll = q.len[3];
  HermiteQuad& q0 = out[0];
  keepCorner(q0, 0, q, 0), newCorner(q0, 1, bottom), newCorner(q0, 2, mid), newCorner(q0, 3, left);
  q0.len[0] = lb / 2, q0.len[1] = ml[1] / 2, q0.len[2] = ml[0] / 2, q0.len[3] = ll / 2;
  HermiteQuad& q1 = out[1];
  newCorner(q1, 0, bottom), keepCorner(q1, 1, q, 1), newCorner(q1, 2, right), newCorner(q1, 3, mid);
  q1.len[0] = lb / 2, q1.len[1] = lr / 2, q1.len[2] = ml[0] / 2, q1.len[3] = ml[1] / 2;
  HermiteQuad& q2 = out[2];
  newCorner(q2, 0, mid), newCorner(q2, 1, right), keepCorner(q2, 2, q, 2), newCorner(q2, 3, top);
  q2.len[0] = ml[0] / 2, q2.len[1] = lr / 2, q2.len[2] = lt / 2, q2.len[3] = ml[1] / 2;
  HermiteQuad& q3 = out[3];
  newCorner(q3, 0, left), newCorner(q3, 1, mid), newCorner(q3, 2, top), keepCorner(q3, 3, q, 3);
  q3.len[0] = ml[0] / 2, q3.len[1] = ml[1] / 2, q3.len[2] = lt / 2, q3.len[3] = ll / 2;
}

}  // namespace

void PRJVIE(const double x[3], HermiteQuad& q, double& xi, double& eta, double foot[3], double normal[3],
            double txi[3], double& sdist, double& limit, const double frame[9], int32_t maxIter,
            int32_t& count, int32_t mode) {
  constexpr double kOnSurface = double(1.0E-4f);
  const int32_t grace = (-0.1 < xi && xi < 1.1 && -0.1 < eta && eta < 1.1) ? 1 : 3;
  for (int32_t c = 1;; ++c) {
    const double previous = sdist;
    count = c;
    if (c > grace && (xi < -0.2 || xi > 1.2 || eta < -0.2 || eta > 1.2)) return;
    xi = std::clamp(xi, 0.0, 1.0), eta = std::clamp(eta, 0.0, 1.0);
    double teta[3];
    RPQVEC(q, xi, eta, foot, txi, teta, normal);
    const double v[3] = {x[0] - foot[0], x[1] - foot[1], x[2] - foot[2]};
    const double d = mesh::dot3(v, normal);
    if (mode == -9) {
      const double a = std::abs(mesh::dot3(frame, normal));
      if (a < 0.087156) {
        limit = 1.0;
        return;
      }
      sdist = d / a;
    } else {
      sdist = d;
      if (d > limit) return;
    }
    double agree = 1.0;
    for (int k = 0; k < 4; ++k) agree = std::min(agree, mesh::dot3(normal, q.n[k]));
    if (std::abs(sdist) < kOnSurface || maxIter <= c || agree > 0.9999 ||
        std::abs(previous) > 10000 * std::abs(sdist - previous))
      return;
    HermiteQuad part[4];
    quadrants(q, part);
    int chosen = -1;
    double best = -1e20, bxi = 0.5, beta = 0.5;
    for (int k = 0; k < 4; ++k) {
      double a = 0.5, b = 0.5, measure = 0.0;
      bool out = true;
      INEXPQ(x, part[k], a, b, measure, out);
      if (!out) {
        chosen = k, bxi = a, beta = b;
        break;
      }
      if (measure > best) best = measure, chosen = k, bxi = a, beta = b;
    }
    q = part[chosen];
    xi = bxi, eta = beta;
  }
}

void RPTVEC(const double a[3], const double b[3], const double c[3], const double da[3], const double db[3],
            const double ea[3], const double eb[3], const double fa[3], const double fb[3], MidEdge& m,
            bool* zero) {
  double mid[3], dm[3], dc[3];
  for (int k = 0; k < 3; ++k) {
    mid[k] = (a[k] + b[k]) / 2 + (da[k] - db[k]) / 8;
    m.edge[k] = 1.5 * (b[k] - a[k]) - 0.25 * (da[k] + db[k]);
    dm[k] = (ea[k] + eb[k]) / 2;
    dc[k] = (fa[k] + fb[k]) / 2;
  }
  unit(m.edge, "RPTVEC", zero);
  copy3(dm, m.cross);
  unit(m.cross, "RPTVEC", zero);
  mesh::cross3(m.edge, m.cross, m.normal);
  unit(m.normal, "RPTVEC", zero);
  for (int k = 0; k < 3; ++k) m.median[k] = (4.0 / 3) * mid[k] - (4.0 / 3) * c[k] + (1.0 / 3) * dc[k];
  unit(m.median, "RPTVEC", zero);
  // Two-point Gauss rule over [0, 1/3] of |Y'|.
  m.medianLength = 0.0;
  for (const double tau : {(1 - 1 / std::sqrt(3.0)) / 6, (1 + 1 / std::sqrt(3.0)) / 6}) {
    const Basis s(tau);
    double y[3];
    for (int k = 0; k < 3; ++k) y[k] = s.d[0] * mid[k] + s.d[1] * c[k] + s.d[2] * dm[k] + s.d[3] * dc[k];
    m.medianLength += norm3(y) / 6;
  }
}

void RPQTRI(const CurvedTriangle& t, MidEdge mid[3], bool* zero) {
  const double *p1 = t.p[0], *p2 = t.p[1], *p3 = t.p[2];
  const double l1 = t.len[0], l2 = t.len[1], l3 = t.len[2];
  // Edge derivatives: D(edge, corner) scaled, in the edge's own direction.
  double k0[3], k1[3], k2[3], k3[3], k4[3], k5[3];
  for (int c = 0; c < 3; ++c) {
    k0[c] = l1 * t.k[0][c], k2[c] = l1 * t.k[2][c];
    k3[c] = l2 * t.k[3][c], k5[c] = l2 * t.k[5][c];
    k1[c] = l3 * t.k[1][c], k4[c] = l3 * t.k[4][c];
  }
  double nk0[3], nk1[3], nk2[3], nk3[3], nk4[3], nk5[3];
  for (int c = 0; c < 3; ++c)
    nk0[c] = -k0[c], nk1[c] = -k1[c], nk2[c] = -k2[c], nk3[c] = -k3[c], nk4[c] = -k4[c], nk5[c] = -k5[c];
  RPTVEC(p2, p3, p1, k3, k5, nk2, nk4, nk0, nk1, mid[0], zero);  // M23, towards P1
  RPTVEC(p3, p1, p2, nk4, nk1, nk5, k0, nk3, k2, mid[1], zero);  // M13 (P3->P1), towards P2
  for (int c = 0; c < 3; ++c) mid[1].edge[c] = -mid[1].edge[c];
  RPTVEC(p1, p2, p3, k0, k2, k1, k3, k4, k5, mid[2], zero);  // M12, towards P3
}

bool inexptSide(const CurvedTriangle& t, int j, double n[3]) {
  for (int c = 0; c < 3; ++c) n[c] = t.n[j][c] + t.n[(j + 1) % 3][c];
  if (n[0] * n[0] + n[1] * n[1] + n[2] * n[2] < 1e-20) return false;  // VECNRC's error 66
  unit(n, "INEXPT");
  return true;
}

void INEXPT(const double x[3], const CurvedTriangle& t, double& measure, bool& outside, double tol) {
  double s[3];
  for (int j = 0; j < 3; ++j) {
    double n[3];
    for (int c = 0; c < 3; ++c) n[c] = t.n[j][c] + t.n[(j + 1) % 3][c];
    unit(n, "INEXPT");
    s[j] = inexptArea(x, t.p[j], t.p[(j + 1) % 3], n);
  }
  outside = tol > s[0] || tol > s[1] || tol > s[2];
  measure = std::min({s[0], s[1], s[2]}) / (s[0] + s[1] + s[2]);
}

void triangleCentre(const CurvedTriangle& t, double m12[3], double m23[3], double m13[3], double g[3]) {
  const double l1 = t.len[0], l2 = t.len[1], l3 = t.len[2];
  for (int c = 0; c < 3; ++c) {
    const double b1 = l1 * (t.k[0][c] - t.k[2][c]), b2 = l2 * (t.k[3][c] - t.k[5][c]),
                 b3 = l3 * (t.k[1][c] - t.k[4][c]);
    m12[c] = (t.p[0][c] + t.p[1][c]) / 2 + b1 / 8;
    m23[c] = (t.p[1][c] + t.p[2][c]) / 2 + b2 / 8;
    m13[c] = (t.p[0][c] + t.p[2][c]) / 2 + b3 / 8;
    g[c] = (t.p[0][c] + t.p[1][c] + t.p[2][c] + (b1 + b2 + b3) / 4) / 3;
  }
}

void centreNormal(const MidEdge mid[3], double ng[3], bool* zero) {
  mesh::cross3(mid[0].median, mid[1].median, ng);
  unit(ng, "DSTSUR", zero);
}

void subPatch(const CurvedTriangle& t, const MidEdge mid[3], const double m12[3], const double m23[3],
              const double m13[3], const double g[3], const double ng[3], int32_t k, HermiteQuad& q) {
  // Previous and next edges of corner k: their mid-points, records, length scales.
  const double* points[3] = {m13, m12, m23};  // previous mid-point of corners 1, 2, 3
  const int prevRec[3] = {1, 2, 0}, nextRec[3] = {2, 0, 1};
  const int prevLen[3] = {2, 0, 1}, nextLen[3] = {0, 1, 2};
  // The edge tangent of a record points away from Pk (sign +1) or towards it.
  const double prevToward[3] = {-1, 1, 1}, nextAway[3] = {1, 1, -1};
  const int i = k - 1;
  const MidEdge& pm = mid[prevRec[i]];
  const MidEdge& nm = mid[nextRec[i]];
  const double* next = points[(i + 1) % 3];
  copy3(points[i], q.c[0]), copy3(t.p[i], q.c[1]), copy3(next, q.c[2]), copy3(g, q.c[3]);
  q.len[0] = t.len[prevLen[i]] / 2;
  q.len[1] = t.len[nextLen[i]] / 2;
  q.len[2] = nm.medianLength;
  q.len[3] = pm.medianLength;
  // Corner tangents of the previous edge towards Pk and of the next edge away from it.
  const int cornerPrev[3] = {1, 2, 5}, cornerNext[3] = {0, 3, 4};
  const double signPrev[3] = {-1, 1, 1}, signNext[3] = {1, 1, -1};
  for (int c = 0; c < 3; ++c) {
    q.t[0][c] = prevToward[i] * pm.edge[c];
    q.t[1][c] = pm.cross[c];
    q.t[2][c] = signPrev[i] * t.k[cornerPrev[i]][c];
    q.t[3][c] = signNext[i] * t.k[cornerNext[i]][c];
    q.t[4][c] = -nm.cross[c];
    q.t[5][c] = nextAway[i] * nm.edge[c];
    q.t[6][c] = nm.median[c];
    q.t[7][c] = -pm.median[c];
  }
  copy3(pm.normal, q.n[0]), copy3(t.n[i], q.n[1]), copy3(nm.normal, q.n[2]), copy3(ng, q.n[3]);
}

bool PatchSurfaceFields::load() {
  *this = PatchSurfaceFields{};
  napat = var::NAPAT.get();
  napatv = var::NAPATV.get();
  if (napat < 1) return false;
  const FieldView<double> pl = realField(rfld::FieldR62), pt = realField(rfld::ToolPointCoords);
  const FieldView<double> r20 = realField(rfld::PointR20), r21 = realField(rfld::PointR21);
  const FieldView<double> len = realField(rfld::PatchR22), tan = realField(rfld::ContactR23);
  const FieldView<int32_t> fac = intField(ifld::ToolFacetNodes), flat = intField(ifld::PatchI100);
  const FieldView<int32_t> pair = intField(ifld::FieldI101);
  if (pl.rows() < napat || fac.rows() < napat || len.rows() < napat || tan.rows() < 6 * int64_t(napat) ||
      flat.rows() < napat || r20.rows() < 1 || r20.rows() != r21.rows())
    return false;
  planes = pl.span().data(), ldPlanes = pl.rows();
  corners = fac.span().data();
  points = pt.span().data(), ldPoints = pt.rows();
  normals20 = r20.span().data(), normals21 = r21.span().data(), ldNormals = r20.rows();
  lengths = len.span().data(), tangents = tan.span().data(), flatPatch = flat.span().data();
  if (pair.rows() >= napat) pairFlag = pair.span().data();
  return true;
}

namespace {

int32_t cornerPoint(const PatchSurfaceFields& f, int32_t p, int32_t k) {
  return f.corners[int64_t(k - 1) * f.napat + p - 1];
}

void pointOf(const PatchSurfaceFields& f, int32_t i, double x[3]) {
  for (int c = 0; c < 3; ++c) x[c] = f.points[c * f.ldPoints + i - 1];
}

// Corner normal at point I of patch P, by its choice in PatchI100.
void cornerNormal(const PatchSurfaceFields& f, int32_t p, int32_t i, double n[3]) {
  const int32_t choice = f.flatPatch[p - 1];
  for (int c = 0; c < 3; ++c)
    n[c] = choice == 1    ? f.planes[c * f.ldPlanes + p - 1]
           : choice == -1 ? f.normals20[c * f.ldNormals + i - 1]
                          : f.normals21[c * f.ldNormals + i - 1];
}

double tangentOf(const PatchSurfaceFields& f, int32_t p, int32_t k, int c) {
  return f.tangents[c * int64_t(6) * f.napat + int64_t(k) * f.napat + p - 1];
}

}  // namespace

void DREKOO(const PatchSurfaceFields& f, int32_t p, CurvedTriangle& t) {
  for (int32_t k = 1; k <= 3; ++k) {
    const int32_t i = cornerPoint(f, p, k);
    pointOf(f, i, t.p[k - 1]);
    cornerNormal(f, p, i, t.n[k - 1]);
    t.len[k - 1] = f.lengths[(k - 1) * int64_t(f.napat) + p - 1];
  }
  for (int c = 0; c < 3; ++c) t.normal[c] = f.planes[c * f.ldPlanes + p - 1];
  for (int32_t k = 0; k < 6; ++k)
    for (int c = 0; c < 3; ++c) t.k[k][c] = tangentOf(f, p, k, c);
}

bool isPairPatch(const PatchSurfaceFields& f, int32_t p) {
  return f.napatv > 0 && f.pairFlag && f.pairFlag[p - 1] != 0;
}

void PATKOO(const PatchSurfaceFields& f, int32_t p, HermiteQuad& q) {
  const int32_t r = f.pairFlag[p - 1] > 0 ? p + 1 : p - 1;
  const int32_t i4 = cornerPoint(f, r, 2);
  for (int32_t k = 1; k <= 3; ++k) {
    const int32_t i = cornerPoint(f, p, k);
    pointOf(f, i, q.c[k - 1]);
    cornerNormal(f, p, i, q.n[k - 1]);
  }
  pointOf(f, i4, q.c[3]);
  cornerNormal(f, r, i4, q.n[3]);
  auto len = [&](int32_t patch, int32_t e) { return f.lengths[(e - 1) * int64_t(f.napat) + patch - 1]; };
  q.len[0] = len(p, 1), q.len[1] = len(p, 2), q.len[2] = len(r, 1), q.len[3] = len(r, 2);
  for (int c = 0; c < 3; ++c) {
    q.t[0][c] = tangentOf(f, p, 0, c), q.t[1][c] = -tangentOf(f, r, 5, c);
    q.t[2][c] = tangentOf(f, p, 2, c), q.t[3][c] = tangentOf(f, p, 3, c);
    q.t[4][c] = -tangentOf(f, r, 0, c), q.t[5][c] = tangentOf(f, p, 5, c);
    q.t[6][c] = -tangentOf(f, r, 2, c), q.t[7][c] = -tangentOf(f, r, 3, c);
  }
}

}  // namespace kovran::tools
