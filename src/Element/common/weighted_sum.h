// Weighted averages over the integration points of a vector block.
//
//   VWTSUM  B(., c) = sum_g W_g A_g(., c) / sum_g W_g for the elements 1..NEL,
//           accumulated one point per call (IP = 1 starts, IP = NGP divides)
//
// Block arrays are column-major with the element index innermost (leading dimension NV);
// only rows 1..NEL are touched. WSUM carries the running weight sum between the calls of
// one sum. No failure path: a zero weight sum gives Inf or NaN.
#pragma once
#include <cstdint>

namespace kovran {

void VWTSUM(int32_t NV, int32_t NEL, int32_t IP, int32_t NGP, int32_t NCOL, const double* W,
            double* WSUM, const double* A, double* B);

}  // namespace kovran
