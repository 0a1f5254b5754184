// The 20-node hexahedra: initial data of IHEXA3 and IHEXA4, the linear element IHEXA3.
//
//   ELMC20INI   modes 0 and 2 with STATES (IHEXA4): the start values of the point records
//               (startPointStates); modes 1 and 2: the element volumes into VOL; a point
//               whose det J is not positive (NaN included) is input error 251 of the
//               lowest such element, recorded for the element loop
//   ELMC20STIF  K = sum_p w_p det J_p B^T D B over the 27 points (isotropic Hooke law of
//               HOOKE1/HOOKE2), packed (1830 entries) or full rows of MXELFR when the
//               matrices are full; the elements in chunks, each chunk's matrices in cache
//               over the points
//   ELMC20RHS   internal forces sum_p w_p det J_p B^T sigma of U + DU; stress and strain
//               (engineering shears) of every point in the order 11, 22, 33, 12, 13, 23
//               go to the state increment SD, so SE + SD holds them
//   ELMC20BMAT  B (6 x 60, rows xx, yy, zz, xy, yz, zx) at one point from DN: (r, q) of
//               element e in column q + 60(r - 1) of B; every entry written
//   checkHexa20Sizes  LENELM, MXELFR, MXRWOK of an IHEXA3 group, error 112 when too small
//
// Work columns of WK (MXRWOK >= 493): 1 det J, 2-7 strain, 8-13 stress, 14-73 U + DU,
// 74-133 DN, 134-493 B. Called from the dispatchers' worker threads, one block each; the
// kernels run on the calling thread. Neither phase can fail.
#pragma once
#include <cstdint>

#include "Element/element_block.h"

namespace kovran {

void ELMC20INI(const ElementBlock& b, bool states);
bool ELMC20STIF(const ElementBlock& b);
bool ELMC20RHS(const ElementBlock& b);
void ELMC20BMAT(int32_t NV, int32_t NEL, const double* DN, double* B);

void checkHexa20Sizes(int32_t lenelm, int32_t mxelfr, int32_t mxrwok);

}  // namespace kovran
