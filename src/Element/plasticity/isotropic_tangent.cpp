// Tangent of the isotropic elasto-plastic law (material models 4 and 5).
#include "Element/plasticity/isotropic_tangent.h"

#include <omp.h>

#include <cmath>

#include "Element/common/index_search.h"
#include "Element/plasticity/flow_curves.h"
#include "Element/plasticity/point_tensors.h"
#include "Element/plasticity/tensor_logarithm.h"
#include "datamanagement/fork_policy.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran {

using namespace kovran::var;

namespace {
constexpr double kRoot32 = 1.224744871391589;
constexpr double kRoot6 = 2.0 * kRoot32;
constexpr double kTwoThirds = 0.6666666666666666;
constexpr const int* kI = pointtensor::kSymI;
constexpr const int* kJ = pointtensor::kSymJ;

using pointtensor::general;
using pointtensor::symmetric;
// Upper entries of X Y^T: (X Y^T)_ij = row i of X . row j of Y.
inline void upperXYt(const double x[3][3], const double y[3][3], double* out, int64_t n, int64_t k) {
  for (int c = 0; c < 6; ++c) {
    int i = kI[c], j = kJ[c];
    out[c * n + k] = x[i][0] * y[j][0] + x[i][1] * y[j][1] + x[i][2] * y[j][2];
  }
}
inline void mul(const double a[3][3], const double b[3][3], double c[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}
// Voigt position of the tensor index pair (p, q).
constexpr int kPos[3][3] = {{0, 3, 4}, {3, 1, 5}, {4, 5, 2}};
// Box product (U . V)(a, b) = (U_ik V_jl + U_il V_jk)/2 of six-vectors at row k.
inline double box(const double* u, const double* v, int64_t n, int64_t k, int a, int b) {
  int i = kI[a], j = kJ[a], p = kI[b], l = kJ[b];
  return (u[kPos[i][p] * n + k] * v[kPos[j][l] * n + k] + u[kPos[i][l] * n + k] * v[kPos[j][p] * n + k]) / 2.0;
}

// Eigenvalues l and eigenvectors (columns of v) of the symmetric a, by cyclic Jacobi rotations.
void symmetricEigen(const double a0[3][3], double l[3], double v[3][3]) {
  double a[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      a[i][j] = a0[i][j];
      v[i][j] = i == j ? 1.0 : 0.0;
    }
  for (int sweep = 0; sweep < 50; ++sweep) {
    double off = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
    double diag = std::fabs(a[0][0]) + std::fabs(a[1][1]) + std::fabs(a[2][2]);
    if (off <= 1e-300 || off <= 1e-17 * diag) break;
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        if (a[p][q] == 0.0) continue;
        double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (int k = 0; k < 3; ++k) {  // a := a J
          double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (int k = 0; k < 3; ++k) {  // a := J^T a
          double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (int k = 0; k < 3; ++k) {
          double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
  }
  for (int i = 0; i < 3; ++i) l[i] = std::fmax(a[i][i], 1e-8);
}

// (ln a - ln b) / (a - b), 1/a for a = b.
double logDifference(double a, double b) {
  double x = (a - b) / (a + b);
  if (std::fabs(x) < 1e-4) return 2.0 / (a + b) * (1.0 + x * x / 3.0);
  return (std::log(a) - std::log(b)) / (a - b);
}

// T = G0^-T L[G0^T (.) G0] G0^-1 on strain six-vectors (engineering shears), L the
// derivative of ln at Ce = G0^T C G0: turns the tangent of the elastic strain Ce/2
// into the tangent of the logarithmic one.
void logStrainMap(const double g0[3][3], const double c[3][3], double t6[6][6]) {
  double cg[3][3], ce[3][3];
  mul(c, g0, cg);
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) ce[a][b] = g0[0][a] * cg[0][b] + g0[1][a] * cg[1][b] + g0[2][a] * cg[2][b];
  double l[3], v[3][3], f[3][3];
  symmetricEigen(ce, l, v);
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) f[a][b] = logDifference(l[a], l[b]);
  double det = g0[0][0] * (g0[1][1] * g0[2][2] - g0[1][2] * g0[2][1]) -
               g0[0][1] * (g0[1][0] * g0[2][2] - g0[1][2] * g0[2][0]) +
               g0[0][2] * (g0[1][0] * g0[2][1] - g0[1][1] * g0[2][0]);
  double gi[3][3];  // G0^-1
  gi[0][0] = (g0[1][1] * g0[2][2] - g0[1][2] * g0[2][1]) / det;
  gi[0][1] = (g0[0][2] * g0[2][1] - g0[0][1] * g0[2][2]) / det;
  gi[0][2] = (g0[0][1] * g0[1][2] - g0[0][2] * g0[1][1]) / det;
  gi[1][0] = (g0[1][2] * g0[2][0] - g0[1][0] * g0[2][2]) / det;
  gi[1][1] = (g0[0][0] * g0[2][2] - g0[0][2] * g0[2][0]) / det;
  gi[1][2] = (g0[0][2] * g0[1][0] - g0[0][0] * g0[1][2]) / det;
  gi[2][0] = (g0[1][0] * g0[2][1] - g0[1][1] * g0[2][0]) / det;
  gi[2][1] = (g0[0][1] * g0[2][0] - g0[0][0] * g0[2][1]) / det;
  gi[2][2] = (g0[0][0] * g0[1][1] - g0[0][1] * g0[1][0]) / det;
  double w[3][3];  // W = G0 V: X = G0^T dE G0 in the eigenbasis is W^T dE W
  mul(g0, v, w);
  double z[3][3];  // Z = G0^-T V: Y = G0^-T V (F o X') V^T G0^-1 = Z (F o X') Z^T
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) z[a][b] = gi[0][a] * v[0][b] + gi[1][a] * v[1][b] + gi[2][a] * v[2][b];
  for (int col = 0; col < 6; ++col) {
    double de[3][3] = {};
    int i = kI[col], j = kJ[col];
    if (i == j)
      de[i][i] = 1.0;
    else
      de[i][j] = de[j][i] = 0.5;
    double x[3][3], tmp[3][3];
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) tmp[a][b] = de[a][0] * w[0][b] + de[a][1] * w[1][b] + de[a][2] * w[2][b];
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b)
        x[a][b] = f[a][b] * (w[0][a] * tmp[0][b] + w[1][a] * tmp[1][b] + w[2][a] * tmp[2][b]);
    double zx[3][3];
    mul(z, x, zx);
    for (int row = 0; row < 6; ++row) {
      int p = kI[row], q = kJ[row];
      double y = zx[p][0] * z[q][0] + zx[p][1] * z[q][1] + zx[p][2] * z[q][2];
      t6[row][col] = p == q ? y : 2.0 * y;
    }
  }
}
}  // namespace

