// VNEALA: the return mapping of material model 3.
#include "Element/distortional/vneala.h"

#include <algorithm>
#include <cmath>

#include "Element/common/element_warnings.h"
#include "Element/common/order5_solver.h"
#include "Element/distortional/distortional_law.h"
#include "Element/distortional/model3_algebra.h"
#include "Element/plasticity/exponential_derivative.h"
#include "Element/plasticity/point_tensors.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran {

using model3::col;
using model3::kSqrt6;

namespace {

constexpr int32_t kMaxPasses = 50;
constexpr double kSqrt54 = 7.3484692283495345;

// The first row of FIRST..NPL whose value is not a finite number, 0 when none.
int32_t firstNonFinite(int32_t first, int32_t npl, const double* v) {
  for (int32_t j = first - 1; j < npl; ++j)
    if (!std::isfinite(v[j])) return j + 1;
  return 0;
}

// Warning 2 for packed row ROW and the failed status.
void fail(const ReturnMappingPoints& a, int32_t row, const char* name, std::string_view extra = {}) {
  *a.status = -1;
  const int32_t block = a.list ? a.list[row - 1] : row;
  ELWARN(2, name, a.elemOffset + block - 1, extra);
}

// The rows that have converged, marked in column 6 of STATEINCR while the iteration runs.
const double* doneRows(const ReturnMappingPoints& a) { return col(a.stateIncr, int64_t(a.nb), 6); }

// F(s0, s1) on every stretch of rows of FIRST..NPL still iterating; stops at the first
// nonzero result and returns it.
template <class F>
int32_t activeRuns(const ReturnMappingPoints& a, int32_t first, F&& f) {
  const double* done = doneRows(a);
  for (int32_t s0 = first; s0 <= a.npl;) {
    if (done[s0 - 1] != 0.0) {
      ++s0;
      continue;
    }
    int32_t s1 = s0;
    while (s1 < a.npl && done[s1] == 0.0) ++s1;
    if (const int32_t r = f(s0, s1)) return r;
    s0 = s1 + 1;
  }
  return 0;
}

}  // namespace

