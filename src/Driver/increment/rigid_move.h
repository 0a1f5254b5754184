// Rigid-body move of the blank in a block of one increment (the rigid-body card).
// Q := RIGMA2^T RIGMA1 turns the reference frame (rows of RIGMA1, origin RIGVE1) into
// the end frame (rows of RIGMA2, origin RIGVE2).
//   RIGIDE  every node to RIGMA2^T P(RIGMA1 (x - RIGVE1)) + RIGVE2, x at NodeCoords +
//           DofR36, P putting a normal coordinate below RIGDEL into the plane: the move
//           into DofD13 (or straight into DofR36 with BMFLAG). The transformations of
//           FieldR49 (TRANSFORMS rows of COLUMNS values) and DofR42 / DofR43 of nodes
//           without one turn with Q; a node held in one or two directions gets the
//           turned axes' flags in DofI18 when they fall on global axes, else the one new
//           transformation (the rows of RIGMA2), added after the TRANSFORMS rows (the
//           caller has made room for one more row of 9 values); a node held in all three
//           directions stays as it is. Errors 126 (INKANZ above 1) and 127 (rezoning).
//   RIGIDR  the shell node frames NodeRotations turned with Q; no rotation increments in
//           DofD13. Errors 126 and 127 as RIGIDE.
// Main thread; no field is defined.
#pragma once

#include <cstdint>

namespace kovran {

void RIGIDE(int32_t& transforms, int32_t& columns);
void RIGIDR();

}  // namespace kovran
