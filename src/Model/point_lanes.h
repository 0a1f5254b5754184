// Per-point kernels on one point (double) or two neighbouring points at once (Pair, two
// SSE2 lanes). Lane arithmetic is IEEE per lane, so a point gives the same bits in
// either form; library functions (pow, exp) are called lane by lane, sqrt is the
// correctly rounded instruction in both forms.
#pragma once

#include <cmath>
#include <cstdint>

namespace kovran::lanes {

typedef double Pair __attribute__((vector_size(16)));

template <class V>
inline V splat(double a) {
  if constexpr (sizeof(V) == sizeof(double))
    return a;
  else
    return V{a, a};
}

// Point I (and I + 1) of the column P.
template <class V>
inline V load(const double* p, int64_t i) {
  if constexpr (sizeof(V) == sizeof(double))
    return p[i];
  else
    return V{p[i], p[i + 1]};
}

// Points I and J of the column P (I alone for one point).
template <class V>
inline V gather(const double* p, int64_t i, int64_t j) {
  if constexpr (sizeof(V) == sizeof(double))
    return p[i];
  else
    return V{p[i], p[j]};
}

template <class V>
inline void store(double* p, int64_t i, V v) {
  if constexpr (sizeof(V) == sizeof(double)) {
    p[i] = v;
  } else {
    p[i] = v[0];
    p[i + 1] = v[1];
  }
}

template <class V>
inline V pow(V b, double e) {
  if constexpr (sizeof(V) == sizeof(double))
    return std::pow(b, e);
  else
    return V{std::pow(b[0], e), std::pow(b[1], e)};
}

template <class V>
inline V exp(V a) {
  if constexpr (sizeof(V) == sizeof(double))
    return std::exp(a);
  else
    return V{std::exp(a[0]), std::exp(a[1])};
}

template <class V>
inline V sqrt(V a) {
  if constexpr (sizeof(V) == sizeof(double))
    return std::sqrt(a);
  else
    return __builtin_ia32_sqrtpd(a);
}

// a > c ? a : c per lane (c where a is not a number).
template <class V>
inline V atLeast(V a, double c) {
  if constexpr (sizeof(V) == sizeof(double))
    return a > c ? a : c;
  else
    return V{a[0] > c ? a[0] : c, a[1] > c ? a[1] : c};
}

// Lane L of a pair (the value itself for one point).
template <class V>
inline double lane(V v, int l) {
  if constexpr (sizeof(V) == sizeof(double))
    return v;
  else
    return v[l];
}

}  // namespace kovran::lanes
