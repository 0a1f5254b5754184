// The stiffness and residual phases of the triangular membrane ITRIA1, one vector block.
//
//   ELMADM  element matrices: the operators (GEOMDM when REFMEM is 1), the geometric
//           stiffness of the stress (GSTFDM), the tangent, the material stiffness and the
//           volume factor (MSTFDM). Stabilisation mode (BMFLAG, BMSTBV, BMSWCH): the
//           fictitious stress (BMSIG, BMSIG, 0, 0), no tangent. Modified elastic mode
//           (BMSMOD): the stress of the increment's start, plane-stress Hooke with the
//           modulus reduced for the elements marked in ElemI185 by their equivalent and
//           smaller principal stress. Normal mode: current stress and the law's tangent,
//           damped by SKALFK (0 in the first Newton and contact iteration), with MEMTYP 0
//           the per-element damping of history value 7 and the penalty 2 d on D11, D22
//           (the derivative of the residual's d dC). Storage: packed (45) when
//           elementMatricesPacked, else the scatter's full rows of MXELFR
//   ELMRDM  internal forces: the stress of the mode (stabilisation: fictitious; modified
//           elastic: the start stress plus the reduced plane-stress update of the strain
//           since the increment's start, the state left alone; normal: RCGTDM, the law's
//           update, every change recorded in ElemGroupStateOld, with MEMTYP 0 the penalty
//           d dC on sigma11, sigma22), then IFORDM
//
// The material law of the normal mode is the caller's (model 1's tangent and update in the
// program): it works on the block's ElemWork columns as the phases lay them out (below) and
// returns true when it failed (it printed its warning). A failed tangent returns before
// MSTFDM; a failed update before the forces and the remaining changes. True = failed.
//
// ElemWork columns (LD rows):
//   stiffness  1-4 stress; 5-7 C11, C22, C12; 15-20 history 1, 2, 4, 5, 6, 7 (current),
//              31-36 their changes; 110 the per-element damping; out 22-30 D (3 x 3 by
//              columns over 11, 22, 12 with the engineering shear); 40-108 the law's work
//   residual   out 1-4 stress; 5-8 C (in; the law sets 7, C33); 11-21 the state (15-21
//              history 1-7 at the start), out 22-32 its changes (26-32 history 1-7);
//              33-110 the law's work
// No region; the framework runs the blocks on their own threads with their own slices.
#pragma once

#include <cstdint>
#include <functional>

#include "Element/element_block.h"
#include "Element/membrane/membrane_layout.h"

namespace kovran {

struct MembraneLawCall {
  int32_t LD = 0, NEL = 0, IEL0 = 0;
  double E = 0.0, nu = 0.0;
  double f = 0.0;  // the tangent's damping factor (stiffness phase)
  membrane::WorkRows<double> W{nullptr, 0};
  int32_t* IW = nullptr;
  const double* MST14 = nullptr;
};
using MembraneLaw = std::function<bool(const MembraneLawCall&)>;

bool ELMADM(const ElementBlock& b, const MembraneLaw& tangent);
bool ELMRDM(const ElementBlock& b, const MembraneLaw& update);

// The stabilisation mode: BMFLAG, BMSTBV and BMSWCH all set.
bool membraneStabilisation();

// Material model 1 on the phases' columns: the tangent VEP14M (its scratch in the law
// columns of the work array) and the stress update VST14M.
const MembraneLaw& membraneModel1Tangent();
const MembraneLaw& membraneModel1Update();

// Room for model 1's kept flow-curve powers of the elements 1..LAST (the laws keep them
// for the blocks that lie within; none when the memory is not there). Serial code: the
// group set-up.
void keepMembranePowers(int32_t last);

}  // namespace kovran
