// The nonlinear 20-node hexahedron IHEXA4 (27 points), total Lagrangian with material
// models 1-5 (solid_element.h).
//   ELMC20NBMAT  H of U by columns (dU_i/dX_j in i + 3(j - 1)) and B_NL (60 (r - 1) + q)
//                from DN (column a + 20(j - 1))
//   ELMC20NSTIF, ELMC20NRHS  the phases (true: failed, ISTOP raised)
//   hexa20Type   its description
// Called from the dispatchers' worker threads, one block each; no lock.
#pragma once

#include <cstdint>

#include "Element/common/solid_element.h"
#include "Element/element_block.h"

namespace kovran {

void ELMC20NBMAT(const double* U, int32_t NV, int32_t NEL, const double* DN, double* B, double* H);

const SolidType& hexa20Type();

bool ELMC20NSTIF(const ElementBlock& b);
bool ELMC20NRHS(const ElementBlock& b);

}  // namespace kovran
