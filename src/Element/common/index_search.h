// Index search over a real table, 1-based positions 1, 1+INC, ... up to N.
//   GRLIST  LIST(1..NLIST): every visited position whose value is > X, increasing
//   GRFIRS  the first such position; 1 + T*INC (N + 1 for INC 1) when there is none,
//           1 when nothing is visited (T = (N + INC - 1)/INC <= 0)
//   firstNaN  the first of positions 1..N whose value is not a number; 0 when none
// Plain "greater than": a value equal to X or a NaN is never selected. INC > 0.
#pragma once

#include <cstdint>

namespace kovran {

void GRLIST(int32_t n, const double* a, int32_t inc, double x, int32_t* list, int32_t& nlist);
int32_t GRFIRS(int32_t n, const double* a, int32_t inc, double x);
int32_t firstNaN(int32_t n, const double* a);

}  // namespace kovran
