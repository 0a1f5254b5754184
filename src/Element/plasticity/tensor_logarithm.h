// HPTWRT  ln C of the symmetric tensor C (order 11 22 33 12 13 23, tensor shears), given as
//         CT = C - I, at the points 1..N of a block, in closed form from the principal
//         values (the isolated one, lambda1, by ten Newton steps on the deviatoric cubic)
//         and eigenprojections:
//           ln C = ln(lambda3) I + DL13 * TP1 + DL23 * TQ2
//         A nearly spherical point (s:s <= (1e-4 c)^2, s the deviator, c the mean
//         principal value) takes ln(c) I + ln(I + s/c) by its series to the fourth power
//         (ln C stays smooth there, to rounding) and leaves TP1, DL13, DL23 alone.
//         Principal values below 1e-8 are clamped for the logarithm only. The work is done on C - I and ln(1 + x) by log1p, so ln C keeps
//         the digits of a small strain. No failure path; no state.
#pragma once

#include <cmath>
#include <cstdint>

namespace kovran {

void HPTWRT(int32_t nv, int32_t n, const double* ct, double* tln, double* tq2, double* tp1, double* dl13,
            double* dl23);

// Spectral forms of isotropic functions of a symmetric 3 x 3 tensor, for the derivatives
// of the isotropic law (one point, no state):
//   symmetricEigen      eigenvalues l and eigenvectors (columns of v) by cyclic Jacobi
//                       rotations (orthonormal also for equal eigenvalues)
//   SpectralDerivative  d f(A)[X] = V (F o V^T X V) V^T with F(a, b) the divided difference
//                       (f(la) - f(lb)) / (la - lb), and f'(la) where la = lb (the limit,
//                       formed without dividing by a difference that vanishes)
//   logDerivative       f = ln of C = I + Cm, from Cm = C - I (log1p: no digits lost near
//                       the identity); eigenvalues below 1e-8 clamped as in HPTWRT
//   expDerivative       f = exp of A
struct SpectralDerivative {
  double l[3];     // eigenvalues of the argument as given (of C - I for the logarithm)
  double v[3][3];  // eigenvectors, columns
  double f[3][3];  // divided differences
  void apply(const double x[3][3], double out[3][3]) const;
};

void symmetricEigen(const double a[3][3], double l[3], double v[3][3]);

// ln of a principal value 1 + x: log1p keeps the digits of x near the identity; a value
// below 1e-8 is taken as 1e-8.
inline double logOfPrincipal(double x) {
  constexpr double kClamp = 1e-8;
  return 1.0 + x < kClamp ? std::log(kClamp) : std::log1p(x);
}
SpectralDerivative logDerivative(const double cm[3][3]);

// d f(A)[X] of D for X of one point (T double) or of lane pairs (the same operations per lane).
template <class T>
inline void applySpectral(const SpectralDerivative& d, const T x[3][3], T out[3][3]) {
  const double(*v)[3] = d.v;
  T xv[3][3], y[3][3];
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
    for (int b = 0; b < 3; ++b) xv[i][b] = x[i][0] * v[0][b] + x[i][1] * v[1][b] + x[i][2] * v[2][b];
#pragma GCC unroll 3
  for (int a = 0; a < 3; ++a)
#pragma GCC unroll 3
    for (int b = 0; b < 3; ++b)
      y[a][b] = d.f[a][b] * (v[0][a] * xv[0][b] + v[1][a] * xv[1][b] + v[2][a] * xv[2][b]);
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
    for (int b = 0; b < 3; ++b) xv[i][b] = v[i][0] * y[0][b] + v[i][1] * y[1][b] + v[i][2] * y[2][b];
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) out[i][j] = xv[i][0] * v[j][0] + xv[i][1] * v[j][1] + xv[i][2] * v[j][2];
}
SpectralDerivative expDerivative(const double a[3][3]);

}  // namespace kovran
