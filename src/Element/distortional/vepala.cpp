// VEPALA: the tangent of material model 3.
#include "Element/distortional/vepala.h"

#include "Element/common/index_search.h"
#include "Element/common/matrix_storage.h"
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

}  // namespace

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
  notInThisBuild("VPALAA", MissingFeature::Model3Laws);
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
