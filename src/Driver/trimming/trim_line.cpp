#include "Driver/trimming/trim_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "Dafeld/data_fields.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "messages/error_catalogue.h"
#include "datamanagement/variables/beschnit_arrays.h"

namespace kovran::trim {

namespace {

constexpr arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};
using var::BESART;
using var::BEOP;
using var::NDIRV;

// The side test's bound, a single-precision constant.
constexpr double kSqrt2 = double(1.41421356f);
constexpr int32_t kOffPlaneError = 174;

bool g_workFails = false;

GeoPoint unit(const GeoPoint& a) {
  const double r = VEC_NORM(a);
  GeoPoint u;
  if (r > 0.0) VEC_SCALE(u, 1.0 / r, a);
  return u;
}

GeoPoint plus(const GeoPoint& a, const GeoPoint& b) {
  GeoPoint r;
  VEC_ADD(r, a, b);
  return r;
}

GeoPoint times(double s, const GeoPoint& a) {
  GeoPoint r;
  VEC_SCALE(r, s, a);
  return r;
}

GeoPoint cross(const GeoPoint& a, const GeoPoint& b) {
  GeoPoint r;
  VEC_CROSS(r, a, b);
  return r;
}

GeoPoint minus(const GeoPoint& a, const GeoPoint& b) {
  GeoPoint r;
  VEC_SUB(r, a, b);
  return r;
}

// The plane of the line is normal to D: on unit vectors, so the test does not depend on
// the lengths of D and of the segments. A zero normal fixes no plane and passes.
bool normalToPlane(const GeoPoint& d, const GeoPoint& n) {
  if (VEC_NORM(n) == 0.0) return true;
  return VEC_NORM(cross(unit(d), unit(n))) < GEO_TOL;
}

// The direction of the line from A towards B (its Q), false when A = B.
bool direction(const GeoPoint& a, const GeoPoint& b, GeoPoint& q) {
  GeoLine l;
  if (!INIT_LINE(a, b, l)) return false;
  q = l.Q;
  return true;
}

}  // namespace

void setContourWorkFailure(bool fail) { g_workFails = fail; }

ContourStatus FIND_NARROW(const std::vector<GeoPoint>& off, const GeoPolyline& l, double w,
                          std::vector<int32_t>& list, int32_t& nerr, double& wmax) {
  const int32_t n = l.pointCount;
  nerr = 0;
  wmax = w;
  if (n < 4) return ContourStatus::Done;
  auto p = [&](int32_t k) -> const GeoPoint& { return l.point(k); };
  GeoPoint m2prev;
  for (int32_t i = 1; i <= n - 3; ++i) {
    GeoPoint q1, q2, q3;
    if (!direction(p(i), p(i + 1), q1) || !direction(p(i + 1), p(i + 2), q2) || !direction(p(i + 2), p(i + 3), q3))
      return ContourStatus::EqualPoints;
    GeoPoint m1 = plus(times(-1.0, unit(q1)), unit(q2));
    if (VEC_NORM(m1) <= GEO_TOL) {
      // Straight through p(i+1): the normal to Q1 in the line's plane; at the first
      // point, with no earlier bisector, the offset direction there.
      m1 = i == 1 ? minus(off[size_t(2 * i)], off[size_t(2 * i + 1)]) : cross(q1, cross(q1, m2prev));
    }
    GeoPoint m2 = plus(times(-1.0, unit(q2)), unit(q3));
    if (VEC_NORM(m2) <= GEO_TOL) m2 = cross(q2, cross(q1, m1));
    m2prev = m2;
    if (VEC_NORM(m1) == 0.0 || VEC_NORM(m2) == 0.0) continue;
    const GeoLine b1{p(i + 1), m1}, b2{p(i + 2), m2};
    GeoPoint x;
    // Coinciding bisectors give no point: no narrow place.
    if (!INTERSECT_LINES(b1, b2, x) || x.number == 999) continue;
    const double h = VEC_NORM(cross(minus(x, p(i + 1)), q2)) / VEC_NORM(q2);
    wmax = std::min(wmax, h);
    if (w > h) {
      ++nerr;
      const double d1 = VEC_NORM(minus(x, off[size_t(2 * i)])), d2 = VEC_NORM(minus(x, off[size_t(2 * i + 1)]));
      list.push_back(d2 > d1 ? i : 2 * n - i + 1);
    }
  }
  return ContourStatus::Done;
}

