// The four-node shell IQSHL1: stiffness phase of a block.
//   ELMAQ4  the points through the thickness (GAUINT or SIMINT; a count other than the
//           group's fails the block), GEOME4 (failed: nothing else, EVRKK as it was),
//           EVRKK cleared (RSETZ), the plastic weight FAK (0 in the first Newton iteration
//           of the first contact iteration, else SKALFK(SKALD1, SKALD2)), D2EPS4; per
//           thickness point GSTIF4 with the current stresses; per thickness point the
//           tangent of each in-plane point from the current C and history (state plus its
//           change) and eps_p's change alone, BOPER4 and LSTIF4; then the storage the
//           solver reads: LSSODU 1 symmetrised, ATTRA4, packed (r <= c in c(c - 1)/2 + r);
//           LSSODU 2 symmetrised when SYMFLA is not 0, ATTRA4, full; other LSSODU ATTRA4,
//           full. The exact Jacobian of ELMRQ4's face-node forces (symmetric when elastic).
//           True when the block failed (warning printed, ISTOP raised).
// Reads HOOKE1, HOOKE2, SKALD1, SKALD2, SYMFLA, ITEI, ITEIK, LSSODU; writes the block's
// EVRKK rows and ShellWork (the stiffness stages of shell4_layout.h); the states and the
// element record are only read. No region: the assembly's block loop calls it.
// Tests pass their own tangent and a list that receives the steps' names in call order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Element/element_block.h"

namespace kovran {

// The tangent of in-plane point G at the current thickness point (VEP14B, VEP34B).
struct ShellTangentCall {
  int32_t LD = 0, NB = 0;
  double E = 0.0, nu = 0.0, FAK = 0.0;
  double* CTAN = nullptr;         // (LD, 16) out: (r, c) in r + 4(c - 1)
  const double* DLAM = nullptr;   // (LD): eps_p's change within the increment
  const double* C = nullptr;      // (LD, 4): 11, 22, 33, 12
  const double* HIS = nullptr;    // (LD, 20): law record entries 5-10, model 2 also 11-14
  int32_t* LIST = nullptr;        // (LD) work
  const double* params = nullptr;  // MST14 or MZSTE
  int32_t SYMFLA = 0, g = 0, model = 0;
};
using ShellTangent = std::function<void(const ShellTangentCall&)>;
const ShellTangent& shellTangent();

bool ELMAQ4(const ElementBlock& b);
bool ELMAQ4(const ElementBlock& b, const ShellTangent& tangent, std::vector<std::string>* steps = nullptr);

}  // namespace kovran
