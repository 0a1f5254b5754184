// Coarsening of the rezoning mesh by node removal: mesh points an earlier refinement
// created are removed where the criteria ask for it, and the hole around each is
// triangulated again with fewer, well-shaped triangles.
//   DERKNO   the candidates: only points created in an earlier step (step > 0, not
//            the current one), newest first (then the higher number first); at most two
//            passes over them, the second only when the first removed something and
//            left some
//   RENETZ   one point: 3..6 ring neighbours (the others stay); three form the one new
//            triangle when it is not turned over; else ear cutting (RECONN), and the
//            strips (cutStrips) where the ears fail. Success: the point leaves its
//            neighbours' lists, the new edges enter them, the point's elements are
//            flagged removed and the new triangles appended
//   DREIQU   quality of a triangle: -1 turned against the fan's mean normal (or
//            degenerate), else the number of corners whose angle lies strictly between
//            30 degrees and the angle limit (3: acceptable)
//   RECONN   ears of the ring, those between two points of the input mesh first
//   cutStrips  every rotation of the ring in turn: strips along it, then the closing
//            triangle
//   KNOENT / KNOEIN / KNOLOE  the neighbour lists: a removed point's entries (a
//            boundary point's two boundary neighbours linked to each other), a new edge,
//            one entry
//   coarseningAngle  the least first limit of the criterion-7 lists, 180 without
//   REZDER   the step on the rezoning fields; RESULT -1 when no point was removed;
//            RezI88 (elements x 2) which removal appended and which removed each element
// A removed point's elements are found through node-to-element lists kept with the
// appended triangles (SCANALL: a scan of every element, the same flags). The normal
// tests are relative to the triangle's sides. More than 20 triangles in one
// re-triangulation stop with error 147. Main thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "Driver/rezoning/mesh_table.h"

namespace kovran::rez {

struct CoarseningMesh {
  CRealTable x;                     // RezR81: points x 3
  IntTable corners;                 // RezI81: triangles x 3, appended at nextElem
  std::span<int32_t> ringSize;      // RezI84
  std::span<int32_t> first;         // RezI85: first list entry, -1 once removed
  std::span<int32_t> ring;          // RezI86: the neighbour of an entry
  std::span<int32_t> next;          // RezI87: the next entry, -1 at the end
  std::span<const int32_t> boundary;  // RezL81
  std::span<int32_t> elemRemoved;   // RezL82
  std::span<int32_t> pointRemoved;  // RezL83
  int32_t nextNode = 1, nextElem = 1, nextEntry = 1;  // NXTKNO, NXTELE, NXTNLI
  bool scanAll = false;
  // Per element (RezI88, may be empty): the removal (1, 2, ... in order) that appended
  // it and the one that removed it, 0 for none.
  std::span<int32_t> madeBy = {}, removedBy = {};
};

using Triangle = std::array<int32_t, 3>;

// The angle limit ANGLE (degrees) as the cosines DREIQU compares with.
struct AngleLimits {
  double cosLimit = -1.0, cos30 = 0.0;
  AngleLimits(double angle, double pi);
};

int32_t DREIQU(CRealTable x, int32_t a, int32_t b, int32_t c, const double normal[3], const AngleLimits& lim);

// RING: the closed ring of points (the first not repeated); STEPS the creation step of
// every point. Appends to TRIS; true when the ring is triangulated.
bool RECONN(CRealTable x, std::span<const int32_t> ring, std::span<const int32_t> steps, const double normal[3],
            const AngleLimits& lim, std::vector<Triangle>& tris);
bool cutStrips(CRealTable x, std::span<const int32_t> ring, const double normal[3], const AngleLimits& lim,
               std::vector<Triangle>& tris);

void KNOLOE(CoarseningMesh& m, int32_t q, int32_t point);
void KNOENT(CoarseningMesh& m, int32_t point);
// False when the lists have no free entry.
bool KNOEIN(CoarseningMesh& m, int32_t a, int32_t b, int32_t c);

// CANDIDATES in, those that passed the filter out (compacted, in the order of removal
// passes); STEPS one creation step per point. Returns the points removed.
int32_t DERKNO(CoarseningMesh& m, std::vector<int32_t>& candidates, std::span<const int32_t> steps, int32_t current,
               const AngleLimits& lim);

double coarseningAngle();
void REZDER(int32_t listLen, int32_t& result, bool& failed);

}  // namespace kovran::rez
