// Weighted averages over the integration points of a vector block.
#include "Element/common/weighted_sum.h"

namespace kovran {

void VWTSUM(int32_t NV, int32_t NEL, int32_t IP, int32_t NGP, int32_t NCOL, const double* W,
            double* WSUM, const double* A, double* B) {
  if (NEL < 1) return;
  const int64_t ld = NV;
  if (IP == 1) {
    for (int32_t c = 0; c < NCOL; ++c)
      for (int32_t e = 0; e < NEL; ++e) B[e + ld * c] = A[e + ld * c] * W[e];
    for (int32_t e = 0; e < NEL; ++e) WSUM[e] = W[e];
  } else {
    for (int32_t c = 0; c < NCOL; ++c)
      for (int32_t e = 0; e < NEL; ++e) B[e + ld * c] += A[e + ld * c] * W[e];
    for (int32_t e = 0; e < NEL; ++e) WSUM[e] += W[e];
  }
  if (IP == NGP)
    for (int32_t c = 0; c < NCOL; ++c)
      for (int32_t e = 0; e < NEL; ++e) B[e + ld * c] /= WSUM[e];
}

}  // namespace kovran
