// The 20-node hexahedra: initial data, the linear element IHEXA3.
#include "Element/hexa20/hexa20_element.h"

#include <algorithm>
#include <array>
#include <vector>

#include "Element/common/block_view.h"
#include "Element/common/convergence_factor.h"
#include "Element/common/initial_states.h"
#include "Element/common/matrix_storage.h"
#include "Element/hexa20/hexa20_geometry.h"
#include "Element/hexa20/quadratic_kernels.h"
#include "Element/hexa8/hexa8_element.h"
#include "Element/shell_common/sheet_checks.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran {

using namespace kovran::var;
using hexa20::kDofs;
using hexa20::kNodes;
using hexa20::kPacked;
using hexa20::kPoints;
using hexa20::nodal;

namespace {

constexpr int32_t kDetJ = 1, kWeighted = 2, kStrain = 2, kStress = 8, kDisp = 14, kDn = 74, kB = 134,
                  kWorkColumns = 493;
// Elements whose matrices stay in cache over the 27 points.
constexpr int32_t kChunk = 16;

// One entry (r, c), r <= c, of the point stiffness: row dof (node a, direction i), column
// dof (node b, direction j); k, l the other two directions when i == j (all 0-based).
struct StiffEntry {
  int32_t r, c;
  int8_t a, i, b, j, k, l;
};

const std::vector<StiffEntry>& stiffEntries() {
  static const std::vector<StiffEntry> list = [] {
    std::vector<StiffEntry> v;
    v.reserve(kPacked);
    for (int32_t c = 1; c <= kDofs; ++c)
      for (int32_t r = 1; r <= c; ++r) {
        StiffEntry t{r, c, int8_t((r - 1) / 3), int8_t((r - 1) % 3), int8_t((c - 1) / 3), int8_t((c - 1) % 3), 0, 0};
        t.k = int8_t(t.i == 0 ? 1 : 0);
        t.l = int8_t(t.i == 2 ? 1 : 2);
        v.push_back(t);
      }
    return v;
  }();
  return list;
}

}  // namespace

void checkHexa20Sizes(int32_t lenelm, int32_t mxelfr, int32_t mxrwok) {
  requireElementSizes("ELMC20STIF", kDofs, kWorkColumns, lenelm, mxelfr, mxrwok);
}

void ELMC20INI(const ElementBlock& b, bool states) {
  if (b.NEL < 1) return;
  if (states) startPointStates(b);
  if (b.IMODE == 0) return;
  if (const int32_t e = hexa20::hexa20Volumes(b.XE, b.NV, b.NEL, b.VOL + (b.IEL1 - 1)))
    recordFailure(b, volumeFailure(251, "ELMC20INI", b.IEL1 + e - 1));
}

void ELMC20BMAT(int32_t NV, int32_t NEL, const double* DN, double* B) {
  const auto dn = block(DN, NV);
  const auto bm = block(B, NV);
  // Row r: the direction of the derivative at each displacement direction (-1: none).
  constexpr int8_t kDerivative[6][3] = {{0, -1, -1}, {-1, 1, -1}, {-1, -1, 2},
                                        {1, 0, -1},  {-1, 2, 1},  {2, -1, 0}};
  for (int32_t r = 1; r <= 6; ++r)
    for (int32_t a = 1; a <= kNodes; ++a)
      for (int32_t c = 1; c <= 3; ++c) {
        double* out = bm.col(3 * (a - 1) + c + kDofs * (r - 1));
        const int d = kDerivative[r - 1][c - 1];
        if (d < 0) {
          std::fill_n(out, NEL, 0.0);
          continue;
        }
        const double* in = dn.col(nodal(a, d + 1));
        std::copy_n(in, NEL, out);
      }
}

bool ELMC20STIF(const ElementBlock& b) {
  const HookeConstants h = hookeConstants(HOOKE1.get(), HOOKE2.get());
  const double lamG = h.lambda + h.g;
  std::fill_n(b.KE, int64_t(b.NV) * b.LENELM, 0.0);
  if (b.NEL < 1) return false;
  const auto wk = block(b.WK, b.NV);
  const auto ke = block(b.KE, b.NV);
  const auto dn = block(wk.col(kDn), b.NV);
  const bool packed = elementMatricesPacked();
  const int64_t ld = b.MXELFR;
  hexa20::PointDerivatives d[kPoints];
  for (int32_t p = 1; p <= kPoints; ++p) hexa20::pointDerivatives(p, d[p - 1]);
  const std::vector<StiffEntry>& list = stiffEntries();
  for (int32_t e0 = 0; e0 < b.NEL; e0 += kChunk) {
    const int32_t n = std::min(kChunk, b.NEL - e0);
    for (int32_t p = 1; p <= kPoints; ++p) {
      const hexa20::PointDerivatives& t = d[p - 1];
      hexa20::ELMC20SHPD(b.XE + e0, b.NV, n, t.dr, t.ds, t.dt, wk.col(kDetJ) + e0, dn.col(1) + e0);
      const double w = hexa20::pointWeight(p);
      double* wd = wk.col(kWeighted);
      for (int32_t e = e0; e < e0 + n; ++e) wd[e] = w * wk.col(kDetJ)[e];
      for (const StiffEntry& s : list) {
        const double* nai = dn.col(nodal(s.a + 1, s.i + 1));
        const double* nbj = dn.col(nodal(s.b + 1, s.j + 1));
        double* out = ke.col(packed ? s.c * (s.c - 1) / 2 + s.r : (s.r - 1) * ld + s.c);
        double* mirror = !packed && s.r != s.c ? ke.col((s.c - 1) * ld + s.r) : nullptr;
        if (s.i == s.j) {
          const double *nak = dn.col(nodal(s.a + 1, s.k + 1)), *nbk = dn.col(nodal(s.b + 1, s.k + 1));
          const double *nal = dn.col(nodal(s.a + 1, s.l + 1)), *nbl = dn.col(nodal(s.b + 1, s.l + 1));
          for (int32_t e = e0; e < e0 + n; ++e)
            out[e] += (h.c11 * (nai[e] * nbj[e]) + h.g * (nak[e] * nbk[e] + nal[e] * nbl[e])) * wd[e];
        } else if (s.a == s.b) {
          for (int32_t e = e0; e < e0 + n; ++e) out[e] += lamG * (nai[e] * nbj[e]) * wd[e];
        } else {
          const double *naj = dn.col(nodal(s.a + 1, s.j + 1)), *nbi = dn.col(nodal(s.b + 1, s.i + 1));
          for (int32_t e = e0; e < e0 + n; ++e)
            out[e] += (h.lambda * (nai[e] * nbj[e]) + h.g * (naj[e] * nbi[e])) * wd[e];
        }
        if (mirror)
          for (int32_t e = e0; e < e0 + n; ++e) mirror[e] = out[e];
      }
    }
  }
  return false;
}

