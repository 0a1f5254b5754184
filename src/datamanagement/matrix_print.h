// Fixed-format listings of vectors and matrices on a formatted unit.
//   WRTRVK  (1PE13.6) one real per line       WRTIVK  (I8) one integer per line
//   WRTRMT  each row of A(LDA, NCOL), 1P6E13.6 (six per line)
//   WRTIMZ  each row, 10I8                   WRTRMS  each column A(1..LDA, j), 1P6E13.6
//   WRTIMT  each column, 10I8
// Matrices are column-major with leading dimension LDA. A count below 1 writes nothing.
#pragma once

#include <cstdint>

namespace kovran {

void WRTRVK(const double* a, int32_t n, int32_t unit);
void WRTIVK(const int32_t* a, int32_t n, int32_t unit);
void WRTRMT(const double* a, int32_t lda, int32_t ncol, int32_t nrow, int32_t unit);
void WRTIMZ(const int32_t* a, int32_t lda, int32_t ncol, int32_t nrow, int32_t unit);
void WRTRMS(const double* a, int32_t lda, int32_t ncol, int32_t unit);
void WRTIMT(const int32_t* a, int32_t lda, int32_t ncol, int32_t unit);

}  // namespace kovran