IsoTangentWork::IsoTangentWork(int32_t nv)
    : lplas(size_t(nv), 0),
      lseg(size_t(nv), 0),
      pstat(size_t(16 * nv)),
      prcg(size_t(6 * nv)),
      ptau(size_t(6 * nv)),
      pkin(size_t(15 * nv)),
      pwork(size_t(15 * nv)),
      pn0(size_t(9 * nv)),
      pdmat(size_t(36 * nv)) {}

void ISOTVA(int32_t nv, int32_t nplas, double, double, double bulk, double, double shear, double root32,
            const double* pdeps, const double* pkin, double* prcg, double* pstat, double* pq, double* ppg, double* png,
            double* ptau, double* pprs, double* pgn, double* pnrm, double* pn0, bool logStrain) {
  if (nplas < 1) return;
  const int64_t n = nv;
  const double a = 2.0 * root32 * shear;
  for (int32_t k = 0; k < nplas; ++k) {
    double g0[3][3], c[3][3], t[3][3];
    general(pkin + 6 * n, n, k, g0);
    symmetric(prcg, n, k, c);
    mul(c, g0, t);  // C G0
    double ce[6];
    for (int s = 0; s < 6; ++s) {
      int i = kI[s], j = kJ[s];
      ce[s] = g0[0][i] * t[0][j] + g0[1][i] * t[1][j] + g0[2][i] * t[2][j];
      ptau[s * n + k] = ce[s];
    }
    if (logStrain) {  // A = I + ln Ce, as in the stress update
      double ln[6], q2[6], p1[6], d13 = 0.0, d23 = 0.0;
      HPTWRT(1, 1, ce, ln, q2, p1, &d13, &d23);
      for (int s = 0; s < 6; ++s) ce[s] = ln[s] + (s < 3 ? 1.0 : 0.0);
    }
    double m = (ce[0] + ce[1] + ce[2]) / 3.0;
    double s[6];
    for (int q = 0; q < 3; ++q) s[q] = shear * (ce[q] - m);
    for (int q = 3; q < 6; ++q) s[q] = shear * ce[q];
    double p = (m - 1.0) * 3.0 * bulk * 0.5;
    pprs[k] = p;
    double ss = s[0] * s[0] + s[1] * s[1] + s[2] * s[2] + 2.0 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5]);
    double q = std::sqrt(ss);
    pnrm[k] = q;
    for (int r = 0; r < 6; ++r) {
      double nr = s[r] / q;
      prcg[r * n + k] = nr;
      ptau[r * n + k] = (s[r] + (r < 3 ? p : 0.0)) - nr * (a * pdeps[k]);
    }
    double g[3][3];
    general(pstat + 6 * n, n, k, g);
    upperXYt(g, g, pstat, n, k);  // B = G G^T
    upperXYt(g, g0, ppg, n, k);   // P = upper(G G0^T)
  }