ContourStatus REMOVE_LOOPS(const GeoPolyline& c, const std::vector<int32_t>& list, int32_t nerr,
                           std::vector<GeoPoint>& out) {
  const int32_t twoN = c.pointCount, n = twoN / 2;
  struct Run {
    int32_t first, b;
    GeoPoint x;
  };
  std::vector<Run> runs;
  int32_t m = twoN;
  auto inside = [&](int32_t k) { return k >= 1 && k <= twoN; };
  for (int32_t at = 0; at < nerr;) {
    const int32_t e = list[size_t(at)];
    int32_t r = 1;
    while (at + r < nerr && std::abs(list[size_t(at + r)] - list[size_t(at + r - 1)]) == 1) ++r;
    const int32_t last = list[size_t(at + r - 1)], b = r + 1;
    at += r;
    const int32_t b0 = e, b1 = e <= n ? e + 1 : e - 1;
    const int32_t a0 = last <= n ? last + 2 : last - 2, a1 = last <= n ? last + 3 : last - 3;
    if (!inside(b0) || !inside(b1) || !inside(a0) || !inside(a1)) continue;
    GeoLine before, after;
    if (!INIT_LINE(c.point(b0), c.point(b1), before) || !INIT_LINE(c.point(a0), c.point(a1), after))
      return ContourStatus::EqualPoints;
    GeoPoint x;
    if (!INTERSECT_LINES(before, after, x) || x.number == 999) continue;
    runs.push_back({e, b, x});
    m = m - b + 1;
  }
  auto runAt = [&](bool sideA, int32_t h) -> const Run* {
    for (const Run& run : runs)
      if ((run.first <= n) == sideA && (sideA ? run.first + 1 : run.first - 1) == h) return &run;
    return nullptr;
  };
  out.assign(size_t(m), GeoPoint{});
  int32_t pos = 1;
  for (int32_t h = 1; h <= n && pos <= m;) {
    const Run* run = runAt(true, h);
    out[size_t(pos - 1)] = run ? run->x : c.point(h);
    h += run ? run->b : 1;
    ++pos;
  }
  int32_t down = m;
  for (int32_t h = twoN; h >= n + 1 && down >= pos;) {
    const Run* run = runAt(false, h);
    out[size_t(down - 1)] = run ? run->x : c.point(h);
    h -= run ? run->b : 1;
    --down;
  }
  for (int32_t k = 1; k <= m; ++k) out[size_t(k - 1)].number = k;
  return ContourStatus::Done;
}

ContourStatus OFFSET_CONTOUR(const GeoPolyline& l, const GeoPoint& d, double w, GeoPolyline& c) {
  const int32_t n = l.pointCount;
  auto p = [&](int32_t k) -> const GeoPoint& { return l.point(k); };
  std::vector<GeoPoint> e(size_t(n) + 1), u(size_t(n) + 1), v(size_t(n) + 1);
  for (int32_t k = 2; k <= n - 1; ++k) {
    if (!direction(p(k), p(k - 1), u[size_t(k)]) || !direction(p(k), p(k + 1), v[size_t(k)]))
      return ContourStatus::EqualPoints;
    const GeoPoint s = plus(unit(u[size_t(k)]), unit(v[size_t(k)]));
    e[size_t(k)] = VEC_NORM(s) <= GEO_TOL ? cross(u[size_t(k)], d) : s;
  }
  if (n >= 3 && !normalToPlane(d, cross(minus(p(1), p(2)), e[2]))) return ContourStatus::OffPlane;
  std::vector<GeoPoint> off(size_t(2 * n));
  GeoPoint u1;
  if (!direction(p(2), p(1), u1)) return ContourStatus::EqualPoints;
  e[1] = cross(u1, d);
  auto place = [&](int32_t k, double sigma, double dist) {
    const GeoPoint s = times(sigma * dist, unit(e[size_t(k)]));
    off[size_t(2 * k - 2)] = plus(p(k), s);
    off[size_t(2 * k - 1)] = minus(p(k), s);
  };
  place(1, 1.0, w);
  int side = 0;
  auto turn = [&](int32_t k) {
    if (VEC_NORM(plus(unit(e[size_t(k)]), unit(e[size_t(k - 1)]))) <= kSqrt2) side = 1 - side;
  };
  for (int32_t k = 2; k <= n - 1; ++k) {
    const GeoPoint& uk = u[size_t(k)];
    const GeoPoint& vk = v[size_t(k)];
    if (!normalToPlane(d, cross(uk, e[size_t(k - 1)]))) return ContourStatus::OffPlane;
    const double cosine = std::clamp(VEC_DOT(uk, vk) / (VEC_NORM(uk) * VEC_NORM(vk)), -1.0, 1.0);
    // A line folding back onto itself has no finite offset distance.
    const double dist = w / std::max(std::sin(0.5 * std::acos(cosine)), GEO_TOL);
    turn(k);
    place(k, side == 0 ? 1.0 : -1.0, dist);
  }
  if (n >= 2) {
    GeoPoint un;
    if (!direction(p(n), p(n - 1), un)) return ContourStatus::EqualPoints;
    e[size_t(n)] = cross(un, cross(un, e[size_t(n - 1)]));
    turn(n);
    place(n, side == 0 ? 1.0 : -1.0, w);
  }
  GeoPolyline contour;
  contour.pointCount = 2 * n;
  contour.points.resize(size_t(2 * n));
  for (int32_t k = 1; k <= n; ++k) {
    contour.point(k) = off[size_t(2 * k - 2)];
    contour.point(2 * n + 1 - k) = off[size_t(2 * k - 1)];
  }
  for (int32_t k = 1; k <= 2 * n; ++k) contour.point(k).number = k;
  std::vector<int32_t> list;
  int32_t nerr = 0;
  double wmax = w;
  if (const ContourStatus st = FIND_NARROW(off, l, w, list, nerr, wmax); st != ContourStatus::Done) return st;
  std::vector<GeoPoint> pts = contour.points;
  if (nerr > 0) {
    char value[32];
    std::snprintf(value, sizeof value, " %.6f.", wmax);
    rio::writeLine(6, std::string(" For 0 errors the maximum width is") + value);
    if (const ContourStatus st = REMOVE_LOOPS(contour, list, nerr, pts); st != ContourStatus::Done) return st;
  }
  const int32_t k = int32_t(pts.size());
  c.pointCount = k;
  c.segmentCount = k;
  c.points = pts;
  c.segments.assign(size_t(k), GeoSegment{});
  for (int32_t s = 1; s <= k; ++s) {
    c.segment(s).A = c.point(s);
    c.segment(s).B = c.point(s < k ? s + 1 : 1);
  }
  return ContourStatus::Done;
}

