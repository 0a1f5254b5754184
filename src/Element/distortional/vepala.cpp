// VEPALA: the tangent of material model 3.
#include "Element/distortional/vepala.h"

#include <atomic>
#include <cmath>

#include "Element/common/index_search.h"
#include "Element/common/matrix_storage.h"
#include "Element/common/tangent_fallbacks.h"
#include "Element/distortional/distortional_law.h"
#include "Element/plasticity/point_tensors.h"
#include "messages/error_catalogue.h"

namespace kovran {

namespace {

using pointtensor::kSymI;
using pointtensor::kSymJ;

template <class T>
T* col(T* a, int64_t n, int k) {
  return a + n * (k - 1);
}

std::atomic<int64_t> gFallbacks{0};

}  // namespace

int64_t distortionalElasticFallbacks() { return gFallbacks.load(); }

void distortionalTangent(const TangentBlock& b) {
  const int64_t N = b.n;
  const int32_t np = b.points;
  const double E = b.E, nu = b.nu;
  const double G = E / (2.0 * (1.0 + nu)), K = E / (3.0 * (1.0 - 2.0 * nu));
  const double h = K / 2.0 - G / 3.0;
  auto T = [&](int r, int c) { return col(b.tangent, N, r + 6 * (c - 1)); };  // 1-based
  // Step 2: the state at the start of the increment, B = P P^T and its symmetrised square.
  for (int32_t i = 0; i < np; ++i) {
    for (int k = 7; k <= 23; ++k) col(b.startState, N, k)[i] = col(b.state, N, k)[i] - col(b.stateIncr, N, k)[i];
    double P[3][3];
    pointtensor::general(col(b.state, N, 7), N, i, P);
    double B[3][3];
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 3; ++y) B[x][y] = P[x][0] * P[y][0] + P[x][1] * P[y][1] + P[x][2] * P[y][2];
    double Bv[6];
    for (int c = 0; c < 6; ++c) Bv[c] = col(b.state, N, c + 1)[i] = B[kSymI[c]][kSymJ[c]];
    // Step 3: 2 (G T(r, c) + h B_r B_c) on and above the diagonal.
    for (int c = 0; c < 6; ++c)
      for (int r = 0; r <= c; ++r) {
        const int bi = kSymI[r], bj = kSymJ[r], bk = kSymI[c], bl = kSymJ[c];
        const double t = (B[bi][bk] * B[bj][bl] + B[bi][bl] * B[bj][bk]) / 2.0;
        T(r + 1, c + 1)[i] = 2.0 * (G * t + h * Bv[r] * Bv[c]);
      }
  }
  // Step 4: the lower triangle.
  for (int c = 1; c <= 6; ++c)
    for (int r = 1; r < c; ++r)
      for (int32_t i = 0; i < np; ++i) T(c, r)[i] = T(r, c)[i];
  // Steps 5, 6: the plastic points, when the factor asks for them.
  if (!(b.factor >= 1e-10)) return;
  int32_t npl = 0;
  GRLIST(np, col(b.stateIncr, N, 16), 1, 0.0, b.list, npl);
  if (npl == 0) return;
  // Step 7: the packed points.
  for (int32_t j = 0; j < npl; ++j) {
    const int32_t i = b.list[j] - 1;
    for (int k = 1; k <= 6; ++k) col(b.cauchyGreenC, N, k)[j] = col(b.C, N, k)[i];
    for (int k = 1; k <= 9; ++k) col(b.invPlasticC, N, k)[j] = col(b.state, N, 6 + k)[i];
    b.hardeningC[j] = col(b.state, N, 16)[i];
    for (int k = 1; k <= 6; ++k) col(b.backStressC, N, k)[j] = col(b.state, N, 16 + k)[i];
    b.distortC[j] = col(b.state, N, 23)[i];
  }
  for (int32_t j = 0; j < npl; ++j) {
    const int32_t i = b.list[j] - 1;
    for (int k = 1; k <= 6; ++k) col(b.startStateC, N, k)[j] = col(b.state, N, k)[i];
    for (int k = 7; k <= 23; ++k) col(b.startStateC, N, k)[j] = col(b.startState, N, k)[i];
  }
  // Step 8.
  VPALAA(b, npl);
  // Steps 9-13: the plastic correction of every packed point.
  const double lam = nu * E / ((1.0 - 2.0 * nu) * (1.0 + nu));
  auto R = [&](int r, int c) { return col(b.plasticC, N, r + 6 * (c - 1)); };
  auto F = [&](int r, int c) { return col(b.forwardC, N, r + 6 * (c - 1)); };
  auto X = [&](int r, int c) { return col(b.chainC, N, r + 6 * (c - 1)); };
  auto D = [&](int r, int c) { return col(b.expTangent, N, r + 6 * (c - 1)); };
  for (int32_t j = 0; j < npl; ++j) {
    for (int r = 1; r <= 5; ++r)
      for (int c = 3; c <= 5; ++c) R(r, c)[j] /= 2.0;
    double P[3][3], Xm[3][3], Y[3][3], Z[3][3], Sb[3][3];
    pointtensor::general(b.invPlasticC, N, j, P);
    pointtensor::general(b.coefs, N, j, Xm);
    pointtensor::symmetric(b.intermStressC, N, j, Sb);
    pointtensor::product(P, Xm, Y);
    pointtensor::product(P, Sb, Z);
    pointtensor::putGeneral(b.startState, N, j, Y);
    pointtensor::putGeneral(b.pStressC, N, j, Z);
    // Step 10: the rows of the 5x5 result pushed forward by P.
    static constexpr int rho[5] = {1, 2, 4, 5, 6};
    for (int r = 1; r <= 5; ++r) {
      const double m1 = R(r, 1)[j], m2 = R(r, 2)[j];
      const double Mv[6] = {m1, m2, -(m1 + m2), R(r, 3)[j], R(r, 4)[j], R(r, 5)[j]};
      double o[6];
      pointtensor::pushForward(P, Mv, o);
      for (int c = 1; c <= 6; ++c) F(rho[r - 1], c)[j] = o[c - 1];
    }
    for (int c = 1; c <= 6; ++c) F(3, c)[j] = -(F(1, c)[j] + F(2, c)[j]);
    // Step 11: the chain product with the derivative of exp.
    for (int c = 1; c <= 6; ++c)
      for (int r = 1; r <= 6; ++r) {
        double s = 0.0;
        for (int k = 1; k <= 6; ++k) s += D(r, k)[j] * F(k, c)[j];
        X(r, c)[j] = s;
      }
    // Steps 12, 13.
    double Po[3][3], B[6];
    pointtensor::general(col(b.startStateC, N, 7), N, j, Po);
    for (int k = 0; k < 6; ++k) B[k] = col(b.startStateC, N, k + 1)[j];
    for (int c = 1; c <= 6; ++c) {
      double U[3][3];
      for (int k = 0; k < 6; ++k) U[kSymI[k]][kSymJ[k]] = U[kSymJ[k]][kSymI[k]] = X(k + 1, c)[j];
      double xu = 0.0;
      for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) xu += Xm[x][y] * U[x][y];
      double YU[3][3], PoU[3][3];
      pointtensor::product(Y, U, YU);
      pointtensor::product(Po, U, PoU);
      for (int k = 0; k < 6; ++k) {
        const int a0 = kSymI[k], b0 = kSymJ[k];
        double s1 = 0.0, s2 = 0.0;
        for (int y = 0; y < 3; ++y) {
          s1 += YU[a0][y] * P[b0][y] + YU[b0][y] * P[a0][y];
          s2 += PoU[a0][y] * Z[b0][y] + PoU[b0][y] * Z[a0][y];
        }
        R(k + 1, c)[j] = 2.0 * (-G * G * s1 - G * s2 - lam * G * B[k] * xu);
      }
    }
  }
  // Step 14: the correction added as the symmetrisation asks; a point with ds <= 0 or a
  // correction that is not finite keeps its elastic tangent.
  const int32_t sym = tangentSymmetrisation();
  if (sym < 0 || sym > 2) return;
  const double f = b.factor;
  int32_t kept = 0;
  for (int32_t j = 0; j < npl; ++j) {
    bool usable = b.distortC[j] - col(b.startStateC, N, 23)[j] > 0.0;
    for (int k = 1; k <= 36 && usable; ++k) usable = std::isfinite(col(b.plasticC, N, k)[j]);
    if (!usable) {
      ++kept;
      continue;
    }
    const int32_t i = b.list[j] - 1;
    for (int c = 1; c <= 6; ++c)
      for (int r = 1; r <= 6; ++r)
        T(r, c)[i] += f * symmetrisedEntry(sym, R(r, c)[j], R(c, r)[j], r < c);
  }
  reportElasticFallbacks("VEPALA", kept, gFallbacks);
}

void VEPALA(int32_t n, int32_t npt, double E, double nu, double factor, double* tangent, const double* C,
            double* state, double* stateIncr, int32_t* list, int32_t ip, double* chainC, double* pStressC,
            double* cauchyGreenC, double* coefs, double* startStateC, double* startState, double* plasticC,
            double* work, double* intermStressC, double* invPlasticC, double* distortC, double* hardeningC,
            double* backStressC, double* expTangent, double* forwardC, const double* malu) {
  distortionalTangent({n, npt, E, nu, factor, tangent, C, state, stateIncr, list, ip, chainC, pStressC,
                       cauchyGreenC, coefs, startStateC, startState, plasticC, work, intermStressC, invPlasticC,
                       distortC, hardeningC, backStressC, expTangent, forwardC, malu});
}

}  // namespace kovran
