// Parallel vector utilities. The loop bodies are plain element-wise loops that the
// compiler vectorises; the region is opened only from serial code.
#include "datamanagement/vector_utilities.h"

#include "datamanagement/dms_area.h"
#include "datamanagement/fork_policy.h"

namespace kovran {

bool vectorRegionAllowed() { return Dms::base()[hdr::ParallelSwitch - 1] == 1; }

namespace {
// Runs body(i) over [0, n): one static block per thread in a region of its own when
// allowed and the vector long enough to pay for the team, else the whole range in the
// calling thread.
template <class Body>
inline void run(int64_t n, const Body& body) {
  if (n <= 0) return;
  forkedFor(vectorRegionAllowed() && forkWorthwhile(n, ForkGrain::VectorValue), int64_t(0), n, body);
}
}  // namespace

void VECADD(const double* a, double alpha, const double* b, double beta, double* c, int64_t n) {
  bool a1 = alpha == 1.0, b1 = beta == 1.0;
  if (!a1 && !b1) {
    run(n, [=](int64_t i) { c[i] = a[i] * alpha + b[i] * beta; });
  } else if (!a1) {
    run(n, [=](int64_t i) { c[i] = a[i] * alpha + b[i]; });
  } else if (!b1) {
    run(n, [=](int64_t i) { c[i] = a[i] + b[i] * beta; });
  } else {
    run(n, [=](int64_t i) { c[i] = a[i] + b[i]; });
  }
}

void VECAD2(const double* a, double alpha, const double* b, double beta, double* c, int64_t ld,
            int64_t ncol, int64_t nrow) {
  if (ncol <= 0 || nrow <= 0) return;
  bool a1 = alpha == 1.0, b1 = beta == 1.0;
  for (int64_t j = 0; j < ncol; ++j) {
    const double* aj = a + j * ld;
    const double* bj = b + j * ld;
    double* cj = c + j * ld;
    if (!a1 && !b1)
      for (int64_t i = 0; i < nrow; ++i) cj[i] = aj[i] * alpha + bj[i] * beta;
    else if (!a1)
      for (int64_t i = 0; i < nrow; ++i) cj[i] = aj[i] * alpha + bj[i];
    else if (!b1)
      for (int64_t i = 0; i < nrow; ++i) cj[i] = aj[i] + bj[i] * beta;
    else
      for (int64_t i = 0; i < nrow; ++i) cj[i] = aj[i] + bj[i];
  }
}

void SKALIR(double* a, int64_t n, double x) {
  if (x == 1.0) return;
  run(n, [=](int64_t i) { a[i] = x * a[i]; });
}

void RCOPYP(const double* src, double* dst, int64_t n) {
  run(n, [=](int64_t i) { dst[i] = src[i]; });
}

void ICOPYP(const int32_t* src, int32_t* dst, int64_t n) {
  run(n, [=](int64_t i) { dst[i] = src[i]; });
}

void LCOPYP(const int32_t* src, int32_t* dst, int64_t n) {
  run(n, [=](int64_t i) { dst[i] = src[i]; });
}

void RSETZ(double* a, int64_t n, double value) {
  run(n, [=](int64_t i) { a[i] = value; });
}

void ISETZ(int32_t* a, int64_t n, int32_t value) {
  run(n, [=](int64_t i) { a[i] = value; });
}

void LSETZ(int32_t* a, int64_t n, int32_t value) {
  run(n, [=](int64_t i) { a[i] = value; });
}

}  // namespace kovran
