#include "Driver/trimming/geometry.h"

#include <cmath>
#include <string_view>

#include "datamanagement/record_io.h"

namespace kovran::trim {

namespace {

constexpr double kEdgeLow = double(-1.0e-7f), kEdgeHigh = double(1.0000001f);

void message(std::string_view text) { rio::writeLine(6, " " + std::string(text)); }

void setXyz(GeoPoint& r, double x, double y, double z) {
  r.x = x;
  r.y = y;
  r.z = z;
}

// Residuals of X against the line through P with direction Q, measured in the two
// coordinates other than the first nonzero one of Q.
bool onLine(double rx, double ry, double rz, const GeoPoint& q) {
  if (q.x != 0.0) {
    const double t = rx / q.x;
    return std::fabs(ry - t * q.y) <= GEO_TOL && std::fabs(rz - t * q.z) <= GEO_TOL;
  }
  if (q.y != 0.0) {
    const double t = ry / q.y;
    return std::fabs(rx - t * q.x) <= GEO_TOL && std::fabs(rz - t * q.z) <= GEO_TOL;
  }
  const double t = rz / q.z;
  return std::fabs(rx - t * q.x) <= GEO_TOL && std::fabs(ry - t * q.y) <= GEO_TOL;
}

}  // namespace

void VEC_ADD(GeoPoint& r, const GeoPoint& a, const GeoPoint& b) { setXyz(r, a.x + b.x, a.y + b.y, a.z + b.z); }
void VEC_SUB(GeoPoint& r, const GeoPoint& a, const GeoPoint& b) { setXyz(r, a.x - b.x, a.y - b.y, a.z - b.z); }
void VEC_SCALE(GeoPoint& r, double s, const GeoPoint& a) { setXyz(r, s * a.x, s * a.y, s * a.z); }
void VEC_NEG(GeoPoint& r, const GeoPoint& a) {
  setXyz(r, -a.x, -a.y, -a.z);
  r.number = a.number;
}
double VEC_DOT(const GeoPoint& a, const GeoPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
void VEC_CROSS(GeoPoint& r, const GeoPoint& a, const GeoPoint& b) {
  setXyz(r, a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
double VEC_NORM(const GeoPoint& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

bool IS_PARALLEL(const GeoPoint& a, const GeoPoint& b) {
  GeoPoint c;
  VEC_CROSS(c, a, b);
  return VEC_NORM(c) < GEO_TOL;
}

bool IS_NORMAL(const GeoPoint& a, const GeoPoint& b, const GeoPoint& c) {
  GeoPoint n;
  VEC_CROSS(n, b, c);
  return IS_PARALLEL(a, n);
}

bool IS_EQUAL(const GeoPoint& a, const GeoPoint& b) {
  return std::fabs(a.x - b.x) <= GEO_TOL && std::fabs(a.y - b.y) <= GEO_TOL && std::fabs(a.z - b.z) <= GEO_TOL;
}

double DET3(const double m[9]) {
  // M(i, j) = m[(j - 1) 3 + i - 1]
  auto M = [m](int i, int j) { return m[(j - 1) * 3 + i - 1]; };
  return M(1, 1) * (M(2, 2) * M(3, 3) - M(3, 2) * M(2, 3)) + M(1, 2) * (M(2, 3) * M(3, 1) - M(3, 3) * M(2, 1)) +
         M(1, 3) * (M(2, 1) * M(3, 2) - M(3, 1) * M(2, 2));
}

void MAT_VEC(double r[3], const double m[9], const double v[3]) {
  double out[3];
  for (int i = 0; i < 3; ++i) out[i] = m[i] * v[0] + m[3 + i] * v[1] + m[6 + i] * v[2];
  for (int i = 0; i < 3; ++i) r[i] = out[i];
}

bool INIT_LINE(const GeoPoint& a, const GeoPoint& b, GeoLine& l) {
  l.P = a;
  l.Q = geoVector(b.x - a.x, b.y - a.y, b.z - a.z);
  if (l.Q.x == 0.0 && l.Q.y == 0.0 && l.Q.z == 0.0) {
    message("ERROR @ INIT_LINE: Q = 0");
    return false;
  }
  return true;
}

bool INIT_LINESEGMENT(const GeoPoint& a, const GeoPoint& b, GeoSegment& s) {
  if (IS_EQUAL(a, b)) {
    message("ERROR @ INIT_LINESEGMENT : A = B");
    return false;
  }
  s.A = a;
  s.B = b;
  return true;
}

bool INIT_PLANE(const GeoPoint& a, const GeoPoint& b, const GeoPoint& c, GeoPlane& e) {
  e.P = a;
  e.U = geoVector(b.x - a.x, b.y - a.y, b.z - a.z);
  e.V = geoVector(c.x - a.x, c.y - a.y, c.z - a.z);
  GeoPoint n;
  VEC_CROSS(n, e.U, e.V);
  if (VEC_NORM(n) < GEO_TOL) {
    message("ERROR @ INIT_PLANE");
    return false;
  }
  e.N = geoVector(n.x, n.y, n.z);
  return true;
}

bool IS_ON_LINE(const GeoPoint& x, const GeoLine& l) {
  return onLine(x.x - l.P.x, x.y - l.P.y, x.z - l.P.z, l.Q);
}

bool IS_ON_EDGE(const GeoPoint& x, const GeoSegment& s) {
  GeoLine l;
  if (!INIT_LINE(s.A, s.B, l) || !IS_ON_LINE(x, l)) return false;
  const double t = l.Q.x != 0.0   ? (x.x - s.A.x) / l.Q.x
                   : l.Q.y != 0.0 ? (x.y - s.A.y) / l.Q.y
                                  : (x.z - s.A.z) / l.Q.z;
  return kEdgeLow <= t && t <= kEdgeHigh;
}

bool INTERSECT_LINES(const GeoLine& l1, const GeoLine& l2, GeoPoint& x) {
  GeoPoint q1, q2, n;
  VEC_SCALE(q1, 1.0 / VEC_NORM(l1.Q), l1.Q);
  VEC_SCALE(q2, 1.0 / VEC_NORM(l2.Q), l2.Q);
  VEC_CROSS(n, q1, q2);
  const double d = VEC_NORM(n);
  if (d > GEO_TOL_PAR) {
    GeoPoint dp, c2, c1, x1, x2;
    VEC_SUB(dp, l2.P, l1.P);
    VEC_CROSS(c2, q2, n);
    VEC_CROSS(c1, q1, n);
    const double s1 = VEC_DOT(dp, c2) / (d * d), s2 = VEC_DOT(dp, c1) / (d * d);
    VEC_SCALE(x1, s1, q1);
    VEC_ADD(x1, l1.P, x1);
    VEC_SCALE(x2, s2, q2);
    VEC_ADD(x2, l2.P, x2);
    x = geoVector(x1.x, x1.y, x1.z);
    return std::fabs(x1.x - x2.x) <= GEO_TOL && std::fabs(x1.y - x2.y) <= GEO_TOL &&
           std::fabs(x1.z - x2.z) <= GEO_TOL;
  }
  if (!onLine(l1.P.x - l2.P.x, l1.P.y - l2.P.y, l1.P.z - l2.P.z, l2.Q)) return false;
  x.number = 999;
  return true;
}

}  // namespace kovran::trim
