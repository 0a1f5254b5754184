// Geometric helpers of the contact search.
//   PKTPAR  pairs points lying above one another along N (not normalised): W holds the
//           points in a frame (u, v, n) about the middle of their box, IDX the points by
//           u, PAR each point's partner or -1. Passes with both tolerances EPS3, 10 EPS3,
//           ... up to 1.5; a point pairs with the single candidate above or below it
//           within the tolerances, none when there are both or none; the passes end early
//           once one pairs more than 3/4 of the points. Returns the number of passes.
//   OUTTST  OUT = 1 when P lies outside patch I of ContactR63 (LD rows): in 3D beyond one
//           of its four bounding planes by more than 1.01 EPS2, in plane and axisymmetric
//           analyses beyond either end of its segment by more than EPS2; else 0
// Arrays column-major, point index innermost; the work arrays hold NP values each.
// OUTTST only reads and may run on several threads at once.
#pragma once

#include <cstdint>

namespace kovran {

int32_t PKTPAR(double nx, double ny, double nz, const double* pts, double* w, int32_t np, int32_t* idx,
               int32_t* par, double* w1, double* w2, double* w3, double* w4);
void OUTTST(const double* r63, int32_t ld, int32_t ncol, const double* p, int32_t patch, int32_t& out);

}  // namespace kovran