#pragma omp parallel for schedule(static) if (forkWorthwhile(nplas, ForkGrain::MaterialPoint))
  for (int32_t k = 0; k < nplas; ++k) {
    double g0[3][3], g[3][3], tau[3][3], nn[3][3], T[3][3], U[3][3], V[3][3];
    general(pkin + 6 * n, n, k, g0);
    general(pstat + 6 * n, n, k, g);
    symmetric(ptau, n, k, tau);
    symmetric(prcg, n, k, nn);
    mul(g, tau, T);
    upperXYt(T, g0, pq, n, k);  // Q = upper(G tau G0^T)
    mul(g0, nn, U);
    for (int c = 0; c < 6; ++c) {  // R_ij = row j of T . row i of U
      int i = kI[c], j = kJ[c];
      ptau[c * n + k] = T[j][0] * U[i][0] + T[j][1] * U[i][1] + T[j][2] * U[i][2];
    }
    upperXYt(U, g0, pn0, n, k);  // N0 = G0 n G0^T
    pn0[6 * n + k] = T[1][0];
    pn0[7 * n + k] = T[2][0];
    pn0[8 * n + k] = T[2][1];
    mul(g, nn, V);
    double vv[9] = {V[0][0], V[1][1], V[2][2], V[0][1], V[0][2], V[1][2], V[1][0], V[2][0], V[2][1]};
    for (int c = 0; c < 9; ++c) pgn[c * n + k] = vv[c];
    upperXYt(V, g, png, n, k);  // N = G n G^T
  }
}

void ISOTMA(int32_t nv, int32_t npt, int32_t iel1, double emod, double pnu, double wtan, double* dmat, const double* rcg,
            double* state, double* dstate, const double* deps, int32_t* lplas, int32_t* lseg, const void*,
            double* pstat, double* prcg, double* ptau, double* pkin, double* pwork, double* pn0, double* pdmat,
            Logical& ifail) {
  const int64_t n = nv;
  const double bulk = emod / (3.0 * (1.0 - 2.0 * pnu));
  const double mu = emod / (2.0 * (1.0 + pnu));
  const double hl = bulk / 2.0 - mu / 3.0;
  auto D = [&](double* m, int r, int c) { return m + (6 * c + r) * n; };  // 0-based (r, c) column
  // 2. G0, B0 and B0.B0 (upper triangle).
  for (int32_t i = 0; i < npt; ++i) {
    double g[3][3], dg[3][3], g0[3][3];
    general(state + 6 * n, n, i, g);
    general(dstate + 6 * n, n, i, dg);
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) g0[a][b] = g[a][b] - dg[a][b];
    double gg[9] = {g0[0][0], g0[1][1], g0[2][2], g0[0][1], g0[0][2], g0[1][2], g0[1][0], g0[2][0], g0[2][1]};
    for (int c = 0; c < 9; ++c) pwork[(6 + c) * n + i] = gg[c];
    upperXYt(g0, g0, pwork, n, i);
  }
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r <= c; ++r) {
      double* d = D(dmat, r, c);
      for (int32_t i = 0; i < npt; ++i) d[i] = box(pwork, pwork, n, i, r, c);
    }
  // 3. Elastic tangent.
