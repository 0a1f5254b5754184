// DRKPRO  the pressure load of a node in contact with the tools turned into the contact
//         direction: on one patch its part along the patch normal; on two its part
//         across their edge (the component along n1 x n2 removed, unless the normals
//         are parallel: |n1 x n2| <= 0.001); on a blank-holder patch H = NodeI69 (IFKB > 0,
//         H > 0) its part along the normal of the first patch, or of H when it lies on none.
//         Nodes without a patch keep their load. Patch normals: plane 1 of FieldR62.
#pragma once

namespace kovran {

void DRKPRO();

}  // namespace kovran
