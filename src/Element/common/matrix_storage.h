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

// Entry (r, c) of a tangent symmetrised as SYM asks, X = (r, c), Y = (c, r): 1 their
// mean, 2 the one of smaller magnitude (on a tie the entry above the diagonal, so the
// pair stays symmetric also when the two differ in sign; UPPER: r < c), else X.
inline double symmetrisedEntry(int32_t sym, double x, double y, bool upper) {
  if (sym == 1) return 0.5 * (x + y);
  if (sym != 2) return x;
  const double ax = x < 0.0 ? -x : x, ay = y < 0.0 ? -y : y;
  return ay > ax ? x : ay < ax ? y : upper ? x : y;
}

// A block's full matrices of ORDER, entry (r, c) of element e at
// KE[e + NV ((c - 1) LD + r - 1)] (by columns), turned in place into rows as the scatter
// of full matrices reads them: (r, c) and (c, r) swapped for the first NEL elements.
void toRowStorage(double* KE, int64_t NV, int32_t order, int32_t LD, int32_t NEL);

}  // namespace kovran
