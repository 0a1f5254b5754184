// A column-major table over memory the caller owns, addressed from 1 as the numbered
// fields are: the common argument of the rezoning kernels, so one kernel serves the
// fields of a pass (fieldTable) and the small tables of a test alike.
//   Table<T>      ROWS x COLS values, entry (i, j) at (j - 1) ROWS + i - 1
//   fieldTable    a numbered field as it is now (start, dimensions read once): valid
//                 until the next definition of any field
#pragma once

#include <cstdint>
#include <span>

#include "Dafeld/data_fields.h"
#include "datamanagement/checked_build.h"

namespace kovran::rez {

template <class T>
struct Table {
  T* p = nullptr;
  int64_t rows = 0, cols = 0;
  T& operator()(int64_t i, int64_t j) const {
    checkIndex("rezoning table row", i, rows);
    checkIndex("rezoning table column", j, cols);
    return p[(j - 1) * rows + i - 1];
  }
  // Entry i of the values taken as one column (1-based).
  T& operator()(int64_t i) const {
    checkIndex("rezoning table entry", i, rows * cols);
    return p[i - 1];
  }
  int64_t size() const { return rows * cols; }
  std::span<T> span() const { return {p, size_t(size())}; }
  operator Table<const T>() const { return {p, rows, cols}; }
};
using IntTable = Table<int32_t>;
using RealTable = Table<double>;
using CIntTable = Table<const int32_t>;
using CRealTable = Table<const double>;

template <class T>
Table<T> fieldTable(const FieldView<T>& f) {
  const int64_t r = f.rows(), c = f.cols();
  return {r * c > 0 ? f.span().data() : nullptr, r, c};
}

}  // namespace kovran::rez
