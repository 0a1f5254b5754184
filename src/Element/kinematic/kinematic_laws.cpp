// Stress updates of the kinematic-hardening laws (material models 1 and 2): predictor,
// exponential-map return mapping and the driver shared by both models.
#include "Element/kinematic/kinematic_laws.h"

#include <algorithm>
#include <cmath>

#include "Element/common/element_warnings.h"
#include "Element/common/index_search.h"
#include "Element/common/order5_solver.h"
#include "Element/kinematic/kinematic_hill.h"
#include "Element/plasticity/deviator_exponential.h"
#include "Element/plasticity/flow_integral.h"
#include "Element/plasticity/point_tensors.h"
#include "Model/material_models.h"
#include "datamanagement/variables/stoffgb.h"
#include "datamanagement/vector_utilities.h"

namespace kovran {

namespace {

// Column k (1-based) of an N-row block array.
template <class T>
T* col(T* a, int64_t n, int32_t k) {
  return a + n * (k - 1);
}


inline double contract(const double x[6], const double y[6]) {
  return x[0] * y[0] + x[1] * y[1] + x[2] * y[2] + 2.0 * (x[3] * y[3] + x[4] * y[4] + x[5] * y[5]);
}

// The full 3x3 of a symmetric six-vector.
inline void full(const double s[6], double m[3][3]) {
  m[0][0] = s[0], m[1][1] = s[1], m[2][2] = s[2];
  m[0][1] = m[1][0] = s[3], m[0][2] = m[2][0] = s[4], m[1][2] = m[2][1] = s[5];
}

// Entry (i, j) of the symmetric use of the model's matrix: the upper triangle of the
// leading 4x4 block, (5,5) and (6,6); the rest zero.
inline double bsym(const double* B, int i, int j) {
  if (i > j) std::swap(i, j);
  if (j <= 4 || i == j) return B[(i - 1) + 6 * (j - 1)];
  return 0.0;
}

const char* returnName(int32_t model) { return model == 1 ? "VNE14A" : "VNE34A"; }

void failReturn(const KinReturnArrays& a, int32_t k) {
  *a.fail = kTrue;
  ELWARN(2, returnName(a.model), a.firstElem + a.list[k] - 1);
}

}  // namespace

void kinematicPredictor(const KinPredictorArrays& a) {
  const int64_t N = a.n;
  const int32_t np = a.points;
  const double* M = a.param - 1;
  const double G = a.G, c = a.nu / (1.0 - a.nu * 2.0);
  const bool model1 = a.backStress == nullptr;
  const double r = 1.0 / M[16];
  for (int32_t i = 0; i < np; ++i) {
    const double* st = a.state;
    double A[3][3], Cm[3][3];
    pointtensor::general(col(st, N, 7), N, i, A);
    pointtensor::symmetric(a.C, N, i, Cm);
    double CA[3][3];
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 3; ++y) CA[x][y] = Cm[x][0] * A[0][y] + Cm[x][1] * A[1][y] + Cm[x][2] * A[2][y];
    auto ce = [&](int x, int y) { return A[0][x] * CA[0][y] + A[1][x] * CA[1][y] + A[2][x] * CA[2][y]; };
    const double Ce[6] = {ce(0, 0), ce(1, 1), ce(2, 2), ce(0, 1), ce(0, 2), ce(1, 2)};
    for (int k = 0; k < 6; ++k) col(a.elasticC, N, k + 1)[i] = Ce[k];
    const double kf = std::pow(M[10] + M[11] * col(st, N, 16)[i], M[12]);
    a.flowFactor[i] = kf;
    const double d = ((Ce[0] - 3.0) + Ce[2] + Ce[1]) * c - 1.0;
    const double Sb[6] = {(Ce[0] + d) * G, (Ce[1] + d) * G, (Ce[2] + d) * G, Ce[3] * G, Ce[4] * G, Ce[5] * G};
    double Sg[6];
    if (model1) {
      Sg[0] = Sb[0] - M[18], Sg[1] = Sb[1] - M[19], Sg[2] = Sb[2] - M[20], Sg[3] = Sb[3] - M[17];
      Sg[4] = Sb[4], Sg[5] = Sb[5];
    } else {
      for (int k = 0; k < 6; ++k) Sg[k] = Sb[k] - col(a.backStress, N, k + 1)[i];
    }
    for (int k = 0; k < 6; ++k) col(a.state, N, k + 1)[i] = Sg[k];
    double Y[6];
    kinematicHillMap(M, Sg, Y);
    const double P1 = Y[0] * kf, P2 = Y[1] * kf, P4 = Y[3] * kf, P5 = Y[4] * kf, P6 = Y[5] * kf;
    col(a.yield, N, 1)[i] = P1, col(a.yield, N, 2)[i] = P2, col(a.yield, N, 4)[i] = P4;
    col(a.yield, N, 5)[i] = P5, col(a.yield, N, 6)[i] = P6;
    const double q = (Sg[5] * P6 + Sg[4] * P5 + Sg[3] * P4) * 2.0 + Sg[2] * (0.0 - (P2 + P1)) + Sg[1] * P2 +
                     Sg[0] * P1;
    col(a.yield, N, 3)[i] = model1 ? q * r - 1.0 : q / M[16] - 1.0;
  }
  GRLIST(np, col(a.yield, N, 3), 1, a.tolerance, a.list, *a.plasticCount);
}

