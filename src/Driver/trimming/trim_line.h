// The trim line of one operation and the slit contour of a relief cut.
//   BESLIN          copies the operation's projected-line set into the trim line with
//                   local point numbers; a relief cut (kind 2) becomes the closed slit
//                   contour at 0.25 on both sides of the line and kind 0
//   OFFSET_CONTOUR  the slit contour of an open line, in the plane normal to D
//   FIND_NARROW     bends where the two offset edges of a side cross (width too large)
//   REMOVE_LOOPS    cuts those crossings out of the contour
// The relief line is taken along its segment chain (the order the card check verified),
// not in the stored point order. A line off the plane normal to the cut direction
// (|D^ x n^| >= GEO_TOL on unit vectors) is error 174 from "BESLIN"; two equal successive
// contour points are error 41. Work arrays that cannot be had: DAFFEH 9.
// Reads LinePointCoords, LineSegNodes, TOPSIK, BEOP, NDIRV; writes BEOP(J,3), BESART(J).
// Narrow places go to standard output. Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "Driver/trimming/geometry.h"

namespace kovran::trim {

// TrimLinePoints (3 x N1) and TrimLineSegments (2 x N2), entries from 1.
struct TrimLine {
  int32_t n1 = 0, n2 = 0;
  std::vector<double> points;     // x, y, z of point i at 3 (i - 1)
  std::vector<int32_t> segments;  // the two local point numbers of segment s at 2 (s - 1)
  double x(int32_t i, int k) const { return points.at(size_t(3 * (i - 1) + k - 1)); }
  int32_t a(int32_t s) const { return segments.at(size_t(2 * (s - 1))); }
  int32_t b(int32_t s) const { return segments.at(size_t(2 * (s - 1) + 1)); }
};

inline constexpr double kSlitHalfWidth = 0.25;

enum class ContourStatus { Done, EqualPoints, OffPlane };

// C receives the contour's points and segments (numbers: positions).
ContourStatus OFFSET_CONTOUR(const GeoPolyline& l, const GeoPoint& d, double w, GeoPolyline& c);
// OFF: a_k at 2k - 2 and b_k at 2k - 1 (0-based). LIST receives NERR entries.
ContourStatus FIND_NARROW(const std::vector<GeoPoint>& off, const GeoPolyline& l, double w,
                          std::vector<int32_t>& list, int32_t& nerr, double& wmax);
// C: 2n points; OUT: the repaired points, numbered by position.
ContourStatus REMOVE_LOOPS(const GeoPolyline& c, const std::vector<int32_t>& list, int32_t nerr,
                           std::vector<GeoPoint>& out);

void BESLIN(int32_t j, TrimLine& line);

// Test hook: the work arrays of the relief contour cannot be had while set.
void setContourWorkFailure(bool fail);

}  // namespace kovran::trim
