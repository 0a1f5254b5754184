// The Mindlin shell ITSHL4: element routine, initial data and group set-up.
#include "Element/layered/mindlin_element.h"

#include <algorithm>
#include <cmath>

#include "Dafeld/data_fields.h"
#include "Element/common/block_view.h"
#include "Element/common/convergence_factor.h"
#include "Element/common/element_warnings.h"
#include "Element/common/matrix_storage.h"
#include "Element/layered/anisotropic_layer_laws.h"
#include "Element/layered/kirchhoff_element.h"
#include "Element/layered/kirchhoff_steps.h"
#include "Element/layered/layered_material.h"
#include "Element/layered/layered_vectors.h"
#include "Element/layered/mindlin_steps.h"
#include "Element/layered/solid_shell_geometry.h"
#include "Element/layered/solid_shell_element.h"
#include "Element/layered/solid_shell_init.h"
#include "Element/shell_common/sheet_checks.h"
#include "Model/element_group.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/stoffgb.h"
#include "messages/error_catalogue.h"

namespace kovran::layered {

using namespace kovran::var;

namespace {

constexpr arrays::RealArray kDir1{arrays::arrayAt("STOFFGB:DIR1")};

// The plane-stress constants, the flow curve for every model and the criterion of the
// model; a backward block (BLOTYP 1) computes the Mindlin shell's layers by Hooke's law.
// The Kirchhoff shell takes the shear factor 1 and ignores BLOTYP.
void setUpMaterial(CrBlock& blk, int32_t iel1, bool kirchhoff) {
  CrMat& m = blk.Mat;
  SetElasticPS(m, HOOKE1.get(), HOOKE2.get(), kirchhoff ? 1.0 : FSKF.get());
  m.ElemBase = iel1;
  loadLayeredLaw(m, blk.ModelCode);
  m.Model = blk.ModelCode;
  if (!kirchhoff && BLOTYP.get() == 1) blk.ModelCode = 6;
}

void layerLaw(CrBlock& blk, int32_t L) {
  switch (blk.ModelCode) {
    case 1:
    case 7: return HILL48_2DS(blk, L);
    case 6: return HOOKE_2DS(blk, L);
    case 8: return BARLAT89_2DS(blk, L);
    case 9: return BBC2003_2DS(blk, L);
    default: break;
  }
}

}  // namespace

void crm_Gather(CrBlock& blk, const double* current, int64_t nv, int32_t iel1) {
  const BlockView<const double> x{current, nv};
  const FieldView<int32_t> nodes = intField(ifld::ElemNodes);
  const FieldView<double> frames = realField(rfld::NodeRotations);
  const WorkView& w = blk.W;
  for (int32_t e = 1; e <= blk.nElem; ++e)
    for (int n = 1; n <= 3; ++n) {
      const int32_t node = nodes(iel1 + e - 1, n);
      for (int i = 1; i <= 3; ++i) {
        w(e, midPos(i, n)) = x(e, 3 * (i - 1) + n);
        w(e, nodeMatA(i, n)) = frames(node, i);
        w(e, nodeMatB(i, n)) = frames(node, 3 + i);
        w(e, director(i, n)) = frames(node, 6 + i);
      }
    }
}

int32_t crm_Layers(CrBlock& blk, const char** step) {
  LayerPoints3D(blk);
  shearSetup(blk);
  if (const int32_t e = ELGEO_2DS(blk)) return *step = "ELGEO_2DS", e;
  clearLocalForces(blk);
  for (int32_t L = 1; L <= blk.nLayer; ++L) {
    if (const int32_t e = STRN_2DS(blk, L)) return *step = "STRN_2DS", e;
    layerLaw(blk, L);
    FINT_2DS(blk, L);
    if (blk.Mode == 0) KMAT_2DS(blk, L);
  }
  if (const int32_t e = ELFIN_2DS(blk)) return *step = "ELFIN_2DS", e;
  return 0;
}

bool crm_Elem(const ElementBlock& b, int32_t mode) { return fiveUnknownElem(b, mode, false); }

bool fiveUnknownElem(const ElementBlock& b, int32_t mode, bool kirchhoff) {
  const int64_t nv = b.NV;
  const bool stiffness = mode == 0;
  double* out = stiffness ? b.KE : b.RE;
  const int64_t width = stiffness ? b.LENELM : b.MXELFR;
  std::fill_n(out, nv * width, 0.0);
  if (b.NEL < 1) return false;
  CrBlock blk;
  setUpLayeredCall(blk, b, mode);
  blk.nNodeDof = 5;
  blk.ModelCode = b.MODEL;
  setUpMaterial(blk, b.IEL1, kirchhoff);
  // The Mindlin shell takes the card's plastic weight from the first iteration on, its
  // points on their yield surface the tangent of continued loading there: with the
  // elastic start a perfectly plastic strip's Newton iteration left its basin.
  if (!kirchhoff && ITEI.get() == 1 && ITEIK.get() == 1) {
    blk.Mat.ScaleFac = SKALFK(SKALD1.get(), SKALD2.get());
    blk.Mat.StartTangent = true;
  }
  crm_Gather(blk, b.U, nv, b.IEL1);
  const char* step = kirchhoff ? "crk_Elem" : "crm_Elem";
  if (const int32_t bad = kirchhoff ? crk_Layers(blk, &step) : crm_Layers(blk, &step)) {
    std::fill_n(out, nv * width, 0.0);
    ELWARN(1, step, b.IEL1 + bad - 1);
    return true;
  }
  const WorkView& el = blk.Elem;
  const int32_t n = kMindlinUnknowns;
  for (int32_t j = 1; j <= n; ++j) {
    if (!stiffness) {
      for (int32_t e = 1; e <= b.NEL; ++e) out[(e - 1) + nv * (j - 1)] = el(e, elemVec(j));
      continue;
    }
    if (elementMatricesPacked()) {
      for (int32_t k = 1; k <= j; ++k)
        for (int32_t e = 1; e <= b.NEL; ++e) out[(e - 1) + nv * (mindlinPacked(k, j) - 1)] = el(e, elemMat(k, j));
    } else {
      // Full rows of MXELFR: row i, column j at (i - 1) MXELFR + j.
      for (int32_t i = 1; i <= n; ++i)
        for (int32_t e = 1; e <= b.NEL; ++e)
          out[(e - 1) + nv * (int64_t(i - 1) * b.MXELFR + j - 1)] = el(e, elemMat(i, j));
    }
  }
  return false;
}

void crm_InitState(const CrBlock& blk, double* state, int32_t* flags) {
  const int32_t points = blk.nLayer * blk.nPlanePt;
  for (int32_t k = 1; k <= points; ++k)
    for (int32_t e = 1; e <= blk.nElem; ++e) {
      const int64_t base = blk.pointBase(e, k);
      if (base + blk.PtStride > blk.StateLength) continue;
      for (int j = 0; j < 3; ++j) {
        state[base + blk.nStress + j] = 0.0;
        state[base + blk.nStress + blk.nStrain + j] = 0.0;
      }
    }
  if (flags)
    for (int32_t k = 0; k < points; ++k) flags[k] = 5;
}

void crm_Init(const ElementBlock& b) { fiveUnknownInit(b, false); }

void fiveUnknownInit(const ElementBlock& b, bool kirchhoff) {
  const int32_t mode = b.IMODE;
  if (mode < 0 || mode > 2 || b.NEL < 1) return;
  CrBlock blk;
  setUpInitCall(blk, b, mode);
  blk.nNodeDof = 5;
  const int32_t blotyp = kirchhoff ? 0 : BLOTYP.get();
  const char* name = kirchhoff ? "crk_Init" : "crm_Init";
  blk.ModelCode = blotyp == 1 ? 6 : b.MODEL;
  blk.Mat.Model = blk.ModelCode;
  blk.Mat.ElemBase = b.IEL1;
  if (mode == 1 || mode == 2) {
    const double given[3] = {kDir1.get(1), kDir1.get(2), kDir1.get(3)};
    double m[3];
    MaterialDirection(given, m);
    const BlockView<const double> x{b.XE, b.NV};
    const FieldView<int32_t> nodes = intField(ifld::ElemNodes);
    // The reference directors. At the set-up of a block the Kirchhoff shell takes them as
    // the third columns of the node frames (made from them); a later set-up (after a cut,
    // a rezoning, a rebuild of the equation structure) must not take the frames, which
    // have turned with the sheet since.
    const bool frames = kirchhoff && mode == 2;
    const FieldView<double> dirs = realField(frames ? rfld::NodeRotations : rfld::NodeDirectors);
    const int32_t dirColumn = frames ? 6 : 0;
    for (int32_t e = 1; e <= b.NEL; ++e) {
      const int32_t iel = b.IEL1 + e - 1;
      const double t = b.TH ? b.TH[e - 1] : 0.0;
      if (!(t > 0.0) || !std::isfinite(t)) {
        InitFailure fl = sheetFailure(171, name, iel);
        fl.key = elementOrderKey(iel);
        return recordFailure(b, fl);
      }
      double mid[3][3], dir[3][3];
      bool sound = true;
      for (int n = 1; n <= 3; ++n) {
        const int32_t node = nodes(iel, n);
        for (int i = 1; i <= 3; ++i) mid[n - 1][i - 1] = x(e, 3 * (i - 1) + n), dir[n - 1][i - 1] = dirs(node, dirColumn + i);
        const double len = std::sqrt(dot(dir[n - 1], dir[n - 1]));
        sound = sound && len > 0.0 && std::isfinite(len);
      }
      const double thick[3] = {t, t, t};
      const CrInit in = blk.Init(e);
      if (!sound || !crs_InitFrame(in, mid, dir, thick, m, blk.ModelCode)) {
        InitFailure fl = namedFailure(49, name, iel);
        fl.key = elementOrderKey(iel);
        return recordFailure(b, fl);
      }
      // The given thickness as it is (not a mean of three).
      in.ThickM0() = t;
      in.Vol0() = 0.5 * in.X2() * in.Y3() * t;
      if (blotyp != 0)
        for (int k = 1; k <= 6; ++k) in.R0(k) = 0.0;
      if (b.VOL) b.VOL[iel - 1] = in.Vol0();
    }
  }
  if ((mode == 0 || mode == 2) && b.SE) {
    if (kirchhoff)
      LayerPoints2D(blk);
    else
      LayerPoints3D(blk);
    crm_InitState(blk, b.SE, b.IPF);
  }
}

void checkMindlinShellGroup(int32_t model) { checkLayeredGroup(model, 6, 9, kMindlinUnknowns, "crm_Elem"); }

}  // namespace kovran::layered
