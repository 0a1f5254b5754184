// Nodal transformations of vectors over the system unknowns: the first three unknowns
// of a node (NodeDofStart(n)+1 .. +3) are turned between the global axes and a frame of
// the node. A frame is a row of 9 values: axis 1, axis 2, axis 3 (global components).
//   KTRAF1  DST := SRC with the nodes flagged in NodeI50 turned into their NodeFrames
//   KTRAF2  V in place, global -> NodeFrames for the nodes flagged 1 in NodeI50
//   KTRAT2  V in place, NodeFrames -> global (the transposed turn)
//   KTRAF3  V in place, global -> the boundary-condition frame FieldR49(NodeI49(n))
//   KTRAT3  V in place, that frame -> global
// Nodes 1 .. NAKKN; a node beyond the rows of its flag field has no frame. N is the
// length of the vectors; unknowns beyond it are not touched. No field is defined.
// These forms read the fields themselves; the kernels with explicit arrays are in
// nodal_frames.h.
#pragma once

#include <cstdint>

namespace kovran {

void KTRAF1(const double* src, int64_t n, double* dst);
void KTRAF2(double* v, int64_t n);
void KTRAT2(double* v, int64_t n);
void KTRAF3(double* v, int64_t n);
void KTRAT3(double* v, int64_t n);

}  // namespace kovran
