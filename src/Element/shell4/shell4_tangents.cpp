// VEP14B, VEP34B: the material tangents of models 1 and 2 of the four-node shell; VELIM4.
#include "Element/shell4/shell4_tangents.h"

#include <cmath>

#include "Element/common/index_search.h"
#include "Element/shell4/shell4_components.h"
#include "Model/point_lanes.h"

namespace kovran {

using namespace kovran::shell4;

namespace {

struct Elastic {
  double C11, lam, G, nu;
};

Elastic elasticOf(double E, double nu) {
  const double den = (1.0 + nu) * (1.0 - 2.0 * nu);
  return {(1.0 - nu) * E / den, E * nu / den, E / (2.0 * (1.0 + nu)), nu};
}

// The law's data of one tangent: Hill matrix, hardening, back-stress modulus (0: model 1).
struct Law {
  double H[4][4];
  double k0, k1, m, c;
  bool unitDet;  // model 1: F = c F0 (I + dlam N)^-1 scaled to unit determinant
};

Law lawOf(const double* p, double c, bool unitDet) {
  Law l{};
  l.unitDet = unitDet;
  l.H[0][0] = p[0], l.H[0][1] = l.H[1][0] = p[1], l.H[0][2] = l.H[2][0] = p[2];
  l.H[1][1] = p[3], l.H[1][2] = l.H[2][1] = p[4], l.H[2][2] = p[5], l.H[3][3] = p[6];
  l.k0 = p[9], l.k1 = p[10], l.m = p[11], l.c = c;
  return l;
}

// P(F) s = F s F^T for s = (11, 22, 33, 12); F = (11, 22, 33, 12, 21).
template <class V>
void pushForward(const V F[5], V P[4][4]) {
  const V F11 = F[0], F22 = F[1], F33 = F[2], F12 = F[3], F21 = F[4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) P[r][c] = lanes::splat<V>(0.0);
  P[0][0] = F11 * F11, P[0][1] = F12 * F12, P[0][3] = 2.0 * F11 * F12;
  P[1][0] = F21 * F21, P[1][1] = F22 * F22, P[1][3] = 2.0 * F21 * F22;
  P[2][2] = F33 * F33;
  P[3][0] = F11 * F21, P[3][1] = F12 * F22, P[3][3] = F11 * F22 + F12 * F21;
}

// Cel t.
template <class V>
void celTimes(const Elastic& el, const V t[4], V o[4]) {
  o[0] = el.C11 * t[0] + el.lam * (t[1] + t[2]);
  o[1] = el.C11 * t[1] + el.lam * (t[0] + t[2]);
  o[2] = el.C11 * t[2] + el.lam * (t[0] + t[1]);
  o[3] = el.G * t[3];
}

// D = P Cel P^T, column c from row c of P.
template <class V>
void elasticTangent(const Elastic& el, const V P[4][4], V D[4][4]) {
  for (int c = 0; c < 4; ++c) {
    V ct[4];
    celTimes(el, P[c], ct);
    for (int r = 0; r < 4; ++r) D[r][c] = P[r][0] * ct[0] + P[r][1] * ct[1] + P[r][2] * ct[2] + P[r][3] * ct[3];
  }
}

template <class V, class TA, class TB>
void mul4(const TA A[4][4], const TB B[4][4], V O[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) O[r][c] = A[r][0] * B[0][c] + A[r][1] * B[1][c] + A[r][2] * B[2][c] + A[r][3] * B[3][c];
}

// VELIM4 of one system (V double) or of two (V lanes::Pair), A in its column order.
template <class V>
void eliminate(V A[32]) {
  auto at = [&](int r, int k) -> V& { return A[r + 4 * (k - 1) - 1]; };
  for (int p = 1; p <= 4; ++p) {
    const V piv = at(p, p);
    for (int k = p + 1; k <= 8; ++k) {
      const V pk = at(p, k) / piv;
      at(p, k) = pk;
      for (int r = 1; r <= 4; ++r)
        if (r != p) at(r, k) = at(r, k) - at(r, p) * pk;
    }
  }
}

// The plastic correction of one point or a pair: F (5), eps_p, back stress (4), C (4),
// dlam. Per lane false when it is not finite.
template <class V>
void correction(const Elastic& el, const Law& lw, const V F[5], V eps, const V al[4], const V C[4], V dl,
                V Dp[4][4], bool finite[2]) {
  const V zero = lanes::splat<V>(0.0);
  const V F11 = F[0], F22 = F[1], F33 = F[2], F12 = F[3], F21 = F[4];
  const V C11 = C[0], C22 = C[1], C33 = C[2], C12 = C[3];
  const V ce11 = F11 * (C11 * F11 + C12 * F21) + F21 * (C12 * F11 + C22 * F21);
  const V ce22 = F12 * (C11 * F12 + C12 * F22) + F22 * (C12 * F12 + C22 * F22);
  const V ce12 = F11 * (C11 * F12 + C12 * F22) + F21 * (C12 * F12 + C22 * F22);
  const V ce33 = F33 * F33 * C33;
  const V base = lw.k0 + lw.k1 * eps;
  const V h = lanes::pow(base, lw.m), hr = lw.k1 * lw.m / base;  // hr = h'/h
  const V e11 = ce11 - 1.0, e22 = ce22 - 1.0, e33 = ce33 - 1.0;
  const V t = (e11 + e22 + e33) * el.G * el.nu / (1.0 - 2.0 * el.nu);
  const V S[4] = {el.G * e11 + t, el.G * e22 + t, el.G * e33 + t, el.G * ce12};
  const V xi[4] = {S[0] - al[0], S[1] - al[1], S[2] - al[2], S[3] - al[3]};
  V N[4];
  N[0] = h * (lw.H[0][0] * xi[0] + lw.H[0][1] * xi[1] + lw.H[0][2] * xi[2]);
  N[1] = h * (lw.H[1][0] * xi[0] + lw.H[1][1] * xi[1] + lw.H[1][2] * xi[2]);
  N[2] = -(N[0] + N[1]);
  N[3] = h * lw.H[3][3] * xi[3];
  const V a = 1.0 + dl * N[0], b = 1.0 + dl * N[1], e = dl * N[3], det = a * b - e * e;
  const V Q11 = b / det, Q22 = a / det, Q12 = -e / det, Q33 = 1.0 / (1.0 + dl * N[2]);
  // K = Cel W.
  V W[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) W[r][c] = zero;
  W[0][0] = ce11 * Q11, W[1][1] = ce22 * Q22, W[2][2] = ce33 * Q33;
  W[0][1] = W[1][0] = ce12 * Q12;
  W[0][3] = W[3][0] = ce11 * Q12 + ce12 * Q11;
  W[1][3] = W[3][1] = ce12 * Q22 + ce22 * Q12;
  W[3][3] = ce11 * Q22 + 2.0 * ce12 * Q12 + ce22 * Q11;
  V K[4][4];
  for (int c = 0; c < 4; ++c) {
    const V wc[4] = {W[0][c], W[1][c], W[2][c], W[3][c]};
    V o[4];
    celTimes(el, wc, o);
    for (int r = 0; r < 4; ++r) K[r][c] = o[r];
  }
  V P[4][4];
  pushForward(F, P);
  // The unit-determinant scale: d ln c = gq . dw / 3 grows Ce by 2 d ln c Ce and S_ref
  // by 2 d ln c S_ref.
  const V gq[4] = {Q11, Q22, Q33, 2.0 * Q12};
  V sref[4] = {zero, zero, zero, zero};
  if (lw.unitDet) {
    const V ce4[4] = {ce11 / 3.0, ce22 / 3.0, ce33 / 3.0, 2.0 * ce12 / 3.0};
    V v[4];
    celTimes(el, ce4, v);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) K[r][c] -= v[r] * gq[c];
    for (int r = 0; r < 4; ++r) sref[r] = P[r][0] * S[0] + P[r][1] * S[1] + P[r][2] * S[2] + P[r][3] * S[3];
  }
  // R = F S Q (11 22 33 12 21).
  const V fs11 = F11 * S[0] + F12 * S[3], fs12 = F11 * S[3] + F12 * S[1];
  const V fs21 = F21 * S[0] + F22 * S[3], fs22 = F21 * S[3] + F22 * S[1];
  const V R11 = fs11 * Q11 + fs12 * Q12, R12 = fs11 * Q12 + fs12 * Q22;
  const V R21 = fs21 * Q11 + fs22 * Q12, R22 = fs21 * Q12 + fs22 * Q22, R33 = F33 * S[2] * Q33;
  V u[4];
  for (int r = 0; r < 4; ++r) u[r] = -(1.0 + dl * hr) * N[r];
  const V V11 = F11 * u[0] + F12 * u[3], V12 = F11 * u[3] + F12 * u[1];
  const V V21 = F21 * u[0] + F22 * u[3], V22 = F21 * u[3] + F22 * u[1], V33 = F33 * u[2];
  const V g[4] = {2.0 * N[0], 2.0 * N[1], 2.0 * N[2], 4.0 * N[3]};
  V Ku[4];
  for (int r = 0; r < 4; ++r) Ku[r] = K[r][0] * u[0] + K[r][1] * u[1] + K[r][2] * u[2] + K[r][3] * u[3];
  V d = hr * (xi[0] * N[0] + xi[1] * N[1] + xi[2] * N[2] + 2.0 * xi[3] * N[3]);
  for (int r = 0; r < 4; ++r) d += g[r] * (Ku[r] + lw.c * u[r]);
  V y[4], av[4];
  for (int r = 0; r < 4; ++r) {
    y[r] = Ku[r] / d;
    av[r] = (Ku[r] + lw.c * u[r]) / d;
  }
  V s[4] = {2.0 * (R11 * V11 + R12 * V12) / d, 2.0 * (R21 * V21 + R22 * V22) / d, 2.0 * R33 * V33 / d,
            (R11 * V21 + R12 * V22 + R21 * V11 + R22 * V12) / d};
  if (lw.unitDet) {
    const V gu = gq[0] * u[0] + gq[1] * u[1] + gq[2] * u[2] + gq[3] * u[3];
    for (int r = 0; r < 4; ++r) s[r] -= (2.0 / 3.0) * sref[r] * gu / d;
  }
  // M0 = dlam h K H, M = M0 + dlam c H.
  V M0[4][4], M[4][4];
  mul4(K, lw.H, M0);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      M0[r][c] *= dl * h;
      M[r][c] = M0[r][c] + dl * lw.c * lw.H[r][c];
    }
  V w[4];
  for (int c = 0; c < 4; ++c) w[c] = M[0][c] * g[0] + M[1][c] * g[1] + M[2][c] * g[2] + M[3][c] * g[3];
  // [L | B] with L = I + M - a w^T, B = I - a g^T; J = y w^T - M0.
  V A[32], J[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      A[mat4(r + 1, c + 1) - 1] = M[r][c] - av[r] * w[c] + (r == c ? 1.0 : 0.0);
      A[16 + mat4(r + 1, c + 1) - 1] = (r == c ? 1.0 : 0.0) - av[r] * g[c];
      J[r][c] = y[r] * w[c] - M0[r][c];
    }
  eliminate(A);
  V X[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) X[r][c] = A[16 + mat4(r + 1, c + 1) - 1];
  V Psi[4][4];
  mul4(J, X, Psi);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) Psi[r][c] -= y[r] * g[c];
  V bv[4];
  for (int c = 0; c < 4; ++c) bv[c] = X[0][c] * w[0] + X[1][c] * w[1] + X[2][c] * w[2] + X[3][c] * w[3] - g[c];
  V PPsi[4][4], HX[4][4];
  mul4(P, Psi, PPsi);
  mul4(lw.H, X, HX);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) HX[r][c] *= h;
  // dP: dlam times the derivative of P(F) in the direction R.
  V dP[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) dP[r][c] = zero;
  dP[0][0] = 2.0 * F11 * R11, dP[0][1] = 2.0 * F12 * R12, dP[0][3] = 2.0 * (F11 * R12 + F12 * R11);
  dP[1][0] = 2.0 * F21 * R21, dP[1][1] = 2.0 * F22 * R22, dP[1][3] = 2.0 * (F21 * R22 + F22 * R21);
  dP[2][2] = 2.0 * F33 * R33;
  dP[3][0] = F11 * R21 + F21 * R11, dP[3][1] = F12 * R22 + F22 * R12;
  dP[3][3] = F11 * R22 + F21 * R12 + F12 * R21 + F22 * R11;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) dP[r][c] = dl * (lw.unitDet ? dP[r][c] - (2.0 / 3.0) * sref[r] * gq[c] : dP[r][c]);
  V dPHX[4][4];
  mul4(dP, HX, dPHX);
  // Dp = Z Cel P^T, Z = P Psi - dP h H X + s b^T.
  constexpr int kLanes = sizeof(V) / sizeof(double);
  for (int l = 0; l < kLanes; ++l) finite[l] = true;
  for (int r = 0; r < 4; ++r) {
    V z[4], zc[4];
    for (int m = 0; m < 4; ++m) z[m] = PPsi[r][m] - dPHX[r][m] + s[r] * bv[m];
    celTimes(el, z, zc);
    for (int n = 0; n < 4; ++n) {
      Dp[r][n] = zc[0] * P[n][0] + zc[1] * P[n][1] + zc[2] * P[n][2] + zc[3] * P[n][3];
      for (int l = 0; l < kLanes; ++l) finite[l] = finite[l] && std::isfinite(lanes::lane(Dp[r][n], l));
    }
  }
}