namespace model3 {

int32_t evaluatePass(const ReturnMappingPoints& a, int32_t first) {
  const int64_t nb = a.nb;
  const double C0 = 1.0 + a.par.e / 2.0, rC0 = 1.0 / C0;
  const int32_t npl = a.npl, n = a.shapeExp;
  const Model3Parameters& q = a.par;
  const model3::Dialu Dl = model3::Dialu::of(a.dialu);
  double* w = a.work;
  const double* done = doneRows(a);
  activeRuns(a, first, [&](int32_t s0, int32_t s1) {
    EXPDIF(a.nb, s0, s1, a.plasticIncr, a.expTensor, a.expDeriv, a.expProj, col(a.expProj, nb, 7),
           col(a.expProj, nb, 13), col(a.expProj, nb, 19), col(w, nb, 1), col(w, nb, 2));
    return 0;
  });
  const double rate = q.q27 / q.q28;
  for (int32_t j = first - 1; j < npl; ++j) {
    if (done[j] != 0.0) continue;
    double X[6], E[3][3], T[3][3];
    for (int c = 0; c < 6; ++c) X[c] = col(a.plasticIncr, nb, c + 1)[j];
    // Step 1: N = X/|X|, M = E T, B = M E.
    const double nX = std::sqrt(model3::colon(X, X));
    a.incrNorm[j] = nX;
    double N[6];
    for (int c = 0; c < 6; ++c) N[c] = col(a.plasticIncr, nb, c + 1)[j] = X[c] / nX;
    for (int c = 0; c < 6; ++c) {
      const int r = pointtensor::kSymI[c], s = pointtensor::kSymJ[c];
      E[r][s] = E[s][r] = col(a.expTensor, nb, c + 1)[j];
      T[r][s] = T[s][r] = col(a.trial, nb, c + 1)[j];
    }
    double M[3][3];
    for (int r = 0; r < 3; ++r)
      for (int s = 0; s < 3; ++s) M[r][s] = E[r][0] * T[0][s] + E[r][1] * T[1][s] + E[r][2] * T[2][s];
    const double m9[9] = {M[0][0], M[1][1], M[2][2], M[0][1], M[0][2], M[1][2], M[1][0], M[2][0], M[2][1]};
    for (int c = 0; c < 9; ++c) col(w, nb, c + 1)[j] = m9[c];
    double B[6];
    for (int c = 0; c < 6; ++c) {
      const int r = pointtensor::kSymI[c], s = pointtensor::kSymJ[c];
      B[c] = M[r][0] * E[0][s] + M[r][1] * E[1][s] + M[r][2] * E[2][s];
    }
    // Step 2.
    const double y = a.arcNew[j] = a.arcOld[j] + nX;
    // Step 3: dev B, the back stress, the direction p of the image of N.
    const double trB = B[0] + B[1] + B[2];
    col(w, nb, 10)[j] = trB;
    for (int c = 0; c < 6; ++c) col(a.elasticTensor, nb, c + 1)[j] = c < 3 ? B[c] - trB / 3.0 : B[c];
    const double f = std::exp(-rate * (y - a.arcOld[j]));
    a.backDecay[j] = f;
    for (int c = 0; c < 6; ++c)
      col(a.backNew, nb, c + 1)[j] = f * col(a.backOld, nb, c + 1)[j] + q.q28 * (f - 1.0) * N[c];
    double m[6], p[6], pp[6];
    Dl.applyDeviatoric(N, m);
    const double mn = std::sqrt(model3::colon(m, m));
    col(w, nb, 12)[j] = mn;
    for (int c = 0; c < 6; ++c) p[c] = col(a.stressDir, nb, c + 1)[j] = -m[c] / mn;
    model3::square(p, pp);
    for (int c = 0; c < 6; ++c) col(a.stressDirSq, nb, c + 1)[j] = pp[c];
    const double pp3 = col(w, nb, 13)[j] = (pp[0] + pp[1] + pp[2]) / 3.0;
    const double dp = a.stressDirDet[j] = model3::det(p);
    // Steps 4-7: L and theta; the angle iteration starts from theta.
    const double z = -kSqrt54 * dp, az = std::fabs(z);
    const double sz = std::copysign(az < 1.0 || std::isnan(az) ? az : 1.0, z);
    const double q3 = 3.0 * dp;
    for (int c = 0; c < 6; ++c) col(a.lodeDeriv, nb, c + 1)[j] = (c < 3 ? pp[c] - pp3 : pp[c]) - q3 * p[c];
    a.lodeAngle[j] = a.angle[j] = std::asin(sz) / 3.0;
  }
  AngleWindow aw = AngleWindow::of(q, n);
  aw.lodeAngle = a.lodeAngle;
  aw.arc = a.arcNew;
  aw.angle = a.angle;
  aw.step = a.angleTan;
  if (first > npl) {
    aw.npl = npl, aw.first = first;
    VNEPHI(aw);
    if (a.stats) ++a.stats->sweeps[aw.sweeps];
  }
  if (const int32_t bad = activeRuns(a, first, [&](int32_t s0, int32_t s1) {
        aw.first = s0, aw.npl = s1;
        const int32_t r = VNEPHI(aw);
        if (a.stats) ++a.stats->sweeps[aw.sweeps];
        return r;
      }))
    return bad;
  const double pi = var::PI.get(), ks = q.k * q.k;
  const double W = q.s * q.s * std::cos(pi / 6.0 - q.th0) * std::cos(q.th0 + pi / 6.0);
  const double q1 = 2.0 * q.s / double(n + 2), q2 = q.c / double(n + 1);
  for (int32_t j = first - 1; j < npl; ++j) {
    if (done[j] != 0.0) continue;
    // Step 8: the angle weight and the Lode coefficient.
    const double phi = a.angle[j], th = a.lodeAngle[j], y = a.arcNew[j];
    const double sd = std::sin(phi - th), cd = std::cos(phi - th);
    a.angleCos[j] = cd;
    const double x = a.angleTan[j] = std::tan(phi - q.th0);
    const double D = q.a0 + q.a1 * y, u = (x - q.c) / q.s;
    const double un = double(integerPower(u, n)), un1 = double(integerPower(u, n + 1));
    const double g = x * x - q1 * un1 * (q2 + x);
    const double Q = 1.0 + g / D, R2 = ks * Q, c0 = std::cos(phi - q.th0);
    const double wt = a.angleWeight[j] = (ks / D) * x * (1.0 + x * x) * (1.0 + u * u) / (c0 * c0 * W * R2);
    const double lam = a.lodeCoef[j] = -kSqrt6 * wt /
        (4.0 * std::cos(phi) * (4.0 * cd * cd - 3.0) + wt * std::sin(3.0 * phi) * (3.0 - 4.0 * sd * sd));
    // Step 9: direction a, radius, slope and the locus point.
    double av[6], S[6];
    for (int c = 0; c < 6; ++c)
      av[c] = col(a.stateNew, nb, c + 1)[j] = cd * col(a.stressDir, nb, c + 1)[j] + lam * col(a.lodeDeriv, nb, c + 1)[j];
    const double R = a.radius[j] = q.k * std::sqrt(Q);
    const double Rp = a.radiusSlope[j] = (ks / D) * x * (1.0 - un) * (1.0 + x * x) / R;
    Dl.apply(av, S);
    for (int c = 0; c < 6; ++c) S[c] = col(a.surfaceStress, nb, c + 1)[j] = -R * S[c];
    // Steps 10, 11: the hardening variable in closed form.
    const double Rh = a.radiusNorm[j] = std::sqrt(R * R + Rp * Rp);
    const double r = a.hardIncr[j] = col(w, nb, 12)[j] * a.incrNorm[j] / Rh;
    const double z0 = q.b0 + q.b1 * a.hardOld[j];
    double kap;
    if (q.b1 == 0.0)
      kap = a.hardOld[j] + std::pow(z0, -q.e / 2.0) * r;  // h constant: dkappa = h dr
    else if (C0 == 0.0)
      kap = (z0 * std::exp(q.b1 * r) - q.b0) / q.b1;  // e = -2: the exponential solution
    else
      kap = (std::pow(std::pow(z0, C0) + C0 * q.b1 * r, rC0) - q.b0) / q.b1;
    a.hardNew[j] = kap;
    const double h = a.hardFactor[j] = std::pow(q.b0 + q.b1 * kap, -q.e / 2.0);
    // Steps 12, 13: residual and relative residual.
    double s[6];
    for (int c = 0; c < 6; ++c)
      s[c] = a.G * col(a.elasticTensor, nb, c + 1)[j] - col(a.backNew, nb, c + 1)[j] + h * S[c];
    const double Rv[5] = {-(s[0] - s[2]), -(s[1] - s[2]), -s[3], -s[4], -s[5]};
    for (int c = 0; c < 5; ++c) col(a.stateIncr, nb, c + 1)[j] = Rv[c];
    const double num = std::sqrt(Rv[0] * Rv[0] + Rv[1] * Rv[1] + Rv[2] * Rv[2] + Rv[3] * Rv[3] + Rv[4] * Rv[4]);
    const double den = h * std::sqrt((S[0] - S[2]) * (S[0] - S[2]) + (S[1] - S[2]) * (S[1] - S[2]) + S[3] * S[3] +
                                     S[4] * S[4] + S[5] * S[5]);
    col(w, nb, 11)[j] = num / den;
  }
  return 0;
}

void newtonCoefficients(const ReturnMappingPoints& a, int32_t first) {
  const int64_t nb = a.nb;
  const int32_t npl = a.npl, n = a.shapeExp;
  const Model3Parameters& q = a.par;
  // cos(3 theta) at theta = +-PI/6 rounds to about 6e-17, not 0: the gate has a floor.
  const double pi = var::PI.get(), ks = q.k * q.k, gate = std::max(10.0 * var::RECHGN.get(), 1e-15);
  const double W = q.s * q.s * std::cos(pi / 6.0 - q.th0) * std::cos(q.th0 + pi / 6.0);
  const double q1 = 2.0 * q.s / double(n + 2), q2 = q.c / double(n + 1);
  double* w = a.work;
  const double* done = doneRows(a);
  for (int32_t j = first - 1; j < npl; ++j) {
    if (done[j] != 0.0) continue;
    const double t = a.angleTan[j], y = a.arcNew[j], kap = a.hardNew[j], phi = a.angle[j];
    const double chi = a.angleCos[j], wt = a.angleWeight[j], Y = a.radius[j], h = a.hardFactor[j];
    const double Yp = a.radiusSlope[j], Yh = a.radiusNorm[j], io = a.hardIncr[j], lam = a.lodeCoef[j];
    const double D = q.a1 * y + q.a0, u = (t - q.c) / q.s;
    const double un = double(integerPower(u, n)), un1 = double(integerPower(u, n + 1)),
                 unm = double(integerPower(u, n - 1));
    const double g = t * t - q1 * un1 * (q2 + t);
    const double Q = 1.0 + g / D, R = q.k * std::sqrt(Q), t2 = t * t;
    const double H = ks * t * (1.0 - un) * (t2 + 1.0) / (D * R * R);
    // Steps 1-8.
    const double Hy = a.shapeArcSlope[j] = -q.a1 * t * (1.0 - un) * (t2 + 1.0) / (D * D * Q * Q);
    // n = 0: g is constant and the bracket exactly 0 (not 0 times 1/u at u = 0).
    const double bracket = n == 0 ? 0.0
                                  : (3.0 * t2 + 1.0) - unm * (((double(n + 3) / q.s) * t2 + double(n + 1) / q.s) * t -
                                                              q.c / q.s - 3.0 * q.c * t2 / q.s);
    const double Hphi = col(w, nb, 20)[j] = -2.0 * H * H + (ks * (t2 + 1.0) / (D * R * R)) * bracket;
    const double Ry = a.radiusArcSlope[j] = -q.a1 * ks * g / (2.0 * D * D * R);
    const double hp = a.hardSlope[j] = -(q.b1 * q.e / 2.0) * std::pow(q.b0 + q.b1 * kap, -q.e / 2.0 - 1.0);
    const double v = a.angleSens[j] = 1.0 / (1.0 - chi * chi * Hphi);
    const double iphi = a.hardIncrAngleSlope[j] = -(h * io / Yh) * (Yp * Yh / Y + Hphi * Y * Yp / Yh);
    const double iy = a.hardIncrArcSlope[j] = -(h * io / Yh) * (Ry * Yh / Y + Hy * Y * Yp / Yh);
    const double Sa = std::sin(phi), Ca = std::cos(phi), S3 = std::sin(3.0 * phi), C3 = std::cos(3.0 * phi);
    const double th = a.lodeAngle[j], Sd = std::sin(phi - th), cth = std::cos(phi - q.th0);
    const double c4 = 4.0 * chi * chi;
    const double Bq = 4.0 * Ca * (c4 - 3.0) + (c4 - 1.0) * S3 * wt;
    const double E1 = ks * t / D, F1 = (1.0 - un) * E1 * (1.0 + t2) / R;
    const double F2 = E1 * (1.0 + t2) * (u * u + 1.0) / (cth * cth * W * R * R);
    const double Gw = ((1.0 + t2) * (1.0 + t2) * ks / (D * R * R * W)) *
                          ((t - q.c) * (2.0 / (q.s * q.s)) * t * (1.0 + t2) + (u * u + 1.0) * (5.0 * t2 + 1.0)) -
                      2.0 * F1 * F2 / R;
    const double lt = a.lodeCoefSlope[j] =
        -(kSqrt6 / (Bq * Bq)) *
        (4.0 * v * Ca * (c4 - 3.0) * Gw -
         wt * (chi * Sd * (v - 1.0) * (-32.0 * Ca - 8.0 * S3 * wt) - 4.0 * Sa * v * (c4 - 3.0) + 3.0 * C3 * v * (c4 - 1.0) * wt));
    // Steps 9-13.
    const double c3 = std::cos(3.0 * th);
    col(w, nb, 11)[j] = c3 >= gate ? kSqrt6 * ((hp * lam * iphi * v + lt * h) * Y + h * Yp * v * lam) / (io * Yh * c3) : 0.0;
    const double beta = a.backDecay[j], nu = a.incrNorm[j], del = a.stressDirDet[j];
    col(w, nb, 15)[j] = -lam * hp * Y * h / Yh;
    const double c18 = col(w, nb, 18)[j] = h * Y * (chi - 3.0 * lam * del) / (io * Yh);
    col(w, nb, 16)[j] = c18 - hp * Y * chi * h / Yh;
    col(w, nb, 19)[j] = q.q27 * beta / q.q28;
    const double c17 = col(w, nb, 17)[j] = 2.0 * h * Y * lam / (io * Yh);
    col(w, nb, 21)[j] = -(beta - 1.0) * q.q28 / nu;
    col(w, nb, 12)[j] = lam * hp * h * Y * v * (Y * Y * Hphi / Yh + Yh) / (Yh * Yh) + c17;
    col(w, nb, 14)[j] = (hp * Y * (iphi * v * chi * chi * Hy + iy) + h * Ry) * chi;
    const double P = -q.a1 * t * (t2 + 1.0) * (u * u + 1.0) / (D * D * cth * cth * W * Q * Q);
    const double Bp = 4.0 * Ca * (c4 - 3.0) + S3 * (3.0 - 4.0 * Sd * Sd) * wt;
    col(w, nb, 13)[j] = (hp * Y * (iphi * v * chi * chi * Hy + iy) + Ry * h) * lam - kSqrt6 * h * Y * v * P / Bp;
    col(w, nb, 20)[j] = q.q27 * beta + (beta - 1.0) * q.q28 / nu;
  }
  // Steps 14, 15: the DIALU products and the upper triangle of tr(V(p) R_r R_c).
  const model3::Dialu Dl = model3::Dialu::of(a.dialu);
  double Rm[6][3][3] = {};
  {
    const double rows[6][6] = {{Dl.d11, Dl.d12, Dl.d13, Dl.d14, 0, 0}, {Dl.d12, Dl.d22, Dl.d23, Dl.d24, 0, 0},
                               {Dl.d13, Dl.d23, Dl.d33, Dl.d34, 0, 0}, {Dl.d14, Dl.d24, Dl.d34, Dl.d44, 0, 0},
                               {0, 0, 0, 0, Dl.d55, 0},                {0, 0, 0, 0, 0, Dl.d66}};
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 6; ++c) {
        const int x = pointtensor::kSymI[c], z = pointtensor::kSymJ[c];
        Rm[r][x][z] = Rm[r][z][x] = rows[r][c];
      }
  }
  double RR[6][6][3][3];
  for (int r = 0; r < 6; ++r)
    for (int c = r; c < 6; ++c)
      for (int x = 0; x < 3; ++x)
        for (int z = 0; z < 3; ++z)
          RR[r][c][x][z] = Rm[r][x][0] * Rm[c][0][z] + Rm[r][x][1] * Rm[c][1][z] + Rm[r][x][2] * Rm[c][2][z];
  for (int32_t j = first - 1; j < npl; ++j) {
    if (done[j] != 0.0) continue;
    double p[6], pp[6], L[6], o[6];
    for (int c = 0; c < 6; ++c) {
      p[c] = col(a.stressDir, nb, c + 1)[j];
      pp[c] = col(a.stressDirSq, nb, c + 1)[j];
      L[c] = col(a.lodeDeriv, nb, c + 1)[j];
    }
    Dl.apply(p, o);
    for (int c = 0; c < 6; ++c) col(a.surfaceStress, nb, c + 1)[j] = o[c];
    Dl.apply(pp, o);
    for (int c = 0; c < 6; ++c) col(a.stateNew, nb, c + 1)[j] = o[c];
    Dl.apply(L, o);
    for (int c = 0; c < 6; ++c) col(a.stressDirSq, nb, c + 1)[j] = o[c];
    // tr(V(p) A) = sum of p_xz A_zx over the symmetric V(p).
    const double Vp[3][3] = {{p[0], p[3], p[4]}, {p[3], p[1], p[5]}, {p[4], p[5], p[2]}};
    for (int r = 0; r < 6; ++r)
      for (int c = r; c < 6; ++c) {
        double s = 0.0;
        for (int x = 0; x < 3; ++x)
          for (int z = 0; z < 3; ++z) s += Vp[x][z] * RR[r][c][z][x];
        col(a.jacobian, nb, r + 1 + 6 * c)[j] = s;
      }
  }
}

