// Tangent drivers of material models 1 and 2 and their pull-back.
#include "Element/kinematic/kinematic_tangent.h"

#include <atomic>
#include <cmath>

#include "Element/common/index_search.h"
#include "Element/common/matrix_storage.h"
#include "Element/common/tangent_fallbacks.h"
#include "Element/kinematic/kinematic_plastic.h"
#include "Element/plasticity/point_tensors.h"
#include "Model/material_models.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/locks.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"

namespace kovran {

namespace {

constexpr const int* kI = pointtensor::kSymI;
constexpr const int* kJ = pointtensor::kSymJ;
using Mat = double[3][3];

std::atomic<int64_t> gFallbacks{0};

// The 24 arguments of a driver call.
struct TangentCall {
  int64_t n;
  int32_t npt;
  double E, nu, phi;
  double* tan;
  const double* C;
  double *H, *dH;
  int32_t* list;
  double *T, *P, *V, *pack, *start, *kinv, *S, *qp, *lam, *eps, *D, *M;
  const double* param;
};

// What distinguishes the two models.
struct Law {
  int32_t model;
  int32_t width;  // history columns 7..width
  const char* name;
};

double* col(double* a, int64_t n, int k) { return a + (k - 1) * n; }

// Steps 2-4: the start history, Bp and the elastic tangent of every point, column by
// column with the points innermost.
void elasticTangents(const TangentCall& a, const Law& law, double G, double c1) {
  const int64_t n = a.n, npt = a.npt;
  for (int k = 7; k <= law.width; ++k) {
    const double* h = col(a.H, n, k);
    const double* d = col(a.dH, n, k);
    double* s = col(a.start, n, k);
    for (int64_t i = 0; i < npt; ++i) s[i] = h[i] - d[i];
  }
  // Qp(r, k) in the 9-value order of the history columns 7-15.
  static constexpr int kQ[3][3] = {{0, 3, 4}, {6, 1, 5}, {7, 8, 2}};
  auto q = [&](int r, int k) { return col(a.H, n, 7 + kQ[r][k]); };
  for (int c = 0; c < 6; ++c) {
    const int r = kI[c], s = kJ[c];
    const double *r0 = q(r, 0), *r1 = q(r, 1), *r2 = q(r, 2), *s0 = q(s, 0), *s1 = q(s, 1), *s2 = q(s, 2);
    double* b = col(a.H, n, c + 1);
    for (int64_t i = 0; i < npt; ++i) b[i] = r0[i] * s0[i] + r1[i] * s1[i] + r2[i] * s2[i];
  }
  // Bp(x, y) as its column of H.
  static constexpr int kS[3][3] = {{0, 3, 4}, {3, 1, 5}, {4, 5, 2}};
  auto bp = [&](int x, int y) { return col(a.H, n, kS[x][y] + 1); };
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r <= c; ++r) {
      const double *ik = bp(kI[r], kI[c]), *jl = bp(kJ[r], kJ[c]), *il = bp(kI[r], kJ[c]),
                   *jk = bp(kJ[r], kI[c]);
      const double *br = col(a.H, n, r + 1), *bc = col(a.H, n, c + 1);
      double* t = a.tan + (r + 6 * c) * n;
      for (int64_t i = 0; i < npt; ++i) {
        const double pi = (ik[i] * jl[i] + il[i] * jk[i]) / 2.0;
        t[i] = 2.0 * (G * pi + c1 * br[i] * bc[i]);
      }
    }
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < c; ++r) {
      const double* u = a.tan + (r + 6 * c) * n;
      double* l = a.tan + (c + 6 * r) * n;
      for (int64_t i = 0; i < npt; ++i) l[i] = u[i];
    }
}

// Step 8: the yielding points into rows 1..m.
void pack(const TangentCall& a, const Law& law, int32_t m) {
  const int64_t n = a.n;
  for (int32_t j = 0; j < m; ++j) {
    const int64_t p = a.list[j] - 1;
    for (int k = 7; k <= law.width; ++k) col(a.pack, n, k)[j] = col(a.start, n, k)[p];
    for (int k = 1; k <= 6; ++k) col(a.pack, n, k)[j] = col(a.H, n, k)[p];
  }
  for (int32_t j = 0; j < m; ++j) {
    const int64_t p = a.list[j] - 1;  // p >= j: columns 1-6 written, 7.. read
    for (int k = 1; k <= 6; ++k) col(a.H, n, k)[j] = a.C[(k - 1) * n + p];
    for (int k = 0; k < 9; ++k) a.qp[k * n + j] = col(a.H, n, 7 + k)[p];
    a.eps[j] = col(a.H, n, 16)[p];
    a.lam[j] = col(a.H, n, law.width)[p];
    if (law.model == 2)
      for (int k = 17; k <= 22; ++k) col(a.start, n, k)[j] = col(a.H, n, k)[p];
  }
}

