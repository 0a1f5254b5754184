// The yield criteria.
#include "Model/yield_criteria.h"

#include <cmath>

#include "Model/power_terms.h"

namespace kovran {

double vonMises(const double s[6]) {
  const double s11 = s[0], s22 = s[1], s33 = s[2];
  const double t12 = s[3], t13 = s[4], t23 = s[5];
  const double mean = (s11 + s22 + s33) / 3.0;
  const double d1 = s11 - mean, d2 = s22 - mean, d3 = s33 - mean;
  return std::sqrt(1.5 * (d1 * d1 + d2 * d2 + d3 * d3 + 2.0 * (t12 * t12 + t13 * t13 + t23 * t23)));
}

double vonMisesReduced(const double s[6], int32_t form) {
  const double s11 = s[0], s22 = s[1], s12 = s[3];
  double v2;
  if (form == 3) {
    const double s33 = s[2], s13 = s[4], s23 = s[5];
    v2 = ((s11 - s22) * (s11 - s22) + (s22 - s33) * (s22 - s33) + (s33 - s11) * (s33 - s11)) / 2.0 +
         3.0 * (s12 * s12 + s13 * s13 + s23 * s23);
  } else {
    v2 = ((s11 - s22) * (s11 - s22) + s11 * s11 + s22 * s22) / 2.0 + 3.0 * s12 * s12;
    if (form == 2) v2 += 3.0 * (s[4] * s[4] + s[5] * s[5]);
  }
  return std::sqrt(v2);
}

namespace {

// The compact vector of FORM (3, 2, 1) from the full stress S.
template <int N>
void compact(const double s[6], double* c) {
  if constexpr (N == 6) {
    for (int i = 0; i < 6; ++i) c[i] = s[i];
  } else {
    c[0] = s[0], c[1] = s[1], c[2] = s[3];
    if constexpr (N == 5) c[3] = s[4], c[4] = s[5];
  }
}

Hill48Coef hillFromRecord(const double* p) { return {p[5], p[6], p[4], p[7], p[8], p[9]}; }

template <int N>
void zero(double* n, double* M) {
  for (int i = 0; i < N; ++i) n[i] = 0.0;
  if (M)
    for (int i = 0; i < N * N; ++i) M[i] = 0.0;
}

}  // namespace

Bbc2003Coef bbc2003Coef(const double* v) {
  return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]};
}

Bbc2003Coef barlat89AsBbc2003(const double* v) {
  const double hh = 0.5 * v[4];
  return {v[0], v[1], v[2], v[3], 0.5, hh, 0.5, hh, hh, v[5], v[5], v[6]};
}

template <int N>
double hill48Derivs(const double* s, const Hill48Coef& c, double scale, double* n, double* M) {
  static_assert(N == 3 || N == 5 || N == 6);
  double v2, Ps[N];
  if constexpr (N == 6) {
    const double d12 = s[0] - s[1], d23 = s[1] - s[2], d31 = s[2] - s[0];
    v2 = c.H * d12 * d12 + c.F * d23 * d23 + c.G * d31 * d31 + c.N2 * s[3] * s[3] + c.T1 * s[4] * s[4] +
         c.T2 * s[5] * s[5];
    Ps[0] = c.H * d12 - c.G * d31, Ps[1] = c.F * d23 - c.H * d12, Ps[2] = c.G * d31 - c.F * d23;
    Ps[3] = c.N2 * s[3], Ps[4] = c.T1 * s[4], Ps[5] = c.T2 * s[5];
  } else {
    const double d12 = s[0] - s[1];
    v2 = c.H * d12 * d12 + c.G * s[0] * s[0] + c.F * s[1] * s[1] + c.N2 * s[2] * s[2];
    if constexpr (N == 5) v2 += c.T1 * s[3] * s[3] + c.T2 * s[4] * s[4];
    Ps[0] = c.G * s[0] + c.H * d12, Ps[1] = c.F * s[1] - c.H * d12, Ps[2] = c.N2 * s[2];
    if constexpr (N == 5) Ps[3] = c.T1 * s[3], Ps[4] = c.T2 * s[4];
  }
  const double phi = std::sqrt(v2);
  if (!n) return phi;
  if (!(phi > 0.0)) {
    zero<N>(n, M);
    return phi;
  }
  for (int i = 0; i < N; ++i) n[i] = Ps[i] / phi;
  if (!M) return phi;
  // P by columns; (P - n n^T) / phi times SCALE, upper triangle mirrored.
  double P[N * N] = {};
  P[0] = c.G + c.H, P[1 + N] = c.F + c.H, P[1] = P[N] = -c.H;
  if constexpr (N == 6) {
    P[2 + 2 * N] = c.F + c.G, P[2] = P[2 * N] = -c.G, P[2 + N] = P[1 + 2 * N] = -c.F;
    P[3 + 3 * N] = c.N2, P[4 + 4 * N] = c.T1, P[5 + 5 * N] = c.T2;
  } else {
    P[2 + 2 * N] = c.N2;
    if constexpr (N == 5) P[3 + 3 * N] = c.T1, P[4 + 4 * N] = c.T2;
  }
  const double f = scale / phi;
  for (int j = 0; j < N; ++j)
    for (int i = 0; i <= j; ++i) M[i + N * j] = M[j + N * i] = f * (P[i + N * j] - n[i] * n[j]);
  return phi;
}

