// Plastic part of the tangents of material models 1 and 2.
#include "Element/kinematic/kinematic_plastic.h"

#include <cmath>

#include "Element/common/order5_solver.h"
#include "Element/kinematic/kinematic_hill.h"
#include "Element/plasticity/exponential_derivative.h"
#include "Element/plasticity/point_tensors.h"

namespace kovran {

namespace {

using Mat = double[3][3];
using pointtensor::general;
using pointtensor::symmetric;

// The 6x6 matrix B with only the entries the law reads (model 1: twelve of the upper
// triangle and their mirrors; model 2: the stored 4x4 block, (5,5), (6,6)).
void lawMatrix(const double* b, bool model1, double out[6][6]) {
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) {
      const int lo = r < c ? r : c, hi = r < c ? c : r;
      const bool used = hi < 4 || lo == hi;
      out[r][c] = !used ? 0.0 : model1 ? b[lo + 6 * hi] : b[r + 6 * c];
    }
}

// Ce = Qp^T C Qp of point K into ETA.
void elasticStrain(const KinPlasticArrays& a, int64_t k) {
  const int64_t n = a.n;
  Mat q, c, t, ce;
  general(a.qp, n, k, q);
  symmetric(a.C, n, k, c);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[i][j] = c[i][0] * q[0][j] + c[i][1] * q[1][j] + c[i][2] * q[2][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) ce[i][j] = q[0][i] * t[0][j] + q[1][i] * t[1][j] + q[2][i] * t[2][j];
  for (int s = 0; s < 6; ++s) a.eta[s * n + k] = ce[pointtensor::kSymI[s]][pointtensor::kSymJ[s]];
}

// v = Qp^T C into V9 and V = v A.
void products(const KinPlasticArrays& a, int64_t k) {
  const int64_t n = a.n;
  Mat q, c, A, v, V;
  general(a.qp, n, k, q);
  symmetric(a.C, n, k, c);
  general(a.A, n, k, A);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) v[i][j] = q[0][i] * c[0][j] + q[1][i] * c[1][j] + q[2][i] * c[2][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) V[i][j] = v[i][0] * A[0][j] + v[i][1] * A[1][j] + v[i][2] * A[2][j];
  pointtensor::putGeneral(a.v, n, k, v);
  pointtensor::putGeneral(a.V, n, k, V);
}

// The Hill gradient b = P(y) of point K and its norm.
struct Hill {
  const double* M;  // M[k] is entry k
  explicit Hill(const double* P) : M(P - 1) {}
  double gradient(const double y[6], double b[6]) const {
    kinematicHillMap(M, y, b);
    return std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2] +
                     2.0 * (b[3] * b[3] + b[4] * b[4] + b[5] * b[5]));
  }
};

// R: column c the symmetric V X + X V^T of the column X of D (tensor shears); column by
// column with the points innermost.
void rMatrix(const KinPlasticArrays& a) {
  const int64_t n = a.n, m = a.m;
  const double* V = a.V;  // 11 22 33 12 13 23 21 31 32
  const double *v11 = V, *v22 = V + n, *v33 = V + 2 * n, *v12 = V + 3 * n, *v13 = V + 4 * n, *v23 = V + 5 * n,
               *v21 = V + 6 * n, *v31 = V + 7 * n, *v32 = V + 8 * n;
  for (int c = 0; c < 6; ++c) {
    const double* d = a.D + 6 * c * n;
    const double *x1 = d, *x2 = d + n, *x3 = d + 2 * n, *x4 = d + 3 * n, *x5 = d + 4 * n, *x6 = d + 5 * n;
    double* r = a.R + 6 * c * n;
    for (int64_t k = 0; k < m; ++k) {
      r[k] = 2.0 * (v11[k] * x1[k] + v12[k] * x4[k] + v13[k] * x5[k]);
      r[n + k] = 2.0 * (v21[k] * x4[k] + v22[k] * x2[k] + v23[k] * x6[k]);
      r[2 * n + k] = 2.0 * (v31[k] * x5[k] + v32[k] * x6[k] + v33[k] * x3[k]);
      r[3 * n + k] =
          (v11[k] + v22[k]) * x4[k] + v12[k] * x2[k] + v13[k] * x6[k] + v21[k] * x1[k] + v23[k] * x5[k];
      r[4 * n + k] =
          (v11[k] + v33[k]) * x5[k] + v13[k] * x3[k] + v12[k] * x6[k] + v31[k] * x1[k] + v32[k] * x4[k];
      r[5 * n + k] =
          (v22[k] + v33[k]) * x6[k] + v23[k] * x3[k] + v32[k] * x2[k] + v31[k] * x4[k] + v21[k] * x5[k];
    }
  }
}

