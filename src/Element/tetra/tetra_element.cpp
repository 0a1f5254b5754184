// The linear four-node tetrahedron ITETA1.
#include "Element/tetra/tetra_element.h"

#include "Element/common/block_view.h"
#include "Element/common/convergence_factor.h"
#include "Element/common/initial_states.h"
#include "Element/common/matrix_storage.h"
#include "Element/shell_common/sheet_checks.h"
#include "Element/tetra/tetra_geometry.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran {

using namespace kovran::var;

namespace {

// Work columns: the volume and the shape-function coefficients.
constexpr int32_t kVol = 1, kCoef = 26, kWorkColumns = 41;
constexpr int32_t kDofs = 12, kPacked = kDofs * (kDofs + 1) / 2;

// D in the internal order xx, yy, zz, yz, xz, xy.
struct Hooke {
  double d[6][6] = {};
  Hooke(double E, double nu) {
    const double c = E / ((1.0 + nu) * (1.0 - 2.0 * nu));
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) d[i][k] = i == k ? (1.0 - nu) * c : nu * c;
    for (int i = 3; i < 6; ++i) d[i][i] = (1.0 - 2.0 * nu) * c / 2.0;
  }
};

// B (6 x 12) of element e from the coefficients in G (columns 4(a - 1) + 1 .. 4).
void strainOperator(const BlockView<double>& g, int32_t e, double B[6][kDofs]) {
  for (int r = 0; r < 6; ++r)
    for (int k = 0; k < kDofs; ++k) B[r][k] = 0.0;
  for (int a = 0; a < 4; ++a) {
    const double bx = g(e, 4 * a + 2), by = g(e, 4 * a + 3), bz = g(e, 4 * a + 4);
    const int c = 3 * a;
    B[0][c] = bx, B[1][c + 1] = by, B[2][c + 2] = bz;
    B[3][c + 1] = bz, B[3][c + 2] = by;
    B[4][c] = bz, B[4][c + 2] = bx;
    B[5][c] = by, B[5][c + 1] = bx;
  }
}

// Volumes of the block's four-node elements into VOL; the lowest element whose volume is
// not positive is input error 249.
void tet4BlockVolumes(const ElementBlock& b) {
  double* vol = b.VOL + (b.IEL1 - 1);
  tetra::tet4Volumes(b.XE, b.NV, b.NEL, vol);
  for (int32_t e = 0; e < b.NEL; ++e)
    if (!(vol[e] > 0.0)) return recordFailure(b, volumeFailure(249, "ELMT4NINI", b.IEL1 + e));
}

}  // namespace

void checkTetra4Sizes(int32_t lenelm, int32_t mxelfr, int32_t mxrwok) {
  requireElementSizes("ELMT4STIF", kDofs, kWorkColumns, lenelm, mxelfr, mxrwok);
}

void ELMT4INI(const ElementBlock& b) {
  if (b.IMODE == 0 || b.NEL < 1) return;
  tet4BlockVolumes(b);
}

void ELMT4NINI(const ElementBlock& b) {
  if (b.NEL < 1) return;
  startPointStates(b);
  if (b.IMODE != 0) tet4BlockVolumes(b);
}

void ELMT10INI(const ElementBlock& b) {
  if (b.NEL < 1) return;
  startPointStates(b);
  if (b.IMODE == 0) return;
  // The volume sums det A / 24 over the points; every point's det A must be positive.
  for (int32_t e = 0; e < b.NEL; ++e) {
    double v = 0.0;
    bool bad = false;
    for (int32_t j = 1; j <= 4; ++j) {
      double l[4];
      tetra::tet10Rule(j, l);
      const double d = tetra::tet10DetA(b.XE, b.NV, e, l);
      v += d / 24.0;
      bad = bad || !(d > 0.0);
    }
    b.VOL[b.IEL1 + e - 1] = v;
    if (bad) return recordFailure(b, volumeFailure(250, "ELMT10INI", b.IEL1 + e));
  }
}

