// Prisms of the contact patches of the deformable bodies at their current positions.
//   PRIDEF  3D: plane k of patch i in row (k - 1)·NAFLA + i of PLANES (ContactR63, ld
//           LDP, 4 columns): the patch plane (a quadrilateral's through the corners'
//           mean, normal to its diagonals) and the edge planes 2..5 (plane 5 of a
//           triangle zero); 2D (AXISYM or PLANE): row i the unit normal of segment i,
//           rows NAFLA + i and 2·NAFLA + i its two ends. A degenerate patch or a segment
//           shorter than 1e-6 is error 116 (stops) with the corners' input numbers and
//           the body's name.
// FACES FaceI68 (ld LDF, corners in columns 1-4, 4 = 0 for a triangle); positions are
// COORDS + R36 + INCR at the node's first three unknowns. Main thread.
#pragma once

#include <cstdint>

namespace kovran::contact {

void PRIDEF(const double* coords, int32_t ldc, const int32_t* start, const double* incr, const double* r36,
            double* planes, int32_t ldp, const int32_t* faces, int32_t ldf, int32_t nafla, bool twoD);

}  // namespace kovran::contact
