// Links of the new nodes of a refinement: where an edge whose end points are linked to
// the end points of another edge is split and the other edge too, the two new mesh
// points are linked (each to the other), so that they follow each other as their end
// points do.
//   VKNZAE  counts the new links, tying conditions and coefficient positions
//   VKNNEU  appends them: a two-node link gives -u_J + u_K = 0, a three-node link
//           -u_J + (1 - s) u_A + s u_B = 0 in each direction (s the foot of J on A-B in
//           the current positions; 0 when A and B coincide)
//   VKNNE0  both, the fields grown, RezI92 released and the conditions' values (VKBAUS 3)
// The partner of mesh point i (RezI88 ends a, b linked by RezI92 to a', b') is the first
// other mesh point whose ends are a', b'. With node pairs every link whose follower is
// node k of an end point's pair is copied for node k of i (four-node links are not).
// Fields: FieldI112, FieldI75, FieldI73, FieldI74, FieldR74, FieldR75; RezI82, RezI88,
// RezI92, RezI94; NodeCoords, NodeDofStart, DofR36. Main thread.
#pragma once

#include <cstdint>

namespace kovran::rez {

struct NewLinkCounts {
  int32_t links = 0, conditions = 0, coefficients = 0;
};

NewLinkCounts VKNZAE(bool pairs);
void VKNNEU(bool pairs, const NewLinkCounts& n);
void VKNNE0();

}  // namespace kovran::rez
