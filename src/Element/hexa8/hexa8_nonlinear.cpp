// The nonlinear eight-node volume element IHEXA1 (total Lagrangian, large strains).
#include "Element/hexa8/hexa8_nonlinear.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Element/common/brick_shape.h"
#include "Element/common/convergence_factor.h"
#include "Element/common/element_warnings.h"
#include "Element/common/matrix_storage.h"
#include "Element/common/solid_laws.h"
#include "Element/hexa8/hexa8_bbar.h"
#include "Element/hexa8/hexa8_bbar_stiffness.h"
#include "Element/hexa8/hexa8_element.h"
#include "Element/hexa8/hexa8_geometry.h"
#include "Element/hexa8/hexa8_kernels.h"
#include "Element/hexa8/hexa8_layout.h"
#include "Element/hexa8/hexa8_strains.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/stoffgb.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;
namespace {

constexpr LogVar kSelred = vars::logVar("ELEMTYP:SELRED");
constexpr IntVar kCdilat = vars::intVar("ELEMTYP:CDILAT");

// The group's points: NGP = 4 NLAGE, their shape table and layer weights.
const BrickTable& pointTable(const ElementBlock& b) {
  int32_t nlage = b.GR.layers();
  if (nlage < 1 || nlage > kMaxGaussPoints) {
    // Reports the layer count and stops (no replacement count for this element).
    double p[3], s[32], w[1];
    SHAPEF(11, nlage, p, s, w);
  }
  return brickTable(nlage);
}

bool badDeterminant(const ElementBlock& b, const double* det, const char* name) {
  for (int32_t e = 0; e < b.NEL; ++e)
    if (!(det[e] > 0.0) || !std::isfinite(det[e])) {
      ELWARN(1, name, b.IEL1 + e);
      return true;
    }
  return false;
}

// A model without a law for this element.
void missingLaw(bool tangent) {
  FEHMLD(41, tangent ? "VSTFNL" : "VRESNL", "material model not available for IHEXA1");
}

// Full 24 x 24 (ld 24, by columns) or packed to full rows of MXELFR, in place: (r, c) at
// MXELFR (r - 1) + c, as the scatter of full matrices reads them.
void toSolverStorage(double* KE, int32_t NV, int32_t NEL, int32_t mxelfr, bool packed) {
  const auto ke = hexa8::block(KE, NV);
  for (int32_t e = 1; e <= NEL; ++e) {
    if (packed) {
      for (int c = 24; c >= 1; --c)
        for (int r = c; r >= 1; --r) ke(e, mxelfr * (c - 1) + r) = ke(e, c * (c - 1) / 2 + r);
      for (int c = 1; c <= 24; ++c)
        for (int r = 1; r < c; ++r) ke(e, mxelfr * (r - 1) + c) = ke(e, mxelfr * (c - 1) + r);
    } else {
      double k[576];
      for (int i = 0; i < 576; ++i) k[i] = ke(e, i + 1);
      for (int r = 1; r <= 24; ++r)
        for (int c = 1; c <= 24; ++c) ke(e, mxelfr * (r - 1) + c) = k[24 * (c - 1) + r - 1];
    }
  }
}

// B-bar set-up of a block: centre-point (SELRED) or averaged (CDILAT = 1) operators of the
// configuration X in columns 400-567.
void centreOperators(const ElementBlock& b, const double* X, int32_t ngp, const BrickTable& pts) {
  const auto wk = hexa8::block(b.WK, b.NV);
  hexa8::clear(wk.col(400), int64_t(b.NV) * 144);
  VZENTR(X, b.NV, b.NEL, ngp, wk.col(400), wk.col(544), wk.col(552), wk.col(560), wk.col(100),
         pts.shape.data());
}

// F and det F (columns 570, 579) of the configuration X from the reference derivatives in 182.
bool deformationGradient(const ElementBlock& b, const double* X, const char* name) {
  const auto wk = hexa8::block(b.WK, b.NV);
  hexa8::clear(wk.col(570), int64_t(b.NV) * 9);
  VDEFGR(X, b.NV, b.NEL, wk.col(182), wk.col(570), wk.col(579));
  return badDeterminant(b, wk.col(579), name);
}

// Spatial derivatives (182), det J (detCol) and the B-bar matrix (bCol) of point g in the
// configuration X; the corrections go to the work columns from workCol.
bool spatialB(const ElementBlock& b, const double* X, int32_t g, int detCol, int bCol, int workCol,
              const BrickTable& pts, const char* name) {
  const auto wk = hexa8::block(b.WK, b.NV);
  int32_t ipt = g;
  VJACOB(X, b.NV, b.NEL, ipt, wk.col(detCol), wk.col(182), wk.col(67), pts.shape.data());
  if (badDeterminant(b, wk.col(detCol), name)) return true;
  hexa8::clear(wk.col(bCol), int64_t(b.NV) * 144);
  VBMLIN(b.NV, b.NEL, wk.col(182), wk.col(bCol));
  VBBARC(b.NV, b.NEL, wk.col(400), wk.col(bCol), wk.col(workCol), wk.col(workCol + 8), wk.col(workCol + 16));
  return false;
}

}  // namespace