void kinematicReturn(const KinReturnArrays& a) {
  const int64_t N = a.n;
  const int32_t npl = a.count;
  const bool m2 = a.model == 2;
  const double* M = a.param - 1;
  const double G = a.G, K = a.E / (3.0 * (1.0 - 2.0 * a.nu));
  const double mu = m2 ? M[21] / M[22] : 0.0;
  const double al[6] = {m2 ? 0.0 : M[18], m2 ? 0.0 : M[19], m2 ? 0.0 : M[20], m2 ? 0.0 : M[17], 0.0, 0.0};
  auto RB = [&](int32_t c) { return col(a.returnB, N, c); };
  auto RA = [&](int32_t c) { return col(a.returnA, N, c); };
  auto h_of = [&](double eps) { return std::pow(M[10] + M[11] * eps, -M[12] / 2.0); };
  auto dh_of = [&](double eps) {
    return M[11] * (-M[12] / 2.0) * std::pow(M[10] + M[11] * eps, -M[12] / 2.0 - 1.0);
  };
  // Bm, the matrix over the five variables (11, 22, 12, 13, 23; a33 = -a11 - a22).
  const double* B = a.B;
  double Bm[5][5] = {};
  Bm[0][0] = bsym(B, 1, 1) - 2.0 * bsym(B, 1, 3) + bsym(B, 3, 3);
  Bm[0][1] = Bm[1][0] = bsym(B, 1, 2) - bsym(B, 1, 3) - bsym(B, 2, 3) + bsym(B, 3, 3);
  Bm[1][1] = bsym(B, 2, 2) - 2.0 * bsym(B, 2, 3) + bsym(B, 3, 3);
  Bm[0][2] = Bm[2][0] = bsym(B, 1, 4) - bsym(B, 3, 4);
  Bm[1][2] = Bm[2][1] = bsym(B, 2, 4) - bsym(B, 3, 4);
  Bm[2][2] = bsym(B, 4, 4), Bm[3][3] = bsym(B, 5, 5), Bm[4][4] = bsym(B, 6, 6);

  // Trial measures and the start value.
  for (int32_t k = 0; k < npl; ++k) {
    double S[6], Y[6], Ct[6], Cm[3][3], Ym[3][3];
    for (int c = 0; c < 6; ++c) S[c] = col(a.oldState, N, c + 1)[k], Ct[c] = col(a.trialC, N, c + 1)[k];
    kinematicHillMap(M, S, Y);
    for (int c = 0; c < 6; ++c) col(a.yield, N, c + 1)[k] = Y[c];
    const double Q = contract(S, Y);
    const double cs = std::sqrt(M[16]) / std::sqrt(Q);
    full(Ct, Cm);
    full(Y, Ym);
    double X = 0.0;  // (c Y.Y):Ctr
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 3; ++y) {
        const double yy = Ym[x][0] * Ym[0][y] + Ym[x][1] * Ym[1][y] + Ym[x][2] * Ym[2][y];
        X += cs * yy * Cm[x][y];
      }
    const double eps = col(a.oldState, N, 16)[k];
    const double hn = h_of(eps), dn = dh_of(eps), sq = std::sqrt(M[16] * Q);
    double den = 2.0 * G * X + sq * hn * dn;
    if (m2) {
      double m[6], Xn[6];
      for (int c = 0; c < 6; ++c) m[c] = cs * Y[c], Xn[c] = col(a.oldState, N, 17 + c)[k];
      den += -mu * std::sqrt(contract(m, m)) * contract(Y, Xn) + M[21] * contract(Y, m);
    }
    const double dl0 = (Q - sq * hn) / den;
    RB(28)[k] = dl0;
    for (int c = 0; c < 6; ++c) RB(15 + c)[k] = -dl0 * cs * Y[c];
  }

  // A point that has converged keeps the evaluation it converged in, also behind a point
  // still iterating: its result does not depend on the other points of the block (nor on
  // how the elements are grouped into blocks). The flag lives in column 1 of the new
  // state, written only with the results.
  double* done = col(a.newState, N, 1);
  std::fill_n(done, npl, 0.0);
  // The routines over a range of points run on each stretch of points still iterating.
  auto activeRuns = [&](int32_t from, auto&& f) {
    for (int32_t s0 = from; s0 <= npl;) {
      if (done[s0 - 1] != 0.0) {
        ++s0;
        continue;
      }
      int32_t s1 = s0;
      while (s1 < npl && done[s1] == 0.0) ++s1;
      if (!f(s0, s1)) return false;
      s0 = s1 + 1;
    }
    return true;
  };
  Logical flag = kFalse;
  int32_t k0 = 1;
  for (int32_t it = 1;; ++it) {
    activeRuns(k0, [&](int32_t s0, int32_t s1) {
      DEVEXP(a.n, s0, s1, a.firstElem, a.list, RB(15), a.yield, RB(21), RB(1), RB(7), RB(13), RB(14), flag);
      return !isTrue(flag);
    });
    *a.fail = flag;
    if (isTrue(flag)) return;
    // Evaluation at a.
    for (int32_t k = k0 - 1; k < npl; ++k) {
      if (done[k] != 0.0) continue;
      double Es[6], Ct[6], Em[3][3], Cm[3][3], Mm[3][3], av[6];
      for (int c = 0; c < 6; ++c)
        Es[c] = col(a.yield, N, c + 1)[k], Ct[c] = col(a.trialC, N, c + 1)[k], av[c] = RB(15 + c)[k];
      full(Es, Em);
      full(Ct, Cm);
      for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) Mm[x][y] = Em[x][0] * Cm[0][y] + Em[x][1] * Cm[1][y] + Em[x][2] * Cm[2][y];
      const double Mv[9] = {Mm[0][0], Mm[1][1], Mm[2][2], Mm[0][1], Mm[0][2], Mm[1][2], Mm[1][0], Mm[2][0], Mm[2][1]};
      for (int c = 0; c < 9; ++c) RB(1 + c)[k] = Mv[c];
      auto ce = [&](int x, int y) { return Mm[x][0] * Em[0][y] + Mm[x][1] * Em[1][y] + Mm[x][2] * Em[2][y]; };
      const double Ce[6] = {ce(0, 0), ce(1, 1), ce(2, 2), ce(0, 1), ce(0, 2), ce(1, 2)};
      const double tr = Ce[0] + Ce[1] + Ce[2];
      const double D[6] = {Ce[0] - tr / 3.0, Ce[1] - tr / 3.0, Ce[2] - tr / 3.0, Ce[3], Ce[4], Ce[5]};
      RB(10)[k] = tr;
      for (int c = 0; c < 6; ++c) RB(21 + c)[k] = D[c];
      const double w[6] = {av[0], av[1], av[2], 2.0 * av[3], 2.0 * av[4], 2.0 * av[5]};
      double v[6];
      for (int i = 0; i < 6; ++i) {
        v[i] = 0.0;
        for (int j = 0; j < 6; ++j) v[i] += bsym(B, i + 1, j + 1) * w[j];
      }
      const double dEq = std::sqrt(contract(av, v) / M[16]);
      RB(28)[k] = dEq;
      RB(13)[k] = 1.0 / dEq;
      double Z[6];
      for (int c = 0; c < 6; ++c) Z[c] = v[c] / dEq, RB(30 + c)[k] = Z[c];
      double X[6] = {al[0], al[1], al[2], al[3], al[4], al[5]};
      if (m2) {
        const double na = std::sqrt(contract(av, av));
        col(a.stateIncr, N, 23)[k] = na;
        for (int c = 0; c < 6; ++c) RB(15 + c)[k] = av[c] / na;
        const double e = std::exp(-mu * na);
        RB(12)[k] = e;
        for (int c = 0; c < 6; ++c) {
          X[c] = col(a.oldState, N, 17 + c)[k] * e + M[22] * (e - 1.0) * (av[c] / na);
          col(a.newState, N, 17 + c)[k] = X[c];
        }
      }
      const double eps = flowCurveHardened(M[10], M[11], M[12], col(a.oldState, N, 16)[k], dEq);
      col(a.newState, N, 16)[k] = eps;
      const double h = h_of(eps);
      RB(27)[k] = h;
      const double R[5] = {G * (D[0] - D[2]) - (X[0] - X[2]) + h * (Z[0] - Z[2]),
                           G * (D[1] - D[2]) - (X[1] - X[2]) + h * (Z[1] - Z[2]), G * D[3] - X[3] + h * Z[3],
                           G * D[4] - X[4] + h * Z[4], G * D[5] - X[5] + h * Z[5]};
      for (int c = 0; c < 5; ++c) RA(26 + c)[k] = -R[c];
      const double d1 = Z[0] - Z[2], d2 = Z[1] - Z[2];
      const double nf = h * std::sqrt(d1 * d1 + d2 * d2 + Z[3] * Z[3] + Z[4] * Z[4] + Z[5] * Z[5]);
      RB(14)[k] = nf;
      RB(11)[k] = std::sqrt(R[0] * R[0] + R[1] * R[1] + R[2] * R[2] + R[3] * R[3] + R[4] * R[4]) / nf;
    }
    if (it >= 2) {
      // A measure that is not a number fails the point, never counts as converged.
      for (int32_t k = k0 - 1; k < npl; ++k) {
        if (done[k] != 0.0) continue;
        if (std::isnan(RB(11)[k])) return failReturn(a, k);
        if (!(RB(11)[k] > a.tolerance)) done[k] = 1.0;
      }
      // The converged front retires.
      while (k0 <= npl && done[k0 - 1] != 0.0) ++k0;
      if (k0 > npl) break;
      if (it == 50) return failReturn(a, k0 - 1);
    }
    // The Newton matrix and the correction of the active points.
    for (int32_t k = k0 - 1; k < npl; ++k) {
      if (done[k] != 0.0) continue;
      const double eps = col(a.newState, N, 16)[k], h = RB(27)[k], rdEq = RB(13)[k];
      const double c2 = h * (dh_of(eps) - rdEq) / M[16];
      const double g = h * rdEq;
      RB(29)[k] = c2;
      RB(27)[k] = g;
      auto m = [&](int c) { return RB(c)[k]; };
      const double M11 = m(1), M22 = m(2), M33 = m(3), M12 = m(4), M13 = m(5), M23 = m(6), M21 = m(7),
                   M31 = m(8), M32 = m(9);
      const double Gam[5][5] = {
          {2 * G * (M11 + M33), 2 * G * M33, 2 * G * M12, 2 * G * (M13 - M31), -2 * G * M32},
          {2 * G * M33, 2 * G * (M22 + M33), 2 * G * M21, -2 * G * M31, 2 * G * (M23 - M32)},
          {G * M21, G * M12, G * (M11 + M22), G * M23, G * M13},
          {G * (M31 - M13), -G * M13, G * M32, G * (M11 + M33), G * M12},
          {-G * M23, G * (M32 - M23), G * M31, G * M21, G * (M22 + M33)}};
      auto Zc = [&](int c) { return RB(30 + c)[k]; };
      const double d[5] = {Zc(0) - Zc(2), Zc(1) - Zc(2), Zc(3), Zc(4), Zc(5)};
      double J[5][5];
      for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
          const double f = c < 2 ? 1.0 : 2.0;
          J[r][c] = Gam[r][c] + f * (g * Bm[r][c] + c2 * d[r] * d[c]);
        }
      if (m2) {
        auto Nc = [&](int c) { return RB(15 + c)[k]; };
        auto Xc = [&](int c) { return col(a.newState, N, 17 + c)[k]; };
        const double nv[5] = {Nc(0) - Nc(2), Nc(1) - Nc(2), Nc(3), Nc(4), Nc(5)};
        const double s[5] = {Xc(0) - Xc(2), Xc(1) - Xc(2), Xc(3), Xc(4), Xc(5)};
        const double e = RB(12)[k], na = col(a.stateIncr, N, 23)[k];
        const double b2 = mu * e, b1 = M[22] * (1.0 - e) / na, b3 = M[21] * e - b1;
        RB(11)[k] = b1, RB(13)[k] = b2, RB(14)[k] = b3;
        const double I[5][5] = {{2, 1, 0, 0, 0}, {1, 2, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}};
        for (int r = 0; r < 5; ++r)
          for (int c = 0; c < 5; ++c) {
            const double f = c < 2 ? 1.0 : 2.0;
            J[r][c] += f * (b3 * nv[r] * nv[c] + b2 * s[r] * nv[c]) + b1 * I[r][c];
          }
      }
      for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) RA(5 * c + r + 1)[k] = J[r][c];
    }
    activeRuns(k0, [&](int32_t s0, int32_t s1) {
      VSOLV5(a.n, s0, s1, a.returnA);
      return true;
    });
    for (int32_t k = k0 - 1; k < npl; ++k) {
      if (done[k] != 0.0) continue;
      const double na = m2 ? col(a.stateIncr, N, 23)[k] : 1.0;
      const int cols[5] = {15, 16, 18, 19, 20};
      for (int c = 0; c < 5; ++c) RB(cols[c])[k] = RB(cols[c])[k] * na + RA(26 + c)[k];
      RB(17)[k] = -(RB(15)[k] + RB(16)[k]);
    }
  }

  // Results of every packed point, from the evaluation in which it converged.
  const double ev = 1.0 + (M[2] / M[1]) * (M[2] / M[1]) + (M[3] / M[1]) * (M[3] / M[1]);
  for (int32_t k = 0; k < npl; ++k) {
    const double p = (K / 2.0) * (RB(10)[k] - 3.0);
    for (int c = 0; c < 6; ++c) {
      const double X = m2 ? col(a.newState, N, 17 + c)[k] : al[c];
      const double s = (c < 3 ? p : 0.0) + G * RB(21 + c)[k] - X;
      col(a.newState, N, 1 + c)[k] = s;
      col(a.stateIncr, N, 1 + c)[k] = s - col(a.oldState, N, 1 + c)[k];
    }
    col(a.stateIncr, N, 16)[k] = col(a.newState, N, 16)[k] - col(a.oldState, N, 16)[k];
    if (m2) {
      for (int c = 17; c <= 22; ++c)
        col(a.stateIncr, N, c)[k] = col(a.newState, N, c)[k] - col(a.oldState, N, c)[k];
      col(a.newState, N, 23)[k] = col(a.oldState, N, 23)[k] + col(a.stateIncr, N, 23)[k];
    } else {
      double av[6];
      for (int c = 0; c < 6; ++c) av[c] = RB(15 + c)[k];
      const double dEv = std::sqrt(contract(av, av) / ev);
      col(a.stateIncr, N, 17)[k] = dEv;
      col(a.newState, N, 17)[k] = col(a.oldState, N, 17)[k] + dEv;
    }
  }
  *a.fail = kFalse;
}

