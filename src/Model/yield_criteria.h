// The yield criteria of the material models, one function per criterion: the equivalent
// stress of one stress state. S holds the components 11, 22, 33, 12, 13, 23; FORM is the
// stress state: 3 the full state, 2 plane stress with the transverse shears 13 and 23 (the
// shells), 1 plane stress (11, 22, 12 only). P is a parameter record read from 1 (P[k]
// is parameter k): MHIL48 for Hill48, MBAR89 for Barlat89, MBAN03 for BBC2003.
//   vonMises         sqrt(3/2 s':s') of the full state
//   vonMisesReduced  the same of a reduced state, the components written out (FORM 3:
//                    the full state in that form)
//   hill48, barlat89, bbc2003  the anisotropic criteria in the same forms
// The anisotropic criteria with their derivatives, on the compact stress vector of a form
// with N components: 6 (11, 22, 33, 12, first and second transverse shear), 5 (11, 22, 12
// and the two transverse shears: plane stress of the shells), 3 (11, 22, 12):
//   hill48Derivs, bbc2003Derivs  the equivalent stress; with N_ set its gradient, with M
//           set also SCALE times its second derivatives (N x N by columns, symmetric).
//           At a zero equivalent stress the derivatives are 0; where a power term or a
//           square root vanishes its limit is taken (Model/power_terms.h), so they are
//           finite on every finite stress
//   Barlat89 is the BBC2003 function with Gx = Nx = 1/2, Gy = Py = Qy = h/2, R2 = S2 = p^2,
//   b = c, D = q (barlat89AsBbc2003): one evaluation serves both.
// Pure functions; any thread; no allocation.
#pragma once

#include <cstdint>

namespace kovran {

double vonMises(const double s[6]);
double vonMisesReduced(const double s[6], int32_t form);
double hill48(const double s[6], const double* p, int32_t form);
double barlat89(const double s[6], const double* p, int32_t form);
double bbc2003(const double s[6], const double* p, int32_t form);

// The Hill48 coefficients: F of (s22 - s33)^2, G of (s33 - s11)^2, H of (s11 - s22)^2,
// N2 of s12^2, T1 and T2 of the first and second transverse shear squared.
struct Hill48Coef {
  double F = 0.0, G = 0.0, H = 0.0, N2 = 0.0, T1 = 0.0, T2 = 0.0;
};
// The BBC2003 coefficients, in the order of the record MBAN03 (9..20): m, 1/m, a, b, Gx,
// Gy, Nx, Py, Qy, R2, S2, D.
struct Bbc2003Coef {
  double m = 2.0, mInv = 0.5, a = 0.0, b = 0.0, gx = 0.0, gy = 0.0, nx = 0.0, py = 0.0, qy = 0.0, r2 = 0.0,
         s2 = 0.0, d = 0.0;
};
// From the twelve values MBAN03(9..20).
Bbc2003Coef bbc2003Coef(const double* v);
// From the seven Barlat89 values MBAR89(4..10): m, 1/m, a, c, h, p^2, q.
Bbc2003Coef barlat89AsBbc2003(const double* v);

template <int N>
double hill48Derivs(const double* s, const Hill48Coef& c, double scale, double* n, double* M);
template <int N>
double bbc2003Derivs(const double* s, const Bbc2003Coef& c, double scale, double* n, double* M);

}  // namespace kovran