bool hexa8BbarMode() { return kCdilat.get() == 1 || kSelred.get(); }

void checkHexa8Group(int32_t model, int32_t lenelm, int32_t mxelfr, int32_t mxrwok) {
  IBBAR.set(hexa8BbarMode() ? 1 : 0);
  if (model < 1 || model > 5) return FEHMLD(41, "VSTFNL", "material model not available for IHEXA1");
  checkHexa8Sizes(true, lenelm, mxelfr, mxrwok);
}

bool VSTFNL(const ElementBlock& b) {
  // The card's plastic weight from the first iteration on: at the start of an increment the
  // law gives the points on their yield surface the tangent of continued loading.
  const double pw = SKALFK(SKALD1.get(), SKALD2.get());
  const int32_t lp = int32_t(b.GR.pointRecordLength());
  const BrickTable& pts = pointTable(b);
  const int32_t ngp = b.GR.pointsPerLayer() * pts.nlage;
  const int32_t symfla = tangentSymmetrisation();
  const bool bbar = hexa8BbarMode();
  const auto wk = hexa8::block(b.WK, b.NV);
  const int64_t nv = b.NV;
  if (symfla == 0) hexa8::clear(b.KE, nv * b.LENELM);
  // B-bar: the law's tangent and stress of every point, then the derivative of the residual.
  static thread_local std::vector<double> pointTangents;
  if (bbar && pointTangents.size() < size_t(42 * ngp) * size_t(nv))
    pointTangents.resize(size_t(42 * ngp) * size_t(nv));
  for (int32_t g = 1; g <= ngp; ++g) {
    const double wl = pts.weights[size_t((g - 1) / 4)];
    // 5-6. Material tangent of the current state.
    if (b.MODEL < 1 || b.MODEL > 5) {
      missingLaw(true);
      return true;
    }
    if (solidTangent(b, g, {hexa8::pointRecord(1, g, ngp, lp) - 1, int64_t(ngp) * lp}, pw, b.WK)) return true;
    if (bbar) {
      double* pt = pointTangents.data() + size_t(42 * (g - 1)) * size_t(nv);
      std::copy(wk.col(1), wk.col(1) + 36 * nv, pt);
      for (int k = 0; k < 6; ++k)
        for (int32_t e = 1; e <= b.NEL; ++e) {
          const int64_t r = hexa8::pointRecord(e, g, ngp, lp) - 1;
          pt[(36 + k) * nv + e - 1] = b.SE[r + k] + b.SD[r + k];
        }
      continue;
    }
    // 7. Geometry of the point.
    int32_t ipt = g;
    VJACOB(b.XE, b.NV, b.NEL, ipt, wk.col(37), wk.col(182), wk.col(67), pts.shape.data());
    if (badDeterminant(b, wk.col(37), "VSTFNL")) return true;
    VBETAL(b.U, b.NV, b.NEL, false, wk.col(182), wk.col(38), wk.col(206));
    // 8. Material stiffness; the full form gets the layer weight through its factor.
    double* detW = wk.col(298);
    for (int32_t e = 0; e < b.NEL; ++e) detW[e] = wk.col(37)[e] * wl;
    if (symfla != 0) {
      if (g == 1)
        VKM1MK(b.KE, b.NV, b.LENELM, b.NEL, wl, wk.col(38), wk.col(1), wk.col(37), wk.col(206));
      else
        VKMSMK(b.KE, b.NV, b.LENELM, b.NEL, wl, wk.col(38), wk.col(1), wk.col(37), wk.col(206));
    } else {
      VDBMAT(b.KE, b.NV, b.LENELM, b.NEL, wk.col(38), wk.col(1), detW, wk.col(206));
    }
    // 9-10. Geometric stiffness with S = SE + SD.
    for (int k = 0; k < 6; ++k)
      for (int32_t e = 1; e <= b.NEL; ++e) {
        const int64_t r = hexa8::pointRecord(e, g, ngp, lp) - 1;
        wk(e, 61 + k) = b.SE[r + k] + b.SD[r + k];
      }
    VGEOMA(b.KE, b.NV, b.LENELM, b.NEL, wl, symfla, symfla != 0 ? wk.col(37) : detW, wk.col(61), wk.col(67),
           wk.col(182));
  }
  if (bbar && VSTFBB(b, ngp, pts, pointTangents.data(), symfla != 0)) return true;
  if (!elementMatricesPacked()) toSolverStorage(b.KE, b.NV, b.NEL, b.MXELFR, symfla != 0);
  return false;
}

