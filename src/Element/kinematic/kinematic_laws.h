// Stress updates of the kinematic-hardening laws (material models 1 and 2) for the full
// stress state (their tangents: kinematic_tangent.h). Block arrays: value k of point i at
// i + N (k - 1), point index innermost; tensors 11 22 33 12 13 23 (shears not doubled),
// A 11 22 33 12 13 23 21 31 32. State: 1-6 S-bar, 7-15 A, 16 eps, model 1: 17 the
// accumulated measure; model 2: 17-22 the back stress, 23 the accumulated measure.
//   VST14A / VZ340A  stress update of a block: the predictor on every point, the points
//           with f > FTOL packed for the return mapping, A := A W, the scatter, then
//           S-bar = relative stress + back stress and S = A S-bar A^T. FAIL is cleared on
//           entry; a yield value that is not a number (warning 2 of the predictor) or a
//           failed return mapping sets it and returns at once: STRESS then holds Ce,
//           nothing is scattered, the caller stores nothing.
//   VP14BA / VP34BA  elastic predictor: Ce = A^T C A into STRESS, the relative trial
//           stress into state 1-6, k, the scaled gradient (YIELD 1 2 4 5 6) and f (YIELD 3);
//           LIST the points with f > FTOL, ascending.
//   VNE14A / VNE34A  return mapping of the packed points: Newton on the traceless return
//           tensor a (E = exp(a), Ce = E Ctr E), at most 50 evaluations, the converged
//           front retired; failure (no convergence, a residual that is not a number):
//           FAIL true and warning 2 naming the element of the first active point (of the
//           point, for a NaN). DEVEXP's refusal leaves FAIL as DEVEXP set it.
// Work: RETA N x 30, RETB N x kReturnWorkColumns. No allocation; plain loops on the
// calling thread (the same bits at every thread count).
#pragma once

#include <cstdint>

namespace kovran {

inline constexpr int32_t kReturnWorkColumns = 35;

// The arrays of the stress update of one block (the 21 arguments in their order).
struct KinematicBlock {
  int32_t n = 0;          // leading dimension
  int32_t points = 0;     // points of the block, 0..n
  int32_t firstElem = 0;  // element-number base (the warnings' element)
  double E = 0.0, nu = 0.0;
  double* stress = nullptr;        // N x 6 out: S (Ce on failure)
  const double* C = nullptr;       // N x 6
  double* state = nullptr;         // N x NS in/out
  double* stateIncr = nullptr;     // N x NS out
  int32_t* list = nullptr;         // N out: the plastic points
  int32_t pointNo = 0;             // the caller's integration point, not used
  double* returnA = nullptr;       // N x 30 work
  double* returnB = nullptr;       // N x kReturnWorkColumns work
  double* oldStateC = nullptr;     // N x NS work
  double* flowFactor = nullptr;    // N work
  double* stateIncrC = nullptr;    // N x NS work
  double* newStateC = nullptr;     // N x NS work
  double* yield = nullptr;         // N x 6 work
  double* trialC = nullptr;        // N x 6 work
  const double* param = nullptr;   // MST14 (20) / MZSTE (30)
  int32_t* fail = nullptr;         // logical, bit 0
};

// Model 1 or 2; B the model's 6x6 matrix (column-major).
void kinematicUpdate(int32_t model, const KinematicBlock& b, const double* B);

void VST14A(int32_t n, int32_t npt, int32_t iel1, double E, double nu, double* stress, const double* C,
            double* state, double* stateIncr, int32_t* list, int32_t ip, double* retA, double* retB,
            double* oldStateC, double* flowFactor, double* stateIncrC, double* newStateC, double* yield,
            double* trialC, const double* mst14, int32_t* fail);
void VZ340A(int32_t n, int32_t npt, int32_t iel1, double E, double nu, double* stress, const double* C,
            double* state, double* stateIncr, int32_t* list, int32_t ip, double* retA, double* retB,
            double* oldStateC, double* flowFactor, double* stateIncrC, double* newStateC, double* yield,
            double* trialC, const double* mzste, int32_t* fail);

// The predictor's arrays (model 2 when backStress is set, else model 1's constant one).
struct KinPredictorArrays {
  int32_t n = 0, points = 0;
  int32_t* plasticCount = nullptr;
  int32_t* list = nullptr;
  const double* C = nullptr;           // N x 6
  double* state = nullptr;             // N x NS: reads 7-16 (model 2 17-22), writes 1-6
  double* elasticC = nullptr;          // N x 6 out: Ce
  double* yield = nullptr;             // N x 6 out
  double* flowFactor = nullptr;        // N out: k
  const double* param = nullptr;       // MST14 / MZSTE
  const double* backStress = nullptr;  // model 2: state column 17
  double G = 0.0, nu = 0.0, tolerance = 0.0;
};
void kinematicPredictor(const KinPredictorArrays& a);

// The return mapping's view of the packed points (rows 1..count).
struct KinReturnArrays {
  int32_t model = 1, n = 0, count = 0, firstElem = 0;
  const int32_t* list = nullptr;
  const double* oldState = nullptr;  // N x NS (1-6 the trial relative stress)
  double* newState = nullptr;        // N x NS: 1-6, 16, model 1 17, model 2 17-23
  const double* trialC = nullptr;    // N x 6
  double* stateIncr = nullptr;       // N x NS
  double* returnA = nullptr;         // N x 30
  double* yield = nullptr;           // N x 6 out: E = exp(a)
  double* returnB = nullptr;         // N x kReturnWorkColumns
  const double* param = nullptr;
  const double* B = nullptr;         // 6x6, column-major
  double G = 0.0, E = 0.0, nu = 0.0, tolerance = 0.0;
  int32_t* fail = nullptr;
};
void kinematicReturn(const KinReturnArrays& a);

}  // namespace kovran
