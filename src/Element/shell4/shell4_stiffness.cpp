// ELMAQ4: the four-node shell's stiffness phase.
#include "Element/shell4/shell4_stiffness.h"

#include "Element/common/convergence_factor.h"
#include "Element/common/element_warnings.h"
#include "Element/common/matrix_storage.h"
#include "Element/shell4/shell4_geometry.h"
#include "Element/shell4/shell4_layout.h"
#include "Element/shell4/shell4_operators.h"
#include "Element/shell4/shell4_stiffness_kernels.h"
#include "Element/shell4/shell4_tangents.h"
#include "Element/shell_common/thickness_points.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/stoffgb.h"
#include "datamanagement/vector_utilities.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::shell4;

namespace {

void note(std::vector<std::string>* steps, const char* name) {
  if (steps) steps->emplace_back(name);
}

// K(r, c) and K(c, r) := their mean, r < c <= 24.
void symmetrise(MatrixView ke, int32_t nb) {
  for (int32_t c = 2; c <= 24; ++c)
    for (int32_t r = 1; r < c; ++r) {
      double* a = ke.entry(r, c);
      double* b = ke.entry(c, r);
      for (int32_t e = 0; e < nb; ++e) a[e] = b[e] = 0.5 * (a[e] + b[e]);
    }
}

// The upper triangle by columns, in place (a packed column never lies past its source).
void pack(MatrixView ke, int32_t nb) {
  for (int32_t c = 1; c <= 24; ++c)
    for (int32_t r = 1; r <= c; ++r) {
      const double* from = ke.entry(r, c);
      double* to = ke.base + ke.ld * (packedEntry(r, c) - 1);
      if (to != from)
        for (int32_t e = 0; e < nb; ++e) to[e] = from[e];
    }
}

}  // namespace

const ShellTangent& shellTangent() {
  static const ShellTangent t = [](const ShellTangentCall& c) {
    if (c.model == 2)
      VEP34B(c.LD, c.NB, c.E, c.nu, c.FAK, c.CTAN, c.DLAM, c.C, c.HIS, c.LIST, c.params, c.SYMFLA);
    else
      VEP14B(c.LD, c.NB, c.E, c.nu, c.FAK, c.CTAN, c.DLAM, c.C, c.HIS, c.LIST, c.params, c.SYMFLA);
  };
  return t;
}

bool ELMAQ4(const ElementBlock& b) { return ELMAQ4(b, shellTangent()); }

