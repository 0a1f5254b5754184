// Per-point kernels on one point (double) or two neighbouring points at once (Pair, two
// SSE2 lanes). Lane arithmetic is IEEE per lane, so a point gives the same bits in
// either form; library functions (pow) are called lane by lane.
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

}  // namespace kovran::lanes
