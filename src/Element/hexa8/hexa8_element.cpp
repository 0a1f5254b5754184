// Eight-node volume elements: block initialisation and the linear element IHEXA2.
#include "Element/hexa8/hexa8_element.h"

#include <algorithm>
#include <cmath>

#include "Element/common/convergence_factor.h"
#include "Element/common/element_volumes.h"
#include "Element/common/element_warnings.h"
#include "Element/common/initial_states.h"
#include "Element/common/matrix_storage.h"
#include "Element/hexa8/hexa8_geometry.h"
#include "Element/hexa8/hexa8_kernels.h"
#include "Element/hexa8/hexa8_layout.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/stoffgb.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;
namespace {

// Work columns of the linear drivers.
constexpr int32_t kDetJ = 1, kStrain = 2, kStress = 8, kDisp = 14, kDn = 38, kForce = 62,
                  kJw = 86, kPointK = 86;
constexpr int32_t kLinearPoints = 8;

// Element volumes through VOLHX8, element e of the block at VOL(IEL1 + e - 1).
void blockVolumes(const ElementBlock& b) {
  const auto xe = hexa8::block(b.XE, b.NV);
  for (int32_t e = 1; e <= b.NEL; ++e) {
    double x[8], y[8], z[8];
    for (int a = 1; a <= 8; ++a) {
      x[a - 1] = xe(e, hexa8::nodal(a, 1));
      y[a - 1] = xe(e, hexa8::nodal(a, 2));
      z[a - 1] = xe(e, hexa8::nodal(a, 3));
    }
    VOLHX8(x, y, z, b.VOL[b.IEL1 + e - 2]);
  }
}

// A point whose det J is not positive and finite fails the block with warning 1.
bool badJacobian(const ElementBlock& b, const double* detj, const char* name) {
  for (int32_t e = 0; e < b.NEL; ++e)
    if (!(detj[e] > 0.0) || !std::isfinite(detj[e])) {
      ELWARN(1, name, b.IEL1 + e);
      return true;
    }
  return false;
}

// Packed (r <= c at c(c-1)/2 + r) to full with row length ld, in place, element by element.
void packedToFull(double* KE, int32_t NV, int32_t NEL, int32_t ld) {
  const auto ke = hexa8::block(KE, NV);
  for (int32_t e = 1; e <= NEL; ++e) {
    for (int r = 24; r >= 1; --r)
      for (int c = r; c >= 1; --c) ke(e, (r - 1) * ld + c) = ke(e, r * (r - 1) / 2 + c);
    for (int r = 1; r <= 23; ++r)
      for (int c = r + 1; c <= 24; ++c) ke(e, (r - 1) * ld + c) = ke(e, (c - 1) * ld + r);
  }
}

void reportSize(int64_t have, int64_t need, const char* name) { requireSize(have, need, name); }

}  // namespace

HookeConstants hookeConstants(double e, double nu) {
  const double d = (1.0 - nu - nu) * (1.0 + nu);
  return {(1.0 - nu) * e / d, nu * e / d, e / ((1.0 + nu) * 2.0)};
}

void checkHexa8Sizes(bool nonlinear, int32_t lenelm, int32_t mxelfr, int32_t mxrwok) {
  const char* name = nonlinear ? "VSTFNL" : "VSTFLN";
  if (mxelfr < 24) return reportSize(mxelfr, 24, name);
  const bool full = !elementMatricesPacked();
  const bool fullPoints = nonlinear && tangentSymmetrisation() == 0;  // full 24 x 24 during the point loop
  const int64_t needK = full ? 23LL * mxelfr + 24 : (fullPoints ? 576 : 300);
  if (lenelm < needK) return reportSize(lenelm, needK, name);
  const int32_t needW = nonlinear ? 579 : 385;
  if (mxrwok < needW) return reportSize(mxrwok, needW, name);
}

void VININL(const ElementBlock& b) {
  if (b.NEL < 1) return;
  startPointStates(b);
  if (b.IMODE == 0) return;
  blockVolumes(b);
}

