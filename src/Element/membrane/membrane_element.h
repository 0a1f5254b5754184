// The triangular membrane ITRIA1: initialisation and group set-up.
//
//   ELMIDM  mode 0/2: every point's C11, C22, C33 and history values 1-3 set to 1, then
//           the material check (model other than 1: error 48); mode 0 ends there. Other
//           modes: per element the axes (e1 the rolling direction: the in-plane direction
//           whose projection is parallel to X, or the unit edge 1 -> 2 when the element is
//           perpendicular to the XY-plane, |n_z| <= 1e-8 L, warning 8), e2 = N x e1, the
//           unit normal N, the shape derivatives along e1 and e2, D t (D twice the area)
//           and the volume 0.5 L t into ElemR8; L = |(X2 - X1) x (X3 - X1)| not above
//           RECHGN is degenerate (error 49). Unless REFMEM is 1 the reference operators go
//           to values 17-97, which the group's output area must hold (else error 112).
//           Errors into *INITFAIL, warnings into its list (the element loop issues both
//           after its region, in element order); without INITFAIL they are issued here.
//           The messages name the element by its number in its set
//   checkMembraneGroup  group set-up of the phases: a model other than 1 (error 113),
//           work columns, element-matrix room and, with the operators stored, the output
//           area (error 112); a ZSNULL that is not positive or a singular Hill matrix of
//           the group's material (error 26 naming the material)
//
// Reads REFMEM and RECHGN. No region: the element loop calls it per block on its thread.
#pragma once

#include <cstdint>

#include "Element/element_block.h"

namespace kovran {

void ELMIDM(const ElementBlock& b);

void checkMembraneGroup(int32_t group, int32_t model);

// True when the membrane's operators are rebuilt in the phases (REFMEM = 1).
bool membraneOperatorsRebuilt();

}  // namespace kovran
