// Stresses of the output copy OELGT pushed forward into the current configuration,
// point by point in place, before the element data sections are written.
//   TRASIG  every group with elements except material models 7-9: the offset table of
//           its point records in temporary integer field 6 ((m - 1) D), one region over
//           its vector blocks (static); a failed block raises ISTOP and ends the walk
//   TRADSP  by type: IQSHL1 F S F^T in the points' current frames when LCAUOK asks for
//           Cauchy stresses (else as stored); IQUAD1/2 TRAQUA (in-plane 2 x 2 F, 33
//           stays); ITSHL1/2 TRACA4 (shell base vectors from TRIGEO); ITSHL3..5 their
//           families' routines; IHEXA1 TRAHEX (F of DEFGR6); ITETA2 TRATE4, ITETA3
//           TRAT10, IHEXA4 TRAH20 (F S F^T / det F); ITRIA1 TRAMEM ([g1 g2 0]); the linear
//           types stay. True when the block failed
// An in-plane rule of ITSHL1/2 other than 1, 3 or 4 points is error 111 of TRACA4
// (stops), checked before the group's region.
#pragma once

#include <cstdint>

#include "Output/derived/result_block.h"
#include "Element/tetra/tetra_geometry.h"

namespace kovran {

// Work columns a block of type TYPE with LAYERS layers needs at the output.
int32_t resultWorkColumns(int32_t type, int32_t layers);

bool TRADSP(const ResultBlock& b, const int32_t* offsets);
void TRASIG();

// Rule constants of the point positions.
inline constexpr double kQuadGauss = 0.57735026918962;
inline constexpr double kTetraA = tetra::kTetraBeta, kTetraB = tetra::kTetraAlpha;

}  // namespace kovran