// Step 9.
void plasticPart(const TangentCall& a, const Law& law, int32_t m, double G) {
  const int64_t n = a.n;
  KinPlasticArrays p;
  p.n = n;
  p.m = m;
  p.A = col(a.pack, n, 7);
  p.qp = a.qp;
  p.eta = col(a.start, n, 1);
  p.C = col(a.H, n, 1);
  p.flow = col(a.start, n, 7);
  p.dlam = col(a.start, n, 13);
  p.S = a.S;
  p.lam0 = col(a.pack, n, law.width);
  p.lam = a.lam;
  p.eps = a.eps;
  p.V = a.V;
  p.kinv = a.kinv;
  p.R = a.T;
  p.h = col(a.dH, n, 1);
  p.t = col(a.dH, n, 2);
  p.dh = col(a.dH, n, 3);
  p.v = col(a.dH, n, 4);
  p.w = col(a.start, n, 14);
  p.kc = col(a.start, n, 15);
  p.cb = col(a.start, n, 16);
  p.K = a.M;
  p.D = a.D;
  KinMaterial mat;
  mat.G = G;
  mat.nu = a.nu;
  mat.P = a.param;
  mat.B = materialModel(law.model).matrix().values().data();
  if (law.model == 1) {
    VP14AA(p, mat);
  } else {
    p.alpha = col(a.start, n, 17);
    p.alpha0 = col(a.pack, n, 17);
    VP34AA(p, mat);
  }
}

// Step 16: PHI F2 into the tangents of the yielding points with a usable correction.
int32_t scatter(const TangentCall& a, int32_t m, double G) {
  const int64_t n = a.n;
  const int32_t sym = tangentSymmetrisation();
  const double* dlam = col(a.start, n, 13);
  const double* w = col(a.start, n, 14);
  const double tiny = 1e-12 * G;
  int32_t kept = 0;
  for (int32_t j = 0; j < m; ++j) {
    auto F = [&](int r, int c) { return a.kinv[(r + 6 * c) * n + j]; };
    bool usable = dlam[j] > 0.0 && w[j] > tiny;
    for (int k = 0; k < 36 && usable; ++k) usable = std::isfinite(a.kinv[k * n + j]);
    if (!usable) {
      ++kept;
      continue;
    }
    const int64_t p = a.list[j] - 1;
    for (int c = 0; c < 6; ++c)
      for (int r = 0; r < 6; ++r) {
        a.tan[(r + 6 * c) * n + p] += a.phi * symmetrisedEntry(sym, F(r, c), F(c, r), r < c);
      }
  }
  return kept;
}


void driver(const TangentCall& a, const Law& law) {
  // 1. Constants.
  const double E = a.E, nu = a.nu;
  const double G = E / ((1.0 + nu) * 2.0), K = E / (3.0 * (1.0 - 2.0 * nu));
  const double lambdaL = nu * E / ((1.0 - 2.0 * nu) * (1.0 + nu)), c1 = K * 0.5 - G / 3.0;
  elasticTangents(a, law, G, c1);
  if (a.phi < 1e-10) return;
  int32_t m = 0;
  GRLIST(a.npt, col(a.dH, a.n, 16), 1, 0.0, a.list, m);
  if (m == 0) return;
  pack(a, law, m);
  plasticPart(a, law, m, G);
  PullBackArrays pb;
  pb.n = a.n;
  pb.m = m;
  pb.kinv = a.kinv;
  pb.qp = a.qp;
  pb.pack = a.pack;
  pb.V = a.V;
  pb.S = a.S;
  pb.D = a.D;
  pb.W = a.start;
  pb.P = a.P;
  pb.M = a.M;
  pb.T = a.T;
  VEPTRF(pb, G, lambdaL);
  const int32_t kept = scatter(a, m, G);
  reportElasticFallbacks(law.name, kept, gFallbacks);
}

}  // namespace

