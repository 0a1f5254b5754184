// Orders of the 21 values of a six-node triangular shell.
#include "Element/shell3/shell3_orders.h"

#include <algorithm>

#include "Element/shell3/shell3_layout.h"

namespace kovran {

using namespace kovran::shell3;

namespace {

// Rows 1..NEL of column FROM of SRC into column TO of DST.
void column(double* dst, int32_t to, const double* src, int32_t from, int32_t nblk, int32_t nel) {
  const BlockArray<const double> s{src, nblk};
  const BlockArray<double> d{dst, nblk};
  std::copy_n(s.col(from), nel, d.col(to));
}

}  // namespace

void PRMV21(const double* fc, double* fe, int32_t nblk, int32_t nel) {
  if (nel < 1) return;
  for (int32_t j = 1; j <= 21; ++j) column(fe, j, fc, kP21[j - 1], nblk, nel);
}

void PRMK21(const double* kc, double* ke, int32_t nblk, int32_t nel) {
  if (nel < 1) return;
  for (int32_t i = 1; i <= 21; ++i)
    for (int32_t j = 1; j <= i; ++j)
      column(ke, i * (i - 1) / 2 + j, kc, int32_t(full(kP21[j - 1], kP21[i - 1], 21)), nblk, nel);
}

void PRMF21(const double* kc, double* ke, int32_t nblk, int32_t ld, int32_t nel) {
  if (nel < 1) return;
  for (int32_t i = 1; i <= 21; ++i)
    for (int32_t j = 1; j <= 21; ++j)
      column(ke, (i - 1) * ld + j, kc, int32_t(full(kP21[i - 1], kP21[j - 1], 21)), nblk, nel);
}

void PRMI21(double* xr, const double* coord, int32_t nblk, double* xc, const double* curv, int32_t nel) {
  if (nel < 1) return;
  for (int32_t j = 1; j <= 18; ++j) column(xr, j, coord, kP18[j - 1], nblk, nel);
  for (int32_t j = 1; j <= 21; ++j) column(xc, j, curv, kP21C[j - 1], nblk, nel);
}

void CPYD36(double* dst, const double* src, int32_t nblk, int32_t nel, int32_t npt) {
  if (nel < 1) return;
  for (int32_t c = 1; c <= 36 * npt; ++c) column(dst, c, src, c, nblk, nel);
}

}  // namespace kovran