// K = T^T (G R + M W + p I) T, M full in KINV (P null: no p terms); entry by entry with the
// points innermost.
void systemMatrix(const KinPlasticArrays& a, double G, const double* p) {
  const int64_t n = a.n, m = a.m;
  constexpr int f[5] = {0, 1, 3, 4, 5};
  auto M = [&](int r, int c) { return a.kinv + (r + 6 * c) * n; };
  auto R = [&](int r, int c) { return a.R + (r + 6 * c) * n; };
  for (int bb = 0; bb < 5; ++bb)
    for (int aa = 0; aa < 5; ++aa) {
      const int i = f[aa], l = f[bb];
      double* K = a.K + (aa + 6 * bb) * n;
      const double *mil = M(i, l), *ril = R(i, l);
      if (aa < 2 && bb < 2) {
        const double *mi3 = M(i, 2), *m3l = M(2, l), *m33 = M(2, 2), *ri3 = R(i, 2), *r3l = R(2, l),
                     *r33 = R(2, 2);
        const double w = aa == bb ? 2.0 : 1.0;
        for (int64_t k = 0; k < m; ++k) {
          K[k] = mil[k] - mi3[k] - m3l[k] + m33[k] + G * (ril[k] - ri3[k] - r3l[k] + r33[k]);
          if (p) K[k] += p[k] * w;
        }
      } else if (aa < 2) {
        const double *m3l = M(2, l), *r3l = R(2, l);
        for (int64_t k = 0; k < m; ++k) K[k] = 2.0 * (mil[k] - m3l[k]) + G * (ril[k] - r3l[k]);
      } else if (bb < 2) {
        const double *mi3 = M(i, 2), *ri3 = R(i, 2);
        for (int64_t k = 0; k < m; ++k) K[k] = mil[k] - mi3[k] + G * (ril[k] - ri3[k]);
      } else {
        for (int64_t k = 0; k < m; ++k) {
          K[k] = 2.0 * mil[k] + G * ril[k];
          if (p && aa == bb) K[k] += p[k];
        }
      }
    }
}

void runExpdif(const KinPlasticArrays& a) {
  const int64_t n = a.n;
  EXPDIF(int32_t(n), 1, a.m, a.flow, a.v, a.D, a.kinv, a.kinv + 6 * n, a.kinv + 12 * n, a.kinv + 18 * n, a.t,
         a.kc);
}

}  // namespace

void VP14AA(const KinPlasticArrays& a, const KinMaterial& mat) {
  const int64_t n = a.n;
  const double* P = mat.P;
  const double G = mat.G, nu = mat.nu;
  const double fx = std::sqrt(1.0 + (P[1] / P[0]) * (P[1] / P[0]) + (P[2] / P[0]) * (P[2] / P[0]));
  const double cnu = nu / (1.0 - 2.0 * nu), s0 = std::sqrt(P[15]);
  const double sa1 = P[9], sa2 = P[10], q1 = -0.5 * P[11], q1m = q1 - 1.0, sq = sa2 * q1;
  const double x11 = P[17], x22 = P[18], x33 = P[19], x12 = P[16];
  const Hill hill(P);
  double B[6][6];
  lawMatrix(mat.B, true, B);
  for (int64_t k = 0; k < a.m; ++k) {
    elasticStrain(a, k);
    a.dlam[k] = fx * (a.lam[k] - a.lam0[k]);
    const double x = sa1 + sa2 * a.eps[k];
    a.h[k] = std::pow(x, q1);
    a.dh[k] = sq * std::pow(x, q1m);
    double* e = a.eta + k;
    const double z = cnu * (e[0] + e[n] + e[2 * n] - 3.0) - 1.0;
    double s[6] = {G * (e[0] + z), G * (e[n] + z), G * (e[2 * n] + z),
                   G * e[3 * n],   G * e[4 * n],   G * e[5 * n]};
    for (int c = 0; c < 6; ++c) a.S[c * n + k] = s[c];
    const double sm = (s[0] + s[1] + s[2]) / 3.0;
    double eta[6] = {s[0] - x11 - sm, s[1] - x22 - sm, s[2] - x33 - sm, s[3] - x12, s[4], s[5]};
    for (int c = 0; c < 6; ++c) e[c * n] = eta[c];
    double b[6];
    a.w[k] = hill.gradient(eta, b);
    const double f = -a.dlam[k] / a.w[k];
    double ctr = 0.0;
    for (int c = 0; c < 6; ++c) {
      const double d = f * b[c];
      a.flow[c * n + k] = d;
    }
    for (int c = 0; c < 3; ++c) ctr += a.flow[c * n + k] * eta[c];
    double sh = 0.0;
    for (int c = 3; c < 6; ++c) sh += a.flow[c * n + k] * eta[c];
    a.cb[k] = ctr + 2.0 * sh;
  }
  runExpdif(a);
  for (int64_t k = 0; k < a.m; ++k) products(a, k);
  for (int64_t k = 0; k < a.m; ++k) {
    a.t[k] = std::sqrt(-a.dlam[k] * a.cb[k] / a.w[k]) / s0;
    a.cb[k] = a.h[k] / a.t[k];
    a.kc[k] = (a.cb[k] - a.dh[k] * a.h[k]) / ((s0 * a.h[k]) * (s0 * a.h[k]));
  }
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r <= c; ++r) {
      const double *er = a.eta + r * n, *ec = a.eta + c * n, b = B[r][c];
      double *u = a.kinv + (r + 6 * c) * n, *l = a.kinv + (c + 6 * r) * n;
      for (int64_t k = 0; k < a.m; ++k) u[k] = l[k] = a.cb[k] * b - a.kc[k] * er[k] * ec[k];
    }
  rMatrix(a);
  systemMatrix(a, G, nullptr);
  VSINV5(int32_t(n), 1, a.m, a.K, a.kinv);
}

