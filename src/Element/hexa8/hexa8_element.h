// Eight-node volume elements: block initialisation and the linear element IHEXA2.
//
//   VININL  initial point states of IHEXA1 (identity C and plastic history, model 2/3
//           internal variables), point flags 5, element volumes
//   VINILN  element volumes of IHEXA2
//   VSTFLN  IHEXA2 stiffness: sum over the 2x2x2 points of det J * B^T D B (closed form),
//           packed, or full with row length MXELFR when LSSODU = 2
//   VRESLN  IHEXA2 internal forces sum det J * B^T sigma; the point stresses and strains
//           (11, 22, 33, 12, 13, 23) go to the state increment SD, so SE + SD holds them
//   checkHexa8Sizes  work sizes of a group, error 112 when too small (group set-up)
//
// The linear element integrates its own fixed 2x2x2 table of weight 1, never the shared
// SHAPE table. A det J that is not positive and finite fails the block: element warning 1
// (which raises ISTOP) and the failure flag, so the increment is repeated. Elastic
// constants from HOOKE1/HOOKE2 of block STOFFGB at the call. Called from the dispatchers'
// worker threads, one block each; no locks apart from the warning printer's.
#pragma once
#include <cstdint>

#include "Element/element_block.h"

namespace kovran {

void VININL(const ElementBlock& b);
void VINILN(const ElementBlock& b);
bool VSTFLN(const ElementBlock& b);
bool VRESLN(const ElementBlock& b);

// Element type IHEXA1 (nonlinear) or IHEXA2 (linear); stops with error 112 when LENELM,
// MXELFR or the real work columns MXRWOK are too small for the storage LSSODU asks.
void checkHexa8Sizes(bool nonlinear, int32_t lenelm, int32_t mxelfr, int32_t mxrwok);

// Isotropic constants as the linear element forms them: C11 = lambda + 2G, lambda, G.
struct HookeConstants {
  double c11, lambda, g;
};
HookeConstants hookeConstants(double e, double nu);

}  // namespace kovran
