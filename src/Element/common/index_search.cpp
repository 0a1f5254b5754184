// Index search over a real table, 1-based positions 1, 1+INC, ... up to N.
#include "Element/common/index_search.h"

#include <cmath>

namespace kovran {

void GRLIST(int32_t n, const double* a, int32_t inc, double x, int32_t* list, int32_t& nlist) {
  int32_t t = (n + inc - 1) / inc, m = 0;
  for (int32_t v = 0; v < t; ++v) {
    int32_t i = 1 + v * inc;
    if (a[i - 1] > x) list[m++] = i;
  }
  nlist = t > 0 ? m : 0;
}

int32_t GRFIRS(int32_t n, const double* a, int32_t inc, double x) {
  int32_t t = (n + inc - 1) / inc;
  if (t <= 0) return 1;
  for (int32_t v = 0; v < t; ++v) {
    int32_t i = 1 + v * inc;
    if (a[i - 1] > x) return i;
  }
  return 1 + t * inc;
}

int32_t firstNaN(int32_t n, const double* a) {
  for (int32_t i = 0; i < n; ++i)
    if (std::isnan(a[i])) return i + 1;
  return 0;
}

}  // namespace kovran