void VP34AA(const KinPlasticArrays& a, const KinMaterial& mat) {
  const int64_t n = a.n;
  const double* P = mat.P;
  const double G = mat.G, nu = mat.nu;
  const double cnu = nu / (1.0 - 2.0 * nu), s0 = std::sqrt(P[15]);
  const double za1 = P[9], za2 = P[10], q1 = -0.5 * P[11], q1m = q1 - 1.0, sq = za2 * q1;
  const double xmue = P[20], y1 = P[21], gam = xmue / y1;
  const Hill hill(P);
  double B[6][6];
  lawMatrix(mat.B, false, B);
  double* ee = a.K;            // e = exp(-gamma dl)
  double* c13 = a.K + 12 * n;  // e gamma
  double* c19 = a.K + 18 * n;  // e XMUE - p
  for (int64_t k = 0; k < a.m; ++k) {
    elasticStrain(a, k);
    double* e = a.eta + k;
    const double z = cnu * (e[0] + e[n] + e[2 * n] - 3.0) - 1.0;
    const double dl = a.dlam[k] = a.lam[k] - a.lam0[k];
    double s[6];
    s[3] = G * e[3 * n];
    s[4] = G * e[4 * n];
    s[5] = G * e[5 * n];
    s[0] = G * (e[0] + z);
    s[1] = G * (e[n] + z);
    const double x = za1 + za2 * a.eps[k];
    a.dh[k] = sq * std::pow(x, q1m);
    a.h[k] = std::pow(x, q1);
    s[2] = G * (e[2 * n] + z);
    for (int c = 0; c < 6; ++c) a.S[c * n + k] = s[c];
    const double sm = (s[0] + s[1] + s[2]) / 3.0;
    double eta[6];
    for (int c = 0; c < 6; ++c) eta[c] = (c < 3 ? s[c] - sm : s[c]) - a.alpha[c * n + k];
    for (int c = 0; c < 6; ++c) e[c * n] = eta[c];
    double b[6];
    const double w = a.w[k] = hill.gradient(eta, b);
    for (int c = 0; c < 6; ++c) a.flow[c * n + k] = -(b[c] / w) * dl;
    double ctr = 0.0, sh = 0.0;
    for (int c = 0; c < 3; ++c) ctr += a.flow[c * n + k] * eta[c];
    for (int c = 3; c < 6; ++c) sh += a.flow[c * n + k] * eta[c];
    a.cb[k] = ctr + 2.0 * sh;
  }
  runExpdif(a);
  for (int64_t k = 0; k < a.m; ++k) {
    for (int c = 0; c < 6; ++c) a.flow[c * n + k] = a.flow[c * n + k] / a.dlam[k];  // d = -b / w
    products(a, k);
  }
  for (int64_t k = 0; k < a.m; ++k) {
    const double dl = a.dlam[k];
    const double t = std::sqrt(-dl * a.cb[k] / a.w[k]) / s0;
    a.cb[k] = a.h[k] / t;
    ee[k] = std::exp(-gam * dl);
    c13[k] = ee[k] * gam;
    a.kc[k] = (a.h[k] / t - a.dh[k] * a.h[k]) / ((s0 * a.h[k]) * (s0 * a.h[k]));
    const double p = -std::expm1(-gam * dl) * y1 / dl;  // keeps its digits at small dl
    a.t[k] = p;
    c19[k] = ee[k] * xmue - p;
  }
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 6; ++r) {
      const double *er = a.eta + r * n, *ec = a.eta + c * n, *dr = a.flow + r * n, *dc = a.flow + c * n,
                   *ar = a.alpha0 + r * n, b = B[r][c];
      double* x = a.kinv + (r + 6 * c) * n;
      for (int64_t k = 0; k < a.m; ++k)
        x[k] = a.cb[k] * b - a.kc[k] * er[k] * ec[k] + (c13[k] * ar[k] + c19[k] * dr[k]) * dc[k];
    }
  rMatrix(a);
  systemMatrix(a, G, a.t);
  VSINV5(int32_t(n), 1, a.m, a.K, a.kinv);
}

}  // namespace kovran