#pragma omp parallel for schedule(static) if (forkWorthwhile(npt, ForkGrain::MaterialPoint))
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r <= c; ++r) {
      double* d = D(dmat, r, c);
      const double *br = pwork + r * n, *bc = pwork + c * n;
      for (int32_t i = 0; i < npt; ++i) d[i] = 2.0 * (mu * d[i] + hl * br[i] * bc[i]);
    }
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < c; ++r) {
      const double* u = D(dmat, r, c);
      double* l = D(dmat, c, r);
      for (int32_t i = 0; i < npt; ++i) l[i] = u[i];
    }
  // 4, 5. Plastic points.
  if (1e-10 > wtan) return;
  int32_t nplas = 0;
  GRLIST(npt, deps, 1, 0.0, lplas, nplas);
  if (nplas == 0) return;
  // 6. Gather.
  for (int32_t k = 0; k < nplas; ++k) {
    int32_t i = lplas[k] - 1;
    for (int c = 0; c < 6; ++c) prcg[c * n + k] = rcg[c * n + i];
    for (int c = 6; c < 16; ++c) pstat[c * n + k] = state[c * n + i];
    for (int c = 0; c < 15; ++c) pkin[c * n + k] = pwork[c * n + i];
    dstate[15 * n + k] = deps[i];
  }
  // 7. Trial state and transformed tensors.
  const bool logStrain = !ENGFLG.get();
  ISOTVA(nv, nplas, emod, pnu, bulk, 0.0, mu, kRoot32, dstate + 15 * n, pkin, prcg, pstat, state, dstate, pwork, ptau,
         pwork + 12 * n, dstate + 6 * n, pwork + 9 * n, pn0, logStrain);
  // 8. Flow-curve slope at eps_p.
  double* sy = pwork + 10 * n;
  double* hs = pwork + 11 * n;
  if (ISOMST.get() != 0) {
    double e = emod, p = pnu;
    USOVER(nv, 1, nplas, 1, pstat + 15 * n, sy, hs, e, p);
    if (!flowValuesFinite(1, nplas, sy, hs)) {
      int32_t bad = 1;
      while (bad <= nplas && std::isfinite(sy[bad - 1]) && std::isfinite(hs[bad - 1])) ++bad;
      ifail = kTrue;
      ELWARN(2, "ISOTMA", iel1 + lplas[bad - 1] - 1);
      return;
    }
  } else {
    IsoPolygon poly = isotropicPolygon();
    int32_t ipoint = 0;
    HARDEN(nv, 1, nplas, ipoint, lseg, pstat + 15 * n, sy, hs, poly.gamma, poly.aiso, poly.biso, NWPAAR.get(), ifail);
    if (isTrue(ifail)) {
      ELWARN(3, "ISOTMA", iel1 + lplas[ipoint - 1] - 1);
      return;
    }
  }
  const double* b0 = pkin;
  const double* q6 = state;
  const double* p6 = dstate;
  const double* r6 = ptau;
  const double* n06 = pn0;
  const double* bb = pstat;
  const double* nn = pwork;
  double* c1 = pwork + 6 * n;
  double* c2 = pwork + 7 * n;
  double* c3 = pwork + 8 * n;
  // 9. Coefficients and -c1 (B0.Q + Q.B0).
