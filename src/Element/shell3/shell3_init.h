// Initialisation of the face-node triangular shells ITSHL2 (TYPE 3) and ITSHL1 (TYPE 4).
//
//   ELMID2  mode 0/2: every point record's metric diagonal and first three history
//           values 1 (values 7-9, 13-15), for model 2 or 3 values 23-26 from reals 18,
//           19, 20, 17 of MZSTE or MALU; the NP point flags 5. Mode 1/2 (any mode but 0
//           and 2 acts as 1), per element: the thickness t of ElemThickness, the unit
//           normal n of the mid-surface triangle; flat when 1 - |n_z| <= 1e-10: in-plane
//           coordinates x, y and column 8 = t. Otherwise ITSHL2 writes no element data;
//           ITSHL1 takes t = the mean face-node distance (column 8 and ElemThickness),
//           its body's orthotropy direction a (DEFAXI, unit) with |n . a| <= 0.5, a
//           projected into the element's plane as the first in-plane axis and n x a as
//           the second. ShapeDeriv and AREA from the in-plane corners; the prism's
//           volume into ElemR8 for every element.
//           Input errors, the block's first into *INITFAIL (raised after the loop's
//           region, a note naming element and set): t not positive or not finite (171),
//           collinear corners or a zero direction (49), the direction within 60 degrees
//           of the normal (163), an element outside the bodies (13), record layout (112)
//   checkShell3Group  group set-up (serial, before the assembly's and the recovery's
//           regions): ITSHL2 refuses models 1-3 (26) and stops before its phases, not in
//           this build (41); ITSHL1 refuses models other than 4 and 5 (26), an in-plane
//           rule other than 1, 3 or 4 points (111), a layer count its rule cannot give
//           (error 1 of GAUINT or SIMINT), a layout too small for its phases (112) and
//           an element-matrix length its stiffness phase cannot use (112, ELMAD2)
// No region, no lock; writes only the block's sections and its elements' volumes.
#pragma once

#include <cstdint>

#include "Element/element_block.h"

namespace kovran {

void ELMID2(const ElementBlock& b, int32_t type);

void checkShell3Group(int32_t type, int32_t model);

}  // namespace kovran
