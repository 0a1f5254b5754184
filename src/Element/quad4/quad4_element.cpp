// The phases of the four-node quadrilaterals IQUAD2 and IQUAD1.
#include "Element/quad4/quad4_element.h"

#include <cmath>

#include "Element/common/convergence_factor.h"
#include "Element/common/element_volumes.h"
#include "Element/common/element_warnings.h"
#include "Element/common/matrix_storage.h"
#include "Element/quad4/quad4_bbar_stiffness.h"
#include "Element/quad4/quad4_kernels.h"
#include "Element/quad4/quad4_point.h"
#include "Element/shell_common/sheet_checks.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/stoffgb.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::quad4;

namespace quad4 {

QuadMode quadMode(int32_t type) {
  QuadMode m;
  m.axisym = type == IQUAD2.get();
  m.plane = !m.axisym;
  m.fulred = FULRED.get();
  m.selred = SELRED.get();
  // As the gather builds the current and mid-increment coordinates.
  m.mdilat = !m.selred && MDILAT.get() && CDILAT.get() == 1;
  return m;
}

}  // namespace quad4

namespace {

// Work columns (NV each). The law's work (1-177) overlaps the geometry, which is formed
// again after every call of the law; the columns from 220 on live through the point loop.
constexpr int32_t kLaw = 1, kGeoA = 1, kGeoB = 26, kMeanWork = 51, kB = 134, kBNL = 166, kF = 198, kJ = 207,
                  kRadius = 208, kGrad = 209, kHoop = 213, kHoopInc = 214, kIncGrad = 215;
constexpr int32_t kBbar = 220, kMeanDx = 252, kMeanDy = 256, kMeanNR = 260, kSigma = 264, kD = 268, kRcg = 284,
                  kS = 288, kH = 292, kDH = 302, kDH18 = 312, kDE = 313, kEps = 317, kEG = 326, kCV = 335,
                  kCU = 339, kTangents = 313;
constexpr int32_t kWorkColumns = 400;
static_assert(kLaw + kTangentWorkColumns - 1 < kBbar && kIncGrad + 3 < kBbar);
static_assert(kMeanWork + kMeanWorkColumns - 1 < kB && kCU + 3 <= kWorkColumns && kTangents + 80 - 1 <= kWorkColumns);

struct Phase {
  const ElementBlock& b;
  QuadMode m;
  double twoPi;
  int32_t npt;
  PointRecords rec;
  BlockView<double> wk;
  double table[16] = {};
  Phase(const ElementBlock& blk, int32_t type)
      : b(blk),
        m(quadMode(type)),
        twoPi(2.0 * PI.get()),
        npt(m.fulred ? 1 : blk.GR.pointsPerLayer()),
        rec{blk.SE, blk.SD, blk.GR.pointsPerElement(), blk.GR.pointRecordLength()},
        wk(block(blk.WK, blk.NV)) {}
  ShapeArrays geo(int32_t col) const { return {wk.col(col), b.NV}; }
  // QSHAPE of the configuration X into the columns from COL; IP comes back as the record.
  void shape(int32_t& ip, const double* X, int32_t col) { QSHAPE(b.NV, b.NEL, ip, X, b.TH, table, geo(col), m, twoPi); }
};

// Element warning 1 for the first element whose det J lost the reference's sign, whose
// radius or det F is not positive or not finite (DET, R, J may be null).
bool unsound(const Phase& ph, const double* det0, const double* det, const double* r, const double* J,
             const char* name) {
  for (int32_t e = 0; e < ph.b.NEL; ++e) {
    bool bad = !(det0[e] != 0.0) || !std::isfinite(det0[e]);
    if (det) bad = bad || !(det[e] * det0[e] > 0.0) || !std::isfinite(det[e]);
    if (r && ph.m.axisym) bad = bad || !(r[e] > 0.0) || !std::isfinite(r[e]);
    if (J) bad = bad || !(J[e] > 0.0) || !std::isfinite(J[e]);
    if (bad) {
      ELWARN(1, name, ph.b.IEL1 + e);
      return true;
    }
  }
  return false;
}

// C - I of point p from the records, (start - I) + change, into kRcg.
void strainMeasure(Phase& ph, int32_t p) {
  for (int k = 1; k <= 4; ++k)
    for (int32_t e = 1; e <= ph.b.NEL; ++e)
      ph.wk(e, kRcg + k - 1) = (ph.rec.se(e, p, 4 + k) - (k < 4 ? 1.0 : 0.0)) + ph.rec.sd(e, p, 4 + k);
}

// S, C and the history of point p from the strain increment in kDE and the start state.
bool updatePoint(Phase& ph, int32_t p) {
  const ElementBlock& b = ph.b;
  for (int32_t e = 1; e <= b.NEL; ++e) {
    for (int k = 1; k <= 4; ++k) ph.rec.sd(e, p, 4 + k) = k < 4 ? 2.0 * ph.wk(e, kDE + k - 1) : ph.wk(e, kDE + 3);
    for (int k = 1; k <= 10; ++k) ph.wk(e, kH + k - 1) = ph.rec.se(e, p, 8 + k);
  }
  strainMeasure(ph, p);
  Logical fail = kFalse;
  QISOTA(b.NV, b.NEL, b.IEL1, HOOKE1.get(), HOOKE2.get(), p, b.IW, ph.wk.col(kS), ph.wk.col(kRcg), ph.wk.col(kH),
         ph.wk.col(kDH), ph.wk.col(kLaw), fail);
  if (isTrue(fail)) return true;
  for (int32_t e = 1; e <= b.NEL; ++e) {
    for (int k = 1; k <= 4; ++k) ph.rec.sd(e, p, k) = ph.wk(e, kS + k - 1) - ph.rec.se(e, p, k);
    for (int k = 1; k <= 10; ++k) ph.rec.sd(e, p, 8 + k) = ph.wk(e, kDH + k - 1);
  }
  return false;
}

// The law's tangent of point p into kD.
bool pointTangent(Phase& ph, int32_t p, double factor) {
  const ElementBlock& b = ph.b;
  for (int32_t e = 1; e <= b.NEL; ++e) {
    for (int k = 1; k <= 10; ++k) {
      ph.wk(e, kH + k - 1) = ph.rec.se(e, p, 8 + k) + ph.rec.sd(e, p, 8 + k);
      ph.wk(e, kDH + k - 1) = ph.rec.sd(e, p, 8 + k);
    }
    ph.wk(e, kDH18) = ph.rec.sd(e, p, 18);
  }
  strainMeasure(ph, p);
  Logical fail = kFalse;
  QISOTM(b.NV, b.NEL, b.IEL1, p, HOOKE1.get(), HOOKE2.get(), factor, b.IW, ph.wk.col(kD), ph.wk.col(kDH18),
         ph.wk.col(kRcg), ph.wk.col(kH), ph.wk.col(kDH), ph.wk.col(kLaw), fail);
  return isTrue(fail);
}

// S = SE + SD of point p into column COL.
void currentStress(Phase& ph, int32_t p, int32_t col) {
  for (int k = 1; k <= 4; ++k)
    for (int32_t e = 1; e <= ph.b.NEL; ++e) ph.wk(e, col + k - 1) = ph.rec.se(e, p, k) + ph.rec.sd(e, p, k);
}

// B + BNL of the reference derivatives in kGeoA and the totals U into kB.
void totalLagrangianB(Phase& ph, int32_t ip) {
  const ElementBlock& b = ph.b;
  const ShapeArrays g = ph.geo(kGeoA);
  QBMAT(b.NV, b.NEL, g.dNdx(), g.dNdy(), g.NR(), ph.wk.col(kB));
  QBNONL(b.NV, b.NEL, ip, b.U, ph.table, g.r(), g.dNdx(), g.dNdy(), ph.wk.col(kGrad), ph.wk.col(kGrad + 1),
         ph.wk.col(kGrad + 2), ph.wk.col(kGrad + 3), ph.wk.col(kHoop), ph.wk.col(kBNL), ph.m);
  double* B = ph.wk.col(kB);
  const double* BNL = ph.wk.col(kBNL);
  for (int64_t i = 0; i < 32 * int64_t(b.NV); ++i) B[i] += BNL[i];
}

// F, det F and the radius of X into kF, kJ, kRadius, then QSHAPE of X into kGeoB and its
// B-bar matrix into kB; false when the configuration is unsound.
bool spatialB(Phase& ph, int32_t ip, const double* X, const char* name) {
  const ElementBlock& b = ph.b;
  const ShapeArrays g0 = ph.geo(kGeoA), g = ph.geo(kGeoB);
  QDEFGR(b.NV, b.NEL, ip, X, ph.table, g0.dNdx(), g0.dNdy(), g0.NR(), ph.wk.col(kRadius), ph.wk.col(kF),
         ph.wk.col(kJ), ph.m);
  int32_t jp = ip;
  ph.shape(jp, X, kGeoB);
  if (unsound(ph, g0.detJ(), g.detJ(), ph.wk.col(kRadius), ph.wk.col(kJ), name)) return false;
  QBMAT(b.NV, b.NEL, g.dNdx(), g.dNdy(), g.NR(), ph.wk.col(kB));
  QBBAR(b.NV, b.NEL, ph.wk.col(kBbar), ph.wk.col(kB), ph.wk.col(kCV), ph.wk.col(kCU), ph.m);
  return true;
}

void meanOperator(Phase& ph, const double* X) {
  const ElementBlock& b = ph.b;
  QBMEAN(b.TH, b.NEL, X, b.NV, ph.wk.col(kBbar), ph.wk.col(kMeanDx), ph.wk.col(kMeanDy), ph.wk.col(kMeanNR),
         ph.wk.col(kMeanWork), ph.m, ph.twoPi);
}

// The reference geometry of point ip into kGeoA; false when unsound.
bool referencePoint(Phase& ph, int32_t& ip, const char* name) {
  ph.shape(ip, ph.b.XE, kGeoA);
  const ShapeArrays g = ph.geo(kGeoA);
  return !unsound(ph, g.detJ(), nullptr, g.r(), nullptr, name);
}

// The in-plane residual (u_1, v_1, ..., v_4) to three dofs per node, in place.
void spreadResidual(const ElementBlock& b) {
  const auto re = block(b.RE, b.NV);
  for (int a = 4; a >= 1; --a)
    for (int32_t e = 1; e <= b.NEL; ++e) {
      const double u = re(e, udof(a)), v = re(e, vdof(a));
      re(e, solverDof(a, 1)) = u;
      re(e, solverDof(a, 2)) = v;
      re(e, solverDof(a, 3)) = 0.0;
    }
}

// The block's error of initialisation for the element loop (the first one only).
void initFailure(const ElementBlock& b, int32_t iel, int32_t nr) {
  if (b.INITFAIL && b.INITFAIL->failed()) return;
  recordFailure(b, namedFailure(nr, "ELMIRS", iel));
}

}  // namespace

