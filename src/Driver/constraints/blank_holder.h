// Blank-holder substitute model: the force of every closed holder (TSTAR 2) as nodal
// normal forces NodeR68 on the blank nodes under its patches (mark NodeI69).
//   KAWEME  per call: candidates and positions (NHSUCH: all contact nodes on the first
//           call of an increment or after NHFLAG was cleared, else the marked ones, their
//           marks turned negative), then the search of every closed holder with a force,
//           then per holder its own nodes (mark on one of its patches, PatchI67) counted,
//           the sheet thickness and the load (NHVERT); NHFLAG := 1. Timed in IBHOLD.
//   KAWEM2  one holder: force G = FSOLL(4..6) (- VSTAR(4..6) with LASTPL), skipped below
//           1e-12; the search of the candidates on the team (SUGBER along G/|G| within R
//           of the position, shifted by WSTAR while ITEIS is 0): the nearest patch, the
//           earlier on a tie; then the count line, the area (halved with face nodes),
//           error 128 when it is 0, p = F/A
//   NHDIKS  thickness of a shell blank with face nodes: |x_a - x_b| of the pairs (4,1),
//           (5,2), (6,3), on hexahedra (groups of type 6, 7) (1,5), (2,6), (3,7), (4,8)
//   NHDIKM  thickness of a membrane blank: mean over its elements of the element
//           thickness times the root of the squared thickness stretch of the state
//           records (read from the state unit of the increment when kept out of core)
//   NHVERT  the distribution of one holder's force over its nodes (uniform, or by
//           thickness classes with a rigid reference plane and a pressure law), with the
//           report in the listing (NHTEXT 1)
// Errors: 128 (no node under a holder), 129 (MEMBRN neither 0 nor 1), after the search.
// The search runs on the team (the calling thread holds ParallelLock, each thread its slice
// of the contact work arrays), and so do the passes over all nodes (clearing, the candidate
// and node lists selected in blocks, in ascending order); nothing inside locks, warns or
// stops. The search hands its candidates out in chunks as the threads come free
// (patchSearchLoop; each writes only its own node).
#pragma once

#include <cstdint>

#include "Model/tools/grid_candidates.h"

namespace kovran {

void KAWEME();
void KAWEME(const SearchGrid& grid);

// The distribution, 1-based node numbers in LIST(1..N), each once (the nodes' forces are
// added on the team; the class areas and the report summed in list order).
void NHVERT(const double* area, double* force, const int32_t* list, int32_t n, const double* thick, int32_t set,
            double F, double& pbar, double A, int32_t bstar);

// Thicknesses from the fields (NodeSheetThick of NAKKN nodes into THICK; FLAGS NAKKN
// integers of scratch).
void NHDIKS(int32_t* flags, double* thick);
void NHDIKM(int32_t* count, double* thick);

}  // namespace kovran
