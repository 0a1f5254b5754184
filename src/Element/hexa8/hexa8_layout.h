// Layouts of the eight-node element's block arrays.
//
// Every block array holds one row per element of the vector block (leading dimension NV,
// element index innermost); column numbers below are 1-based as in the element's tables.
//   nodal arrays    component-major: node a, direction j in column a + 8(j-1)
//   element dofs    node-interleaved: 3(a-1) + j
//   packed matrix   upper triangle column by column: (r, c), r <= c, in c(c-1)/2 + r
//   full matrix     (r, c) in r + ld(c-1) (ld = 24 in the point loop, MXELFR after it)
//   tangent D       6 x 6: (i, j) in i + 6(j-1) column-wise, or 6(i-1) + j row-wise
//   JW              J^-1 (i, k) in 3(i-1) + k, J (i, k) in 9 + 3(i-1) + k
//   FG              F (i, k) in 3(k-1) + i (column by column)
//   BL              6 x 24 strain-displacement rows: (r, d) in 24(r-1) + d
//   point records   SE/SD of point g of element e begin at ((e-1) NGP + g - 1) LP + 1
#pragma once
#include <algorithm>
#include <cstdint>

#include "Element/common/block_view.h"
#include "datamanagement/checked_build.h"

namespace kovran::hexa8 {

constexpr int32_t nodal(int32_t a, int32_t j) { return a + 8 * (j - 1); }
constexpr int32_t dof(int32_t a, int32_t j) { return 3 * (a - 1) + j; }
constexpr int32_t packed(int32_t r, int32_t c) { return c * (c - 1) / 2 + r; }
constexpr int32_t full(int32_t r, int32_t c, int32_t ld) { return r + ld * (c - 1); }
constexpr int32_t tangentColumnWise(int32_t i, int32_t j) { return i + 6 * (j - 1); }
constexpr int32_t tangentRowWise(int32_t i, int32_t j) { return 6 * (i - 1) + j; }
constexpr int32_t jinv(int32_t i, int32_t k) { return 3 * (i - 1) + k; }
constexpr int32_t jac(int32_t i, int32_t k) { return 9 + 3 * (i - 1) + k; }
constexpr int32_t defgrad(int32_t i, int32_t k) { return 3 * (k - 1) + i; }
constexpr int32_t bmat(int32_t r, int32_t d) { return 24 * (r - 1) + d; }
constexpr int64_t pointRecord(int64_t e, int64_t g, int64_t ngp, int64_t lp) {
  return ((e - 1) * ngp + g - 1) * lp + 1;
}

// A block array seen through 1-based (element, column) indices.
using kovran::block;
using kovran::BlockView;

// Clears n reals of a block array on the calling thread. Block arrays are the thread's own,
// so no region is opened whatever the caller's context (RSETZ would fork a team of all
// threads for every work column whenever the caller is serial or runs a one-thread loop).
inline void clear(double* a, int64_t n) {
  if (n > 0) std::fill_n(a, n, 0.0);
}

// Natural coordinates of the nodes: 1-4 on zeta = -1, 5-8 on zeta = +1,
// each face (-1,-1), (+1,-1), (+1,+1), (-1,+1).
inline constexpr double kNodeXi[8] = {-1, 1, 1, -1, -1, 1, 1, -1};
inline constexpr double kNodeEta[8] = {-1, -1, 1, 1, -1, -1, 1, 1};
inline constexpr double kNodeZeta[8] = {-1, -1, -1, -1, 1, 1, 1, 1};

// Rows of one column of a shape table: 1-8 dN/dxi, 9-16 dN/deta, 17-24 dN/dzeta, 25-32 N.
constexpr int32_t kShapeRows = 32;

}  // namespace kovran::hexa8
