// Tangent stiffness of the quadrilaterals in the B-bar modes (SELRED, MDILAT).
//
//   quadBbarTangent  the derivative over the 8 in-plane unknowns of the B-bar residual of
//           ELMRRS, element by element: the strain F^T eps(Bbar DU) F at XM with the
//           centre or mean B of XM, the stress S + D dE, the forces sum w Bbar^T F S F^T/J
//           at XC with the centre or mean B of XC. DU moves with U, so XC moves by dU and
//           XM by dU/2. The same point arithmetic as the residual (quad4_point.h) runs on
//           dual numbers, so the matrix is the derivative to rounding. D (16) and S (4) of
//           point p of the block begin at column 20 (p-1) + 1 of PT. The 8 x 8 matrices go
//           to KE by columns (quad4::point8), unsymmetric.
//
// Failure (true): a det J of XC or XM whose sign differs from the reference's, or a
// radius or det F that is not positive (element warning 1, which raises ISTOP).
// No state, no locks; runs on the calling thread.
#pragma once

#include <cstdint>

#include "Element/element_block.h"
#include "Element/quad4/quad4_layout.h"

namespace kovran {

bool quadBbarTangent(const ElementBlock& b, const quad4::QuadMode& m, int32_t npt, const double* pt, double twoPi);

}  // namespace kovran