void kinematicUpdate(int32_t model, const KinematicBlock& b, const double* B) {
  const int64_t N = b.n;
  const int32_t np = b.points, ns = model == 1 ? 17 : 23;
  *b.fail = kFalse;
  const double G = b.E / ((1.0 + b.nu) * 2.0);
  RSETZ(b.stateIncr, ns * N, 0.0);
  RSETZ(b.stateIncrC, ns * N, 0.0);
  int32_t nc = 0;
  KinPredictorArrays p;
  p.n = b.n;
  p.points = np;
  p.plasticCount = &nc;
  p.list = b.list;
  p.C = b.C;
  p.state = b.state;
  p.elasticC = b.stress;
  p.yield = b.yield;
  p.flowFactor = b.flowFactor;
  p.param = b.param;
  p.backStress = model == 2 ? col(b.state, N, 17) : nullptr;
  p.G = G;
  p.nu = b.nu;
  p.tolerance = var::FTOL.get();
  kinematicPredictor(p);
  // A yield value that is not a number fails the block, never counts as elastic.
  if (const int32_t bad = firstNaN(np, col(b.yield, N, 3))) {
    ELWARN(2, model == 1 ? "VP14BA" : "VP34BA", b.firstElem + bad - 1);
    *b.fail = kTrue;
    return;
  }

  if (nc > 0) {
    pointtensor::gatherRows(b.trialC, b.stress, N, nc, b.list, 6);
    pointtensor::gatherRows(b.oldStateC, b.state, N, nc, b.list, ns);
    KinReturnArrays r;
    r.model = model;
    r.n = b.n;
    r.count = nc;
    r.firstElem = b.firstElem;
    r.list = b.list;
    r.oldState = b.oldStateC;
    r.newState = b.newStateC;
    r.trialC = b.trialC;
    r.stateIncr = b.stateIncrC;
    r.returnA = b.returnA;
    r.yield = b.yield;
    r.returnB = b.returnB;
    r.param = b.param;
    r.B = B;
    r.G = G;
    r.E = b.E;
    r.nu = b.nu;
    r.tolerance = p.tolerance;
    r.fail = b.fail;
    kinematicReturn(r);
    if (isTrue(*b.fail)) return;
    for (int32_t k = 0; k < nc; ++k) {
      pointtensor::rightProduct(col(b.oldStateC, N, 7), b.yield, col(b.newStateC, N, 7), N, k);  // A W
      for (int c = 7; c <= 15; ++c)
        col(b.stateIncrC, N, c)[k] = col(b.newStateC, N, c)[k] - col(b.oldStateC, N, c)[k];
    }
    pointtensor::scatterRows(b.stateIncr, b.stateIncrC, N, nc, b.list, ns);
    pointtensor::scatterRows(b.state, b.newStateC, N, nc, b.list, ns);
  }

  const double* M = b.param - 1;
  for (int32_t i = 0; i < np; ++i) {
    auto s = [&](int c) -> double& { return col(b.state, N, c)[i]; };
    if (model == 1) {
      s(1) += M[18], s(2) += M[19], s(3) += M[20], s(4) += M[17];
    } else {
      for (int c = 1; c <= 6; ++c) s(c) += s(16 + c);
    }
    double sb[6], v[6];
    for (int c = 0; c < 6; ++c) sb[c] = s(c + 1);
    double A[3][3];
    pointtensor::general(col(b.state, N, 7), N, i, A);
    pointtensor::pushForward(A, sb, v);
    for (int c = 0; c < 6; ++c) col(b.stress, N, c + 1)[i] = v[c];
  }
}

