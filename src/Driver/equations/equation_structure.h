// Set-up and tear-down of the equation system.
//
//   KEUST1()      equations numbered node by node, node graph and matrix structure,
//                 the solver's analysis (KOMLOS 0, KOMLOB with BMFLAG), solver storage
//                 (FLSYSK); with a pending node reordering the per-node and
//                 per-equation data are brought back to the current node order;
//                 without nodes (NAKKN 0) there are no equations and nothing is built
//   KEUST2(FLAG)  releases the matrix storage and the matrix copy; FLAG true also
//                 carries out a pending node reordering on the whole model (node tables,
//                 coordinates, per-node rows, per-equation vectors) and clears it;
//                 always START and NSYSFR from NodeI5
//   FLSYSK        LKMAX, LKMIN, LK; matrix copy in SYSMCP or, when NEED reals cannot be
//                 had, on the unit IKSYSM (SYSMIO 1); SYSMTX and SYSMTP
//   DLSYSK        releases the matrix copy (SYSMCP, or deletes the IKSYSM file)
//   IDPERM, MAPCHK  identity maps; whether a reordering is pending
//
// A pending reordering is recorded in NodeNumMapA (A) and NodeNumMapB (B), inverse
// permutations of 1..NAKKN: new node k is old node A(k), old node i becomes B(i).
// Errors unwind through TRCBCK ("KEUST1", "FLSYSK"; "KEUST2" after its first step);
// solver kinds 1 and 2 stop at the set-up, other kinds than 1..3 are refused; maps
// that are not inverse permutations are an error stop. Main thread only.
#pragma once

#include <cstdint>

namespace kovran {

void KEUST1();
void KEUST2(bool flag);
void FLSYSK();
void DLSYSK();
void IDPERM(int32_t* a, int32_t* b, int32_t n);
void MAPCHK(const int32_t* a, int32_t n, const int32_t* b, bool& changed);

}  // namespace kovran
