// Geometry and stiffness of the bending strips on single edges of a triangular membrane mesh.
#include "Driver/assembly/hinge_strips.h"

#include <algorithm>
#include <cmath>

namespace kovran {

namespace {

constexpr double kYoung = 210000.0, kYield = 140.0, kHard = 292.1186973360886, kHard2 = 584.2373946721772;
constexpr double kThreshold = double(0.001f);  // held in single precision
constexpr double kElasticCore = 1e25;

Vec3 add3(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 scale3(const Vec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double len3(const Vec3& a) { return std::sqrt(dot3(a, a)); }

// Edge v = B - A, f = C - A, n = v x f, L, h and the foot a_C of C.
struct Edge {
  Vec3 v, f, n;
  double L = 0, h = 0, aC = 0;
};

bool edgeOf(const Vec3& A, const Vec3& B, const Vec3& C, double tol, Edge& e) {
  e.v = sub3(B, A);
  e.f = sub3(C, A);
  e.n = cross3(e.v, e.f);
  e.L = len3(e.v);
  if (!(e.L > tol)) return false;
  const double vf = dot3(e.v, e.f);
  const double h2 = dot3(e.f, e.f) - vf * vf / (e.L * e.L);
  e.h = h2 > 0 ? std::sqrt(h2) : 0.0;
  if (!(e.h > tol)) return false;
  e.aC = vf / e.L;
  return true;
}

// Weights c_A, c_B, c_C (= c_D) with the virtual node D.
struct Weights {
  double cA, cB, cC;
  double a[3];
};
Weights weightsOf(const Edge& e, double aD) {
  const double h = e.h, L = e.L, w = 2.0 / (h + h);
  Weights k;
  k.cA = ((e.aC / L - 1.0) / h + (aD / L - 1.0) / h) * w;
  k.cB = ((-e.aC / h) - aD / h) * w / L;
  k.cC = w / h;
  k.a[0] = k.cA + k.cC / 3;
  k.a[1] = k.cB + k.cC / 3;
  k.a[2] = k.cC + k.cC / 3;
  return k;
}

// kappa part of one configuration: c_A d.A + c_B d.B + c_C d.(C + D).
double curvature(const Weights& k, const Vec3& d, const Vec3& A, const Vec3& B, const Vec3& C, const Vec3& D) {
  return k.cA * dot3(d, A) + k.cB * dot3(d, B) + k.cC * dot3(d, add3(C, D));
}

}  // namespace

double stripStiffness(double area, double t, double kappa, double phi) {
  const double eps = std::max(std::exp(phi) - 1.0, 0.0);
  const double sigma = kYield + std::sqrt(eps) * kHard;
  const double q = std::fabs(kappa);
  const double z = q <= kThreshold ? kElasticCore : sigma / (q * kYoung);
  const double el = area * kYoung * t * t * t / 12.0;
  if (!(z < t / 2)) return el;
  const double pl =
      area * 2.0 * kYoung *
      (z * z * z / 3.0 + (t * t / 8.0 - z * z / 2.0) * (kYield * z / sigma) +
       ((1.5 * t * q - 2.0 * eps) * std::pow(0.5 * t * q + eps, 1.5) - (3.0 * q * z - 2.0 * eps) * std::pow(q * z + eps, 1.5)) *
           z / (15.0 * sigma * q * q) * kHard2);
  return std::max(pl, el / 10.0);
}

bool symmetryStrip(const Vec3& XA, const Vec3& XB, const Vec3& XC, const Vec3& YA, const Vec3& YB, const Vec3& YC,
                   double t, double phi, double tol, StripTerm& s) {
  Edge r;
  if (!edgeOf(XA, XB, XC, tol, r)) return false;
  Vec3 p = cross3(r.n, r.v);  // in the plane, towards C
  const double lp = len3(p);
  if (!(lp > tol * r.L)) return false;
  p = scale3(p, 1.0 / lp);
  const Vec3 D0 = sub3(add3(XA, scale3(r.v, 0.5)), scale3(p, r.h));
  const Weights k0 = weightsOf(r, r.L / 2);
  Vec3 m0 = add3(r.n, cross3(sub3(D0, XA), r.v));
  const double lm0 = len3(m0);
  if (!(lm0 > tol * r.L)) return false;
  s.d0 = scale3(m0, 1.0 / lm0);

  Edge e;
  if (!edgeOf(YA, YB, YC, tol, e)) return false;
  const Vec3 D = sub3(add3(YA, scale3(e.v, 0.5)), scale3(p, e.h));
  const Vec3 g = sub3(D, YA), gv = cross3(g, e.v);
  const Weights k = weightsOf(e, dot3(e.v, g) / e.L);
  const Vec3 m = add3(e.n, gv);
  const double lm = len3(m);
  if (!(lm > tol * e.L)) return false;
  s.d = scale3(m, 1.0 / lm);
  s.area = (len3(gv) + len3(e.n)) / 2;
  s.kappa = curvature(k, s.d, YA, YB, YC, D) - curvature(k0, s.d0, XA, XB, XC, D0);
  s.S = stripStiffness(s.area, t, s.kappa, phi);
  for (int i = 0; i < 3; ++i) s.a[i] = k.a[i], s.a0[i] = k0.a[i];
  return std::isfinite(s.S);
}

bool wallStrip(const Vec3& YA, const Vec3& YB, const Vec3& YC, const Vec3& face, double t, double tol, StripTerm& s) {
  Edge e;
  if (!edgeOf(YA, YB, YC, tol, e)) return false;
  const Vec3 q = cross3(e.n, e.v);  // towards C, length |n| L
  const double side = dot3(face, q) <= 0.0 ? 1.0 : -1.0;
  const Vec3 D = add3(add3(YA, scale3(e.v, 0.5)), scale3(q, side * e.h));
  const Vec3 g = sub3(D, YA);
  const Weights k = weightsOf(e, dot3(e.v, g) / e.L);
  // The normals of the two triangles are parallel; the element's own normal keeps the
  // direction defined when they cancel.
  const double ln = len3(e.n);
  s.d = scale3(e.n, 1.0 / ln);
  s.area = (ln + len3(cross3(g, e.v))) / 2;
  s.S = s.area * kYoung * t * t * t / 12.0 / 10.0;
  for (int i = 0; i < 3; ++i) s.a[i] = k.a[i], s.a0[i] = 0.0;
  s.kappa = 0;
  s.d0 = {0, 0, 0};
  return std::isfinite(s.S);
}

double modelSize(const double* x, int32_t rows, int32_t nodes) {
  double size = 0;
  for (int j = 0; j < 3; ++j) {
    double lo = 0, hi = 0;
    for (int32_t n = 0; n < nodes; ++n) {
      const double v = x[int64_t(j) * rows + n];
      if (n == 0 || v < lo) lo = v;
      if (n == 0 || v > hi) hi = v;
    }
    size = std::max(size, hi - lo);
  }
  return size;
}

Vec3 unitNormal(const Vec3& p1, const Vec3& p2, const Vec3& p3, double tol, bool& ok) {
  Vec3 n = cross3(sub3(p2, p1), sub3(p3, p1));
  const double l = len3(n);
  ok = l > tol * tol;
  if (!ok) return {0, 0, 0};
  return scale3(n, 1.0 / l);
}

}  // namespace kovran
