// A named range of columns of a shell family's block arrays (work area, element data).
#pragma once
#include <cstdint>

namespace kovran {

// First column (1-based) and width.
struct ColumnRange {
  const char* name;
  int32_t first, width;
  constexpr int32_t last() const { return first + width - 1; }
};

}  // namespace kovran
