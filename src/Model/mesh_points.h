// Points of the mesh as 3-vectors, for the checks and measures of the mesh: node K of
// element E (NodeCoords over ElemNodes) and the few vector operations they need.
#pragma once

#include <cmath>
#include <cstdint>

#include "Dafeld/data_fields.h"

namespace kovran::mesh {

struct Vec {
  double x = 0, y = 0, z = 0;
};
inline Vec operator-(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec operator+(const Vec& a, const Vec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec cross(const Vec& a, const Vec& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(const Vec& v) { return std::sqrt(dot(v, v)); }
// The same on plain arrays of three; C may be A or B.
inline double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline void cross3(const double* a, const double* b, double* c) {
  const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  c[0] = r[0], c[1] = r[1], c[2] = r[2];
}

// Node K of element E.
inline Vec point(int32_t e, int32_t k) {
  const FieldView<double> xyz = realField(rfld::NodeCoords);
  const int32_t n = intField(ifld::ElemNodes)(e, k);
  return {xyz(n, 1), xyz(n, 2), xyz(n, 3)};
}

}  // namespace kovran::mesh
