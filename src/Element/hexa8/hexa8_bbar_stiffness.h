// Tangent stiffness of the nonlinear eight-node element in the B-bar modes.
//
//   VSTFBB  the derivative over U of VRESNL's B-bar residual (DU moving with U, so XC moves
//           by dU and XM = XC - DU/2 by dU/2), element by element:
//             RE_a = sum_g wl [T grad N_a + tr(T)/3 (BC_a - grad N_a)] at XC, T = detJ0 F S F^T
//             dE   = Fm^T (sym G + (BC.DU - tr G)/3 I) Fm at XM, G = sum_a DU_a (x) grad N_a
//           S varies through the point's law tangent dS/dE (DMAT); the centre (SELRED) or
//           det J-averaged (CDILAT = 1) operator BC is differentiated with its configuration.
//           DMAT (36 columns) and S (6) of point g of the block start at column 42 (g-1) + 1
//           of PT. Packed storage takes the symmetric part, full storage the matrix itself.
//
// Failure (true): a det J of XE, XC or XM that is not positive and finite (warning 1, which
// raises ISTOP); KE is then incomplete. No state, no locks; runs on the calling thread.
#pragma once

#include <cstdint>

#include "Element/common/brick_shape.h"
#include "Element/element_block.h"

namespace kovran {

bool VSTFBB(const ElementBlock& b, int32_t ngp, const BrickTable& pts, const double* pt, bool packed);

}  // namespace kovran
