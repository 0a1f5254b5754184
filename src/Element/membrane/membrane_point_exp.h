// The in-plane tensor exponential of EXPDIM for one point (V double) or a pair of
// neighbouring points (V lanes::Pair) in registers: the same operations in the same order
// as EXPDIM's block loops, so a point gives the same bits in any form.
//   spectral    trace, split s, the split r (at least 1e-4), l1, l2 and (tr -+ r)/2
//   guardFires  EXPDIM's exponent guard on a point's spectral data
//   pointExp    exp(A) (11, 22, 12) and its Jacobian D (packed (1,1), (2,2), (3,3),
//               (1,2), (1,3), (2,3)); with s = r the exponentials of l1 and l2 are those
//               of (tr +- r)/2, so the split's three suffice
#pragma once

#include <algorithm>
#include <cmath>

#include "Model/point_lanes.h"

namespace kovran::membrane {

// Eigenvalues closer than this take the Taylor series of the divided difference.
inline constexpr double kNearEigenvalues = 1.0e-6;

template <class V>
struct Spectral {
  V tr, s, r, l1, l2, lo, hi;
};

template <class V>
inline Spectral<V> spectral(V a11, V a22, V a12) {
  const V tr = a11 + a22, q = 4.0 * a12 * a12, disc = (a11 - a22) * (a11 - a22) + q;
  const V s = lanes::sqrt(disc), r = lanes::sqrt(lanes::atLeast(disc, 1.0e-8));
  return {tr, s, r, (tr + s) / 2.0, (tr - s) / 2.0, (tr - r) / 2.0, (tr + r) / 2.0};
}

// The largest exponent at 20 or above, or an eigenvalue or the split not a number.
inline bool guardFires(const Spectral<double>& p) {
  const double b = std::max({p.l1, p.l2, p.r, p.lo, p.hi});
  const bool finite = std::isfinite(p.l1) && std::isfinite(p.l2) && std::isfinite(p.r);
  return !(b < 20.0) || !finite;
}

template <class V>
struct PointExp {
  V e11, e22, e12, d[6];
};

namespace detail {

// The Jacobian of distinct eigenvalues.
template <class V>
inline void splitDerivative(V c, V delta, V P, V M, V er, V e1, V e2, V r, V r2, V r3, V* d) {
  d[0] = e2 * P * delta / (2.0 * r3) - e2 * P / (2.0 * r2) - e1 * M / (2.0 * r2) - e1 * M * delta / (2.0 * r3) +
         e2 * P * P / (4.0 * r2) + e1 * M * M / (4.0 * r2);
  d[1] = e1 * P / (2.0 * r2) - e1 * P * delta / (2.0 * r3) + e2 * M / (2.0 * r2) + e2 * M * delta / (2.0 * r3) +
         e1 * P * P / (4.0 * r2) + e2 * M * M / (4.0 * r2);
  d[2] = 0.5 * (4.0 * c * c * e1 / r2 - 2.0 * c * c * e2 * (er - 1.0) / r2 + e2 * (er - 1.0) / r -
                4.0 * c * c * e2 * (er - 1.0) / r3);
  d[3] = e2 * P / (2.0 * r2) - e2 * P * delta / (2.0 * r3) + e1 * M / (2.0 * r2) + e1 * M * delta / (2.0 * r3) -
         e2 * P * M / (4.0 * r2) - e1 * P * M / (4.0 * r2);
  d[4] = 0.5 * (2.0 * c * e2 / r2 + 2.0 * c * e1 / r2 - c * e2 * P / r2 - 2.0 * c * e2 * P / r3 - c * e1 * M / r2 +
                2.0 * c * e1 * M / r3);
  d[5] = 0.5 * (2.0 * c * e2 / r2 + 2.0 * c * e1 / r2 + c * e1 * P / r2 - 2.0 * c * e1 * P / r3 + c * e2 * M / r2 +
                2.0 * c * e2 * M / r3);
}

}  // namespace detail

inline PointExp<double> pointExp(double a11, double a22, double c, const Spectral<double>& p) {
  const double r = p.r, delta = a22 - a11, P = delta + r, M = delta - r;
  const double er = std::exp(r), e1 = std::exp(p.hi), e2 = std::exp(p.lo);
  const bool split = p.s == r;
  const double E2 = split ? e2 : std::exp(p.l2), d = p.l1 - p.l2;
  // The divided difference: its Taylor series for nearly equal eigenvalues.
  const bool near = !(std::fabs(d) > kNearEigenvalues);
  const double f = near ? E2 * (1 + d / 2 + d * d / 6 + d * d * d / 24 + d * d * d * d / 120 + d * d * d * d * d / 720)
                        : ((split ? e1 : std::exp(p.l1)) - E2) / d;
  const double r2 = r * r, r3 = std::sqrt(r2 * r2 * r2), rr = std::sqrt(r2);
  PointExp<double> x;
  x.e11 = E2 + f * (a11 - p.l2);
  x.e22 = E2 + f * (a22 - p.l2);
  x.e12 = f * c;
  if (near) {
    // First order about the mean m: D = e^m D0(A - m I), exact at A = a I.
    const double m = (a11 + a22) * 0.5, em = std::exp(m), b11 = a11 - m, b22 = a22 - m;
    x.d[0] = em * (1 + b11);
    x.d[1] = em * (1 + b22);
    x.d[2] = em * (0.5 + (b11 + b22) * 0.25);
    x.d[3] = 0.0;
    x.d[4] = em * (0.5 * c);
    x.d[5] = em * (0.5 * c);
  } else {
    detail::splitDerivative(c, delta, P, M, er, e1, e2, rr, r2, r3, x.d);
  }
  return x;
}

// A pair: both points with s = r and distinct eigenvalues in the lanes, else point by point.
inline PointExp<lanes::Pair> pointExp(lanes::Pair a11, lanes::Pair a22, lanes::Pair c,
                                      const Spectral<lanes::Pair>& p) {
  using V = lanes::Pair;
  PointExp<V> x;
  const V d = p.l1 - p.l2;
  const bool lanesSplit = p.s[0] == p.r[0] && p.s[1] == p.r[1] && std::fabs(d[0]) > kNearEigenvalues &&
                          std::fabs(d[1]) > kNearEigenvalues;
  if (!lanesSplit) {
    for (int l = 0; l < 2; ++l) {
      const Spectral<double> q{p.tr[l], p.s[l], p.r[l], p.l1[l], p.l2[l], p.lo[l], p.hi[l]};
      const PointExp<double> y = pointExp(a11[l], a22[l], c[l], q);
      x.e11[l] = y.e11, x.e22[l] = y.e22, x.e12[l] = y.e12;
      for (int k = 0; k < 6; ++k) x.d[k][l] = y.d[k];
    }
    return x;
  }
  const V r = p.r, delta = a22 - a11, P = delta + r, M = delta - r;
  const V er = lanes::exp(r), e1 = lanes::exp(p.hi), e2 = lanes::exp(p.lo);
  const V f = (e1 - e2) / d;
  const V r2 = r * r, r3 = lanes::sqrt(r2 * r2 * r2), rr = lanes::sqrt(r2);
  x.e11 = e2 + f * (a11 - p.l2);
  x.e22 = e2 + f * (a22 - p.l2);
  x.e12 = f * c;
  detail::splitDerivative(c, delta, P, M, er, e1, e2, rr, r2, r3, x.d);
  return x;
}

}  // namespace kovran::membrane
