// The four-node quadrilateral shell IQSHL1: initialisation and residual phase.
#include "Element/shell4/shell4_element.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Element/common/convergence_factor.h"
#include "Element/common/element_volumes.h"
#include "Element/common/element_warnings.h"
#include "Element/shell4/shell4_forces.h"
#include "Element/shell4/shell4_geometry.h"
#include "Element/shell4/shell4_layout.h"
#include "Element/shell4/shell4_model1.h"
#include "Element/shell4/shell4_model2.h"
#include "Element/shell4/shell4_operators.h"
#include "Element/shell4/shell4_strains.h"
#include "Element/shell_common/sheet_checks.h"
#include "Element/shell_common/thickness_points.h"
#include "Model/element_group.h"
#include "Model/material_models.h"
#include "Model/through_thickness.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/stoffgb.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::shell4;

namespace {

constexpr arrays::IntArray BLKINF{arrays::arrayAt("ELEMTYP:BLKINF")};
constexpr arrays::RealArray MST14{arrays::arrayAt("STOFFGB:MST14")};
constexpr arrays::RealArray MZSTE{arrays::arrayAt("STOFFGB:MZSTE")};
constexpr arrays::TextArray MATNAM{arrays::arrayAt("MATLIB:MATNAM")};
// Entries of MZSTE holding the initial back stress 11, 22, 33, 12.
constexpr int32_t kInitialBackStress[4] = {18, 19, 20, 17};

void fail(const ElementBlock& b, const InitFailure& f) { recordFailure(b, f); }

InitFailure sizeFailure(int32_t iel, int64_t have, int64_t need) { return layoutFailure("ELMIQ4", iel, have, need); }

// The record of one element from its reference coordinates (x, y, z of nodes 1-8); 0 when
// sound, else the error number with the corner in *corner.
int32_t elementRecord(OutputView out, int32_t e, const double* x, const double* y, const double* z,
                      const Tables& tb, int32_t* corner) {
  if (const int32_t nr = sheetFault(x, y, z, 4)) return nr;
  double S[4], R[4];
  for (int n = 0; n < 4; ++n) {
    S[n] = x[n] + x[n + 4];
    R[n] = y[n] + y[n + 4];
  }
  for (int k = 0; k < 4; ++k) {
    const int m = (k + 1) % 4;
    const double dx = S[m] - S[k], dy = R[m] - R[k], l = dx * dx + dy * dy;
    out(e, kOutEdgeInvVectors.first + 2 * k) = 2.0 * dx / l;
    out(e, kOutEdgeInvVectors.first + 2 * k + 1) = 2.0 * dy / l;
  }
  // Points: the mid-surface Jacobian (half the derivatives of the pair sums).
  for (int g = 0; g < 4; ++g) {
    double xa = 0, xb = 0, ya = 0, yb = 0;
    for (int n = 0; n < 4; ++n) {
      xa += tb.dhds1[n + 4 * g] * S[n];
      xb += tb.dhds2[n + 4 * g] * S[n];
      ya += tb.dhds1[n + 4 * g] * R[n];
      yb += tb.dhds2[n + 4 * g] * R[n];
    }
    xa *= 0.5, xb *= 0.5, ya *= 0.5, yb *= 0.5;
    const double det = xa * yb - xb * ya;
    if (!(det > 0.0) || !std::isfinite(det)) {
      *corner = g + 1;
      return 45;
    }
    const int32_t pj = kOutPointInverseJacobian.first + 4 * g;
    out(e, kOutPointWeights.first + g) = det;
    out(e, pj) = yb / det;
    out(e, pj + 1) = -ya / det;
    out(e, pj + 2) = -xb / det;
    out(e, pj + 3) = xa / det;
  }
  // Corners: the two edges that meet there.
  for (int n = 0; n < 4; ++n) {
    const int p = kXiEdge[n][0] - 1, q = kXiEdge[n][1] - 1, p2 = kEtaEdge[n][0] - 1, q2 = kEtaEdge[n][1] - 1;
    const double det = (S[p] - S[q]) * (R[p2] - R[q2]) - (S[p2] - S[q2]) * (R[p] - R[q]);
    if (!(det > 0.0) || !std::isfinite(det)) {
      *corner = n + 1;
      return 45;
    }
  }
  const double xc = (S[0] - S[1] - S[2] + S[3]) * 0.125, xe = (S[0] + S[1] - S[2] - S[3]) * 0.125;
  const double yc = (R[0] - R[1] - R[2] + R[3]) * 0.125, ye = (R[0] + R[1] - R[2] - R[3]) * 0.125;
  const double detc = xc * ye - xe * yc;
  out(e, kOutCentreInverseJacobian.first) = ye / detc;
  out(e, kOutCentreInverseJacobian.first + 1) = -yc / detc;
  out(e, kOutCentreInverseJacobian.first + 2) = -xe / detc;
  out(e, kOutCentreInverseJacobian.first + 3) = xc / detc;
  out(e, kOutRefThickness.first) = std::fabs(z[4] - z[0]);
  out(e, kOutCentreJacobianDet.first) = detc;
  // The fibres of the reference point up, to the side of the counter-clockwise face.
  for (int n = 0; n < 4; ++n)
    if (!(z[n + 4] - z[n] > 0.0)) {
      *corner = n + 1;
      return 45;
    }
  return 0;
}

// Rows 1..NB of columns first .. first + n - 1, on the calling thread; the rows past the
// block stay as they are.
void clearRows(WorkView v, int32_t first, int32_t n, int32_t nb) {
  for (int32_t c = first; c < first + n; ++c) std::fill_n(v.col(c), nb, 0.0);
}

// The tensor of thickness point k at every in-plane point, its change into SD.
void layerTensor(const ElementBlock& b, WorkView wk, int32_t k, int64_t nps, int64_t npv) {
  layerCauchyGreen(b.NEL, wk, kResidualStrains, kWorkLayerZ.first, kWorkPointCauchyGreen.first);
  for (int g = 1; g <= 4; ++g)
    for (int32_t e = 1; e <= b.NEL; ++e) {
      const int64_t r = pointRecord(e, k, g, nps, npv);
      for (int c = 0; c < 4; ++c) {
        const double d = wk(e, kWorkPointCauchyGreen.first + 4 * (g - 1) + c) - b.SE[r + kRecCauchyGreen - 1 + c];
        wk(e, kWorkPointCauchyGreenIncr.first + 4 * (g - 1) + c) = d;
        b.SD[r + kRecCauchyGreen - 1 + c] = d;
      }
    }
}

}  // namespace

