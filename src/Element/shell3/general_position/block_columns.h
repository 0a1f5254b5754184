// Columns of the general-position triangle's block arrays: column C (1-based) of an array
// of leading dimension LD, row E 0-based (the kernels run e = 0..NEL-1 over the rows), and
// the column of entry (i, j[, l]) of a multi-index array, first index fastest:
//   col33 (3, 3)   col23 (2, 3)   col333 (3, 3, 3)   col233 (2, 3, 3)   col39 (3, 9)
#pragma once

#include <cstdint>

namespace kovran::shell3 {

template <class T>
struct Columns {
  T* p;
  int64_t ld;
  T& operator()(int64_t e, int64_t c) const { return p[(c - 1) * ld + e]; }
};
using Block = Columns<double>;
using ConstBlock = Columns<const double>;

constexpr int col33(int i, int j) { return i + 3 * (j - 1); }
constexpr int col23(int i, int j) { return i + 2 * (j - 1); }
constexpr int col333(int i, int j, int l) { return i + 3 * (j - 1) + 9 * (l - 1); }
constexpr int col233(int i, int j, int l) { return i + 2 * (j - 1) + 6 * (l - 1); }
constexpr int col39(int i, int j) { return i + 3 * (j - 1); }

}  // namespace kovran::shell3
