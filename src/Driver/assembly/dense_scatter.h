// Scatter of a small dense matrix into the stored system matrix through the work vector
// (ElemD16, zero between uses): for each row i the columns l (with LSSODU 1 only those
// with EQ(l) >= EQ(i)) go into WORK at EQ(l); every stored place of row EQ(i) takes its
// work value, and the places are cleared again. A coupling the structure does not hold
// is dropped (its place in WORK is cleared too).
//   K  row-major N x N; EQ  1-based equations; WORK  0-based over the unknowns.
// Serial; takes the matrix views at the call.
#pragma once

#include <cstdint>

namespace kovran {

void scatterDense(const int32_t* eq, int32_t n, const double* k, double* work);

}  // namespace kovran
