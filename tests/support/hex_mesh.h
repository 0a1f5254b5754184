// Test support: element connectivity of structured hexahedral and quadrilateral meshes.
#pragma once

#include <cstdint>
#include <vector>

namespace kovran::test {

// Elements of a 3D hexahedral mesh of nx * ny * nz elements; nnodes := its node count.
inline std::vector<std::vector<int32_t>> hexElements(int32_t nx, int32_t ny, int32_t nz,
                                                     int32_t& nnodes) {
  auto node = [&](int32_t i, int32_t j, int32_t k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  std::vector<std::vector<int32_t>> el;
  for (int32_t k = 0; k < nz; ++k)
    for (int32_t j = 0; j < ny; ++j)
      for (int32_t i = 0; i < nx; ++i)
        el.push_back({node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k),
                      node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1),
                      node(i, j + 1, k + 1)});
  nnodes = (nx + 1) * (ny + 1) * (nz + 1);
  return el;
}

// Elements of a 2D quadrilateral mesh of nx * ny elements; nnodes := its node count.
inline std::vector<std::vector<int32_t>> quadElements(int32_t nx, int32_t ny, int32_t& nnodes) {
  auto node = [&](int32_t i, int32_t j) { return 1 + i + j * (nx + 1); };
  std::vector<std::vector<int32_t>> el;
  for (int32_t j = 0; j < ny; ++j)
    for (int32_t i = 0; i < nx; ++i)
      el.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)});
  nnodes = (nx + 1) * (ny + 1);
  return el;
}

}  // namespace kovran::test