// The elastic tangent of point I (and I + 1) into DT.
template <class V>
void elasticPoints(int64_t nblk, int32_t i, const Elastic& el, const double* const hf[5], double* DT) {
  const V F[5] = {lanes::load<V>(hf[0], i), lanes::load<V>(hf[1], i), lanes::load<V>(hf[2], i),
                  lanes::load<V>(hf[3], i), lanes::load<V>(hf[4], i)};
  V P[4][4], D[4][4];
  pushForward(F, P);
  elasticTangent(el, P, D);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) lanes::store(col(DT, nblk, mat4(r + 1, c + 1)), i, D[r][c]);
}

// The correction of the plastic points LIST(P) (and LIST(P + 1)) added to DT.
template <class V>
void plasticPoints(int64_t nblk, int32_t p, const int32_t* LIST, const Elastic& el, const Law& lw, double fpl,
                   const double* DLAM, const double* const cc[4], const double* const hc[10], const double* alpha,
                   int32_t symfla, double* DT) {
  constexpr int kLanes = sizeof(V) / sizeof(double);
  int64_t ix[2] = {LIST[p] - 1, LIST[p + kLanes - 1] - 1};
  auto at = [&](const double* a) { return lanes::gather<V>(a, ix[0], ix[1]); };
  const V F[5] = {at(hc[0]), at(hc[1]), at(hc[2]), at(hc[3]), at(hc[4])};
  // Model 1's constant back stress, else the point's.
  V al[4];
  for (int k = 0; k < 4; ++k) al[k] = alpha ? lanes::splat<V>(alpha[k]) : at(hc[6 + k]);
  const V Ci[4] = {at(cc[0]), at(cc[1]), at(cc[2]), at(cc[3])};
  V Dp[4][4];
  bool finite[2];
  correction(el, lw, F, at(hc[5]), al, Ci, at(DLAM), Dp, finite);
  for (int l = 0; l < kLanes; ++l) {
    if (!finite[l]) continue;
    const int64_t i = ix[l];
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        const double drc = lanes::lane(Dp[r][c], l), dcr = lanes::lane(Dp[c][r], l);
        double add;
        if (symfla == 0)
          add = fpl * drc;
        else if (symfla == 1)
          add = (0.5 * fpl) * (drc + dcr);
        else if (symfla == 2)
          add = fpl * (std::fabs(dcr) <= std::fabs(drc) ? dcr : drc);
        else
          continue;
        col(DT, nblk, mat4(r + 1, c + 1))[i] += add;
      }
  }
}

