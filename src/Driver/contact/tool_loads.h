// Tool loads from the nodal forces, and the copy of a rigid body's points.
//   WKZKRF  FSTAR(K,1..3) and PSTAR(K,4..7) of every tool anew: each node in contact
//           (NodeContactFaces column 1) gives its internal less external force
//           (DofR41 - DofR42, less DofPressureLoad with MOODL, less DofVolumeLoad with
//           MOOVOL 1), masked by DofI18 in its boundary-condition frame, to the tool of
//           its facet; with a second facet (column 2) the part along that facet's normal
//           goes to the second facet's tool. A tool of kind 9 sums the moment about its
//           axis in FSTAR(K,1). PSTAR(K,4..6) the force and PSTAR(K,7) its normal part,
//           each over the node's area NodeR7 (a node without area adds no pressure)
//   KOOUEB  rows TOSOLO(K,1) .. of the three columns of SOURCE copied to TARGET, then
//           POSAUS(0)
// Main thread only; reads the fields in place and defines none.
#pragma once

#include <cstdint>

#include "Dafeld/data_fields.h"

namespace kovran {

void WKZKRF();
void KOOUEB(const FieldView<double>& source, const FieldView<double>& target, int32_t k);

}  // namespace kovran