template <int N>
double bbc2003Derivs(const double* s, const Bbc2003Coef& c, double scale, double* n, double* M) {
  static_assert(N == 3 || N == 5 || N == 6);
  constexpr bool kThick = N == 6;
  constexpr int kT = kThick ? 3 : 2;         // position of s12
  constexpr int R = N == 3 ? 3 : 5;          // reduced variables X, Y, T (and the two shears)
  const double s33 = kThick ? s[2] : 0.0;
  const double X = s[0] - s33, Y = s[1] - s33, T = s[kT];
  const double gam = c.gx * X + c.gy * Y;
  const double p0 = c.nx * X - c.py * Y, l0 = c.nx * X - c.qy * Y;
  const double psi = std::sqrt(p0 * p0 + c.r2 * T * T), lam = std::sqrt(l0 * l0 + c.s2 * T * T);
  PowerTerm t[5];
  t[0] = powerTerm(gam + psi, c.a, c.m);
  t[1] = powerTerm(gam - psi, c.a, c.m);
  t[2] = powerTerm(2.0 * lam, c.b, c.m);
  double S = t[0].value + t[1].value + t[2].value;
  if constexpr (R == 5) {
    t[3] = powerTerm(c.d * s[kT + 1], 1.0, c.m);
    t[4] = powerTerm(c.d * s[kT + 2], 1.0, c.m);
    S += t[3].value + t[4].value;
  }
  const double sbar = std::pow(std::fabs(S), c.mInv);
  if (!n) return sbar;
  if (!(S > 0.0)) {
    zero<N>(n, M);
    return sbar;
  }
  const double fac = sbar / S;
  // Derivatives of Psi and Lambda over (X, Y, T); where one vanishes its derivative is
  // dropped (its terms are even in it, the first-order parts cancel).
  double dP[3] = {0.0, 0.0, 0.0}, dL[3] = {0.0, 0.0, 0.0};
  const bool psiOn = psi > 0.0, lamOn = lam > 0.0;
  if (psiOn) dP[0] = c.nx * p0 / psi, dP[1] = -c.py * p0 / psi, dP[2] = c.r2 * T / psi;
  if (lamOn) dL[0] = c.nx * l0 / lam, dL[1] = -c.qy * l0 / lam, dL[2] = c.s2 * T / lam;
  double du[5][R] = {};
  du[0][0] = c.gx + dP[0], du[0][1] = c.gy + dP[1], du[0][2] = dP[2];
  du[1][0] = c.gx - dP[0], du[1][1] = c.gy - dP[1], du[1][2] = -dP[2];
  du[2][0] = 2.0 * dL[0], du[2][1] = 2.0 * dL[1], du[2][2] = 2.0 * dL[2];
  if constexpr (R == 5) du[3][3] = c.d, du[4][4] = c.d;
  constexpr int kTerms = R == 5 ? 5 : 3;
  double G[R];
  for (int i = 0; i < R; ++i) {
    double v = 0.0;
    for (int k = 0; k < kTerms; ++k) v += t[k].first * du[k][i];
    G[i] = v;
  }
  constexpr int kMap[5] = {0, 1, kT, kT + 1, kT + 2};
  for (int i = 0; i < R; ++i) n[kMap[i]] = fac * G[i];
  if constexpr (kThick) n[2] = -(n[0] + n[1]);
  if (!M) return sbar;
  // The second derivatives of Psi and Lambda: (A - d d^T) / Psi with A the matrix of the
  // squared root's argument over 2; at a zero root the limit of the term pair, A times
  // the summed second factors.
  const double Ap[3][3] = {{c.nx * c.nx, -c.nx * c.py, 0.0}, {-c.nx * c.py, c.py * c.py, 0.0}, {0.0, 0.0, c.r2}};
  const double Al[3][3] = {{c.nx * c.nx, -c.nx * c.qy, 0.0}, {-c.nx * c.qy, c.qy * c.qy, 0.0}, {0.0, 0.0, c.s2}};
  const double wp = psiOn ? (t[0].first - t[1].first) / psi : t[0].second + t[1].second;
  const double wl = lamOn ? 2.0 * t[2].first / lam : 4.0 * t[2].second;
  const double gg = (1.0 - c.m) / S, f = scale * fac;
  for (int j = 0; j < R; ++j)
    for (int i = 0; i <= j; ++i) {
      double v = gg * G[i] * G[j];
      for (int k = 0; k < kTerms; ++k) v += t[k].second * du[k][i] * du[k][j];
      if (j < 3) {
        v += wp * (psiOn ? Ap[i][j] - dP[i] * dP[j] : Ap[i][j]);
        v += wl * (lamOn ? Al[i][j] - dL[i] * dL[j] : Al[i][j]);
      }
      M[kMap[i] + N * kMap[j]] = M[kMap[j] + N * kMap[i]] = f * v;
    }
  if constexpr (kThick) {
    for (int j = 0; j < N; ++j) {
      if (j == 2) continue;
      M[2 + N * j] = M[j + N * 2] = -(M[0 + N * j] + M[1 + N * j]);
    }
    M[2 + N * 2] = -(M[0 + N * 2] + M[1 + N * 2]);
  }
  return sbar;
}

