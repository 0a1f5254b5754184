// The Kirchhoff shell ITSHL5: element routine, layer loop, bending operator, initial data
// and group set-up.
//   crk_Elem    one block as crm_Elem (the 15 unknowns, packed or full hand-over), the
//               layers by crk_Layers; true when the block failed (warning 1 of the step)
//   crk_Layers  LayerPoints2D, ELGEO_2D; per in-plane point j the bending operator and
//               Geo9B (1, 2, 4, 5) = KirchOp KirchVec, then per layer STRN_2D, the law of
//               the model (1, 7 Hill48, 8 Barlat89, 9 BBC2003 in plane stress), FINT_2D and
//               in stiffness mode KMAT_2D; ELFIN_2D. The failing element (0: none) and the
//               step's name in *STEP
//   kirchhoffOperator  KirchOp (4 x 6) of every element at area coordinates (XI, ETA):
//               the DKT derivatives of the two director components over the six bending
//               unknowns, along the local x and y axes
//   kirchhoffBending  at in-plane point J: kirchhoffOperator there and Geo9B (1, 2, 4, 5)
//               = KirchOp KirchVec (ELGEO_2D has run)
//   crk_Init    as crm_Init with the directors of NodeRotations, R0 and the material
//               direction for every block type and model, three points per layer
//   checkKirchhoffShellGroup  models 7 to 9; work areas too small error 112, a layer
//               count outside 1..10 error 111
// Worker threads, one block each: the record on the stack (no lock, no allocation).
#pragma once

#include <cstdint>

#include "Element/element_block.h"
#include "Element/layered/layered_block.h"

namespace kovran::layered {

bool crk_Elem(const ElementBlock& b, int32_t mode);
int32_t crk_Layers(CrBlock& blk, const char** step);
void kirchhoffOperator(CrBlock& blk, double xi, double eta);
void kirchhoffBending(CrBlock& blk, int32_t j);
void crk_Init(const ElementBlock& b);
void checkKirchhoffShellGroup(int32_t model);

}  // namespace kovran::layered
