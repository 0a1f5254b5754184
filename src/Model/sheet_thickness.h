// The mean sheet thickness of the mesh, MBDICK (KONTAKT), over the element blocks of
// TYPINF in order: the element thickness (ElemThickness) of the membranes (ITRIA1) and
// of the shells ITSHL4 / ITSHL5, the distance of the two faces along the mid normal of
// the six-node shells (ITSHL1..3) and of the eight-node shell IQSHL1; 1.0 when the
// mesh has none of them.
//   MBDBER  computes MBDICK; with PRINT its line (or the note of 1.0) goes to UNIT
#pragma once

#include <cstdint>

namespace kovran {

void MBDBER(int32_t unit, bool print);

}  // namespace kovran