void checkQuadGroup(int32_t model, int32_t lenelm, int32_t mxelfr, int32_t mxrwok) {
  if (model != 4 && model != 5) return FEHMLD(47, "ELMIRS", " ");
  if (mxelfr < 12) return FEHMLD(109, "ELMRRS", "12");
  const int64_t needK = elementMatricesPacked() ? 78 : 11LL * mxelfr + 12;
  requireSize(lenelm, needK, "ELMARS");
  requireSize(mxrwok, kWorkColumns, "ELMARS");
}

void ELMIRS(const ElementBlock& b, int32_t type) {
  if (b.NEL < 1) return;
  if (b.IMODE == 0 || b.IMODE == 2) {
    if (b.MODEL != 4 && b.MODEL != 5) return initFailure(b, b.IEL1, 47);
    for (int32_t e = 1; e <= b.NEL; ++e)
      for (int32_t p = 1; p <= b.NGP; ++p) {
        double* r = b.SE + pointRecord(e, p, b.NGP, b.LP) - 1;
        for (int k : {5, 6, 7, 9, 10, 11}) r[k - 1] = 1.0;
      }
    for (int32_t p = 0; p < b.NGP; ++p) b.IPF[p] = 5;
    if (b.IMODE == 0) return;
  }
  // Geometry: the four point determinants of one strict sign, the point radii positive.
  QuadMode m = quadMode(type);
  m.fulred = m.selred = m.mdilat = false;
  const auto wk = block(b.WK, b.NV);
  const ShapeArrays g{wk.col(kGeoA), b.NV};
  double* sign = wk.col(kSigma);  // det J of point 1
  double table[16];
  for (int32_t ip = 1; ip <= 4; ++ip) {
    int32_t jp = ip;
    QSHAPE(b.NV, b.NEL, jp, b.XE, b.TH, table, g, m, 2.0 * PI.get());
    for (int32_t e = 1; e <= b.NEL; ++e) {
      const double d = g.detJ()[e - 1];
      if (ip == 1) sign[e - 1] = d;
      const bool bad = !(d * sign[e - 1] > 0.0) || !std::isfinite(d) || (m.axisym && !(g.r()[e - 1] > 0.0));
      if (bad) return initFailure(b, b.IEL1 + e - 1, 49);
    }
  }
  Q4INIH(b.TH, b.NEL, b.VOL + (b.IEL1 - 1), b.XE, b.NV, nullptr, wk.col(kGeoA), nullptr, type);
}

