// The tetrahedra: initial data of ITETA1, ITETA2 and ITETA3, the linear element ITETA1.
//
//   ELMT4INI   modes 1 and 2: element volumes into VOL; the lowest element of the block
//              whose volume is not positive (NaN included) is input error 249, recorded
//              for the element loop (raised at once without *INITFAIL); mode 0: nothing
//   ELMT4NINI  modes 0 and 2: the start values of the point records (startPointStates);
//              modes 1 and 2: the volumes and error 249 as ELMT4INI
//   ELMT10INI  the same for the ten-node element: the volume is the sum of det A / 24
//              over the four points, stored; a point whose det A is not positive (NaN
//              included) is input error 250 of the lowest such element
//   ELMT4STIF  K = V B^T D B (constant strain, isotropic Hooke law of HOOKE1/HOOKE2),
//              packed (78 entries), or full rows of MXELFR when the matrices are full
//   ELMT4RHS   internal forces V B^T sigma of the displacements U + DU, node by node;
//              stress and strain (engineering shears) in the order 11, 22, 33, 12, 13, 23
//              go to the state increment SD, so SE + SD holds them
//   checkTetra4Sizes  LENELM, MXELFR, MXRWOK of a group, error 112 when too small
//
// Nodal arrays are component-major (x of nodes 1-4, then y, then z), element unknowns and
// matrices node by node. Called from the dispatchers' worker threads, one block each; no
// locks. Neither phase can fail.
#pragma once
#include <cstdint>

#include "Element/element_block.h"

namespace kovran {

void ELMT4INI(const ElementBlock& b);
void ELMT4NINI(const ElementBlock& b);
void ELMT10INI(const ElementBlock& b);
bool ELMT4STIF(const ElementBlock& b);
bool ELMT4RHS(const ElementBlock& b);

void checkTetra4Sizes(int32_t lenelm, int32_t mxelfr, int32_t mxrwok);

}  // namespace kovran
