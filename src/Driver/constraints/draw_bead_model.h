// Draw-bead substitute model: nodal magnitudes, directions, normals, codes and clamping
// values of the bead nodes from the cuts of the bead lines with the blank surface.
//   BEADGE  the entry (end of every contact iteration with MOOSI and LASTPL): bead
//           frame, set-up (BEADIN) on the run's first call, in a block's first
//           increment and after results of a rezoning or trimming step, the cut search
//           (one call, the list grows as it needs), the cut file (PLKAUS), BEADKR, BEADKN, BEADRT and KNGPAT; without cuts the
//           fields 178, 180, 181 and DofR182/DofR183 are zero. Defines ToolBeadSums once
//           (REIBKN's per-tool sums). Phase timer IDRAWB, stopped on every way out
//   BEADIN  NodeI178 (NAKKN x 2), the surface faces (OBEREL), NodeR180, NodeR181
//   BEADKR  per cut: restraining and lifting resultants Q, H of the line forces (face
//           factor S 0.5 on two-faced elements, 1 on ITRIA1, ITSHL4, ITSHL5; the polygon
//           of a variable bead), the application point at lambda = (q1 + 2 q2) /
//           (3 (q1 + q2)) clamped to [0, 1], its weights over the face triangle (of a
//           four-corner face the half 1-2-3 or 1-3-4 that holds it), the face normal and
//           the force direction; PRJDAT(g,3) = sum Q, PRJDAT(g,5) = sum S l; a negative
//           line force clamps the corners (2000 + g) and drops the lifting force
//   BEADKN  the weighted resultants into NodeR180, the codes (1000 + g, 2000 + g for a
//           locking line; the larger one stays), the directions into NodeR181, unit
//           NodeR181 and NodeR188
//   BEADRT  NodeI178(.,2) := the contact face, fields 181, 187, 188 back to global axes,
//           the direction tangent to the reference normal, DofR182 = |FKLEMM * direction|
//           at clamped nodes in contact (the normal axis 0 on solids, the third unknown
//           0 on shells)
//   KNGPAT  the nearest facing patch (cosine >= 0.5) of the searched tools for every
//           bead node into NodeI178(.,2); the one parallel region of the model (static
//           schedule, the work arrays' slice per thread, ParallelLock on the caller)
//   VEKKNO  per listed node: DofR182 for a clamped node, DofR183 (in the node frame when
//           NodeI50 is 1) for a bead node, else 0; OUT has NAKKN rows x 3, column-major
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Driver/constraints/draw_bead_cuts.h"

namespace kovran {

void BEADGE();
void BEADIN();
struct CutForce {
  int32_t corners[4] = {0, 0, 0, 0};
  int32_t weighted[3] = {0, 0, 0};  // the corners of the face triangle holding the point
  bool valid = false;
  double length = 0.0, q = 0.0, h = 0.0, weight[3] = {0.0, 0.0, 0.0}, dir[3] = {0.0, 0.0, 0.0};
  int32_t set = 0, line = 0;
};
std::vector<CutForce> BEADKR(const std::vector<BeadCut>& cuts);
void BEADKN(const std::vector<CutForce>& forces);
void BEADRT(const std::vector<int32_t>& codes);
void KNGPAT();
struct SearchGrid;
// KNGPAT on GRID (tests give their own grid).
void KNGPAT(const SearchGrid& grid);
void VEKKNO(std::span<const int32_t> list, std::span<double> out);

namespace beads {
// Forget the set-up, so the next BEADGE builds it again (a new run of the model).
void resetSetup();
}  // namespace beads

}  // namespace kovran
