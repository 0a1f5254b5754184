#include "Element/shell3/general_position/general_triangle.h"

#include <algorithm>
#include <cmath>

#include "Element/common/convergence_factor.h"
#include "Element/common/element_warnings.h"
#include "Element/common/matrix_storage.h"
#include "Element/distortional/distortional_law.h"
#include "Element/plasticity/isotropic_tangent.h"
#include "Element/shell3/general_position/shell_matrices.h"
#include "Element/shell3/general_position/shell_setup.h"
#include "Element/shell3/shell3_gathers.h"
#include "Element/shell3/shell3_layout.h"
#include "Element/shell3/shell3_orders.h"
#include "Element/shell3/shell3_residual.h"
#include "Element/shell3/shell3_stiffness.h"
#include "Element/shell_common/sheet_checks.h"
#include "Element/shell_common/thickness_points.h"
#include "Model/material_models.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/stoffgb.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::shell3;

namespace {

constexpr arrays::RealArray kDir1{arrays::arrayAt("STOFFGB:DIR1")};
constexpr arrays::IntArray BLKINF{arrays::arrayAt("ELEMTYP:BLKINF")};
constexpr int32_t kMaxPoints = 11;  // tangent slots of the stiffness phase

// WK columns: R c is column c, X c column 450 + c.
struct Work {
  double* wk;
  int64_t nv;
  double* R(int32_t c) const { return wk + nv * (c - 1); }
  double* X(int32_t c) const { return wk + nv * (450 + c - 1); }
};

// The point's values: stresses R40, C R46, history R58 (R52 the law's block), history
// increments R86 (R80) in the stiffness phase, R224 (R218) in the residual phase, the
// tangent R410; the set-up's operators in X1-X512 and R103-R450.
ShellSetup setupArrays(const Work& w) {
  ShellSetup a;
  a.FaceCoordsRef = w.X(1), a.FaceCoordsCur = w.X(19);
  a.BendOpMid = w.X(1), a.ShearOpMid = w.X(28), a.ShearOpMidZ = w.X(46), a.BendOpDir = w.X(64);
  a.ShearOpDir = w.X(91), a.ShearOpDirZ = w.X(109), a.MembOpMid = w.X(127), a.ThickOpMid = w.X(154);
  a.ShearQuadOpExt = w.X(163), a.NormalCur = w.X(169), a.ElemArea = w.X(172), a.ShearLinCur = w.X(173);
  a.ShearQuadCur = w.X(175), a.ShearChange = w.X(177), a.CurvChange = w.X(179), a.MetricCur = w.X(182);
  a.StretchLin = w.X(185), a.StretchCur = w.X(186);
  a.ShearHessMid = w.R(103), a.ThickHessMid = w.R(265), a.MembHessMid = w.R(346), a.BendKernel = w.R(373);
  a.NormalDeriv = w.R(400), a.ShearKernel = w.R(427), a.ShapeGrad = w.R(445);
  a.NormalHess = w.X(187), a.ShapeGradCtr2 = w.X(430), a.DirGrad = w.X(436), a.ShapeGradCtr = w.X(442);
  a.BaseVecCur = w.X(448), a.MidRef = w.X(454), a.DirRef = w.X(463), a.MidCur = w.X(472), a.DirCur = w.X(481);
  a.ExtraCur = w.X(490), a.NormalRef = w.X(493), a.DirNormalCur = w.X(496), a.DirMean = w.X(499);
  a.CurvRef = w.X(502), a.DirNormalRef = w.X(505), a.StretchNode = w.X(508), a.ShearRef = w.X(511);
  return a;
}

struct Rule {
  int32_t n = 0;
  double zeta[kMaxShellLayers] = {}, weight[kMaxShellLayers] = {};
  ThicknessRule view() const { return {n, zeta, weight}; }
};

// The block's rule through the thickness on [-1, 1].
Rule thicknessRule(const GroupRecord& gr) {
  const ThicknessPoints tp = thicknessPoints(gr.layers(), gr.thicknessRule() != 0);
  Rule r;
  r.n = tp.n;
  for (int32_t k = 1; k <= tp.n; ++k) {
    r.zeta[k - 1] = tp.simpson ? 2.0 * double(k - 1) / double(tp.n - 1) - 1.0 : (tp.n == 1 ? 0.0 : tp.unit[k - 1]);
    r.weight[k - 1] = tp.w[k - 1];
  }
  return r;
}

// SHEINI with the block's faces; false (error 163 raised, or warning 1) when it failed.
bool setUp(const ElementBlock& b, const Work& w, const ShellSetup& a, int32_t mode, const char* name) {
  PRMI21(w.X(1), b.XE, b.NV, w.X(19), b.U, b.NEL);
  // The MATERIAL card's direction; without one, x (as the card takes a direction too
  // short to normalise).
  double dir[3] = {kDir1.get(1), kDir1.get(2), kDir1.get(3)};
  if (!(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2] >= 1e-10)) dir[0] = 1.0, dir[1] = dir[2] = 0.0;
  const SetupStatus st = SHEINI(mode, b.TH, dir, b.NV, b.NEL, a);
  if (st.status == 1) {
    // The message file names the element and its body ahead of the error.
    int32_t user = 0;
    const std::string set = elementSetName(b.IEL1 + st.element - 1, user);
    msgLine(" Element" + fmt::I(user, 8) + "  Setname = " + set);
    FEHMLD(163, name, " ");
  }
  if (st.status == 2) {
    ELWARN(1, "SHEINI", b.IEL1 + st.element - 1, {}, st.director);
    return false;
  }
  return true;
}