// The law's work arrays (its arguments 12 to 24) in the order of LawWork.
bool VST14B(const ShellLawCall& c) {
  double* const* w = c.work;
  const Model1Work mw{w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[11]};
  Logical ifail = kFalse;
  VST14B(c.LD, c.NB, c.IEL1, c.E, c.nu, c.IW, c.stress, c.C, c.varsIn, c.varsOut, mw, c.params, FTOL.get(), ifail);
  return isTrue(ifail);
}

bool VZ340B(const ShellLawCall& c) {
  double* const* w = c.work;
  // Ce - 1 in the unused columns 15-20 of the start records.
  const Model2Work mw{w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[12],
                      w[3] + int64_t(c.LD) * 14};
  Logical ifail = kFalse;
  VZ340B(c.LD, c.NB, c.IEL1, c.E, c.nu, c.IW, c.stress, c.C, c.varsIn, c.varsOut, mw, c.params, FTOL.get(), ifail);
  return isTrue(ifail);
}

const ShellLaw& shellLaw() {
  static const ShellLaw law = [](const ShellLawCall& c) { return c.model == 2 ? VZ340B(c) : VST14B(c); };
  return law;
}

void checkShell4Group(int32_t group, int32_t model) {
  if (model != 1 && model != 2) FEHMLD(41, "ELMRQ4", "material model not available for IQSHL1");
  // The shell's Hill form has no couplings of the normal components with the shear (a
  // rolling angle other than 0 or 90 degrees), nor model 1 a shear back stress.
  const arrays::RealArray& rec = model == 1 ? MST14 : MZSTE;
  double hill = 0.0, alpha = 0.0;
  for (int k : {1, 2, 3, 4, 5, 6, 7}) hill = std::max(hill, std::fabs(rec.get(k)));
  for (int k : {18, 19, 20}) alpha = std::max(alpha, std::fabs(rec.get(k)));
  bool coupled = false;
  for (int k : {13, 14, 15}) coupled = coupled || !(std::fabs(rec.get(k)) <= 1e-12 * hill);
  if (model == 1) coupled = coupled || !(std::fabs(rec.get(17)) <= 1e-12 * alpha);
  if (coupled) {
    const ElementGroup grp(group);
    const int32_t set = grp.materialSet();
    std::string name = set >= 1 && set <= MATNAM.cols() ? MATNAM.get(set) : "";
    name.erase(name.find_last_not_of(' ') + 1);
    FEHMLD(26, "ELMRQ4",
           fmt::I(grp.type(), 8) + fmt::I(model, 4) + " (material " + name +
               ": rolling angle other than 0 or 90 degrees)");
  }
  const GroupRecord gr(&BLKINF(1));
  auto need = [](int64_t have, int64_t want) { requireSize(have, want, "ELMRQ4"); };
  need(MXRWOK.get(), kWorkColumns);
  need(MXELFR.get(), 24);
  need(LENELM.get(), 23 * int64_t(MXELFR.get()) + 24);  // the stiffness phase's full square
  need(gr.outputValues(), kOutputValues);
  if (gr.stressComponents() != kStressComponents) FEHMLD(112, "ELMRQ4", fmt::I(gr.stressComponents(), 8) + fmt::I(4, 8));
  if (gr.pointsPerLayer() != 4) FEHMLD(112, "ELMRQ4", fmt::I(gr.pointsPerLayer(), 8) + fmt::I(4, 8));
  const bool simpson = gr.thicknessRule() != 0;
  if (layerRuleFault(gr.layers(), simpson))
    FEHMLD(112, "ELMRQ4", fmt::I(gr.layers(), 8) + fmt::I(simpson ? kMaxShellLayers : kMaxGaussPoints, 8));
}