bool ELMT4STIF(const ElementBlock& b) {
  const Hooke h(HOOKE1.get(), HOOKE2.get());
  const auto wk = block(b.WK, b.NV);
  const auto ke = block(b.KE, b.NV);
  for (int64_t i = 0; i < int64_t(b.NV) * b.LENELM; ++i) b.KE[i] = 0.0;
  tetra::ELMT4SHAPE(b.XE, b.NV, b.NEL, wk.col(kVol), wk.col(kCoef));
  const auto g = block(wk.col(kCoef), b.NV);
  const bool packed = elementMatricesPacked();
  for (int32_t e = 1; e <= b.NEL; ++e) {
    double B[6][kDofs];
    strainOperator(g, e, B);
    double DB[6][kDofs];
    for (int r = 0; r < 6; ++r)
      for (int k = 0; k < kDofs; ++k) {
        double s = 0.0;
        for (int q = 0; q < 6; ++q) s += h.d[r][q] * B[q][k];
        DB[r][k] = s;
      }
    const double v = wk(e, kVol);
    for (int i = 1; i <= kDofs; ++i)
      for (int k = 1; k <= i; ++k) {
        double s = 0.0;
        for (int r = 0; r < 6; ++r) s += B[r][i - 1] * DB[r][k - 1];
        const double kik = s * v;
        if (packed) {
          ke(e, i * (i - 1) / 2 + k) += kik;
        } else {
          ke(e, (i - 1) * b.MXELFR + k) += kik;
          if (k != i) ke(e, (k - 1) * b.MXELFR + i) += kik;
        }
      }
  }
  return false;
}

bool ELMT4RHS(const ElementBlock& b) {
  const Hooke h(HOOKE1.get(), HOOKE2.get());
  const auto wk = block(b.WK, b.NV);
  const auto du = block(b.DU, b.NV);
  const auto ub = block(b.U, b.NV);
  const auto re = block(b.RE, b.NV);
  for (int64_t i = 0; i < int64_t(b.NV) * b.MXELFR; ++i) b.RE[i] = 0.0;
  tetra::ELMT4SHAPE(b.XE, b.NV, b.NEL, wk.col(kVol), wk.col(kCoef));
  const auto g = block(wk.col(kCoef), b.NV);
  const int64_t nrec = b.GR.pointsPerElement(), lp = b.GR.pointRecordLength();
  // State order 11, 22, 33, 12, 13, 23 from the internal xx, yy, zz, yz, xz, xy.
  constexpr int kStored[6] = {0, 1, 2, 5, 4, 3};
  for (int32_t e = 1; e <= b.NEL; ++e) {
    double d[kDofs];
    for (int a = 1; a <= 4; ++a)
      for (int j = 1; j <= 3; ++j) d[3 * (a - 1) + j - 1] = ub(e, a + 4 * (j - 1)) + du(e, a + 4 * (j - 1));
    double B[6][kDofs];
    strainOperator(g, e, B);
    double eps[6], sig[6];
    for (int r = 0; r < 6; ++r) {
      double s = 0.0;
      for (int k = 0; k < kDofs; ++k) s += B[r][k] * d[k];
      eps[r] = s;
    }
    for (int r = 0; r < 6; ++r) {
      double s = 0.0;
      for (int q = 0; q < 6; ++q) s += h.d[r][q] * eps[q];
      sig[r] = s;
    }
    const double v = wk(e, kVol);
    for (int i = 0; i < kDofs; ++i) {
      double s = 0.0;
      for (int r = 0; r < 6; ++r) s += B[r][i] * sig[r];
      re(e, i + 1) += s * v;
    }
    const int64_t rec = (e - 1) * nrec * lp;
    for (int c = 0; c < 6; ++c) {
      b.SD[rec + c] = sig[kStored[c]] - b.SE[rec + c];
      b.SD[rec + 6 + c] = eps[kStored[c]] - b.SE[rec + 6 + c];
    }
  }
  return false;
}

}  // namespace kovran
