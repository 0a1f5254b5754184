// The nonlinear tetrahedra ITETA2 (four nodes, one point) and ITETA3 (ten nodes, four
// points), total Lagrangian with material models 1-5 (solid_element.h).
//   ELMT4NBMAT  H of U by columns (dU_i/dX_j in i + 3(j - 1)) and B_NL (r + 6(q - 1)) from
//               DN (column a + 4(j - 1), tet4Gradients' layout)
//   ELMT10BMAT  the same for ten nodes (B in 6(q - 1) + r); MODE other than 2 takes H as
//               given
//   ELMT4NSTIF, ELMT4NRHS, ELMT10STIF, ELMT10RHS  the phases (true: failed, ISTOP raised)
//   tetra4Type, tetra10Type  their descriptions; checkTetraGroup the group set-up
// Called from the dispatchers' worker threads, one block each; no lock.
#pragma once

#include <cstdint>

#include "Element/common/solid_element.h"
#include "Element/element_block.h"

namespace kovran {

void ELMT4NBMAT(const double* U, int32_t NV, int32_t NEL, const double* DN, double* B, double* HW);
void ELMT10BMAT(const double* U, int32_t NV, int32_t NEL, int32_t MODE, const double* DN, double* B, double* H);

const SolidType& tetra4Type();
const SolidType& tetra10Type();

bool ELMT4NSTIF(const ElementBlock& b);
bool ELMT4NRHS(const ElementBlock& b);
bool ELMT10STIF(const ElementBlock& b);
bool ELMT10RHS(const ElementBlock& b);

}  // namespace kovran
