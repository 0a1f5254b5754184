// Small vector helpers of the cut kernels: three-component arrays, table rows, trim-line
// points and the unit normal of a node stored as azimuth and polar angle.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "Driver/rezoning/mesh_table.h"
#include "Driver/trimming/trim_line.h"

namespace kovran::trim::vec {

using V3 = std::array<double, 3>;

inline double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline V3 add(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline V3 scale(double s, const V3& a) { return {s * a[0], s * a[1], s * a[2]}; }
inline V3 arr(const double p[3]) { return {p[0], p[1], p[2]}; }

inline V3 row(rez::CRealTable t, int64_t i) { return {t(i, 1), t(i, 2), t(i, 3)}; }
inline V3 row(rez::RealTable t, int64_t i) { return {t(i, 1), t(i, 2), t(i, 3)}; }
inline void setRow(rez::RealTable t, int64_t i, const V3& v) {
  t(i, 1) = v[0], t(i, 2) = v[1], t(i, 3) = v[2];
}

inline V3 linePoint(const TrimLine& l, int32_t i) { return {l.x(i, 1), l.x(i, 2), l.x(i, 3)}; }

// (sin t cos p, sin t sin p, cos t) of row I of NORMALS (azimuth p, polar angle t).
inline V3 unitNormal(rez::CRealTable normals, int64_t i) {
  const double phi = normals(i, 1), theta = normals(i, 2);
  return {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
}

}  // namespace kovran::trim::vec
