// The solid shell ITSHL3: element routine, finishing step and group set-up.
#include "Element/layered/solid_shell_element.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Element/common/convergence_factor.h"
#include "Element/common/element_warnings.h"
#include "Element/common/matrix_storage.h"
#include "Element/layered/anisotropic_layer_laws.h"
#include "Element/layered/layered_material.h"
#include "Element/common/solid_laws.h"
#include "Element/layered/layered_vectors.h"
#include "Element/layered/solid_shell_adapters.h"
#include "Element/layered/solid_shell_geometry.h"
#include "Element/layered/solid_shell_layers.h"
#include "Element/layered/shell_transfer.h"
#include "Element/shell3/shell3_orders.h"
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

constexpr arrays::IntArray BLKINF{arrays::arrayAt("ELEMTYP:BLKINF")};

// The material data of the call (models 6 to 9 and model 1 with a polygon).
void setUpMaterial(CrBlock& blk, int32_t iel1) {
  CrMat& m = blk.Mat;
  SetElastic3D(m, HOOKE1.get(), HOOKE2.get(), FSKF.get());
  if (blk.ModelCode > 5) {
    m.ElemBase = iel1;
    loadLayeredLaw(m, blk.ModelCode);
    if (blk.ModelCode == 99) blk.ModelCode = 7;
  }
  m.Model = blk.ModelCode;
}

// The law of the block's model at layer L; a model without one here leaves nothing.
void layerLaw(CrBlock& blk, int32_t L) {
  switch (blk.ModelCode) {
    case 6: return HOOKE_3D(blk, L);
    case 7: return HILL48_3D(blk, L);
    case 8: return BARLAT89_3D(blk, L);
    case 9: return BBC2003_3D(blk, L);
    default: break;
  }
  for (int32_t e = 1; e <= blk.nElem; ++e)
    for (int32_t r = 1; r <= 6; ++r) {
      blk.W(e, layerSig(r)) = 0.0;
      for (int32_t c = 1; c <= 6; ++c) blk.W(e, layerTan(r, c)) = 0.0;
    }
}

// The transfer's part of the stiffness: Kg(a, b) = d(sum_k G(a, k) f_k) / du_b, f the
// local forces of the stiffness pass, by G on dual numbers over the 18 face-node
// coordinates (the stretch rows of G are constant).
void transferCurvature(const CrInit& in, const double x[3][3], const double d[3][3], const double t[3],
                       const WorkView& w, int32_t e, double Kg[kUnknowns][kUnknowns]) {
  using D18 = DualNumber<18>;
  D18 xd[3][3], dd[3][3], td[3], f1[3], f2[3], e3[3];
  for (int n = 0; n < 3; ++n) {
    D18 lo[3], up[3];
    for (int i = 0; i < 3; ++i) {
      lo[i] = x[n][i] - 0.5 * t[n] * d[n][i], lo[i].d[6 * n + i] = 1.0;
      up[i] = x[n][i] + 0.5 * t[n] * d[n][i], up[i].d[6 * n + 3 + i] = 1.0;
    }
    td[n] = cornerFibre(lo, up, xd[n], dd[n]);
  }
  for (int a = 0; a < kUnknowns; ++a)
    for (int b = 0; b < kUnknowns; ++b) Kg[a][b] = 0.0;
  double f[kLocal];
  for (int k = 0; k < kLocal; ++k) f[k] = w(e, localForce(k + 1));
  D18 P[kUnknowns];
  if (!elementFrame(in, xd, f1, f2, e3) || !transferForces(in, xd, dd, td, f1, f2, e3, f, P)) return;
  for (int a = 0; a < kUnknowns; ++a)
    for (int c = 0; c < 18; ++c) Kg[a][7 * (c / 6) + c % 6] = P[a].d[c];
}

}  // namespace

