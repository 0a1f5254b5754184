// The stiffness and residual phases of the general-position triangle ITSHL2 (six face
// nodes, an extra value at each of the three lower ones, 21 unknowns), one vector block
// per call on the calling thread:
//   ELMAD3  per through-thickness point the state (GATPTA) and the tangent of material
//           models 4 and 5 (ISOTMA; factor 0 in the first iteration of the first contact
//           iteration, else SKALFK), then the shell set-up (SHEINI mode 22) and the
//           element matrix (SHESTI), packed (LSSODU 1) or full with row length MXELFR
//   ELMRD3  set-up (mode 11), the Cauchy-Green tensor of every point (SHECAU), per point
//           the stress update (ISOTA on C - I) with its changes against the stored state
//           in ElemGroupStateOld, the complete set-up (mode 44) and the forces (SHEFOR)
//   checkGeneralTriangleGroup  once per group before any region: models 4 and 5 (26),
//           one in-plane point and at most 11 through the thickness (111), the work
//           columns (112)
// Work: WK (at least 962 columns: 450, then the operators from 451) and TW (the thread's
// VETMP slice: 3549 columns in the stiffness phase, 462 in the residual phase). Each
// element uses its own thickness (ElemThickness), the frame the MATERIAL card's DIR1.
// A direction perpendicular to an element is error 163; a director turned through the
// current mid-surface is warning 1 (the block fails, the increment is repeated); a law
// that fails or gives a value that is not finite fails the block (warning 2).
#pragma once

#include <cstdint>

#include "Element/element_block.h"

namespace kovran {

inline constexpr int32_t kGeneralTriangleWork = 962;
inline constexpr int32_t kGeneralTriangleStiffnessTemp = 3549, kGeneralTriangleResidualTemp = 462;

bool ELMAD3(const ElementBlock& b);
bool ELMRD3(const ElementBlock& b);
void checkGeneralTriangleGroup(int32_t type, int32_t model);

}  // namespace kovran