bool ELMAQ4(const ElementBlock& b, const ShellTangent& tangent, std::vector<std::string>* steps) {
  const int32_t nb = b.NEL;
  const double E = HOOKE1.get(), nu = HOOKE2.get();
  const int64_t npv = b.GR.pointRecordLength(), nps = b.GR.stateLength();
  const int32_t layers = b.GR.layers();
  const bool simpson = b.GR.thicknessRule() != 0;
  note(steps, simpson ? "SIMINT" : "GAUINT");
  const ThicknessPoints tp = thicknessPoints(layers, simpson);
  if (tp.n != layers) {  // the state records are sized by the group's count
    ELWARN(112, "ELMAQ4", b.IEL1);
    return true;
  }
  const Tables tb = shell4Tables();
  const OutputView out{b.OUT, std::max(nb, 1)};
  const WorkView wk{b.WK, b.NV};
  const MatrixView ke{b.KE, b.NV, b.MXELFR};
  note(steps, "GEOME4");
  if (isTrue(GEOME4(FaceView{b.XE, b.NV}, FaceView{b.U, b.NV}, out, nb, b.IEL1, wk, kResidualGeometry, tb)))
    return true;
  note(steps, "RSETZ");
  RSETZ(b.KE, int64_t(b.NV) * b.LENELM, 0.0);
  double fak = 0.0;
  if (!(ITEI.get() == 1 && ITEIK.get() == 1)) {
    note(steps, "SKALFK");
    fak = SKALFK(SKALD1.get(), SKALD2.get());
  }
  note(steps, "D2EPS4");
  D2EPS4(out, nb, wk, kWorkCornerInverseJacobian.first, kWorkStrainSecondMid.first, kWorkStrainSecondBend.first, tb);
  auto current = [&](int32_t e, int32_t k, int32_t g, int32_t entry) {
    const int64_t r = pointRecord(e, k, g, nps, npv) + entry - 1;
    return b.SE[r] + b.SD[r];
  };
  auto layerZ = [&](int32_t k) {
    for (int32_t e = 1; e <= nb; ++e) wk(e, kWorkLayerZ.first) = tp.z(k, out(e, kOutRefThickness.first));
  };
  // Stress stiffness, thickness point by thickness point.
  for (int32_t k = 1; k <= tp.n; ++k) {
    layerZ(k);
    for (int32_t g = 1; g <= 4; ++g)
      for (int c = 0; c < 4; ++c)
        for (int32_t e = 1; e <= nb; ++e)
          wk(e, kWorkPointStress.first + 4 * (g - 1) + c) = current(e, k, g, kRecStress + c);
    note(steps, "GSTIF4");
    GSTIF4(ke, out, nb, wk, kStiffnessStress, tp.w[k - 1], tb);
  }
  // Material stiffness.
  ShellTangentCall call;
  call.LD = b.NV, call.NB = nb, call.E = E, call.nu = nu, call.FAK = fak, call.LIST = b.IW;
  call.DLAM = wk.col(kWorkTangentPlasticIncr.first);
  call.HIS = wk.col(kWorkTangentHistory.first);
  call.params = b.PARAM;
  // Full storage keeps the whole tangent (the unsymmetric solve takes it); packed takes
  // the card's symmetrisation.
  call.SYMFLA = tangentSymmetrisation();
  call.model = b.MODEL;
  const int32_t nhist = b.MODEL == 2 ? 10 : 6;
  const char* law = b.MODEL == 2 ? "VEP34B" : "VEP14B";
  for (int32_t k = 1; k <= tp.n; ++k) {
    layerZ(k);
    for (int32_t g = 1; g <= 4; ++g) {
      for (int c = 0; c < 4; ++c)
        for (int32_t e = 1; e <= nb; ++e)
          wk(e, kWorkTangentCauchyGreen.first + 4 * (g - 1) + c) = current(e, k, g, kRecCauchyGreen + c);
      // The law record's entries 5.. are the point record's history values.
      for (int32_t h = 0; h < nhist; ++h)
        for (int32_t e = 1; e <= nb; ++e) wk(e, kWorkTangentHistory.first + 4 + h) = current(e, k, g, kRecHistory + h);
      for (int32_t e = 1; e <= nb; ++e)
        wk(e, kWorkTangentPlasticIncr.first) = b.SD[pointRecord(e, k, g, nps, npv) + kRecHistory + 4];
      call.CTAN = wk.col(kWorkPointTangent.first + 16 * (g - 1));
      call.C = wk.col(kWorkTangentCauchyGreen.first + 4 * (g - 1));
      call.g = g;
      note(steps, law);
      tangent(call);
    }
    note(steps, "BOPER4");
    BOPER4(out, nb, wk, kResidualOperators, tb, kWorkLayerZ.first);
    note(steps, "LSTIF4");
    LSTIF4(ke, out, nb, wk, kStiffnessMaterial, tp.w[k - 1]);
  }
  const bool packed = elementMatricesPacked();
  if (packed || (LSSODU.get() == 2 && call.SYMFLA != 0)) symmetrise(ke, nb);
  note(steps, "ATTRA4");
  ATTRA4(ke, out, nb, wk, kWorkMatrixRows.first, kWorkInverseThickness.first);
  if (packed)
    pack(ke, nb);
  else
    toRowStorage(ke.base, ke.ld, 24, ke.mxelfr, nb);
  return false;
}

}  // namespace kovran