void BESLIN(int32_t j, TrimLine& line) {
  const int32_t s = BEOP(j, 1);
  const int32_t f = TOPSIK(s, 1), n = TOPSIK(s, 2), g = TOPSIK(s, 3), m = TOPSIK(s, 4);
  const FieldView<double> xyz = realField(rfld::LinePointCoords);
  const FieldView<int32_t> ends = intField(ifld::LineSegNodes);
  line.n1 = std::max(n, 0);
  line.points.assign(size_t(3 * line.n1), 0.0);
  for (int32_t i = 1; i <= line.n1; ++i)
    for (int k = 1; k <= 3; ++k) line.points[size_t(3 * (i - 1) + k - 1)] = xyz(f + i - 1, k);
  line.n2 = std::max(m, 0);
  line.segments.assign(size_t(2 * line.n2), 0);
  for (int32_t k = 1; k <= line.n2; ++k)
    for (int c = 1; c <= 2; ++c) {
      const int32_t local = ends(g + k - 1, c) - (f - 1);
      // The cut reads the points of a segment: an end outside the set stops here.
      if (local < 1 || local > line.n1)
        errorStop(41, "BESLIN", "segment" + fmt::I(k, 8) + " of trim step" + fmt::I(j, 8) + " leaves its line");
      line.segments[size_t(2 * (k - 1) + c - 1)] = local;
    }
  if (BEOP(j, 3) != 2) return;

  // The relief line along its segment chain: the first end of the first segment, then
  // the second end of every segment.
  const int32_t np = line.n2 + 1;
  if (line.n2 < 1) errorStop(41, "BESLIN", "the relief line of trim step" + fmt::I(j, 8) + " has no segment");
  GeoPolyline l, c;
  try {
    if (g_workFails) throw std::bad_alloc();
    l.points.resize(size_t(np));
    c.points.reserve(size_t(2 * np));
    c.segments.reserve(size_t(2 * np));
  } catch (const std::bad_alloc&) {
    DAFFEH(9, "BESLIN", 2 * int64_t(np));
  }
  l.pointCount = np;
  for (int32_t k = 1; k <= np; ++k) {
    const int32_t q = k == 1 ? ends(g, 1) : ends(g + k - 2, 2);
    l.point(k) = GeoPoint{k, xyz(q, 1), xyz(q, 2), xyz(q, 3), 0.0};
  }
  const GeoPoint d = geoVector(NDIRV.get(j, 1), NDIRV.get(j, 2), NDIRV.get(j, 3));
  switch (OFFSET_CONTOUR(l, d, kSlitHalfWidth, c)) {
    case ContourStatus::OffPlane: errorStop(kOffPlaneError, "BESLIN", fmt::I(j, 8));
    case ContourStatus::EqualPoints:
      errorStop(41, "BESLIN", "two equal successive points in the slit contour of trim step" + fmt::I(j, 8));
    case ContourStatus::Done: break;
  }
  line.n1 = c.pointCount;
  line.points.assign(size_t(3 * line.n1), 0.0);
  for (int32_t i = 1; i <= line.n1; ++i) {
    const GeoPoint& q = c.point(i);
    line.points[size_t(3 * i - 3)] = q.x;
    line.points[size_t(3 * i - 2)] = q.y;
    line.points[size_t(3 * i - 1)] = q.z;
  }
  line.n2 = c.segmentCount;
  line.segments.assign(size_t(2 * line.n2), 0);
  for (int32_t k = 1; k <= line.n2; ++k) {
    line.segments[size_t(2 * k - 2)] = c.segment(k).A.number;
    line.segments[size_t(2 * k - 1)] = c.segment(k).B.number;
  }
  BEOP(j, 3) = 0;
  BESART(j) = 0;
}

}  // namespace kovran::trim