// Rows 1..NEL of N columns from SRC to DST.
void copyRows(const double* src, double* dst, int64_t nv, int32_t n, int32_t nel) {
  for (int32_t c = 0; c < n; ++c) std::copy_n(src + nv * c, nel, dst + nv * c);
}

// Word W (1-based) of the record of point K (one in-plane point) of element E.
int64_t word(const ElementBlock& b, int32_t e, int32_t k, int32_t w) {
  return pointRecord(e, k, 1, 1, b.GR.layers(), b.GR.pointRecordLength()) + w - 1;
}

}  // namespace

void checkGeneralTriangleGroup(int32_t type, int32_t model) {
  // Models 1-5 have a law here (their history count).
  if (triangleHistoryCount(model) == 0) FEHMLD(26, "ELMAD3", fmt::I(type, 8) + fmt::I(model, 8));
  const GroupRecord gr(&BLKINF(1));
  if (gr.pointsPerLayer() != 1) FEHMLD(111, "ELMAD3", fmt::I(gr.pointsPerLayer(), 2));
  if (gr.layers() > kMaxPoints) FEHMLD(111, "ELMAD3", fmt::I(gr.layers(), 2));
  thicknessPoints(gr.layers(), gr.thicknessRule() != 0);
  auto need = [](int64_t have, int64_t want) { requireSize(have, want, "ELMAD3"); };
  need(MXRWOK.get(), kGeneralTriangleWork);
  need(MXELFR.get(), 21);
  need(MXIWOK.get(), 2);
  need(gr.stateVariables(), triangleHistoryCount(model));
  need(gr.stressComponents(), 6);
  need(elementMatricesPacked() ? int64_t(LENELM.get()) : int64_t(LENELM.get()) / std::max(MXELFR.get(), 1),
       elementMatricesPacked() ? 231 : 21);
}

bool ELMAD3(const ElementBlock& b) {
  const int32_t nel = b.NEL, model = b.MODEL;
  const int64_t nv = b.NV;
  if (nel < 1) return false;
  if (!b.TW || b.MXTWOK < kGeneralTriangleStiffnessTemp)
    FEHMLD(112, "ELMAD3", fmt::I(b.MXTWOK, 8) + fmt::I(kGeneralTriangleStiffnessTemp, 8));
  const Work w{b.WK, nv};
  const Rule rule = thicknessRule(b.GR);
  const double E = HOOKE1.get(), nu = HOOKE2.get();
  const double fac = (ITEI.get() == 1 && ITEIK.get() == 1) ? 0.0 : SKALFK(SKALD1.get(), SKALD2.get());
  double* tw = b.TW;
  auto T = [&](int32_t c) { return tw + nv * (c - 1); };
  for (int32_t k = 1; k <= rule.n; ++k) {
    GATPTA(b.NV, nel, 6, k, 1, b.SE, b.SD, w.R(40), w.R(46), w.R(58), w.R(86), model, b.GR);
    copyRows(w.R(40), T(6 * (k - 1) + 1), nv, 6, nel);
    if (model >= 1 && model <= 3) {
      triangleKinematicTangent(b.WK, nv, nel, model, E, nu, fac, b.IW, 1, b.PARAM);
    } else {
      // The law takes C - I and the tenth history increment apart.
      for (int32_t c = 0; c < 3; ++c)
        for (int32_t e = 0; e < nel; ++e) w.R(46 + c)[e] -= 1.0;
      std::copy_n(w.R(95), nel, w.R(100));
      Logical fail = kFalse;
      const int32_t point = 1;
      ISOTMA(b.NV, nel, b.IEL1, E, nu, fac, w.R(410), w.R(46), w.R(52), w.R(80), w.R(100), b.IW, b.IW + nv, &point,
             w.R(103), w.R(119), w.R(125), w.R(131), w.R(147), w.R(163), w.R(172), fail);
      if (isTrue(fail)) return true;
    }
    copyRows(w.R(410), w.X(36 * (k - 1) + 1), nv, 36, nel);
  }
  std::fill_n(T(67), 396 * nv, 0.0);
  CPYD36(T(67), w.X(1), b.NV, nel, rule.n);
  const ShellSetup a = setupArrays(w);
  if (!setUp(b, w, a, 22, "ELMAD3")) return true;
  std::fill_n(T(3109), 441 * nv, 0.0);
  // Full storage keeps the whole matrix; packed storage its upper triangle.
  SHESTI(rule.view(), b.TH, T(1), T(67), a, T(3109), b.NV, nel, !elementMatricesPacked());
  if (elementMatricesPacked()) {
    PRMK21(T(3109), b.KE, b.NV, nel);
  } else {
    PRMF21(T(3109), b.KE, b.NV, b.MXELFR, nel);
  }
  return false;
}

