// Layouts of the four-node quadrilaterals' block arrays and their run mode.
//
// Block arrays hold one row per element of the vector block (leading dimension NV,
// element index innermost); column numbers are 1-based.
//   nodal arrays    x (or u) of nodes 1-4 in columns 1-4, y (or v) in 5-8 (the gathered
//                   arrays carry z in 9-12, which these elements never read)
//   element dofs    8 in-plane ones interleaved: u_a = 2(a-1) + 1, v_a = 2a
//   B matrix        4 x 8: (k, j) in 8(k-1) + j; strains 11, 22, 33 (hoop), engineering 12
//   point matrix    8 x 8 by columns: (r, q) in 8(q-1) + r
//   solver dofs     12, three per node (x, y, out of plane): 3(a-1) + j
//   packed matrix   upper triangle of 12 by columns: (i, j), i <= j, in j(j-1)/2 + i
//   tensors         3 x 3 by columns: (i, j) in 3(j-1) + i
//   D               4 x 4 by columns: (a, b) in 4(b-1) + a
//   point records   point p of element e begins at ((e-1) NPTD + p - 1) R + 1
#pragma once
#include <algorithm>
#include <cstdint>

#include "Element/common/block_view.h"

namespace kovran::quad4 {

constexpr int32_t nodal(int32_t a, int32_t j) { return a + 4 * (j - 1); }
constexpr int32_t udof(int32_t a) { return 2 * (a - 1) + 1; }
constexpr int32_t vdof(int32_t a) { return 2 * a; }
constexpr int32_t bmat(int32_t k, int32_t j) { return 8 * (k - 1) + j; }
constexpr int32_t point8(int32_t r, int32_t q) { return 8 * (q - 1) + r; }
constexpr int32_t solverDof(int32_t a, int32_t j) { return 3 * (a - 1) + j; }
constexpr int32_t packed(int32_t i, int32_t j) { return j * (j - 1) / 2 + i; }
constexpr int32_t tensor(int32_t i, int32_t j) { return 3 * (j - 1) + i; }
constexpr int32_t dmat(int32_t a, int32_t b) { return 4 * (b - 1) + a; }
constexpr int64_t pointRecord(int64_t e, int64_t p, int64_t nptd, int64_t r) { return ((e - 1) * nptd + p - 1) * r + 1; }

// The solver dof of in-plane dof j (1-8).
constexpr int32_t solverOf(int32_t j) { return 3 * ((j - 1) / 2) + (j - 1) % 2 + 1; }

using kovran::block;
using kovran::BlockView;

// Clears n reals of a thread's block array on the calling thread.
inline void clear(double* a, int64_t n) {
  if (n > 0) std::fill_n(a, n, 0.0);
}

// Parent coordinates of the nodes and the 2 x 2 Gauss points (numbered like the nodes).
inline constexpr double kNodeXi[4] = {1, -1, -1, 1};
inline constexpr double kNodeEta[4] = {1, 1, -1, -1};
inline constexpr double kGauss = 0.57735026918962;

// What the kernels do for the block: axisymmetric (type IQUAD2) or plane strain (IQUAD1),
// and the integration option of the run (at most one of the three set).
struct QuadMode {
  bool axisym = false;
  bool plane = false;
  bool fulred = false;  // one point at the centre
  bool selred = false;  // B-bar with the centre B
  bool mdilat = false;  // B-bar with the volume-mean B
  bool bbar() const { return selred || mdilat; }
};

// The mode of a block of TYPE (2 or 5) under the run's integration option.
QuadMode quadMode(int32_t type);

// The point records of a block: entry k (1-based) of point p of element e at the start of
// the increment (SE) and its change (SD). Entries 1-4 S, 5-8 C, 9-18 the law's history.
struct PointRecords {
  double* SE;
  double* SD;
  int64_t nptd, length;
  int64_t at(int64_t e, int64_t p, int64_t k) const { return pointRecord(e, p, nptd, length) + k - 2; }
  double& se(int64_t e, int64_t p, int64_t k) const { return SE[at(e, p, k)]; }
  double& sd(int64_t e, int64_t p, int64_t k) const { return SD[at(e, p, k)]; }
};

}  // namespace kovran::quad4
