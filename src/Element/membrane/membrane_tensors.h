// Point kernels of the membrane's material model 1 over a range of points of a block
// (point index innermost, leading dimension N).
//
//   VSINV3  the inverses B of general 3 x 3 matrices A (entry (r, c) in value 3(c - 1) + r)
//           for points I1..I2 by A = L U without pivoting; A keeps its first row and
//           holds l21, l31, u22, l32, u23, u33 in its other places; B is 0 outside I1..I2
//           (all N rows). A zero pivot gives non-finite entries for that point only
//   EXPDIM  exp(A) of symmetric in-plane tensors (columns 11, 22, 33, 12; 33 neither read
//           nor written) in Sylvester form, and its Jacobian D with respect to (A11, A22,
//           2 A12) in packed order (1,1), (2,2), (3,3), (1,2), (1,3), (2,3). Eigenvalues
//           closer than 1e-6: the divided difference by its Taylor series, D the first-
//           order form about the mean m = (A11 + A22)/2 times e^m (exact at A = a I).
//           Exponent guard: any of l1, l2, the split r (at least 1e-4) and (tr -+ r)/2 at
//           20 or above, or not a number: warning 5 of ELWARN naming the offending point's
//           element IEL0 + LIST(point) - 1, returns true, EXPA and DEXPA untouched.
//           Point by point in registers (membrane_point_exp.h)
//
// No region: every point is computed alone on the calling thread, so a point's result
// does not depend on the others of the range.
#pragma once

#include <cstdint>

#include "Element/membrane/membrane_layout.h"

namespace kovran::membrane {

void VSINV3(int32_t nv, int32_t i1, int32_t i2, double* A, double* B);

// True when the exponent guard fired.
bool EXPDIM(int32_t ia, int32_t ie, int32_t iel0, const int32_t* list, WorkRows<const double> A,
            WorkRows<double> expA, WorkRows<double> dexpA);

}  // namespace kovran::membrane
