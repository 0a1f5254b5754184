// Transformation of the assembled system matrix to the nodal frames.
#include "Driver/assembly/matrix_frames.h"

#include <omp.h>

#include <algorithm>
#include <cstdint>

#include "Dafeld/data_fields.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/fork_policy.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran {

using namespace kovran::var;

namespace {

struct Frame {
  double f[3][3];  // f[c][k]: component k of frame vector c+1 (column c+1 of F)
  bool identity;
};

// Everything the node loop reads, taken once before the loop (no field is defined
// inside it).
struct Matrix {
  const int32_t* cols;  // SCOLS, 1-based row starts
  const int32_t* rowi;  // SROWI, column of each entry
  const int32_t* rbad;  // SRBAD, node of each equation
  double* k;            // SYSMKB
  const int32_t* ndof;  // NodeI5
  const int32_t* start; // NodeDofStart
  const double* frames;
  int32_t ldf;
};

Frame frameOf(const Matrix& a, int32_t n) {
  Frame F;
  F.identity = true;
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 3; ++k) {
      F.f[c][k] = a.frames[(int64_t)(3 * c + k) * a.ldf + (n - 1)];
      if (F.f[c][k] != (c == k ? 1.0 : 0.0)) F.identity = false;
    }
  return F;
}

// B (d rows x w columns, row-major, ld 5) := T_n^T B T_m on the translational parts.
void transformBlock(double B[5][5], int32_t d, int32_t w, const Frame& Fn, const Frame& Fm) {
  if (!Fn.identity) {  // rows: (F^T x)_c = f_c . x
    for (int32_t q = 0; q < w; ++q) {
      const double x0 = B[0][q], x1 = B[1][q], x2 = B[2][q];
      for (int c = 0; c < 3; ++c) B[c][q] = Fn.f[c][0] * x0 + Fn.f[c][1] * x1 + Fn.f[c][2] * x2;
    }
  }
  if (!Fm.identity) {  // columns: (r F)_c = r . f_c
    for (int32_t p = 0; p < d; ++p) {
      const double x0 = B[p][0], x1 = B[p][1], x2 = B[p][2];
      for (int c = 0; c < 3; ++c) B[p][c] = x0 * Fm.f[c][0] + x1 * Fm.f[c][1] + x2 * Fm.f[c][2];
    }
  }
}

// The rows of node n. SYMMETRIC: upper triangle with the node's own columns first in
// each row; otherwise full rows.
void transformNode(const Matrix& a, int32_t n, bool symmetric) {
  const int32_t d = a.ndof[n - 1];
  if (d < 3) return;
  const int32_t e = a.start[n - 1];
  const Frame Fn = frameOf(a, n);
  int64_t row[5];
  for (int32_t r = 0; r < d; ++r) row[r] = a.cols[e + r] - 1;  // 0-based first entry
  const int64_t end1 = a.cols[e + 1] - 1;                       // end of the first row
  double B[5][5];

  if (symmetric) {
    if (!Fn.identity) {
      for (int32_t p = 0; p < d; ++p)
        for (int32_t q = p; q < d; ++q) B[p][q] = B[q][p] = a.k[row[p] + (q - p)];
      transformBlock(B, d, d, Fn, Fn);
      for (int32_t p = 0; p < d; ++p)
        for (int32_t q = p; q < d; ++q) a.k[row[p] + (q - p)] = B[p][q];
    }
    for (int32_t r = 0; r < d; ++r) row[r] += d - r;  // first neighbour block of each row
  }

  // Blocks in the order of the first row; every row of the node has the same layout.
  for (int64_t off = 0; row[0] + off < end1;) {
    const int32_t m = a.rbad[a.rowi[row[0] + off] - 1];
    const int32_t w = a.ndof[m - 1];
    const Frame Fm = frameOf(a, m);
    if (!(Fn.identity && Fm.identity) && w >= 1) {
      const int32_t wc = std::min<int32_t>(w, 5);
      for (int32_t p = 0; p < d; ++p)
        for (int32_t q = 0; q < wc; ++q) B[p][q] = a.k[row[p] + off + q];
      if (wc >= 3) {
        transformBlock(B, d, wc, Fn, Fm);
      } else {
        const Frame id{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, true};
        transformBlock(B, d, wc, Fn, id);
      }
      for (int32_t p = 0; p < d; ++p)
        for (int32_t q = 0; q < wc; ++q) a.k[row[p] + off + q] = B[p][q];
    }
    off += std::max<int32_t>(w, 1);
  }
}

Matrix matrixNow() {
  FieldView<double> fr = realField(rfld::NodeFrames);
  return Matrix{smemInts(smem::SCOLS).data(),
                smemInts(smem::SROWI).data(),
                smemInts(smem::SRBAD).data(),
                smemReals(smem::SYSMKB).data(),
                intField(ifld::NodeI5).span().data(),
                intField(ifld::NodeDofStart).span().data(),
                fr.span().data(),
                fr.rows()};
}

void serial(bool symmetric) {
  const int32_t nakkn = NAKKN.get();
  if (nakkn < 1) return;
  const Matrix a = matrixNow();
  for (int32_t n = 1; n <= nakkn; ++n) transformNode(a, n, symmetric);
}

}  // namespace

void QMSKON() {
  const int32_t nakkn = NAKKN.get();
  if (nakkn < 1) return;
  const Matrix a = matrixNow();
  const bool region = forkWorthwhile(nakkn, ForkGrain::Node);
  const int32_t threads = std::max<int32_t>(1, ANZPRZ.get());
  if (region) Dms::word(hdr::ParallelSwitch) = threads;
#pragma omp parallel for schedule(dynamic, 100) num_threads(threads) if (region)
  for (int32_t n = 1; n <= nakkn; ++n) {
    enterParallelRegion();
    transformNode(a, n, true);
  }
  if (region) Dms::word(hdr::ParallelSwitch) = 1;
}

void QMSKN5() { serial(true); }
void QMSUNS() { serial(false); }

void AUFTRA() {
  // No frame field of the mesh's size: every frame is the identity.
  FieldView<double> fr = realField(rfld::NodeFrames);
  if (fr.start() < 1 || fr.rows() < NAKKN.get() || fr.cols() < 9) return;
  if (LSSODU.get() == 1) {
    if (SHELLM.get())
      QMSKN5();
    else
      QMSKON();
  } else {
    QMSUNS();
  }
}

}  // namespace kovran
