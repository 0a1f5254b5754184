// Three-dimensional geometry of the relief-cut contour: records of points, lines,
// segments, planes and polylines, vector operations, constructors that refuse degenerate
// input with a one-line message on standard output, and the intersection of two lines.
//   VEC_*             vector arithmetic on GeoPoint (x, y, z only; number and spare of
//                     the result stay, except VEC_NEG which takes A's number)
//   IS_PARALLEL       |A x B| < GEO_TOL, on the vectors as they are (not normalised)
//   IS_NORMAL         IS_PARALLEL(A, B x C);  IS_EQUAL: each coordinate within GEO_TOL
//   DET3, MAT_VEC     3 x 3 matrices stored column by column
//   INIT_LINE         L = A + t (B - A); refuses B - A exactly zero
//   INIT_LINESEGMENT  refuses A = B within GEO_TOL;  INIT_PLANE refuses collinear points
//   IS_ON_LINE        residuals of the two other coordinates within GEO_TOL
//   IS_ON_EDGE        on the line and -1e-7 <= t <= 1.0000001 (single-precision bounds)
//   INTERSECT_LINES   nearest points of crossing lines; coinciding lines: number 999
// No state; main thread or any thread (the messages are whole lines).
#pragma once

#include <cstdint>
#include <vector>

namespace kovran::trim {

// Single-precision constants widened to double, compared as widened.
inline constexpr double GEO_TOL = double(1.0e-6f);
inline constexpr double GEO_TOL_PAR = double(1.0e-7f);

struct GeoPoint {
  int32_t number = 0;
  double x = 0.0, y = 0.0, z = 0.0;
  double spare = 0.0;  // carried along, read nowhere
};

struct GeoLine {
  GeoPoint P;  // a point of the line
  GeoPoint Q;  // its direction: P + t Q
};

struct GeoSegment {
  int32_t number = 0;
  GeoPoint A, B;
};

struct GeoPlane {
  GeoPoint P, U, V, N;  // N = U x V
};

// Entries from 1; the owner sizes both arrays before filling them.
struct GeoPolyline {
  int32_t segmentCount = 0, pointCount = 0;
  std::vector<GeoSegment> segments;
  std::vector<GeoPoint> points;
  GeoPoint& point(int32_t k) { return points.at(size_t(k - 1)); }
  const GeoPoint& point(int32_t k) const { return points.at(size_t(k - 1)); }
  GeoSegment& segment(int32_t k) { return segments.at(size_t(k - 1)); }
  const GeoSegment& segment(int32_t k) const { return segments.at(size_t(k - 1)); }
};

void VEC_ADD(GeoPoint& r, const GeoPoint& a, const GeoPoint& b);
void VEC_SUB(GeoPoint& r, const GeoPoint& a, const GeoPoint& b);
void VEC_SCALE(GeoPoint& r, double s, const GeoPoint& a);
void VEC_NEG(GeoPoint& r, const GeoPoint& a);
double VEC_DOT(const GeoPoint& a, const GeoPoint& b);
void VEC_CROSS(GeoPoint& r, const GeoPoint& a, const GeoPoint& b);
double VEC_NORM(const GeoPoint& a);
bool IS_PARALLEL(const GeoPoint& a, const GeoPoint& b);
bool IS_NORMAL(const GeoPoint& a, const GeoPoint& b, const GeoPoint& c);
bool IS_EQUAL(const GeoPoint& a, const GeoPoint& b);
double DET3(const double m[9]);
void MAT_VEC(double r[3], const double m[9], const double v[3]);

bool INIT_LINE(const GeoPoint& a, const GeoPoint& b, GeoLine& l);
bool INIT_LINESEGMENT(const GeoPoint& a, const GeoPoint& b, GeoSegment& s);
bool INIT_PLANE(const GeoPoint& a, const GeoPoint& b, const GeoPoint& c, GeoPlane& e);
bool IS_ON_LINE(const GeoPoint& x, const GeoLine& l);
bool IS_ON_EDGE(const GeoPoint& x, const GeoSegment& s);
bool INTERSECT_LINES(const GeoLine& l1, const GeoLine& l2, GeoPoint& x);

// A direction of the coordinates X, Y, Z (number and spare 0).
inline GeoPoint geoVector(double x, double y, double z) { return GeoPoint{0, x, y, z, 0.0}; }

}  // namespace kovran::trim