template double hill48Derivs<3>(const double*, const Hill48Coef&, double, double*, double*);
template double hill48Derivs<5>(const double*, const Hill48Coef&, double, double*, double*);
template double hill48Derivs<6>(const double*, const Hill48Coef&, double, double*, double*);
template double bbc2003Derivs<3>(const double*, const Bbc2003Coef&, double, double*, double*);
template double bbc2003Derivs<5>(const double*, const Bbc2003Coef&, double, double*, double*);
template double bbc2003Derivs<6>(const double*, const Bbc2003Coef&, double, double*, double*);

namespace {

template <class Coef, class Fn>
double byForm(const double s[6], int32_t form, const Coef& c, Fn fn3, Fn fn5, Fn fn6) {
  double v[6];
  if (form == 3) {
    compact<6>(s, v);
    return fn6(v, c, 0.0, nullptr, nullptr);
  }
  if (form == 2) {
    compact<5>(s, v);
    return fn5(v, c, 0.0, nullptr, nullptr);
  }
  compact<3>(s, v);
  return fn3(v, c, 0.0, nullptr, nullptr);
}

}  // namespace

double hill48(const double s[6], const double* p, int32_t form) {
  return byForm(s, form, hillFromRecord(p), &hill48Derivs<3>, &hill48Derivs<5>, &hill48Derivs<6>);
}

double barlat89(const double s[6], const double* p, int32_t form) {
  return byForm(s, form, barlat89AsBbc2003(p + 4), &bbc2003Derivs<3>, &bbc2003Derivs<5>, &bbc2003Derivs<6>);
}

double bbc2003(const double s[6], const double* p, int32_t form) {
  return byForm(s, form, bbc2003Coef(p + 9), &bbc2003Derivs<3>, &bbc2003Derivs<5>, &bbc2003Derivs<6>);
}

}  // namespace kovran