bool ELMRRS(const ElementBlock& b, int32_t type) {
  Phase ph(b, type);
  clear(b.RE, int64_t(b.NV) * b.MXELFR);
  if (b.NEL < 1) return false;
  const bool bbar = ph.m.bbar();
  if (bbar) meanOperator(ph, b.XM);
  for (int32_t p = 1; p <= ph.npt; ++p) {
    int32_t ip = p;
    if (!referencePoint(ph, ip, "ELMRRS")) return true;
    const ShapeArrays g0 = ph.geo(kGeoA);
    if (bbar) {
      if (!spatialB(ph, ip, b.XM, "ELMRRS")) return true;
      IN2GRE(b.DU, b.NV, b.NEL, ph.wk.col(kF), ph.wk.col(kB), ph.wk.col(kEps), ph.wk.col(kEG), ph.wk.col(kDE));
    } else {
      QGREEN(b.NV, b.NEL, ip, b.DU, b.U, ph.table, g0.r(), g0.dNdx(), g0.dNdy(), ph.wk.col(kHoop),
             ph.wk.col(kHoopInc), ph.wk.col(kGrad), ph.wk.col(kIncGrad), ph.wk.col(kDE), ph.m);
      // det F of the current configuration from the gradient of U.
      double* J = ph.wk.col(kJ);
      for (int32_t e = 1; e <= b.NEL; ++e) {
        const double g11 = ph.wk(e, kGrad), g12 = ph.wk(e, kGrad + 1), g21 = ph.wk(e, kGrad + 2),
                     g22 = ph.wk(e, kGrad + 3);
        J[e - 1] = ((1.0 + g11) * (1.0 + g22) - g12 * g21) * (ph.m.axisym ? 1.0 + ph.wk(e, kHoop) : 1.0);
      }
      if (unsound(ph, g0.detJ(), nullptr, nullptr, J, "ELMRRS")) return true;
    }
    if (updatePoint(ph, ip)) return true;
    if (bbar) continue;
    // Forces B^T S w of the reference (the law's work took the columns of its geometry).
    int32_t jp = p;
    ph.shape(jp, b.XE, kGeoA);
    totalLagrangianB(ph, jp);
    for (int k = 0; k < 4; ++k)
      for (int32_t e = 1; e <= b.NEL; ++e) ph.wk(e, kSigma + k) = ph.wk(e, kS + k);
    QRHSMK(b.RE, b.NV, b.NEL, ph.wk.col(kSigma), ph.geo(kGeoA).w(), ph.wk.col(kB));
  }
  if (bbar) {
    meanOperator(ph, b.XC);
    for (int32_t p = 1; p <= ph.npt; ++p) {
      int32_t ip = p;
      ph.shape(ip, b.XE, kGeoA);
      if (!spatialB(ph, ip, b.XC, "ELMRRS")) return true;
      currentStress(ph, ip, kS);
      PI2CAU(b.NV, b.NEL, ph.wk.col(kJ), ph.wk.col(kF), ph.wk.col(kS), ph.wk.col(kSigma));
      QRHSMK(b.RE, b.NV, b.NEL, ph.wk.col(kSigma), ph.geo(kGeoB).w(), ph.wk.col(kB));
    }
  }
  // One point: its change stands for every record of the element, so that the results
  // and the committed state show the centre's values at all points.
  if (ph.m.fulred)
    for (int64_t p = 2; p <= ph.rec.nptd; ++p)
      for (int64_t k = 1; k <= ph.rec.length; ++k)
        for (int32_t e = 1; e <= b.NEL; ++e) ph.rec.sd(e, p, k) = ph.rec.sd(e, 1, k);
  spreadResidual(b);
  return false;
}

