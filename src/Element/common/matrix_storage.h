// The storage of the element matrices the assembly scatters: packed symmetric (the upper
// triangle by columns, (r, c) with r <= c at c (c - 1) / 2 + r) when the equation solver is
// symmetric (LSSODU 1), full rows of MXELFR otherwise. The families and the scatter ask
// this one predicate; a packed run has a symmetrised material matrix (SYMFLA other than 0,
// input error 193 when a load-step block asks for it without).
#pragma once

#include <cstdint>

namespace kovran {

bool elementMatricesPacked();

// SYMFLA as the tangents apply it: the card's value with packed matrices; in full storage
// the whole (unsymmetric) tangent is kept, so 1 and 2 (symmetrise) act as 0.
int32_t tangentSymmetrisation();

// A block's full matrices of ORDER, entry (r, c) of element e at
// KE[e + NV ((c - 1) LD + r - 1)] (by columns), turned in place into rows as the scatter
// of full matrices reads them: (r, c) and (c, r) swapped for the first NEL elements.
void toRowStorage(double* KE, int64_t NV, int32_t order, int32_t LD, int32_t NEL);

}  // namespace kovran