void tangent(int32_t nblk, int32_t nel, double E, double nu, double fpl, double* DT, const double* DLAM,
             const double* C, const double* HIS, int32_t* LIST, const Law& lw, const double* alpha, int32_t symfla) {
  if (nel <= 0) return;
  const Elastic el = elasticOf(E, nu);
  // History columns F 5-9, eps_p 10, back stress 11-14 (model 2 only).
  static_assert(kRecEps == kRecF + 5 && kRecAlpha == kRecF + 6, "hc[5] is eps_p, hc[6..9] the back stress");
  const double* hc[10] = {};
  for (int k = 0; k < (alpha ? 6 : 10); ++k) hc[k] = col(HIS, nblk, kRecF + k);
  const double* cc[4] = {col(C, nblk, 1), col(C, nblk, 2), col(C, nblk, 3), col(C, nblk, 4)};
  int32_t i = 0;
  for (; i + 1 < nel; i += 2) elasticPoints<lanes::Pair>(nblk, i, el, hc, DT);
  if (i < nel) elasticPoints<double>(nblk, i, el, hc, DT);
  if (fpl < 1e-10) return;
  int32_t npl = 0;
  GRLIST(nel, DLAM, 1, 0.0, LIST, npl);
  int32_t p = 0;
  for (; p + 1 < npl; p += 2) plasticPoints<lanes::Pair>(nblk, p, LIST, el, lw, fpl, DLAM, cc, hc, alpha, symfla, DT);
  if (p < npl) plasticPoints<double>(nblk, p, LIST, el, lw, fpl, DLAM, cc, hc, alpha, symfla, DT);
}

}  // namespace

void VELIM4(int32_t nblk, int32_t npl, double* a) {
  for (int32_t j = 0; j < npl; ++j) {
    double A[32];
    for (int k = 0; k < 32; ++k) A[k] = a[int64_t(k) * nblk + j];
    eliminate(A);
    for (int k = 0; k < 32; ++k) a[int64_t(k) * nblk + j] = A[k];
  }
}

void VEP14B(int32_t nblk, int32_t nel, double E, double nu, double fpl, double* DT, const double* DLAM,
            const double* C, const double* HIS, int32_t* LIST, const double* mst14, int32_t symfla) {
  const double alpha[4] = {mst14[17], mst14[18], mst14[19], 0.0};
  tangent(nblk, nel, E, nu, fpl, DT, DLAM, C, HIS, LIST, lawOf(mst14, 0.0, true), alpha, symfla);
}

void VEP34B(int32_t nblk, int32_t nel, double E, double nu, double fpl, double* DT, const double* DLAM,
            const double* C, const double* HIS, int32_t* LIST, const double* mzste, int32_t symfla) {
  tangent(nblk, nel, E, nu, fpl, DT, DLAM, C, HIS, LIST, lawOf(mzste, mzste[20], false), nullptr, symfla);
}

}  // namespace kovran