bool ELMARS(const ElementBlock& b, int32_t type) {
  Phase ph(b, type);
  const bool packed = elementMatricesPacked();
  clear(b.KE, int64_t(b.NV) * b.LENELM);
  if (b.NEL < 1) return false;
  // The card's plastic weight from the first iteration on, as IHEXA1 takes it.
  const double factor = SKALFK(SKALD1.get(), SKALD2.get());
  const bool bbar = ph.m.bbar();
  for (int32_t p = 1; p <= ph.npt; ++p) {
    if (pointTangent(ph, p, factor)) return true;
    if (bbar) {
      // D and S of the point for the derivative of the residual.
      const int32_t base = kTangents + 20 * (p - 1);
      for (int k = 0; k < 16; ++k)
        for (int32_t e = 1; e <= b.NEL; ++e) ph.wk(e, base + k) = ph.wk(e, kD + k);
      currentStress(ph, p, base + 16);
      continue;
    }
    int32_t ip = p;
    if (!referencePoint(ph, ip, "ELMARS")) return true;
    const ShapeArrays g = ph.geo(kGeoA);
    currentStress(ph, ip, kSigma);
    KSIGMA(b.KE, b.NV, b.NEL, ph.wk.col(kSigma), g.w(), g.dNdx(), g.dNdy(), g.NR());
    totalLagrangianB(ph, ip);
    QKMAT(b.KE, b.NV, b.NEL, ph.wk.col(kD), ph.wk.col(kB), g.w());
  }
  if (bbar) {
    if (quadBbarTangent(b, ph.m, ph.npt, ph.wk.col(kTangents), ph.twoPi)) return true;
    if (packed) {
      const auto ke = block(b.KE, b.NV);
      for (int q = 1; q <= 8; ++q)
        for (int r = 1; r < q; ++r)
          for (int32_t e = 1; e <= b.NEL; ++e) {
            const double s = 0.5 * (ke(e, point8(r, q)) + ke(e, point8(q, r)));
            ke(e, point8(r, q)) = ke(e, point8(q, r)) = s;
          }
    }
  }
  QKPACK(b.KE, b.NV, b.NEL, packed, b.MXELFR, b.LENELM);
  return false;
}

}  // namespace kovran
