// Start values of the point records of the nonlinear volume elements.
#include "Element/common/initial_states.h"

#include <algorithm>

#include "Model/material_models.h"

namespace kovran {

void startPointStates(const ElementBlock& b) {
  if (b.IMODE != 0 && b.IMODE != 2) return;
  if (b.NEL < 1) return;
  const double* p = materialModel(b.MODEL).backStress > 0 ? b.PARAM : nullptr;
  const int64_t n = int64_t(b.NEL) * b.NGP;
  for (int64_t r = 0; r < n; ++r) {
    double* rec = b.SE + r * b.LP;
    for (int k : {7, 8, 9, 13, 14, 15}) rec[k - 1] = 1.0;
    if (p) {
      rec[22] = p[17];
      rec[23] = p[18];
      rec[24] = p[19];
      rec[25] = p[16];
    }
  }
  if (b.IPF) std::fill_n(b.IPF, b.NGP, 5);
}

}  // namespace kovran
