// Gather of a vector block into the calling thread's work slices, and the group's material.
//   ELGATH  block of COUNT elements from FIRST, M nodes each, thread T. Mode 1
//           (initialisation): node numbers (VIWOK), degree-of-freedom starts (VUADR),
//           coordinates (VKNGE); 2 (assembly) and 3 (recovery) also DofIncrDisp into
//           VERXX and DofR36 into EVRYY, summed into totals for the nonlinear types, the
//           current coordinates for the shells, and VKNGA/VKNGM for the dilatation modes;
//           4 (derived results): DofR36 into EVRYY only (plus coordinates for shells)
//   ELGKNO  the node part of ELGATH
//   ELGDOF  one system vector into a slice: x, y, z of the element's nodes in three
//           column ranges; the fourth unknown of the first three nodes for ITSHL1..3
//   ELEMAP  OUT(i, j) := MAP(CONN(FIRST + i - 1, j)) for an arbitrary connectivity
//   GRPMAT  group G's material from its section of FieldR10 into block STOFFGB; DIR1
//           the group's own direction for a layered shell (normalised; x when too
//           short), else the MATERIAL card's (ZUSTAND:CARDIR, once a card has been
//           read); NWPAAR the group's flow-curve points, 0 for a law without a curve
//
// Slices: value c of the block's element i at i + (c - 1) MXVREL from the thread's start;
// rows COUNT + 1 .. MXVREL are never touched. ELGATH runs inside the callers' regions and
// writes only the thread's slices; GRPMAT writes shared records, outside the regions.
#pragma once

#include <cstdint>

namespace kovran {

struct GroupCursor;

void ELGATH(int32_t m, int32_t first, int32_t type, int32_t count, int32_t thread, int32_t mode);
void ELGKNO(int32_t m, int32_t first, int32_t count, int32_t thread);
void ELGDOF(double* target, const double* vector, const int32_t* uadr, int32_t m, int32_t type,
            int32_t count);
// The group loops' set-up of group G: the cursor loaded, false for a group without
// elements, else the family checked (NAME: the caller), GRPMAT, its group set-up and
// its element work area (error 112 of the family's name when VETMP is too short).
bool setUpGroup(GroupCursor& gc, int32_t g, const char* name);
void ELEMAP(const int32_t* conn, int32_t rows, int32_t cols, const int32_t* map, int32_t* out, int32_t ld,
            int32_t nodes, int32_t first, int32_t count);
void GRPMAT(int32_t g);

}  // namespace kovran
