// Draw beads over the blank surface: the bead frame, the surface faces and the cuts of
// the bead segments with them.
//   BEADKO  per deformable body the axis code of the least-spread axis of its first
//           element (231 normal along x, 312 along y, 123 along z); BeadR187 := the
//           nodes' positions at the start of the increment (NodeCoords + DofR36) in
//           their body's frame (u, v, w); returns every node's code (0 outside a body)
//   OBEREL  the surface-face list SurfElemI179 (element, side) of the faces whose
//           corners are all surface nodes (FieldI64): four-corner faces (IQSHL1, IQUAD2,
//           IHEXA1, IHEXA2: corners 1-4 side 0, 5-8 side 1) twice, six-node triangles
//           (ITSHL1-3: 1-3, 4-6) and three-node ones (ITRIA1, ITSHL4, ITSHL5: 1-3) once;
//           NAOBEL the entry count; another type is error 125
//   DREIPU  Q in the triangle P1 P2 P3 in (u, v), edges included: true, and the w of Q
//           interpolated by the areas; else false, Q unchanged
//   BEADSN  every bead segment (BeadR177/BeadI177) against every surface face in
//           (u, v): the part over the face (P1, P2 with w on the face, running along
//           the segment's line element, LineR178), in (segment, face) order. Crossings
//           of the face boundary that repeat an earlier one within EPS3 are dropped and
//           of more than two the extreme ones along the segment kept; four-corner faces
//           are quadrilaterals (triangles 1-2-3 and 1-3-4). A segment meets only the
//           faces near its path in a grid of the faces' box centres (levels by face
//           size), its cuts put in face order: the cuts of a visit of every face. A
//           further cut that finds the list at CAPACITY returns false with RESUME at its
//           (segment, face); after the last segment the repeated cuts of a segment (same
//           side flag, same ends or same midpoint within EPS3) are removed and counted in
//           NPARA, each cut compared with those of its segment whose end sums lie near.
//           Cost: one pass over the faces to build the grid (again in a resumed call)
//           plus the faces near the segments
//   beads::faceCut  the cut of segment A B over one face of COUNT corners (u, v, w) whose
//           box meets the segment's: P1, P2 along TANGENT, or false
// Serial; the fields are read in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kovran {

std::vector<int32_t> BEADKO();
void OBEREL();
bool DREIPU(const double p1[3], const double p2[3], const double p3[3], double q[3]);

struct BeadCut {
  double p1[3], p2[3];
  int32_t face, segment;
};
struct CutResume {
  int32_t segment = 1, face = 1;
};
bool BEADSN(std::vector<BeadCut>& cuts, size_t capacity, CutResume& resume, int32_t& npara);

namespace beads {
// Corner columns of surface face (element type TYPE, SIDE): first and count.
struct FaceCorners {
  int first, count;
};
FaceCorners faceCorners(int32_t type, int32_t side);
bool faceCut(const double a[2], const double b[2], const double tangent[2], const double (*corners)[3], int count,
             double p1[3], double p2[3]);
}  // namespace beads

}  // namespace kovran