void ELMIQ4(const ElementBlock& b) {
  const int32_t nb = b.NEL;
  if (nb < 1) return;
  if (b.GR.present()) {
    if (b.GR.stressComponents() != kStressComponents)
      return fail(b, sizeFailure(b.IEL1, b.GR.stressComponents(), kStressComponents));
    if (b.IMODE != 0 && b.GR.outputValues() < kOutputValues)
      return fail(b, sizeFailure(b.IEL1, b.GR.outputValues(), kOutputValues));
  }
  if (b.IMODE == 0 || b.IMODE == 2) {
    // C11, C22, C33 and the first three history values start at 1.
    const int64_t n = int64_t(nb) * b.NGP;
    for (int64_t p = 0; p < n; ++p) {
      double* rec = b.SE + p * b.LP;
      for (int k : {kRecCauchyGreen, kRecCauchyGreen + 1, kRecCauchyGreen + 2, kRecHistory, kRecHistory + 1,
                    kRecHistory + 2})
        rec[k - 1] = 1.0;
      // Model 2 starts from the material's back stress (11, 22, 33, 12).
      if (materialModel(b.MODEL).backStress > 0 && b.PARAM && b.LP >= kRecHistory2 + 3)
        for (int l = 0; l < 4; ++l) rec[kRecHistory2 - 1 + l] = b.PARAM[kInitialBackStress[l] - 1];
    }
    if (b.IMODE == 0) return;
  }
  const Tables tb = shell4Tables();
  const OutputView out{b.OUT, nb};
  const FaceView ref{b.XE, b.NV};
  for (int32_t e = 1; e <= nb; ++e) {
    double x[8], y[8], z[8];
    for (int k = 1; k <= 8; ++k) {
      x[k - 1] = ref(e, k, 1);
      y[k - 1] = ref(e, k, 2);
      z[k - 1] = ref(e, k, 3);
    }
    int32_t corner = 0;
    if (const int32_t nr = elementRecord(out, e, x, y, z, tb, &corner))
      return fail(b, sheetFailure(nr, "ELMIQ4", b.IEL1 + e - 1, corner));
    VOLHX8(x, y, z, b.VOL[b.IEL1 + e - 2]);
  }
}