int32_t crs_Layers(CrBlock& blk, const char** step) {
  LayerPoints3D(blk);
  shearSetup(blk);
  if (const int32_t e = ELGEO_3D(blk)) return *step = "ELGEO_3D", e;
  clearLocalForces(blk);
  for (int32_t L = 1; L <= blk.nLayer; ++L) {
    if (blk.ModelCode <= 5) {
      STRNA_3D(blk, L);
      if (blockLaw3D(blk, L)) return *step = nullptr, -1;
    } else {
      if (const int32_t e = STRN_3D(blk, L)) return *step = "STRN_3D", e;
      layerLaw(blk, L);
    }
    FINT_3D(blk, L);
    if (blk.Mode == 0) KMAT_3D(blk, L);
  }
  if (const int32_t e = ELFIN_3D(blk)) return *step = "ELFIN_3D", e;
  return 0;
}

int32_t ELFIN_3D(CrBlock& blk) {
  const WorkView& w = blk.W;
  const WorkView& el = blk.Elem;
  const bool stiffness = blk.Mode == 0;
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const CrInit in = blk.Init(e);
    if (stiffness)
      for (int32_t i = 1; i <= kLocal; ++i)
        for (int32_t j = i + 1; j <= kLocal; ++j) el(e, intMat(j, i)) = el(e, intMat(i, j));
    double x[3][3], d[3][3], t[3], f1[3], f2[3], e3[3];
    for (int n = 0; n < 3; ++n) {
      for (int i = 0; i < 3; ++i) x[n][i] = w(e, midPos(i + 1, n + 1)), d[n][i] = w(e, director(i + 1, n + 1));
      t[n] = w(e, thickNode(1, n + 1));
    }
    for (int i = 0; i < 3; ++i) f1[i] = w(e, frame(1, i + 1)), f2[i] = w(e, frame(2, i + 1)), e3[i] = w(e, frame(3, i + 1));
    // G (21 x 16) in the element order of the unknowns.
    double G[kUnknowns][kLocal];
    if (!transferMatrix(in, x, d, t, f1, f2, e3, G)) return e;
    // The columns a row of G can hold: 1-10 and h_n for a face node, g_n for the stretch.
    auto columns = [](int a, int* c) {
      const int n = a / 7;
      if (a % 7 == 6) return c[0] = 13 + n, 1;
      for (int k = 0; k < 10; ++k) c[k] = k;
      return c[10] = 10 + n, 11;
    };
    int cols[kUnknowns][11], ncol[kUnknowns];
    for (int a = 0; a < kUnknowns; ++a) ncol[a] = columns(a, cols[a]);
    if (!stiffness) {
      for (int a = 0; a < kUnknowns; ++a) {
        double v = 0.0;
        for (int q = 0; q < ncol[a]; ++q) v += G[a][cols[a][q]] * el(e, intVec(cols[a][q] + 1));
        el(e, elemVec(a + 1)) = v;
      }
      continue;
    }
    // T(k, b) = sum_l IntMat(k, l) G(b, l), then ElemMat(a, b) = sum_k G(a, k) T(k, b).
    double T[kLocal][kUnknowns];
    for (int b = 0; b < kUnknowns; ++b)
      for (int k = 0; k < kLocal; ++k) {
        double v = 0.0;
        for (int q = 0; q < ncol[b]; ++q) v += el(e, intMat(k + 1, cols[b][q] + 1)) * G[b][cols[b][q]];
        T[k][b] = v;
      }
    double Kg[kUnknowns][kUnknowns];
    transferCurvature(in, x, d, t, w, e, Kg);
    for (int b = 0; b < kUnknowns; ++b)
      for (int a = 0; a <= b; ++a) {
        double v = 0.0;
        for (int q = 0; q < ncol[a]; ++q) v += G[a][cols[a][q]] * T[cols[a][q]][b];
        v += 0.5 * (Kg[a][b] + Kg[b][a]);
        el(e, elemMat(a + 1, b + 1)) = v;
        el(e, elemMat(b + 1, a + 1)) = v;
      }
  }
  return 0;
}

