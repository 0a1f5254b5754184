// The phases of the four-node quadrilaterals IQUAD2 (axisymmetric: x the radius, the
// third strain the hoop strain) and IQUAD1 (plane strain), isotropic law (models 4, 5).
//
//   ELMIRS  initial point records (C = I, G = I: entries 5-7 and 9-11 one), point flags
//           5, element volumes (Q4INIH); a point det J of mixed sign or zero or a radius
//           not positive is error 49, a model other than 4 or 5 error 47, both left in
//           INITFAIL for the element loop to raise after its region
//   ELMARS  tangent stiffness. Options 0 and 3 (total Lagrangian): per point the law's
//           tangent (QISOTM, plastic weight SKALFK as IHEXA1 takes it), KSIGMA with S,
//           QKMAT with B + BNL. Options 1 and 2 (B-bar): the derivative of the residual
//           (quad4_bbar_stiffness.h). Then 12 dofs: packed upper triangle (symmetric
//           solver; the B-bar matrix symmetrised first) or full rows of MXELFR
//   ELMRRS  residual. Total Lagrangian: QGREEN, the law (QISOTA) from the start state,
//           forces of B + BNL and S at the reference. B-bar: the strain F^T eps F at XM
//           with the centre or mean B of XM, the law, then the forces of Bbar and the
//           Cauchy stress at XC with the B of XC. SD receives the changes of S, C and the
//           history; every call rewrites them from SE and the displacements
//   checkQuadGroup  group set-up: error 109 when MXELFR < 12, 112 when LENELM or MXRWOK
//           is too small for the storage, 47 for a model other than 4 or 5
//
// The mode (axisymmetric or plane, the integration option) comes from the block's type and
// the run's option at every call; no run-wide flag is written. Option 3 integrates the
// centre only: record 1 of each element carries it (the element stride stays NPTD R) and
// the residual copies its change to the other records.
// Failure (true): the law failed (its warning), or a det J, radius or det F of a
// configuration is not positive (element warning 1): ISTOP is raised, the increment
// repeated. Called from the dispatchers' worker threads, one block each, no locks.
#pragma once
#include <cstdint>

#include "Element/element_block.h"

namespace kovran {

void ELMIRS(const ElementBlock& b, int32_t type);
bool ELMARS(const ElementBlock& b, int32_t type);
bool ELMRRS(const ElementBlock& b, int32_t type);

void checkQuadGroup(int32_t model, int32_t lenelm, int32_t mxelfr, int32_t mxrwok);

}  // namespace kovran
