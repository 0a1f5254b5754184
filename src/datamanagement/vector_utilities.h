// Parallel vector utilities: element-wise fill, copy, scale and linear combination.
//   VECADD  C := ALPHA*A + BETA*B            VECAD2  the same on NROW x NCOL of leading
//   SKALIR  A := X*A (X = 1: nothing)                dimension LD, always serial
//   RCOPYP / ICOPYP / LCOPYP  copies          RSETZ / ISETZ / LSETZ  fills
// Each opens an OpenMP region (static schedule, one block per thread) only when
// ParallelSwitch (DmsHeader word 57) is 1 and N reaches the vector grain of fork_policy.h;
// inside another routine's region, for a shorter vector, or before the data management is
// initialised, it runs in the calling thread. Every element is computed
// the same way on every path, so results do not depend on the thread count. C may be A or
// B; other overlaps are not allowed. N <= 0 touches nothing.
#pragma once
#include <cstdint>

namespace kovran {

void VECADD(const double* a, double alpha, const double* b, double beta, double* c, int64_t n);
void VECAD2(const double* a, double alpha, const double* b, double beta, double* c, int64_t ld,
            int64_t ncol, int64_t nrow);
void SKALIR(double* a, int64_t n, double x);
void RCOPYP(const double* src, double* dst, int64_t n);
void ICOPYP(const int32_t* src, int32_t* dst, int64_t n);
void LCOPYP(const int32_t* src, int32_t* dst, int64_t n);
void RSETZ(double* a, int64_t n, double value);
void ISETZ(int32_t* a, int64_t n, int32_t value);
void LSETZ(int32_t* a, int64_t n, int32_t value);

// True when the utilities would open a region of their own now.
bool vectorRegionAllowed();

}  // namespace kovran
