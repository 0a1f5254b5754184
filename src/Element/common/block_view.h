// A block array of the element families seen through 1-based (element, column) indices:
// one row per element of the vector block, leading dimension NV, element index innermost.
// The index is checked in a checked build.
#pragma once
#include <cstdint>

#include "datamanagement/checked_build.h"

namespace kovran {

template <class T>
struct BlockView {
  T* base;
  int64_t nv;
  T& operator()(int64_t e, int64_t col) const {
    checkIndex("BlockView", e, nv);
    return base[(e - 1) + nv * (col - 1)];
  }
  // Column col as a pointer to its first element.
  T* col(int64_t c) const { return base + nv * (c - 1); }
};
template <class T>
BlockView<T> block(T* base, int64_t nv) {
  return {base, nv};
}

}  // namespace kovran
