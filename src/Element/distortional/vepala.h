// Tangent of material model 3 for a block of points: dS/dE (Green strain, engineering
// shears in the columns; entry (r, c) in column r + 6 (c - 1), point index innermost).
//   VEPALA  every point the elastic tangent lambda B x B + 2G (B . B), B = P P^T (written to
//           state columns 1-6); with a factor of at least 1e-10 the points whose kappa
//           grew (increment 16 > 0: LIST, ascending) are packed, VPALAA gives the local
//           5x5 inverse, the derivative of the exponential, X and S-bar, and the driver adds
//           factor times the plastic correction, symmetrised as tangentSymmetrisation()
//           asks (0 as it is, 1 the mean, 2 the entry of smaller magnitude, a tie of
//           opposite signs taking the upper one for both; another value adds nothing).
//   A listed point whose omega did not grow (ds <= 0) or whose correction is not finite
//   keeps its elastic tangent; such points are counted (distortionalElasticFallbacks) and,
//   with a debug level, named by a listing line.
//   The 27 arguments in their order: one adapter over TangentBlock. No allocation; the
//   loops run on the calling thread.
#pragma once

#include <cstdint>

namespace kovran {

struct TangentBlock {
  int32_t n = 0, points = 0;
  double E = 0, nu = 0, factor = 0;
  double* tangent = nullptr;         // N x 36 out
  const double* C = nullptr;         // N x 6
  double* state = nullptr;           // N x 23, columns 1-6 overwritten (B)
  double* stateIncr = nullptr;       // N x 23, columns 1-6 work of VPALAA
  int32_t* list = nullptr;           // N out
  int32_t pointNo = 0;
  double* chainC = nullptr;          // N x 36
  double* pStressC = nullptr;        // N x 9
  double* cauchyGreenC = nullptr;    // N x 6
  double* coefs = nullptr;           // N x 14
  double* startStateC = nullptr;     // N x 23
  double* startState = nullptr;      // N x 23
  double* plasticC = nullptr;        // N x 36
  double* work = nullptr;            // N x 58
  double* intermStressC = nullptr;   // N x 6
  double* invPlasticC = nullptr;     // N x 9
  double* distortC = nullptr;        // N
  double* hardeningC = nullptr;      // N
  double* backStressC = nullptr;     // N x 6
  double* expTangent = nullptr;      // N x 36
  double* forwardC = nullptr;        // N x 36
  const double* malu = nullptr;      // 40
};

void VEPALA(int32_t n, int32_t npt, double E, double nu, double factor, double* tangent, const double* C,
            double* state, double* stateIncr, int32_t* list, int32_t ip, double* chainC, double* pStressC,
            double* cauchyGreenC, double* coefs, double* startStateC, double* startState, double* plasticC,
            double* work, double* intermStressC, double* invPlasticC, double* distortC, double* hardeningC,
            double* backStressC, double* expTangent, double* forwardC, const double* malu);
void distortionalTangent(const TangentBlock& b);
int64_t distortionalElasticFallbacks();
// The local part at the NPL packed points: the 5x5 inverse in PLASTICC, the derivative of
// exp(X) in EXPTANGENT, P^T C P_old in COEFS 1-9, S-bar in INTERMSTRESSC.
void VPALAA(const TangentBlock& b, int32_t npl);

}  // namespace kovran
