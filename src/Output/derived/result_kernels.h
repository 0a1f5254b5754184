// Kernels of the derived result quantities over one vector block.
//
// Block arrays: NV rows (MXVREL, element index innermost; rows 1..NEL used), columns
// 1-based; a triple is three consecutive columns (x, y, z). Nodal arrays by component:
// x of nodes 1..n, then y, then z. A 3 x 3 matrix in nine columns, column by column.
// No kernel opens a region or allocates; each writes only the blocks passed to it.
//
//   POSNO7  IHEXA2: unit directions at the eight points (24 columns; 1-4 from the lower
//           face 1-4, 5-8 from the upper face 5-8: normalised HS1S2 sums of the unit
//           corner normals), EDGES x2 - x1 and x6 - x5, UPPER the upper sums, GEOM the
//           geometry used (MODE 1 X, 3 X + U, else as filled), columns 1-4 1 / |w_g|
//   HWCVNK  IHEXA1: mid-surface P_k = x_k + x_(k+4) (MIDPTS, MODE as POSNO7), unit
//           normals at the four in-plane points (12), EDGE P2 - P1, WORK the sums;
//           corner normals by the element's ElemI59 flag (0, 1, 2; any other value 0);
//           MIDPTS columns 1-4 1 / |m_g| on return
//   HWCRSK  IQUAD1/2: GEOM := X (MODE 1), U (2), X + U (3) over MXELFR columns, also for
//           NEL 0; unit corner normals (12), EDGE x2 - x1, WORK 1-4 1 / |n_k|, 5-9 the
//           y, z of x4 - x3 and x, y, z of x1 - x4
//   HWCD3K  ITSHL1/2: triad t, s, n (9 columns) of the six nodes (column 6(j - 1) + k),
//           components read and stored in the cyclic axis order (B, C, D); INVLEN
//           1 / |n x t|
//   ORTHDM  ITRIA1: triad e1, e2 = n x e1, n of the current triangle; EDGE12, EDGE13,
//           LENGTHS |a12|, |a12 x a13|; IWOHIN 1 or 2, else error 41 "IWOHIN" (stops)
//   ORTHDV  triad into the matrix block: IWOHIN 1 transposed, 2 as it is; ORTHDU the
//           same from a source of leading dimension NEL with IWOHIN 3 and 4; other
//           values error 41 "IWOHIN"
//   ORTHDT  (q_i T q_j) of the record at (e - 1) (h4 + 2 h5) + h (h = h5 in MODE 2) in
//           the matrix rows q1 (1, 4, 7), q2 (2, 5, 8), q3 (3, 6, 9): six result columns
//   TRALOK  the tensor of element e at OFFSET + (e - 1) STRIDE replaced by (a_k T a_l)
//           with axis a_k = (AX, AY, AZ column k); WORK six columns
//   PI2CAP  the tensor at (e - 1) STRIDE replaced by F S F^T / J (F column by column)
//   DEFGR6  IHEXA1 at point P of SHAPE (32 rows a point): J, j, 1 / det J, J^-1 and
//           F = j J^-1 (each three groups of three columns)
// A zero vector that a kernel would normalise is left 0 (never NaN): the kernels that
// normalise return the number of elements that had one, for the caller's warning.
// Tensors: 11, 22, 33, 12, 13, 23.
#pragma once

#include <cstdint>

namespace kovran {

// The work columns of POSNO7, HWCVNK and HWCRSK as one block of NV rows from BASE: each
// part's first column and the block's width.
struct DirectionWork {  // POSNO7
  static constexpr int32_t kDirs = 0, kEdges = 24, kUpper = 30, kGeom = 42, kColumns = 66;
  double *dirs, *edges, *upper, *geom;
  DirectionWork(double* base, int64_t nv)
      : dirs(base), edges(base + kEdges * nv), upper(base + kUpper * nv), geom(base + kGeom * nv) {}
};
struct MidSurfaceWork {  // HWCVNK
  static constexpr int32_t kNormals = 0, kEdge = 12, kSums = 15, kMidpts = 27, kColumns = 39;
  double *normals, *edge, *sums, *midpts;
  MidSurfaceWork(double* base, int64_t nv)
      : normals(base), edge(base + kEdge * nv), sums(base + kSums * nv), midpts(base + kMidpts * nv) {}
};
struct QuadNormalWork {  // HWCRSK: the geometry over max(12, MXELFR) columns
  static constexpr int32_t kNormals = 0, kEdge = 12, kSums = 15, kGeom = 24;
  static constexpr int32_t columns(int32_t mxelfr) { return kGeom + (mxelfr > 12 ? mxelfr : 12); }
  double *normals, *edge, *sums, *geom;
  QuadNormalWork(double* base, int64_t nv)
      : normals(base), edge(base + kEdge * nv), sums(base + kSums * nv), geom(base + kGeom * nv) {}
};

int32_t POSNO7(int32_t nel, int32_t mode, const double* x, int32_t nv, const double* u, double* dirs,
               double* edges, double* upper, double* geom, const double* hs1s2);
int32_t HWCVNK(int32_t nel, int32_t first, int32_t mode, const double* x, int32_t nv, const double* u,
               const int32_t* flags, int32_t flagRows, double* normals, double* edge, double* work, double* midpts,
               const double* hs1s2);
int32_t HWCRSK(int32_t nel, int32_t mode, const double* x, int32_t nv, const double* u, int32_t mxelfr,
               double* normals, double* edge, double* work, double* geom);
int32_t HWCD3K(const double* pos, int32_t nv, int32_t nel, int32_t b, int32_t c, int32_t d, double* triad,
               double* invlen);

void ORTHDM(const double* x, int32_t nv, const double* u, int32_t nel, double* triad, double* edge12,
            double* edge13, double* lengths, int32_t iwohin);
void ORTHDV(const double* source, int32_t nel, double* matrix, int32_t nv, int32_t iwohin);
void ORTHDU(const double* source, int32_t nel, double* matrix, int32_t nv, int32_t iwohin);
void ORTHDT(const double* data, int32_t h4, int32_t h5, int32_t mode, double* result, int32_t nv,
            const double* matrix, int32_t nel);
void TRALOK(const double* ax, const double* ay, const double* az, double* work, int32_t nv, int32_t nel,
            double* tensors, int64_t stride, int64_t offset);
void PI2CAP(int32_t nv, int32_t nel, double* tensors, int64_t stride, const double* detf, const double* f);

struct DeformationGradient {
  double* rdet;  // 1 column
  double* jcur;  // 9: groups xi, eta, zeta
  double* f;     // 9: column by column
  double* jref;  // 9
  double* jinv;  // 9: column by column
};
void DEFGR6(const double* x, int32_t nv, int32_t nel, int32_t p, const DeformationGradient& out,
            const double* xcur, const double* shape);

}  // namespace kovran
