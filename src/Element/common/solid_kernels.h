// Kernels of the total Lagrangian volume elements ITETA2, ITETA3 and IHEXA4 at one point
// of a block (element index innermost, leading dimension NV).
//
// Nodal arrays U and DN: component c (0-based) of node a in column a + NN c (the gather's
// and the shape services' layout). Element unknowns node by node, q = 3 (a - 1) + i.
// Strain rows r = 11, 22, 33, 12, 13, 23 (engineering shears); stresses tensor shears.
//   OperatorView  B_NL (6 x 3NN) of a block in one of the three layouts: tet4 (r, q) in
//                 column r + 6 (q - 1), tet10 6 (q - 1) + r (the same), hex20
//                 60 (r - 1) + q (1-based r, q)
//   GradientView  H = dU_i/dX_j of a block, by rows (3 (i - 1) + j) or by columns
//                 (i + 3 (j - 1))
//   nonlinearOperator  H of U (unless GIVEN) and B_NL(r, 3a + i) = F_ip N_a,p (normal rows
//                 p) and F_ip N_a,q + F_iq N_a,p (shear rows pq), F = I + H
//   deformationFails  the first element whose det F is not positive and finite gets
//                 warning 4 of ROUTINE (the increment is repeated); true then
//   MatrixLayout  the element matrices as the assembly reads them: packed lower triangle
//                 by rows (i (i - 1)/2 + j, j <= i) or full rows of LD ((i - 1) LD + j)
//   addMaterialStiffness  K += W B^T D B with D (36 columns, (r, s) at 1 + r + 6 s), D B
//                 formed once into DB (6 x 3NN columns); packed: j <= i only
//   addInitialStress  K(3(a-1)+k, 3(b-1)+k) += W sum_pq N_a,p S_pq N_b,q (packed: b <= a);
//                 T: 3 NN work columns
//   solidScratch  the calling thread's scratch of at least N values (kept between calls)
// W is the point weight per element (NV). No state, no region, no allocation but the
// scratch's first growth.
#pragma once

#include <cstdint>
#include <string_view>

#include "Element/element_block.h"

namespace kovran {

struct OperatorView {
  double* base;
  int64_t nv;
  int32_t rowStride, dofStride;
  // Row r (0-5) of unknown q (0-based).
  double* col(int32_t r, int32_t q) const { return base + nv * (int64_t(r) * rowStride + int64_t(q) * dofStride); }
};
inline OperatorView tet4Operator(double* b, int64_t nv) { return {b, nv, 1, 6}; }
inline OperatorView tet10Operator(double* b, int64_t nv) { return {b, nv, 1, 6}; }
inline OperatorView hex20Operator(double* b, int64_t nv) { return {b, nv, 60, 1}; }

struct GradientView {
  double* base;
  int64_t nv;
  bool byRows;
  // dU_i / dX_j (0-based i, j).
  double* col(int32_t i, int32_t j) const { return base + nv * (byRows ? 3 * i + j : i + 3 * j); }
};

void nonlinearOperator(int32_t nn, const double* u, int64_t nv, int32_t nel, const double* dn,
                       const GradientView& h, bool given, const OperatorView& b);
bool deformationFails(const GradientView& h, int32_t nel, int32_t iel1, std::string_view routine);

struct MatrixLayout {
  bool packed;
  int64_t ld;
  int64_t at(int32_t i, int32_t j) const { return packed ? int64_t(i) * (i - 1) / 2 + j : (i - 1) * ld + j; }
};

void addMaterialStiffness(double* ke, int64_t nv, int32_t nel, int32_t ndof, const MatrixLayout& m,
                          const OperatorView& b, const double* d, const double* w, double* db);
void addInitialStress(double* ke, int64_t nv, int32_t nel, int32_t nn, const MatrixLayout& m, const double* dn,
                      const double* s, const double* w, double* t);

double* solidScratch(int64_t n);

}  // namespace kovran
