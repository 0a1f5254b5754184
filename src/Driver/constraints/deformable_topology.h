// Contact topology of the deformable bodies.
//   NUKGE2  nodal shares DofR9 of ElemR8, contact nodes FieldI64 with AOBK/NAOKN, and
//           (with contact) the outer faces and work fields through NUKGED
//   NUKGED  NodeR7 and the work fields of the contact search, then NUKGEK
//   NUKGEK  outer faces FaceI68 (edges in plane and axisymmetric models) and the
//           surface area per node NodeR7
//   KONKNO  contact nodes of every deformable set from the corner-angle sums, shares
//   ECKWI2 / ECKWI3  plane / solid corner angle (cosines limited to [-1, 1])
//   KONTOP  outer faces of a three-dimensional mesh by matching face keys
//   firstContactNode  position in FieldI64 of the first contact node of set S
//           (1..NAKSET + 1; entry NAKSET + 1 is NAOKN + 1): AOBK holds 150 entries, so
//           the end of the last set is never read from it
// The outer-face list is built anew at every call (face numbers never outlive a mesh).
// Errors: FEHMLD 42 (mid-layer contact without mid-layer elements), 45 (degenerate
// corner), 46 (element type without contact topology) stop; TRCBCK("NUKGE2"/"NUKGED"/
// "NUKGEK") after the definitions. Serial, main thread.
#pragma once

#include <cstdint>

namespace kovran {

void NUKGED();
void NUKGEK();
void ECKWI2(const double* p, const double* a, const double* b, int32_t element, int32_t node, double& angle);
void ECKWI3(const double* p, const double* a, const double* b, const double* c, int32_t element, int32_t node,
            double& angle);
int32_t firstContactNode(int32_t set);

}  // namespace kovran