bool ELMC20RHS(const ElementBlock& b) {
  const HookeConstants h = hookeConstants(HOOKE1.get(), HOOKE2.get());
  std::fill_n(b.RE, int64_t(b.NV) * b.MXELFR, 0.0);
  if (b.NEL < 1) return false;
  const auto wk = block(b.WK, b.NV);
  const auto du = block(b.DU, b.NV);
  const auto ub = block(b.U, b.NV);
  const auto dn = block(wk.col(kDn), b.NV);
  for (int32_t q = 1; q <= kDofs; ++q)
    for (int32_t e = 1; e <= b.NEL; ++e) wk(e, kDisp - 1 + q) = du(e, q) + ub(e, q);
  const int64_t nrec = b.GR.pointsPerElement(), lp = b.GR.pointRecordLength();
  // State order 11, 22, 33, 12, 13, 23 from B's xx, yy, zz, xy, yz, zx.
  constexpr int kFromB[6] = {0, 1, 2, 3, 5, 4};
  for (int32_t p = 1; p <= kPoints; ++p) {
    hexa20::PointDerivatives t;
    hexa20::pointDerivatives(p, t);
    hexa20::ELMC20SHPD(b.XE, b.NV, b.NEL, t.dr, t.ds, t.dt, wk.col(kDetJ), wk.col(kDn));
    ELMC20BMAT(b.NV, b.NEL, wk.col(kDn), wk.col(kB));
    // Strains (B's rows) from the derivatives, element index innermost.
    double* eps[6];
    for (int c = 0; c < 6; ++c) {
      eps[c] = wk.col(kStrain + c);
      std::fill_n(eps[c], b.NEL, 0.0);
    }
    for (int32_t a = 1; a <= kNodes; ++a) {
      const double *nx = dn.col(nodal(a, 1)), *ny = dn.col(nodal(a, 2)), *nz = dn.col(nodal(a, 3));
      const double *ux = wk.col(kDisp - 1 + nodal(a, 1)), *uy = wk.col(kDisp - 1 + nodal(a, 2)),
                   *uz = wk.col(kDisp - 1 + nodal(a, 3));
#pragma omp simd
      for (int32_t e = 0; e < b.NEL; ++e) {
        eps[0][e] += nx[e] * ux[e];
        eps[1][e] += ny[e] * uy[e];
        eps[2][e] += nz[e] * uz[e];
        eps[3][e] += ny[e] * ux[e] + nx[e] * uy[e];
        eps[4][e] += nz[e] * uy[e] + ny[e] * uz[e];
        eps[5][e] += nz[e] * ux[e] + nx[e] * uz[e];
      }
    }
    double* sig[6];
    for (int c = 0; c < 6; ++c) sig[c] = wk.col(kStress + c);
#pragma omp simd
    for (int32_t e = 0; e < b.NEL; ++e) {
      sig[0][e] = h.c11 * eps[0][e] + h.lambda * (eps[1][e] + eps[2][e]);
      sig[1][e] = h.c11 * eps[1][e] + h.lambda * (eps[2][e] + eps[0][e]);
      sig[2][e] = h.c11 * eps[2][e] + h.lambda * (eps[1][e] + eps[0][e]);
      sig[3][e] = h.g * eps[3][e];
      sig[4][e] = h.g * eps[4][e];
      sig[5][e] = h.g * eps[5][e];
    }
    for (int32_t e = 0; e < b.NEL; ++e) {
      const int64_t rec = (e * nrec + (p - 1)) * lp;
      for (int c = 0; c < 6; ++c) {
        b.SD[rec + c] = sig[kFromB[c]][e] - b.SE[rec + c];
        b.SD[rec + 6 + c] = eps[kFromB[c]][e] - b.SE[rec + 6 + c];
      }
    }
    ELMC20NRHSADD(b.RE, b.NV, b.NEL, nullptr, hexa20::pointWeight(p), wk.col(kDetJ), wk.col(kB), wk.col(kStress));
  }
  return false;
}

}  // namespace kovran