bool ELMRD3(const ElementBlock& b) {
  const int32_t nel = b.NEL, model = b.MODEL;
  const int64_t nv = b.NV;
  std::fill_n(b.RE, nv * b.MXELFR, 0.0);
  if (nel < 1) return false;
  if (!b.TW || b.MXTWOK < kGeneralTriangleResidualTemp)
    FEHMLD(112, "ELMRD3", fmt::I(b.MXTWOK, 8) + fmt::I(kGeneralTriangleResidualTemp, 8));
  const Work w{b.WK, nv};
  const Rule rule = thicknessRule(b.GR);
  const ThicknessRule tr = rule.view();
  const int32_t ncomp = b.GR.stressComponents(), nh = triangleHistoryCount(model);
  double* tw = b.TW;
  auto T = [&](int32_t c) { return tw + nv * (c - 1); };
  const ShellSetup a = setupArrays(w);
  if (!setUp(b, w, a, 11, "ELMRD3")) return true;
  SHECAU(tr, b.TH, T(67), a, b.NV, nel);
  TriangleLawCall call;
  call.nblk = b.NV, call.nel = nel, call.iel1 = b.IEL1, call.model = model, call.point = 1;
  call.E = HOOKE1.get(), call.nu = HOOKE2.get();
  call.stress = w.R(40), call.rcg = w.R(46), call.state = w.R(52), call.change = w.R(218), call.iw = b.IW;
  call.wk = b.WK, call.param = b.PARAM;
  for (int i = 0; i < 8; ++i) call.work[i] = w.R(kIsoWorkColumns[i]);
  // Models 4 and 5 take C - I in place, models 1-3 C itself.
  const bool lessIdentity = model == 4 || model == 5;
  for (int32_t k = 1; k <= rule.n; ++k) {
    copyRows(T(66 + 6 * (k - 1) + 1), w.R(46), nv, 6, nel);
    for (int32_t e = 1; e <= nel; ++e)
      for (int32_t c = 1; c <= 6; ++c) {
        const int64_t at = word(b, e, k, ncomp + c);
        b.SD[at] = w.R(45 + c)[e - 1] - b.SE[at];
      }
    if (lessIdentity)
      for (int32_t c = 0; c < 3; ++c)
        for (int32_t e = 0; e < nel; ++e) w.R(46 + c)[e] -= 1.0;
    GATPTR(b.NV, nel, 1, k, 1, b.SE, b.SD, w.R(58), nullptr, model, b.GR);
    for (int32_t c = 0; c < 16; ++c) std::fill_n(w.R(218 + c), nel, 0.0);
    if (triangleLaw()(call)) return true;
    if (const int32_t bad = lawResultNotFinite(b.WK, b.NV, nel, nh)) {
      ELWARN(2, "ELMRD3", b.IEL1 + bad - 1);
      return true;
    }
    GATPTR(b.NV, nel, 2, k, 1, b.SE, b.SD, nullptr, w.R(224), model, b.GR);
    copyRows(w.R(40), T(6 * (k - 1) + 1), nv, 6, nel);
    for (int32_t e = 1; e <= nel; ++e)
      for (int32_t c = 1; c <= 6; ++c) {
        const int64_t at = word(b, e, k, c);
        b.SD[at] = w.R(39 + c)[e - 1] - b.SE[at];
      }
  }
  if (!setUp(b, w, a, 44, "ELMRD3")) return true;
  std::fill_n(w.X(314), 21 * nv, 0.0);
  SHEFOR(tr, b.TH, T(1), a, w.X(187), w.X(313), w.X(314), b.NV, nel);
  PRMV21(w.X(314), b.RE, b.NV, nel);
  return false;
}

}  // namespace kovran