void VINILN(const ElementBlock& b) {
  if (b.IMODE == 0 || b.NEL < 1) return;
  blockVolumes(b);
}

bool VSTFLN(const ElementBlock& b) {
  const HookeConstants h = hookeConstants(HOOKE1.get(), HOOKE2.get());
  hexa8::clear(b.KE, int64_t(b.NV) * b.LENELM);
  const auto wk = hexa8::block(b.WK, b.NV);
  const auto ke = hexa8::block(b.KE, b.NV);
  const double* table = hexa8::linearShapeTable();
  const int32_t ngp = std::min(b.GR.pointsPerLayer(), kLinearPoints);
  for (int32_t g = 1; g <= ngp; ++g) {
    int32_t ipt = g;
    VJACOB(b.XE, b.NV, b.NEL, ipt, wk.col(kDetJ), wk.col(kDn), wk.col(kJw), table);
    if (badJacobian(b, wk.col(kDetJ), "VSTFLN")) return true;
    VKSTIF(b.NV, b.NEL, h.c11, h.lambda, h.g, wk.col(kPointK), wk.col(kDn));
    const double* detj = wk.col(kDetJ);
    for (int p = 1; p <= 300; ++p) {
      double* out = ke.col(p);
      const double* in = wk.col(kPointK - 1 + p);
      for (int32_t e = 0; e < b.NEL; ++e) out[e] += in[e] * detj[e];
    }
  }
  if (!elementMatricesPacked()) packedToFull(b.KE, b.NV, b.NEL, b.MXELFR);
  return false;
}

bool VRESLN(const ElementBlock& b) {
  const HookeConstants h = hookeConstants(HOOKE1.get(), HOOKE2.get());
  const auto wk = hexa8::block(b.WK, b.NV);
  const auto du = hexa8::block(b.DU, b.NV);
  const auto ub = hexa8::block(b.U, b.NV);
  const auto re = hexa8::block(b.RE, b.NV);
  for (int k = 1; k <= 24; ++k)
    for (int32_t e = 1; e <= b.NEL; ++e) wk(e, kDisp - 1 + k) = du(e, k) + ub(e, k);
  hexa8::clear(b.RE, int64_t(b.NV) * b.MXELFR);
  const double* table = hexa8::linearShapeTable();
  const int32_t nrec = b.GR.pointsPerLayer();
  const int32_t lp = int32_t(b.GR.pointRecordLength());
  const int32_t ngp = std::min(nrec, kLinearPoints);
  // State order 11, 22, 33, 12, 13, 23 from the kernel's xx, yy, zz, xy, yz, zx.
  constexpr int kFromKernel[6] = {0, 1, 2, 3, 5, 4};
  for (int32_t g = 1; g <= ngp; ++g) {
    int32_t ipt = g;
    VJACOB(b.XE, b.NV, b.NEL, ipt, wk.col(kDetJ), wk.col(kDn), wk.col(kJw), table);
    if (badJacobian(b, wk.col(kDetJ), "VRESLN")) return true;
    VHOOKE(b.NV, b.NEL, wk.col(kDn), wk.col(kDisp), wk.col(kStrain), h.c11, h.lambda, h.g,
           wk.col(kStress), wk.col(kForce));
    const double* detj = wk.col(kDetJ);
    for (int k = 1; k <= 24; ++k) {
      double* out = re.col(k);
      const double* in = wk.col(kForce - 1 + k);
      for (int32_t e = 0; e < b.NEL; ++e) out[e] += in[e] * detj[e];
    }
    for (int32_t e = 1; e <= b.NEL; ++e) {
      const int64_t r = hexa8::pointRecord(e, g, nrec, lp) - 1;
      for (int c = 0; c < 6; ++c) {
        const double sig = wk(e, kStress + kFromKernel[c]);
        const double eps = wk(e, kStrain + kFromKernel[c]);
        b.SD[r + c] = sig - b.SE[r + c];
        b.SD[r + 6 + c] = eps - b.SE[r + 6 + c];
      }
    }
  }
  return false;
}

}  // namespace kovran
