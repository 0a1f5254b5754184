// The return mappings of the anisotropic laws (Hill48, Barlat89, BBC2003) at one
// material point: elastic predictor, closest-point return by Newton iteration and the
// consistent tangent, on the point record CrMat of the layered shells.
//   RMHILL48_3D, RMBARLAT89_3D, RMBBC2003_3D  full stress (11, 22, 33, 12, two
//           transverse shears; CrMat holds the 3D constants)
//   RMHILL48_2DS, RMBARLAT89_2DS, RMBBC2003_2DS  plane stress with the two transverse
//           shears (11, 22, 12, t1, t2)
//   RMHILL48_2D, RMBARLAT89_2D, RMBBC2003_2D  plane stress (11, 22, 12)
// Arguments (Mode, Point, Stress, Strain, Tangent, Code): Mode 0 writes Tangent (the
// elastic matrix at an elastic point), any other Mode leaves it untouched; Point's
// PtScal(1..N) (plastic strain), PtScal(7) (equivalent plastic strain), FlowY and FlowH
// hold the new state on return. Every form first makes one return over the whole strain
// with FlowH (its tangent the derivative of the update), Strain as given; Barlat89 and
// BBC2003 halve each Newton step while it does not lower the residual and, where that
// return has not converged in 25 passes, take the sub-steps: the strain raised from the
// plastic strain in N sub-steps of at most 0.001 (elastic-strain norm), the last
// sub-step's strain left in Strain, the tangent slope FlowSlope(1). The sub-steps alone
// (returnMapping with ONESTEP false) are also those of RMHILL48_2D.
// With Point.StartTangent (the first iteration of an increment) and Mode 0, a point with
// equivalent plastic strain whose stored state lies on its surface (f at least -1e-6) gets
// the plastic tangent at no flow, Xi = C, the tangent of continued loading.
// Code 0: elastic or converged; 1: the last sub-step's iteration reached 500 passes, or at
// once (the record at its last finite state, Stress zero or the last finite stress, an
// elastic Tangent) when the strain or the state is not finite, more than 1,000 sub-steps
// would be needed, a value turns not finite, the Newton matrix is singular or the
// multiplier's denominator H' + n Xi n is not positive.
// Reentrant: only the arguments and locals; no allocation.
#pragma once

#include <cstdint>

#include "Element/layered/layered_block.h"

namespace kovran::anisotropic {

using layered::CrMat;

void RMHILL48_3D(int32_t Mode, CrMat& Point, double* Stress, double* Strain, double* Tangent, int32_t& Code);
void RMHILL48_2DS(int32_t Mode, CrMat& Point, double* Stress, double* Strain, double* Tangent, int32_t& Code);
void RMHILL48_2D(int32_t Mode, CrMat& Point, double* Stress, double* Strain, double* Tangent, int32_t& Code);
void RMBARLAT89_3D(int32_t Mode, CrMat& Point, double* Stress, double* Strain, double* Tangent, int32_t& Code);
void RMBARLAT89_2D(int32_t Mode, CrMat& Point, double* Stress, double* Strain, double* Tangent, int32_t& Code);
void RMBBC2003_3D(int32_t Mode, CrMat& Point, double* Stress, double* Strain, double* Tangent, int32_t& Code);
void RMBBC2003_2D(int32_t Mode, CrMat& Point, double* Stress, double* Strain, double* Tangent, int32_t& Code);
void RMBARLAT89_2DS(int32_t Mode, CrMat& Point, double* Stress, double* Strain, double* Tangent, int32_t& Code);
void RMBBC2003_2DS(int32_t Mode, CrMat& Point, double* Stress, double* Strain, double* Tangent, int32_t& Code);

// The same routines with their iteration counts and a pass limit other than 500 (tests
// and benchmarks); ONESTEP false: the sub-steps of the 3D and shell forms of Barlat89 and
// BBC2003 alone.
enum class LawForm : int8_t {
  Hill48_3D,
  Hill48_2DS,
  Hill48_2D,
  Barlat89_3D,
  Barlat89_2D,
  Bbc2003_3D,
  Bbc2003_2D,
  Barlat89_2DS,
  Bbc2003_2DS,
};
struct ReturnStats {
  int32_t subSteps = 0;      // sub-steps run
  int32_t plasticSteps = 0;  // of them plastic
  int32_t passes = 0;        // corrections over all plastic sub-steps
  int32_t firstPasses = 0;   // corrections of the first plastic sub-step
  int32_t lastPasses = 0;    // corrections of the last plastic sub-step
};
void returnMapping(LawForm form, int32_t Mode, CrMat& Point, double* Stress, double* Strain, double* Tangent,
                   int32_t& Code, int32_t maxPasses = 500, ReturnStats* stats = nullptr, bool oneStep = true);
// Components of a form's stress vector; its return mapping's name.
int32_t formSize(LawForm form);
const char* formName(LawForm form);

}  // namespace kovran::anisotropic