void VEPTRF(const PullBackArrays& a, double G, double lambdaL) {
  const int64_t n = a.n;
  const int32_t m = a.m;
  // 10. Shear columns of K^-1 to tensor components.
  for (int c = 2; c < 5; ++c)
    for (int r = 0; r < 5; ++r)
      for (int32_t j = 0; j < m; ++j) a.kinv[(r + 6 * c) * n + j] *= 0.5;
  // 11. W = Qp V, P = Qp S.
  for (int32_t j = 0; j < m; ++j) {
    Mat q, v, s, w, p;
    pointtensor::general(a.qp, n, j, q);
    pointtensor::general(a.V, n, j, v);
    pointtensor::symmetric(a.S, n, j, s);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        w[r][c] = q[r][0] * v[0][c] + q[r][1] * v[1][c] + q[r][2] * v[2][c];
        p[r][c] = q[r][0] * s[0][c] + q[r][1] * s[1][c] + q[r][2] * s[2][c];
      }
    pointtensor::putGeneral(a.W, n, j, w);
    pointtensor::putGeneral(a.P, n, j, p);
  }
  // 12. Rows of K^-1 pushed forward: Qp Y_a Qp^T.
  constexpr int rho[5] = {0, 1, 3, 4, 5};
  for (int32_t j = 0; j < m; ++j) {
    Mat q;
    pointtensor::general(a.qp, n, j, q);
    for (int r = 0; r < 5; ++r) {
      auto K = [&](int c) { return a.kinv[(r + 6 * c) * n + j]; };
      const Mat y = {{K(0), K(2), K(3)}, {K(2), K(1), K(4)}, {K(3), K(4), -(K(0) + K(1))}};
      Mat t, x;
      for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 3; ++v) t[u][v] = q[u][0] * y[0][v] + q[u][1] * y[1][v] + q[u][2] * y[2][v];
      for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 3; ++v) x[u][v] = t[u][0] * q[v][0] + t[u][1] * q[v][1] + t[u][2] * q[v][2];
      for (int c = 0; c < 6; ++c) a.M[(rho[r] + 6 * c) * n + j] = x[kI[c]][kJ[c]];
    }
    for (int c = 0; c < 6; ++c) a.M[(2 + 6 * c) * n + j] = -(a.M[(6 * c) * n + j] + a.M[(1 + 6 * c) * n + j]);
  }
  // 13. T = D M.
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 6; ++r) {
      double* t = a.T + (r + 6 * c) * n;
      for (int32_t j = 0; j < m; ++j) {
        double s = 0.0;
        for (int k = 0; k < 6; ++k) s += a.D[(r + 6 * k) * n + j] * a.M[(k + 6 * c) * n + j];
        t[j] = s;
      }
    }
  // 14. F = -2G^2 sym(W tau Qp^T) - 2G sym(P tau A^T) - lambda_L G (V : tau) Bp; 15. doubled.
  const double g2 = 2.0 * G, lg = lambdaL * G, gg2 = 2.0 * G * G, gg = G * G;
  for (int c = 0; c < 6; ++c)
    for (int32_t j = 0; j < m; ++j) {
      Mat q, A, w, p, v, tau;
      pointtensor::general(a.qp, n, j, q);
      pointtensor::general(a.pack + 6 * n, n, j, A);
      pointtensor::general(a.W, n, j, w);
      pointtensor::general(a.P, n, j, p);
      pointtensor::general(a.V, n, j, v);
      pointtensor::symmetric(a.T + 6 * c * n, n, j, tau);
      Mat wt, pt, x, y;
      for (int u = 0; u < 3; ++u)
        for (int s = 0; s < 3; ++s) {
          wt[u][s] = w[u][0] * tau[0][s] + w[u][1] * tau[1][s] + w[u][2] * tau[2][s];
          pt[u][s] = p[u][0] * tau[0][s] + p[u][1] * tau[1][s] + p[u][2] * tau[2][s];
        }
      for (int u = 0; u < 3; ++u)
        for (int s = 0; s < 3; ++s) {
          x[u][s] = wt[u][0] * q[s][0] + wt[u][1] * q[s][1] + wt[u][2] * q[s][2];
          y[u][s] = pt[u][0] * A[s][0] + pt[u][1] * A[s][1] + pt[u][2] * A[s][2];
        }
      const double vt = v[0][0] * tau[0][0] + v[1][1] * tau[1][1] + v[2][2] * tau[2][2] +
                        (v[0][1] + v[1][0]) * tau[0][1] + (v[0][2] + v[2][0]) * tau[0][2] +
                        (v[1][2] + v[2][1]) * tau[1][2];
      for (int r = 0; r < 6; ++r) {
        const int u = kI[r], s = kJ[r];
        const double bp = a.pack[r * n + j];
        const double f = r < 3 ? -gg2 * x[u][u] - g2 * y[u][u] - lg * vt * bp
                               : -gg * (x[u][s] + x[s][u]) - G * (y[u][s] + y[s][u]) - lg * vt * bp;
        a.kinv[(r + 6 * c) * n + j] = 2.0 * f;
      }
    }
}

int64_t kinematicElasticFallbacks() { return gFallbacks.load(); }

#define KOVRAN_TANGENT_CALL(PARAM)                                                                    \
  TangentCall {                                                                                       \
    n, npt, E, nu, phi, tan, C, H, dH, list, T, P, V, pack, start, kinv, S, qp, lam, eps, D, M, PARAM \
  }

void VEP14A(int32_t n, int32_t npt, double E, double nu, double phi, double* tan, const double* C, double* H,
            double* dH, int32_t* list, const int32_t*, double* T, double* P, double* V, double* pack,
            double* start, double* kinv, double* S, double* qp, double* lam, double* eps, double* D,
            double* M, const double* mst14) {
  driver(KOVRAN_TANGENT_CALL(mst14), Law{1, 17, "VEP14A"});
}

void VEP34A(int32_t n, int32_t npt, double E, double nu, double phi, double* tan, const double* C, double* H,
            double* dH, int32_t* list, const int32_t*, double* T, double* P, double* V, double* pack,
            double* start, double* kinv, double* S, double* qp, double* lam, double* eps, double* D,
            double* M, const double* mzste) {
  driver(KOVRAN_TANGENT_CALL(mzste), Law{2, 23, "VEP34A"});
}

#undef KOVRAN_TANGENT_CALL

}  // namespace kovran
