// The symmetry edges of a coupled membrane: the elements with an edge between two nodes
// marked in NodeI17 (boundary code "S"), one home for the boundary conditions reader,
// rezoning and trimming.
//   BAUSYM(MODE)  SymNodeData (NAKSY x 6: element, edge count 1 or 2 (3: a lone triangle
//                 with all corners marked, two edges stored), the edges' lower and higher
//                 nodes) from the first three nodes of every element; an edge two listed
//                 elements share lies inside the sheet and leaves both (found through a
//                 sorted edge list); no element left: MITSYM false. MODE 1 also lists the
//                 marked nodes on no edge and the nodes whose prescribed translations do
//                 not fit the symmetry plane (one prescribed: within about 10 degrees of
//                 the plane's normal; two: the free direction within about 10 degrees of
//                 the plane)
// Main thread.
#pragma once

#include <cstdint>

namespace kovran {

void BAUSYM(int32_t mode);

}  // namespace kovran
