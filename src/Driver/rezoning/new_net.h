// The new net after a refinement: the rezoning mesh (old points and triangles first, new
// ones in creation order) becomes the model's nodes and elements, every deformable body
// kept one contiguous range of nodes and of elements (TOPOLO).
//   NEWNET   counts (error 148 when the mesh lost nodes or elements), RezI93/RezI94
//            (final element and node number of each creation number; they stay until
//            REZDEL), then the steps below with the field sizes and degrees of freedom
//   AKTSET   the body of each new node (the bodies of its edge's ends; error 151 when
//            they differ) and of each new element (its parent's); errors 152/153 for a
//            body out of range. With node pairs a new mesh point p is nodes 2p - 1 and
//            2p (corner and face node), each checked against the same node of its ends
//   AKNOD2 / AKNEL2  final numbers: a body's old items in order, then its new ones in
//            creation order; TOPOLO, NOFFK/NNEUK (NOFFE/NNEUE), the numbering lists;
//            MOVED when an item of a body after the first moves; error 154
//   KNOSTU   the new nodes' step number NRELEV in NodeI42
//   KNOVER / KTKVER / ELMVER  node, contact and element data of bodies 2.. moved to
//            their new ranges (bitwise, last to first), the vacated rows 0
//   KNONUM   old elements' nodes and the link list through RezI94
//   ELMKNO   the triangles' corners in ElemNodes (with pairs the face nodes in columns
//            4 to 6, else those columns 0)
//   AKTTYP   unknowns of the new nodes from their edge's ends (error 150 when the ends
//            differ); type, model, TrimI9 and thickness of new elements from their parent
//   REZVOL   the rezoning's mesh build after a refinement or a coarsening, the nodes'
//            exclusions from rigid tools carried into the new numbering (ToolExclusions)
// The counts are RezoningControl's. Errors stop through FEHMLD; failed requests unwind
// through TRCBCK. Main thread.
#pragma once

#include <cstdint>

namespace kovran::rez {

void REZVOL(bool refine);
void NEWNET();

void AKTSET();
void AKNOD2(bool& moved);
void AKNEL2(bool& moved);
void KNOSTU();
void KNOVER();
void KTKVER();
void ELMVER();
void KNONUM();
void ELMKNO();
void AKTTYP();

}  // namespace kovran::rez