void newtonSystem(const ReturnMappingPoints& a, int32_t first, double* system) {
  const int64_t nb = a.nb;
  const int32_t npl = a.npl;
  const double* w = a.work;
  auto P = [&](int r, int c) { return col(a.jacobian, nb, r + 6 * (c - 1)); };  // 1-based (r, c)
  auto H = [&](int r, int c) { return col(a.expProj, nb, r + 6 * (c - 1)); };
  auto X = [&](int r, int c) { return col(a.expDeriv, nb, r + 6 * (c - 1)); };
  double* sys = system ? system : a.expDeriv;
  auto A = [&](int r, int c) { return col(sys, nb, r + 6 * (c - 1)); };
  auto cw = [&](int k) { return col(w, nb, k); };
  // Step 1, column by column: the mirror of P and H.
  for (int i = 1; i <= 6; ++i) {
    for (int r = i + 1; r <= 6; ++r)
      for (int32_t j = first - 1; j < npl; ++j) P(r, i)[j] = P(i, r)[j];
    for (int k = 1; k <= 6; ++k) {
      const double Qki = a.diqalu[(k - 1) + 6 * (i - 1)];
      for (int32_t j = first - 1; j < npl; ++j) {
        const double Nk = col(a.plasticIncr, nb, k)[j], Ni = col(a.plasticIncr, nb, i)[j];
        const double bk = col(a.backOld, nb, k)[j];
        const double vk = col(a.surfaceStress, nb, k)[j], vi = col(a.surfaceStress, nb, i)[j];
        const double qk = col(a.stressDirSq, nb, k)[j], qi = col(a.stressDirSq, nb, i)[j];
        const double ak = col(a.stateNew, nb, k)[j];
        H(k, i)[j] = (cw(19)[j] * bk + cw(20)[j] * Nk - cw(13)[j] * qk - cw(14)[j] * vk) * Ni -
                     (cw(15)[j] * qk + cw(16)[j] * vk + cw(17)[j] * ak) * vi - (cw(11)[j] * qk + cw(12)[j] * vk) * qi +
                     cw(17)[j] * P(k, i)[j] + cw(18)[j] * Qki;
      }
    }
  }
  // Step 2: J = M E + E M^T of every column E of the derivative of exp(X).
  for (int c = 1; c <= 6; ++c)
    for (int32_t j = first - 1; j < npl; ++j) {
      const double m1 = cw(1)[j], m2 = cw(2)[j], m3 = cw(3)[j], m4 = cw(4)[j], m5 = cw(5)[j], m6 = cw(6)[j],
                   m7 = cw(7)[j], m8 = cw(8)[j], m9 = cw(9)[j];
      const double e1 = X(1, c)[j], e2 = X(2, c)[j], e3 = X(3, c)[j], e4 = X(4, c)[j], e5 = X(5, c)[j],
                   e6 = X(6, c)[j];
      P(1, c)[j] = 2.0 * (m1 * e1 + m4 * e4 + m5 * e5);
      P(2, c)[j] = 2.0 * (m7 * e4 + m2 * e2 + m6 * e6);
      P(3, c)[j] = 2.0 * (m8 * e5 + m9 * e6 + m3 * e3);
      P(4, c)[j] = (m1 + m2) * e4 + m4 * e2 + m5 * e6 + m7 * e1 + m6 * e5;
      P(5, c)[j] = (m1 + m3) * e5 + m4 * e6 + m5 * e3 + m8 * e1 + m9 * e4;
      P(6, c)[j] = (m2 + m3) * e6 + m7 * e5 + m6 * e3 + m8 * e4 + m9 * e2;
    }
  // Step 3: the reduced system G J[r,c] + w_c H[r,c] + c21 (u_r . u_c) and its right-hand side.
  static constexpr double uu[5][5] = {{2, 1, 0, 0, 0}, {1, 2, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}};
  static constexpr double wc[5] = {1, 1, 2, 2, 2};
  // Component of u_r: rows 1, 2 are e1 - e3, e2 - e3; rows 3-5 are e4-e6.
  auto reduce = [&](auto&& Y, int r, int c, int32_t j) {
    auto side = [](int k, int& a1, int& a2) {
      if (k <= 2) a1 = k, a2 = 3;
      else a1 = k + 1, a2 = 0;
    };
    int r1, r2, c1, c2;
    side(r, r1, r2);
    side(c, c1, c2);
    double s = Y(r1, c1)[j];
    if (c2) s -= Y(r1, c2)[j];
    if (r2) s -= Y(r2, c1)[j];
    if (r2 && c2) s += Y(r2, c2)[j];
    return s;
  };
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; c <= 5; ++c)
      for (int32_t j = first - 1; j < npl; ++j)
        A(r, c)[j] = a.G * reduce(P, r, c, j) + wc[c - 1] * reduce(H, r, c, j) + cw(21)[j] * uu[r - 1][c - 1];
  for (int r = 1; r <= 5; ++r)
    for (int32_t j = first - 1; j < npl; ++j) A(r, 6)[j] = col(a.stateIncr, nb, r)[j];
}

