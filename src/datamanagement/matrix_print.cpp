// Fixed-format listings of vectors and matrices on a formatted unit.
#include "datamanagement/matrix_print.h"

#include <string>

#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"

namespace kovran {

namespace {

std::string item(double v) { return fmt::PE(v, 13, 6); }
std::string item(int32_t v) { return fmt::I(v, 8); }

// n values value(0..n-1), perLine to a line, as a repeated edit descriptor writes them.
template <class F>
void lines(int32_t unit, int64_t n, int perLine, F value) {
  std::string line;
  for (int64_t k = 0; k < n; ++k) {
    line += item(value(k));
    if ((k + 1) % perLine == 0 || k + 1 == n) {
      rio::writeLine(unit, line);
      line.clear();
    }
  }
}

template <class T>
void byRows(const T* a, int32_t lda, int32_t ncol, int32_t nrow, int32_t unit, int perLine) {
  if (ncol < 1 || nrow < 1) return;
  for (int64_t i = 0; i < nrow; ++i)
    lines(unit, ncol, perLine, [&](int64_t j) { return a[i + j * lda]; });
}

template <class T>
void byColumns(const T* a, int32_t lda, int32_t ncol, int32_t unit, int perLine) {
  if (ncol < 1 || lda < 1) return;
  for (int64_t j = 0; j < ncol; ++j)
    lines(unit, lda, perLine, [&](int64_t i) { return a[i + j * lda]; });
}

}  // namespace

void WRTRVK(const double* a, int32_t n, int32_t unit) {
  for (int32_t i = 0; i < n; ++i) rio::writeLine(unit, item(a[i]));
}

void WRTIVK(const int32_t* a, int32_t n, int32_t unit) {
  for (int32_t i = 0; i < n; ++i) rio::writeLine(unit, item(a[i]));
}

void WRTRMT(const double* a, int32_t lda, int32_t ncol, int32_t nrow, int32_t unit) {
  byRows(a, lda, ncol, nrow, unit, 6);
}

void WRTIMZ(const int32_t* a, int32_t lda, int32_t ncol, int32_t nrow, int32_t unit) {
  byRows(a, lda, ncol, nrow, unit, 10);
}

void WRTRMS(const double* a, int32_t lda, int32_t ncol, int32_t unit) { byColumns(a, lda, ncol, unit, 6); }

void WRTIMT(const int32_t* a, int32_t lda, int32_t ncol, int32_t unit) { byColumns(a, lda, ncol, unit, 10); }

}  // namespace kovran
