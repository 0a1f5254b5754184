// Refinement of the rezoning mesh by newest-vertex bisection: every marked triangle is
// split on its refinement edge (optionally into four triangles), and every split is made
// conforming by splitting the neighbours across the split edge in turn, so that no mesh
// point lies inside another triangle's edge.
//   BISELM   the marked triangles in order; a triangle an earlier closure split is not
//            split again, its four-triangle split runs on its halves
//   GENBIS   a split on the triangle's refinement edge: the triangle becomes (a, t, c)
//            and keeps its number, the new one is (b, c, t) for the edge a-b and third
//            corner c; a point on the edge (NODE) is taken when the edge is the one asked
//            for and the point's set is the edge's, else a new point at the midpoint
//   FOUTRI   a split on edge 3-1 (M 1) or 1-2 (M 2), always at a new point
//   BISKON   the closure after a split: the neighbour across the split edge is split at
//            the same point, or first on its own refinement edge and then its half on
//            the shared edge, and so on across each newly split edge; it ends at a free
//            edge (clearing KEEP4) or at a neighbour split at the shared point
// After every split the neighbour entries of the halves and of the triangles around them
// name the triangle across each edge; a triangle beside an edge that is not split yet
// keeps the whole triangle's number there until the closure reaches it.
// A split needs one free point, triangle and list entry; without them the step ends with
// Full and nothing of the split written (the caller grows the fields and starts again).
// Main thread.
#pragma once

#include <cstdint>
#include <span>

#include "Driver/rezoning/mesh_table.h"

namespace kovran::rez {

struct BisectionMesh {
  RealTable x;                     // RezR81: points x 3
  IntTable corners;                // RezI81: triangles x 3, counter-clockwise
  IntTable neighbours;             // RezI84: 3 x triangles, across edges 1-2, 2-3, 3-1
  std::span<int32_t> children;     // RezI85: > 0 first child entry, < 0 minus the parent
  std::span<int32_t> listElem;     // RezI86: the triangle of an entry
  std::span<int32_t> listNext;     // RezI87: the next entry, -1 at the end
  IntTable edgeEnds;               // RezI88: points x 2, the ends of the edge a new point halves
  std::span<int32_t> refEdge;      // RezI90
  std::span<int32_t> set;          // RezI95
  std::span<int32_t> split;        // RezL82: split in this step
  int32_t nextNode = 1, nextElem = 1, nextEntry = 1;  // NXTKNO, NXTELE, NXTNLI
};

enum class BisectionStatus {
  Done,
  Full,          // no room for another point, triangle or list entry
  NodeMissing,   // "KNONEU": the point expected on the edge is missing, or a new point's slot is taken
  NodeMismatch,  // "KNNEU2": the split half does not hold the neighbour's new point
};

// MARKED: the triangles to refine, in order; FOUR(e) nonzero: a four-triangle split asked.
BisectionStatus BISELM(BisectionMesh& m, std::span<const int32_t> marked, std::span<const int32_t> four);

// The refinement step on the rezoning fields: RezL82 and RezI88 defined, BISELM over the
// NREFEL triangles of RezI89 with the four-split flags of RezL81; then NAKTKN, NAKTEL and
// the counts after. A step that outgrows the fields starts again from its start with
// every field (and RezoningControl's rows) twice as large. FAILED is false; "KNONEU" and
// "KNNEU2" are internal error 41.
void REZREF(int32_t listLen, int32_t& result, bool& failed);

}  // namespace kovran::rez