void newtonUpdate(const ReturnMappingPoints& a, int32_t first) {
  const int64_t nb = a.nb;
  const int32_t npl = a.npl;
  auto X = [&](int r, int c) { return col(a.expDeriv, nb, r + 6 * (c - 1)); };
  // Steps 4, 5: the solution and the new X.
  BGAUS6(a.nb, first, npl, a.expDeriv);
  const double* done = doneRows(a);
  for (int32_t j = first - 1; j < npl; ++j) {
    if (done[j] != 0.0) continue;
    const double nX = a.incrNorm[j];
    auto Xc = [&](int k) -> double& { return col(a.plasticIncr, nb, k)[j]; };
    const double x1 = nX * Xc(1) + X(1, 6)[j], x2 = nX * Xc(2) + X(2, 6)[j];
    Xc(4) = nX * Xc(4) + X(3, 6)[j];
    Xc(5) = nX * Xc(5) + X(4, 6)[j];
    Xc(6) = nX * Xc(6) + X(5, 6)[j];
    Xc(1) = x1;
    Xc(2) = x2;
    Xc(3) = -(x1 + x2);
  }
}

}  // namespace model3

Model3Parameters Model3Parameters::of(const double* malu) {
  auto M = [malu](int k) { return malu[k - 1]; };
  Model3Parameters p;
  p.m1 = M(1), p.m2 = M(2), p.m3 = M(3), p.m4 = M(4), p.m5 = M(5), p.m7 = M(7), p.m8 = M(8), p.m9 = M(9);
  p.m13 = M(13), p.m14 = M(14), p.m15 = M(15);
  p.b0 = M(10), p.b1 = M(11), p.e = M(12), p.k = M(16), p.a0 = M(21), p.a1 = M(22);
  p.s = M(24), p.c = M(25), p.q27 = M(27), p.q28 = M(28), p.th0 = M(31);
  return p;
}

