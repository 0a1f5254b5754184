// The four-node quadrilateral shell IQSHL1: initialisation and residual phase.
//
//   ELMIQ4  mode 0/2: point states (C and the first three history values 1, model 2's back
//           stress that of the material, MZSTE 18, 19, 20, 17); mode 1/2: the
//           per-element record (edges, point weights = det of the mid-surface Jacobian at
//           the point with Gauss weight 1, point and centre inverse Jacobians, thickness t
//           = |z5 - z1|, centre determinant) and the volume (VOLHX8) into ElemR8.
//           Input errors, the block's first into *INITFAIL (raised after the loop's region):
//           t not positive (171), sheet off the x-y plane (170), a point or corner
//           determinant not positive or a fibre pointing down (45, corner), the record
//           layout (112)
//   ELMRQ4  geometry (GEOME4), Cauchy-Green parts (CAUCH4), then per thickness point the
//           tensor at z = zeta t/2 of each element, the material update LAW per in-plane
//           point, the operators (BOPER4) and the forces (INFOR4, weight w_g W(k) t);
//           FACES4 last. ElemGroupStateOld receives the change of every point record since
//           the increment's start. True when the block failed (warning printed, ISTOP).
//           Clearing (forces, the law's returned values) is of rows 1..NB only: rows past
//           the block are never written, and a block of none writes nothing
//   checkShell4Group  group set-up: layout (MXRWOK >= 760, MXELFR >= 24, LENELM >= 23
//           MXELFR + 24, 34 output values,
//           NPT 4, four in-plane points) and the layer count of the rule: error 112;
//           models other than 1 and 2: error 41; a material whose record (MST14, MZSTE,
//           loaded) couples normal and shear components (entries 13-15, for model 1 also
//           the shear back stress 17, beyond 1e-12 of the entries they go with): error 26
//           naming the material
//
// Material laws: models 1 and 2 (VST14B, VZ340B of shell4_model1/2 on the columns of
// LawWork, with FTOL); tests may pass their own law. No regions: the framework's block loop
// calls these, each block on its own thread with its own slices; every loop is over the
// block's elements.
#pragma once

#include <cstdint>
#include <functional>

#include "Element/element_block.h"

namespace kovran {

// One call of the material update at in-plane point G of the current thickness point.
struct ShellLawCall {
  int32_t LD = 0, NB = 0, IEL1 = 0;
  double E = 0.0, nu = 0.0;
  int32_t* IW = nullptr;
  double* stress = nullptr;    // (LD, 4) out: 11, 22, 33, 12
  const double* dC = nullptr;  // (LD, 4): C minus the converged C
  const double* C = nullptr;   // (LD, 4): 11, 22, 33, 12
  double* varsIn = nullptr;    // (LD, 20): entries 5-10 history, 11-14 model 2's further four
  double* varsOut = nullptr;   // (LD, 20), cleared: the history the update returns
  double* work[13] = {};
  const double* params = nullptr;  // MST14 (model 1) or MZSTE (model 2)
  int32_t g = 0;
  int32_t model = 0;
};
// True when the update failed (it printed warning 2, which raised ISTOP).
using ShellLaw = std::function<bool(const ShellLawCall&)>;

// The laws of models 1 and 2; true when the update failed.
bool VST14B(const ShellLawCall& c);
bool VZ340B(const ShellLawCall& c);
const ShellLaw& shellLaw();

void ELMIQ4(const ElementBlock& b);
bool ELMRQ4(const ElementBlock& b, const ShellLaw& law);
bool ELMRQ4(const ElementBlock& b);

void checkShell4Group(int32_t group, int32_t model);

}  // namespace kovran