#pragma omp parallel for schedule(static) if (forkWorthwhile(nplas, ForkGrain::MaterialPoint))
  for (int32_t k = 0; k < nplas; ++k) {
    double d = dstate[15 * n + k], q = pwork[9 * n + k];
    c1[k] = kRoot32 * mu * d / q;
    c2[k] = 1.5 * mu / (hs[k] + 3.0 * mu) - c1[k];
    c3[k] = mu - kRoot6 * mu * mu * d / q;
    for (int c = 0; c < 6; ++c)
      for (int r = 0; r < 6; ++r) D(pdmat, r, c)[k] = -c1[k] * (box(b0, q6, n, k, r, c) + box(q6, b0, n, k, r, c));
  }
  // 10. (2/3) c1 Q x B0 - 2 c2 R x N0.
#pragma omp parallel for schedule(static) if (forkWorthwhile(nplas, ForkGrain::MaterialPoint))
  for (int c = 0; c < 6; ++c) {
    for (int r = 0; r < 3; ++r) {
      double* d = D(pdmat, r, c);
      for (int32_t k = 0; k < nplas; ++k)
        d[k] += c1[k] * kTwoThirds * q6[r * n + k] * b0[c * n + k] - 2.0 * c2[k] * r6[r * n + k] * n06[c * n + k];
    }
  }
#pragma omp parallel for schedule(static) if (forkWorthwhile(nplas, ForkGrain::MaterialPoint))
  for (int c = 0; c < 6; ++c) {
    for (int r = 3; r < 6; ++r) {
      double* d = D(pdmat, r, c);
      for (int32_t k = 0; k < nplas; ++k)
        d[k] += c1[k] / 3.0 * 2.0 * q6[r * n + k] * b0[c * n + k] - 2.0 * c2[k] * r6[r * n + k] * n06[c * n + k];
    }
  }
  // 11. c3 P.P.
  for (int32_t k = 0; k < nplas; ++k)
    for (int c = 0; c < 6; ++c)
      for (int r = 0; r < 6; ++r) D(pdmat, r, c)[k] += c3[k] * box(p6, p6, n, k, r, c);
  // 12. Completion.
#pragma omp parallel for schedule(static) if (forkWorthwhile(nplas, ForkGrain::MaterialPoint))
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 6; ++r) {
      double* d = D(pdmat, r, c);
      for (int32_t k = 0; k < nplas; ++k)
        d[k] = 2.0 * (d[k] + (bulk / 2.0 - c3[k] / 3.0) * bb[r * n + k] * b0[c * n + k] -
                      2.0 * mu * c2[k] * nn[r * n + k] * n06[c * n + k]);
    }
  // With the logarithmic elastic strain the tangent of Ce/2 is chained with d ln Ce.
  if (logStrain) {
#pragma omp parallel for schedule(static) if (forkWorthwhile(nplas, ForkGrain::MaterialPoint))
    for (int32_t k = 0; k < nplas; ++k) {
      double g0[3][3], c[3][3], t6[6][6], row[6];
      general(pkin + 6 * n, n, k, g0);
      symmetric(rcg, n, lplas[k] - 1, c);
      logStrainMap(g0, c, t6);
      for (int r = 0; r < 6; ++r) {
        for (int j = 0; j < 6; ++j) {
          row[j] = 0.0;
          for (int m = 0; m < 6; ++m) row[j] += D(pdmat, r, m)[k] * t6[m][j];
        }
        for (int j = 0; j < 6; ++j) D(pdmat, r, j)[k] = row[j];
      }
    }
  }
  // 13. Blend.
  const int32_t sym = SYMFLA.get();
  if (sym < 0 || sym > 2) return;
  for (int32_t k = 0; k < nplas; ++k) {
    int32_t i = lplas[k] - 1;
    for (int c = 0; c < 6; ++c)
      for (int r = 0; r < 6; ++r) {
        double a = D(pdmat, r, c)[k], b = D(pdmat, c, r)[k], dep = a;
        if (sym == 1) dep = (a + b) * 0.5;
        if (sym == 2) dep = std::fabs(b) < std::fabs(a) ? b : a;
        double* de = D(dmat, r, c) + i;
        *de = *de + wtan * (dep - *de);
      }
  }
}

}  // namespace kovran