void VST14A(int32_t n, int32_t npt, int32_t iel1, double E, double nu, double* stress, const double* C,
            double* state, double* stateIncr, int32_t* list, int32_t ip, double* retA, double* retB,
            double* oldStateC, double* flowFactor, double* stateIncrC, double* newStateC, double* yield,
            double* trialC, const double* mst14, int32_t* fail) {
  kinematicUpdate(1,
                  {n, npt, iel1, E, nu, stress, C, state, stateIncr, list, ip, retA, retB, oldStateC, flowFactor,
                   stateIncrC, newStateC, yield, trialC, mst14, fail},
                  materialModel(1).matrix().values().data());
}

void VZ340A(int32_t n, int32_t npt, int32_t iel1, double E, double nu, double* stress, const double* C,
            double* state, double* stateIncr, int32_t* list, int32_t ip, double* retA, double* retB,
            double* oldStateC, double* flowFactor, double* stateIncrC, double* newStateC, double* yield,
            double* trialC, const double* mzste, int32_t* fail) {
  kinematicUpdate(2,
                  {n, npt, iel1, E, nu, stress, C, state, stateIncr, list, ip, retA, retB, oldStateC, flowFactor,
                   stateIncrC, newStateC, yield, trialC, mzste, fail},
                  materialModel(2).matrix().values().data());
}

}  // namespace kovran
