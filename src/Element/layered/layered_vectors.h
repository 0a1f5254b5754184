// 3-vectors (of doubles or dual numbers) and the gradients of the linear triangle of the layered shells.
#pragma once

#include "Element/layered/layered_block.h"

namespace kovran::layered {

template <class T>
inline T dot(const T* a, const T* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
template <class T>
inline void cross(const T* a, const T* b, T* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// Derivatives along the element's x and y axes of corner values f1, f2, f3.
struct TriangleGradient {
  double x2d, x3d, y3d;
  explicit TriangleGradient(const CrInit& in) : x2d(in.X2_Det()), x3d(in.X3_Det()), y3d(in.Y3_Det()) {}
  double dx(double f1, double f2, double) const { return y3d * (f2 - f1); }
  double dy(double f1, double f2, double f3) const { return (x3d - x2d) * f1 - x3d * f2 + x2d * f3; }
};

}  // namespace kovran::layered