void VNEALA(const ReturnMappingPoints& a) {
  const int64_t nb = a.nb;
  const int32_t npl = a.npl;
  const double K = a.E / (3.0 * (1.0 - 2.0 * a.nu));
  int32_t first = 1;
  double* done = col(a.stateIncr, nb, 6);
  std::fill_n(done, npl > 0 ? npl : 0, 0.0);
  VNESTA(a);
  const double tol = var::FTOL.get();
  for (int32_t pass = 1;; ++pass) {
    const int32_t bad = model3::evaluatePass(a, first);
    // A residual that is not a finite number would pass the test below as converged.
    int32_t nan = 0;
    if (!bad)
      for (int32_t j = first - 1; j < npl && !nan; ++j)
        if (done[j] == 0.0 && !std::isfinite(col(a.work, nb, 11)[j])) nan = j + 1;
    // A point that meets the tolerance keeps this evaluation, also behind a point still
    // iterating: its result does not depend on the other points of its block (nor on how
    // the elements are grouped into blocks). The converged front retires.
    if (!bad && !nan) {
      for (int32_t j = first - 1; j < npl; ++j)
        if (done[j] == 0.0 && !(col(a.work, nb, 11)[j] > tol)) done[j] = 1.0;
      while (first <= npl && done[first - 1] != 0.0) ++first;
    }
    const bool finished = !bad && !nan && first > npl;
    if (a.stats && (bad || nan || finished || pass == kMaxPasses)) ++a.stats->passes[pass];
    if (bad) {
      // No root of the angle equation: the point fails like a return that does not converge.
      fail(a, bad, "VNEPHI", " Value of remainder: " + fmt::PE(a.angleTan[bad - 1], 13, 6));
      return;
    }
    if (nan) {
      fail(a, nan, "VNEALA");
      return;
    }
    if (finished) break;
    if (pass == kMaxPasses) {
      fail(a, first, "VNEALA");
      return;
    }
    model3::newtonCoefficients(a, first);
    model3::newtonSystem(a, first);
    model3::newtonUpdate(a, first);
  }
  // Step 7: the stress of the step end and its increment.
  for (int k = 1; k <= 6; ++k)
    for (int32_t j = 0; j < npl; ++j) {
      const double s = a.G * col(a.elasticTensor, nb, k)[j] + (k <= 3 ? 0.5 * K * (col(a.work, nb, 10)[j] - 3.0) : 0.0) -
                       col(a.backNew, nb, k)[j];
      col(a.stateNew, nb, k)[j] = s;
      col(a.stateIncr, nb, k)[j] = s - col(a.stateOld, nb, k)[j];
    }
  for (int k = 1; k <= 6; ++k)
    if (const int32_t bad = firstNonFinite(1, npl, col(a.stateNew, nb, k))) {
      fail(a, bad, "VNEALA");
      return;
    }
}

