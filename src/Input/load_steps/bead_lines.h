// Geometry of the draw-bead lines (projected lines with a bead kind in FieldI170) and the
// bead-line file "beadlin_NNNN.t53" of the result directory.
//   SIKANZ  upper bounds: twice the elements (plus the polygon's points for a variable
//           bead) of every set whose first element is a bead
//   SIKGEO  LineR176 (element lengths, then their lengths in the set's projection
//           plane), LineR170 (normalized arc length of the nodes), LineR178 (unit
//           tangents in the plane), the bead segments (BeadR177 two points each as
//           (x_b, x_c, x_a), BeadI177 element and set; defined to the numbers made when
//           there are any) split at the break points of a variable bead's polygon, and
//           PRJDAT(., 1..2) bead length and restraining force of each bead set; a set
//           shorter than EPS3 loses its kind; a negative segment force (locking) sets
//           LKLEMM. The projection axis a is the dominant axis of SIKDIR (1 on ties
//           before 2 before 3), the plane axes (b, c) follow it cyclically
//   TABIN2  periodic linear interpolation (period 1) of Y1 and Y2 over XT ascending in
//           [0, 1]
//   SIKAUS  the bead-line file of block AKBLO on unit 67 (replaced when it exists); a
//           file that cannot be opened is left out after a warning, a failed write is
//           an error stop
// Sets above 100 have no bead data (PRJDAT, SIKDIR): their elements are projected along z.
#pragma once

#include <cstdint>
#include <span>

namespace kovran {

struct BeadCounts {
  int32_t points = 0, segments = 0;
};

BeadCounts SIKANZ();
BeadCounts SIKGEO();
void TABIN2(double x, std::span<const double> xt, std::span<const double> y1, std::span<const double> y2,
            double out[2]);
void SIKAUS(int32_t points, int32_t segments);

namespace load_steps {
// The projection axes of direction D: a (dominant), b and c (the plane), 1-based.
struct ProjectionAxes {
  int a, b, c;
};
ProjectionAxes projectionAxes(const double d[3]);
}  // namespace load_steps

}  // namespace kovran
