// Forward differentiation: a value with its derivatives over N unknowns. Arithmetic on
// duals runs the same value operations as on doubles, so a routine written for any
// scalar type gives its own derivative to rounding.
#pragma once

#include <cmath>

namespace kovran {

template <int N>
struct DualNumber {
  double v = 0.0;
  double d[N] = {};
  DualNumber() = default;
  DualNumber(double x) : v(x) {}  // NOLINT: constants mix with duals
};

template <int N>
inline DualNumber<N> operator+(const DualNumber<N>& a, const DualNumber<N>& b) {
  DualNumber<N> r(a.v + b.v);
  for (int k = 0; k < N; ++k) r.d[k] = a.d[k] + b.d[k];
  return r;
}
template <int N>
inline DualNumber<N> operator-(const DualNumber<N>& a, const DualNumber<N>& b) {
  DualNumber<N> r(a.v - b.v);
  for (int k = 0; k < N; ++k) r.d[k] = a.d[k] - b.d[k];
  return r;
}
template <int N>
inline DualNumber<N> operator-(const DualNumber<N>& a) {
  DualNumber<N> r(-a.v);
  for (int k = 0; k < N; ++k) r.d[k] = -a.d[k];
  return r;
}
template <int N>
inline DualNumber<N> operator*(const DualNumber<N>& a, const DualNumber<N>& b) {
  DualNumber<N> r(a.v * b.v);
  for (int k = 0; k < N; ++k) r.d[k] = a.d[k] * b.v + a.v * b.d[k];
  return r;
}
template <int N>
inline DualNumber<N> operator/(const DualNumber<N>& a, const DualNumber<N>& b) {
  DualNumber<N> r(a.v / b.v);
  for (int k = 0; k < N; ++k) r.d[k] = (a.d[k] - r.v * b.d[k]) / b.v;
  return r;
}
// Sums, differences and the quotient of a constant: as through DualNumber(c).
template <int N>
inline DualNumber<N> operator+(const DualNumber<N>& a, double b) {
  return a + DualNumber<N>(b);
}
template <int N>
inline DualNumber<N> operator+(double a, const DualNumber<N>& b) {
  return DualNumber<N>(a) + b;
}
template <int N>
inline DualNumber<N> operator-(const DualNumber<N>& a, double b) {
  return a - DualNumber<N>(b);
}
template <int N>
inline DualNumber<N> operator-(double a, const DualNumber<N>& b) {
  return DualNumber<N>(a) - b;
}
template <int N>
inline DualNumber<N> operator/(double a, const DualNumber<N>& b) {
  return DualNumber<N>(a) / b;
}
// Products and the quotient by a constant, without the products by zero.
template <int N>
inline DualNumber<N> operator*(const DualNumber<N>& a, double b) {
  DualNumber<N> r(a.v * b);
  for (int k = 0; k < N; ++k) r.d[k] = a.d[k] * b;
  return r;
}
template <int N>
inline DualNumber<N> operator*(double a, const DualNumber<N>& b) {
  DualNumber<N> r(a * b.v);
  for (int k = 0; k < N; ++k) r.d[k] = a * b.d[k];
  return r;
}
template <int N>
inline DualNumber<N> operator/(const DualNumber<N>& a, double b) {
  DualNumber<N> r(a.v / b);
  for (int k = 0; k < N; ++k) r.d[k] = a.d[k] / b;
  return r;
}
template <int N>
inline DualNumber<N>& operator+=(DualNumber<N>& a, const DualNumber<N>& b) {
  return a = a + b;
}
template <int N>
inline DualNumber<N> absOf(const DualNumber<N>& a) {
  if (a.v >= 0.0) return a;
  return -a;
}
// The chain rule: f(a) with f' = df.
template <int N>
inline DualNumber<N> chain(const DualNumber<N>& a, double f, double df) {
  DualNumber<N> r(f);
  for (int k = 0; k < N; ++k) r.d[k] = df * a.d[k];
  return r;
}
template <int N>
inline DualNumber<N> sqrt(const DualNumber<N>& a) {
  const double s = std::sqrt(a.v);
  return chain(a, s, 0.5 / s);
}
template <int N>
inline DualNumber<N> atan(const DualNumber<N>& a) {
  return chain(a, std::atan(a.v), 1.0 / (1.0 + a.v * a.v));
}
template <int N>
inline DualNumber<N> cos(const DualNumber<N>& a) {
  return chain(a, std::cos(a.v), -std::sin(a.v));
}
template <int N>
inline DualNumber<N> sin(const DualNumber<N>& a) {
  return chain(a, std::sin(a.v), std::cos(a.v));
}
// The value of a double or a dual.
inline double valueOf(double a) { return a; }
template <int N>
inline double valueOf(const DualNumber<N>& a) {
  return a.v;
}

}  // namespace kovran
