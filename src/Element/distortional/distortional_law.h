// Distortional-hardening law (material model 3, the Kesto model) for the full stress
// state. Block arrays: value k of point i at i + N (k - 1), point index innermost; tensors
// 11, 22, 33, 12, 13, 23 (shears not doubled); P 11, 22, 33, 12, 13, 23, 21, 31, 32.
//   VALMGA  stress update of a block: elastic predictor VPALBA on every point, the points
//           with PHI > FTOL packed for the return mapping VNEALA, P := P R, the scatter and
//           S = P (xi + alpha) P^T. FAIL is cleared on entry; a yield value that is not a
//           number (warning 2 of VPALBA) or a failed return mapping sets it and returns at
//           once: STRESS then holds C-bar, nothing is scattered, the caller stores nothing.
//   VPALBA  elastic predictor: C-bar = P^T C P, h, xi = S-bar - alpha, n = eta / |eta|, the
//           Lode angle and PHI of every point; LIST the points with PHI > FTOL, ascending.
//   VNEALA  return mapping of the packed points (vneala.h) with the columns of LAW from 1
//           on; a test may install a double in its place (setReturnMapping).
//   VEPALA  tangent (vepala.h).
//   integerPower  y^n by binary squaring in long double (n < 0: of 1/y; n = 0: 1).
// The work array LAW of VALMGA needs kLawWorkColumns columns. No allocation; every loop
// runs on the calling thread.
#pragma once

#include <cstdint>
#include <functional>

namespace kovran {

struct ReturnMappingStats;  // vneala.h

inline constexpr int32_t kLawWorkColumns = 178;
inline constexpr int32_t kStateValues = 23;

long double integerPower(long double y, int32_t n);

// The arrays of the stress update of one block (the 22 arguments in their order).
struct DistortionalBlock {
  int32_t n = 0;          // leading dimension
  int32_t points = 0;     // points of the block, 0..n
  int32_t firstElem = 0;  // element-number base (the warnings' element)
  double E = 0.0, nu = 0.0;
  double* stress = nullptr;        // N x 6 out: S (C-bar on failure)
  const double* C = nullptr;       // N x 6
  double* state = nullptr;         // N x 23 in/out
  double* stateIncr = nullptr;     // N x 23 out
  int32_t* list = nullptr;         // N out: the plastic points
  int32_t pointNo = 0;             // the caller's integration point, handed on
  double* oldStateC = nullptr;     // N x 23 work
  double* stateIncrC = nullptr;    // N x 23 work
  double* normal = nullptr;        // N x 6 work
  double* elasticC = nullptr;      // N x 6 work
  double* lodeC = nullptr;         // N work
  double* scalarC = nullptr;       // N work
  double* updateC = nullptr;       // N x 6 work: n in, R out
  double* newStateC = nullptr;     // N x 23 work
  double* law = nullptr;           // N x kLawWorkColumns work
  const double* malu = nullptr;    // 40
  int32_t* fail = nullptr;         // logical, bit 0
  ReturnMappingStats* stats = nullptr;  // counts of the return mapping (benchmarks)
};

void VALMGA(int32_t n, int32_t npt, int32_t iel1, double E, double nu, double* stress, const double* C,
            double* state, double* stateIncr, int32_t* list, int32_t ip, double* oldStateC, double* stateIncrC,
            double* normal, double* elasticC, double* lodeC, double* scalarC, double* updateC, double* newStateC,
            double* law, const double* malu, int32_t* fail);
void distortionalUpdate(const DistortionalBlock& b);

// The elastic predictor's arrays and values (MALU entries by their numbers).
struct PredictorArrays {
  int32_t n = 0, points = 0;
  int32_t* plasticCount = nullptr;
  int32_t* list = nullptr;
  int32_t shapeExponent = 4;        // n0 (N0AL)
  const double* C = nullptr;        // N x 6
  double* relStress = nullptr;      // N x 6 out: xi
  double* elasticC = nullptr;       // N x 6 out: C-bar
  double* normal = nullptr;         // N x 6 out: n
  double* hardFactor = nullptr;     // N out: h
  const double* backStress = nullptr;  // N x 6
  const double* invPlastic = nullptr;  // N x 9
  double* etaNormSq = nullptr;      // N out
  double* yieldValue = nullptr;     // N out: PHI
  const double* distortion = nullptr;  // N: omega
  const double* hardening = nullptr;   // N: kappa
  double* lodeAngle = nullptr;      // N out
  double* etaNorm = nullptr;        // N out
  const double* malu = nullptr;     // 40
  double G = 0.0, nu = 0.0, tolerance = 0.0;
};
void VPALBA(const PredictorArrays& a);

// The return mapping's view of the packed points (rows 1..count): its inputs and what the
// driver reads back (newState 1-6, 16-23, update R, scalar, fail).
struct ReturnMappingArrays {
  int32_t pointNo = 0, n = 0, count = 0, firstElem = 0, shapeExponent = 4;
  const double* oldState = nullptr;  // N x 23 (1-6 the trial xi)
  double* newState = nullptr;        // N x 23
  const double* elasticC = nullptr;  // N x 6
  double* stateIncr = nullptr;       // N x 23
  double* update = nullptr;          // N x 6: n in, R out
  double* normal = nullptr;          // N x 6 scratch
  double* scalar = nullptr;          // N out: the omega increment
  double* lodeAngle = nullptr;       // N: theta in, the distortion angle out
  double* law = nullptr;             // N x kLawWorkColumns
  const int32_t* list = nullptr;     // the block index of every packed row
  ReturnMappingStats* stats = nullptr;
  const double* malu = nullptr;
  double G = 0.0, E = 0.0, nu = 0.0;
  int32_t* fail = nullptr;
};
using ReturnMapping = std::function<void(const ReturnMappingArrays&)>;
void VNEALA(const ReturnMappingArrays& a);
// Installs a return mapping in place of VNEALA (tests); an empty one restores VNEALA.
void setReturnMapping(ReturnMapping fn);


}  // namespace kovran