bool crs_Elem(const ElementBlock& b, int32_t mode) {
  const int64_t nv = b.NV;
  const bool stiffness = mode == 0;
  // The framework's storage of the block, cleared whole (also when the block fails).
  double* out = stiffness ? b.KE : b.RE;
  const int64_t width = stiffness ? b.LENELM : b.MXELFR;
  std::fill_n(out, nv * width, 0.0);
  if (b.NEL < 1) return false;
  CrBlock blk;
  setUpLayeredCall(blk, b, mode);
  blk.ModelCode = b.MODEL == 1 && NWPAAR.get() > 0 ? 99 : b.MODEL;
  setUpMaterial(blk, b.IEL1);
  const char* step = "crs_Geom";
  int32_t bad = crs_Geom(blk, b.U, nv);
  if (!bad) bad = crs_Layers(blk, &step);
  if (bad) {
    std::fill_n(out, nv * width, 0.0);
    if (bad > 0) ELWARN(1, step, b.IEL1 + bad - 1);  // a refusing law has warned itself
    return true;
  }
  if (!stiffness)
    PRMV21(b.TW, b.RE, b.NV, b.NEL);
  else if (elementMatricesPacked())
    PRMK21(b.TW, b.KE, b.NV, b.NEL);
  else
    PRMF21(b.TW, b.KE, b.NV, b.MXELFR, b.NEL);
  return false;
}

void checkLayeredGroup(int32_t model, int32_t firstModel, int32_t lastModel, int32_t unknowns, const char* name) {
  // The input check refuses the other pairings (error 26).
  if (model < firstModel || model > lastModel) notInThisBuild(name, "material model " + std::to_string(model) + " here");
  const GroupRecord gr(&BLKINF(1));
  if (gr.layers() < 1 || gr.layers() > kMaxLayers) FEHMLD(111, name, fmt::I(gr.layers(), 2));
  // The block laws of models 1-5 work behind the layer arrays.
  requireSize(MXRWOK.get(), model <= 5 ? kLawArea - 1 + kSolidLawColumns : kResultWorkOffset + kWorkComponents, name);
  requireSize(MXELFR.get(), unknowns, name);
  if (elementMatricesPacked())
    requireSize(LENELM.get(), unknowns * (unknowns + 1) / 2, name);
  else
    requireSize(int64_t(LENELM.get()) / std::max(MXELFR.get(), 1), unknowns, name);
  requireSize(gr.stressComponents(), 6, name);
  requireSize(gr.outputValues(), kInitValues, name);
}

void checkSolidShellGroup(int32_t model) { checkLayeredGroup(model, 1, 9, kUnknowns, "crs_Elem"); }

void setUpLayeredSizes(CrBlock& blk, const GroupRecord& gr, int32_t nel) {
  blk.nElem = nel;
  blk.nStress = blk.nStrain = gr.stressComponents();
  blk.nHist = gr.stateVariables();
  blk.nLayer = gr.layers();
  blk.PtStride = blk.LayerStride = 2 * blk.nStress + blk.nHist;
  blk.ElemStride = blk.PtStride * blk.nLayer;
  blk.iShear = ISHEAR.get();
  blk.FShear = FSHEAR.get();
  blk.Fskf = FSKF.get();
}

void setUpLayeredCall(CrBlock& blk, const ElementBlock& b, int32_t mode) {
  const int64_t nv = b.NV;
  setUpLayeredSizes(blk, b.GR, b.NEL);
  blk.Mode = mode;
  const double f = SKALFK(SKALD1.get(), SKALD2.get());
  blk.Mat.ScaleFac = ITEI.get() == 1 && ITEIK.get() == 1 ? 0.0 : f;
  const int32_t area = mode == 0 ? kStiffnessArea : kResidualArea;
  blk.Elem = {b.TW, nv, area};
  std::fill_n(b.TW, nv * area, 0.0);
  blk.W = {b.WK, nv, kWorkComponents};
  blk.InitBase = b.OUT;
  blk.InitCount = b.NEL;
  blk.State = b.SE;
  blk.StateInc = b.SD;
  blk.StateLength = std::max<int64_t>(int64_t(b.NEL) * blk.ElemStride, 0);
  blk.Block = &b;
}

void setUpInitCall(CrBlock& blk, const ElementBlock& b, int32_t mode) {
  blk.nElem = b.NEL;
  blk.nLayer = b.GR.present() ? b.GR.layers() : 1;
  blk.PtStride = blk.LayerStride = b.LP;
  blk.nHist = b.LP - 12;
  blk.ElemStride = blk.nLayer * b.LP;
  blk.Mode = mode;
  blk.InitBase = b.OUT;
  blk.InitCount = b.NEL;
  blk.StateLength = int64_t(b.NEL) * blk.ElemStride;
}

}  // namespace kovran::layered
