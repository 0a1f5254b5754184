// Test support of the rezoning tests: small column-major tables over vectors.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Driver/rezoning/mesh_table.h"

namespace kovran::test {

// A triangle table of 1-based node numbers, one row per element.
struct Triangles {
  std::vector<int32_t> v;
  int32_t n = 0;
  explicit Triangles(const std::vector<std::array<int32_t, 3>>& t) : v(3 * t.size()), n(int32_t(t.size())) {
    for (size_t e = 0; e < t.size(); ++e)
      for (size_t c = 0; c < 3; ++c) v[c * t.size() + e] = t[e][c];
  }
  rez::IntTable table() { return {v.data(), n, 3}; }
};

// Node coordinates, one row per node.
struct Coords {
  std::vector<double> v;
  int32_t n = 0;
  explicit Coords(const std::vector<std::array<double, 3>>& p) : v(3 * p.size()), n(int32_t(p.size())) {
    for (size_t k = 0; k < p.size(); ++k)
      for (size_t j = 0; j < 3; ++j) v[j * p.size() + k] = p[k][j];
  }
  rez::RealTable table() { return {v.data(), n, 3}; }
};

}  // namespace kovran::test