bool ELMRQ4(const ElementBlock& b) { return ELMRQ4(b, shellLaw()); }

bool ELMRQ4(const ElementBlock& b, const ShellLaw& law) {
  const int32_t nb = b.NEL;
  const double E = HOOKE1.get(), nu = HOOKE2.get();
  const int64_t npv = b.GR.pointRecordLength(), nps = b.GR.stateLength();
  const ThicknessPoints tp = thicknessPoints(b.GR.layers(), b.GR.thicknessRule() != 0);
  const Tables tb = shell4Tables();
  const OutputView out{b.OUT, std::max(nb, 1)};
  const WorkView wk{b.WK, b.NV}, re{b.RE, b.NV};
  if (isTrue(GEOME4(FaceView{b.XE, b.NV}, FaceView{b.U, b.NV}, out, nb, b.IEL1, wk, kResidualGeometry, tb)))
    return true;
  if (nb < 1) return false;
  clearRows(re, 1, b.MXELFR, nb);
  CAUCH4(out, nb, wk, kResidualStrains, tb);
  ShellLawCall call;
  call.LD = b.NV, call.NB = nb, call.IEL1 = b.IEL1, call.E = E, call.nu = nu, call.IW = b.IW;
  call.varsIn = wk.col(kWorkLawVarsIn.first), call.varsOut = wk.col(kWorkLawVarsOut.first);
  for (int i = 0; i < 13; ++i) call.work[i] = wk.col(kLawWorkColumns[i]);
  call.params = b.PARAM;
  call.model = b.MODEL;
  const int32_t nhist = b.MODEL == 2 ? 10 : 6;
  for (int32_t k = 1; k <= tp.n; ++k) {
    for (int32_t e = 1; e <= nb; ++e) wk(e, kWorkLayerZ.first) = tp.z(k, out(e, kOutRefThickness.first));
    layerTensor(b, wk, k, nps, npv);
    for (int32_t g = 1; g <= 4; ++g) {
      clearRows(wk, kWorkLawVarsOut.first, kWorkLawVarsOut.width, nb);
      clearRows(wk, kWorkLawWorkCleared.first, kWorkLawWorkCleared.width, nb);
      for (int32_t h = 0; h < nhist; ++h)
        for (int32_t e = 1; e <= nb; ++e)
          wk(e, kWorkLawVarsIn.first + 4 + h) = b.SE[pointRecord(e, k, g, nps, npv) + kRecHistory - 1 + h];
      call.stress = wk.col(kWorkPointStress.first + 4 * (g - 1));
      call.dC = wk.col(kWorkPointCauchyGreenIncr.first + 4 * (g - 1));
      call.C = wk.col(kWorkPointCauchyGreen.first + 4 * (g - 1));
      call.g = g;
      if (law(call)) return true;
      for (int32_t h = 0; h < nhist; ++h)
        for (int32_t e = 1; e <= nb; ++e)
          b.SD[pointRecord(e, k, g, nps, npv) + kRecHistory - 1 + h] = wk(e, kWorkLawVarsOut.first + 4 + h);
    }
    BOPER4(out, nb, wk, kResidualOperators, tb, kWorkLayerZ.first);
    INFOR4(re, out, nb, wk, kResidualForces, tp.w[k - 1]);
    for (int32_t g = 1; g <= 4; ++g)
      for (int32_t e = 1; e <= nb; ++e) {
        const int64_t r = pointRecord(e, k, g, nps, npv);
        for (int c = 0; c < 4; ++c)
          b.SD[r + kRecStress - 1 + c] = wk(e, kWorkPointStress.first + 4 * (g - 1) + c) - b.SE[r + kRecStress - 1 + c];
      }
  }
  FACES4(re, out, nb);
  return false;
}

}  // namespace kovran