bool VRESNL(const ElementBlock& b) {
  const int32_t lp = int32_t(b.GR.pointRecordLength());
  const BrickTable& pts = pointTable(b);
  const int32_t ngp = b.GR.pointsPerLayer() * pts.nlage;
  const bool bbar = hexa8BbarMode();
  if (ngp < 1) return false;
  const auto wk = hexa8::block(b.WK, b.NV);
  const int64_t nv = b.NV;
  // B-bar: the strain increment is linearised at mid-increment, with the dilatation of the
  // same configuration (so a homogeneous deformation is not disturbed by the correction).
  if (bbar) centreOperators(b, b.XM, ngp, pts);
  for (int32_t g = 1; g <= ngp; ++g) {
    const double wl = pts.weights[size_t((g - 1) / 4)];
    // 4. Strain increment of the increment so far.
    int32_t ipt = g;
    if (bbar) {
      VJACOB(b.XE, b.NV, b.NEL, ipt, wk.col(7), wk.col(182), wk.col(67), pts.shape.data());
      if (badDeterminant(b, wk.col(7), "VRESNL")) return true;
      if (deformationGradient(b, b.XM, "VRESNL")) return true;
      if (spatialB(b, b.XM, g, 7, 38, 200, pts, "VRESNL")) return true;
      hexa8::clear(wk.col(8), nv * 6);
      VIN2GR(b.DU, b.NV, b.NEL, wk.col(570), wk.col(38), wk.col(201), wk.col(210), wk.col(8));
    } else {
      VJACOB(b.XE, b.NV, b.NEL, ipt, wk.col(7), wk.col(152), wk.col(8), pts.shape.data());
      if (badDeterminant(b, wk.col(7), "VRESNL")) return true;
      VGREEN(b.DU, b.U, b.NV, b.NEL, wk.col(152), wk.col(8), wk.col(407), wk.col(23));
    }
    // 5. SD(7-12) = 2 dE in tensor form.
    for (int32_t e = 1; e <= b.NEL; ++e) {
      const int64_t r = hexa8::pointRecord(e, g, ngp, lp) - 1;
      for (int k = 0; k < 6; ++k) b.SD[r + 6 + k] = k < 3 ? 2.0 * wk(e, 8 + k) : wk(e, 8 + k);
    }
    // 6-7. Stress update from the start state, the stress change of the increment.
    if (b.MODEL < 1 || b.MODEL > 5) {
      missingLaw(false);
      return true;
    }
    if (solidUpdate(b, g, {hexa8::pointRecord(1, g, ngp, lp) - 1, int64_t(ngp) * lp}, b.WK)) return true;
    if (bbar) continue;
    // 8-9. Internal forces B^T S with the gradient VGREEN left; the stress is weighted in place.
    VBETAL(b.U, b.NV, b.NEL, true, wk.col(152), wk.col(8), wk.col(407));
    if (g == 1)
      VRH1MK(b.RE, b.NV, b.MXELFR, b.NEL, wl, wk.col(7), wk.col(8), wk.col(1));
    else
      VRHSMK(b.RE, b.NV, b.MXELFR, b.NEL, wl, wk.col(7), wk.col(8), wk.col(1));
  }
  if (!bbar) return false;
  // B-bar internal forces at the current configuration: B-bar matrix, Cauchy stress of
  // S = SE + SD, det J of the current configuration.
  centreOperators(b, b.XC, ngp, pts);
  for (int32_t g = 1; g <= ngp; ++g) {
    const double wl = pts.weights[size_t((g - 1) / 4)];
    int32_t ipt = g;
    VJACOB(b.XE, b.NV, b.NEL, ipt, wk.col(7), wk.col(182), wk.col(67), pts.shape.data());
    if (deformationGradient(b, b.XC, "VRESNL")) return true;
    if (spatialB(b, b.XC, g, 7, 8, 200, pts, "VRESNL")) return true;
    for (int32_t e = 1; e <= b.NEL; ++e) {
      const int64_t r = hexa8::pointRecord(e, g, ngp, lp) - 1;
      for (int k = 0; k < 6; ++k) wk(e, 1 + k) = b.SE[r + k] + b.SD[r + k];
    }
    VPI2CA(b.NV, b.NEL, wk.col(579), wk.col(570), wk.col(1), wk.col(201), wk.col(210), wk.col(220));
    if (g == 1)
      VRH1MK(b.RE, b.NV, b.MXELFR, b.NEL, wl, wk.col(7), wk.col(8), wk.col(201));
    else
      VRHSMK(b.RE, b.NV, b.MXELFR, b.NEL, wl, wk.col(7), wk.col(8), wk.col(201));
  }
  return false;
}

}  // namespace kovran