void VNEALA(int32_t ip, int32_t nb, int32_t npl, int32_t ieloff, int32_t n0, const double* stateOld,
            double* stateNew, const double* trial, double* stateIncr, double* expTensor, double* plasticIncr,
            double* incrNorm, const double* backOld, double* backNew, const double* arcOld, const double* hardOld,
            double* arcNew, double* hardNew, double* angle, double* radius, double* hardFactor, double* expDeriv,
            double* surfaceStress, double* work, double* elasticTensor, double* hardIncr, double* radiusSlope,
            double* hardSlope, double* radiusArcSlope, double* backDecay, double* stressDir, double* stressDirSq,
            double* lodeDeriv, double* stressDirDet, double* lodeAngle, double* lodeCoef, double* angleCos,
            double* radiusNorm, double* shapeArcSlope, double* angleSens, double* hardIncrAngleSlope,
            double* hardIncrArcSlope, double* lodeCoefSlope, double* angleWeight, double* angleTan,
            double* expProj, double* jacobian, const double& m1, const double& m4, const double&,
            const double& m7, const double& m8, const double& m9, const double& m2, const double& m3,
            const double& m13, const double& m5, const double& m14, const double& m15, const double& b0,
            const double& b1, const double& e, const double& q27, const double& th0, const double& k,
            const double& c, const double& s, const double& q28, const double& a0, const double& a1,
            const double& G, const double& E, const double& nu, const double* dialu, const double* diqalu,
            int32_t* status, const int32_t* list, ReturnMappingStats* stats) {
  ReturnMappingPoints a;
  a.pointNo = ip, a.nb = nb, a.npl = npl, a.elemOffset = ieloff, a.shapeExp = n0;
  a.stateOld = stateOld, a.stateNew = stateNew, a.trial = trial, a.stateIncr = stateIncr;
  a.expTensor = expTensor, a.plasticIncr = plasticIncr, a.incrNorm = incrNorm;
  a.backOld = backOld, a.backNew = backNew, a.arcOld = arcOld, a.hardOld = hardOld;
  a.arcNew = arcNew, a.hardNew = hardNew, a.angle = angle;
  a.radius = radius, a.hardFactor = hardFactor, a.expDeriv = expDeriv, a.surfaceStress = surfaceStress;
  a.work = work, a.elasticTensor = elasticTensor, a.hardIncr = hardIncr, a.radiusSlope = radiusSlope;
  a.hardSlope = hardSlope, a.radiusArcSlope = radiusArcSlope, a.backDecay = backDecay;
  a.stressDir = stressDir, a.stressDirSq = stressDirSq, a.lodeDeriv = lodeDeriv, a.stressDirDet = stressDirDet;
  a.lodeAngle = lodeAngle, a.lodeCoef = lodeCoef, a.angleCos = angleCos, a.radiusNorm = radiusNorm;
  a.shapeArcSlope = shapeArcSlope, a.angleSens = angleSens, a.hardIncrAngleSlope = hardIncrAngleSlope;
  a.hardIncrArcSlope = hardIncrArcSlope, a.lodeCoefSlope = lodeCoefSlope, a.angleWeight = angleWeight;
  a.angleTan = angleTan, a.expProj = expProj, a.jacobian = jacobian;
  Model3Parameters& p = a.par;
  p.m1 = m1, p.m2 = m2, p.m3 = m3, p.m4 = m4, p.m5 = m5, p.m7 = m7, p.m8 = m8, p.m9 = m9;
  p.m13 = m13, p.m14 = m14, p.m15 = m15, p.b0 = b0, p.b1 = b1, p.e = e, p.q27 = q27, p.th0 = th0;
  p.k = k, p.c = c, p.s = s, p.q28 = q28, p.a0 = a0, p.a1 = a1;
  a.G = G, a.E = E, a.nu = nu, a.dialu = dialu, a.diqalu = diqalu, a.status = status, a.list = list;
  a.stats = stats;
  VNEALA(a);
}

}  // namespace kovran
