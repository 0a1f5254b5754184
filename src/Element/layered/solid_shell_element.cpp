// The solid shell ITSHL3: element routine, finishing step and group set-up.
#include "Element/layered/solid_shell_element.h"

#include <algorithm>
#include <cmath>

#include "Element/common/convergence_factor.h"
#include "Element/common/element_warnings.h"
#include "Element/common/matrix_storage.h"
#include "Element/layered/anisotropic_layer_laws.h"
#include "Element/layered/layered_material.h"
#include "Element/layered/layered_vectors.h"
#include "Element/layered/solid_shell_geometry.h"
#include "Element/layered/solid_shell_layers.h"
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

}  // namespace

int32_t crs_Layers(CrBlock& blk, const char** step) {
  LayerPoints3D(blk);
  shearSetup(blk);
  if (const int32_t e = ELGEO_3D(blk)) return *step = "ELGEO_3D", e;
  for (int32_t L = 1; L <= blk.nLayer; ++L) {
    if (const int32_t e = STRN_3D(blk, L)) return *step = "STRN_3D", e;
    layerLaw(blk, L);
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
    double d12[3], d13[3];
    for (int i = 0; i < 3; ++i) d12[i] = x[1][i] - x[0][i], d13[i] = x[2][i] - x[0][i];
    // The spin of the frame: R omega = r.
    double R[3][3], f1d12[3], f2d12[3], f1d13[3], f2d13[3], f1d[3][3], f2d[3][3];
    cross(d12, e3, R[0]);
    cross(d13, e3, R[1]);
    cross(f1, d12, f1d12);
    cross(f2, d12, f2d12);
    cross(f1, d13, f1d13);
    cross(f2, d13, f2d13);
    for (int n = 0; n < 3; ++n) cross(f1, d[n], f1d[n]), cross(f2, d[n], f2d[n]);
    for (int i = 0; i < 3; ++i) R[2][i] = in.X3_Det() * f1d12[i] - in.X2_Det() * f1d13[i] + in.Y3_Det() * f2d12[i];
    double adj[3][3];  // adj[i][j]: cofactor of R[j][i]
    adj[0][0] = R[1][1] * R[2][2] - R[1][2] * R[2][1];
    adj[0][1] = R[0][2] * R[2][1] - R[0][1] * R[2][2];
    adj[0][2] = R[0][1] * R[1][2] - R[0][2] * R[1][1];
    adj[1][0] = R[1][2] * R[2][0] - R[1][0] * R[2][2];
    adj[1][1] = R[0][0] * R[2][2] - R[0][2] * R[2][0];
    adj[1][2] = R[0][2] * R[1][0] - R[0][0] * R[1][2];
    adj[2][0] = R[1][0] * R[2][1] - R[1][1] * R[2][0];
    adj[2][1] = R[0][1] * R[2][0] - R[0][0] * R[2][1];
    adj[2][2] = R[0][0] * R[1][1] - R[0][1] * R[1][0];
    const double det = R[0][0] * adj[0][0] + R[0][1] * adj[1][0] + R[0][2] * adj[2][0];
    if (!(det != 0.0) || !std::isfinite(1.0 / det)) return e;
    for (int n = 0; n < 3; ++n)
      if (!(t[n] > 0.0)) return e;
    const double rdet = 1.0 / det;
    // G (21 x 16) in the element order of the unknowns.
    double G[kUnknowns][kLocal] = {};
    for (int n = 0; n < 3; ++n)
      for (int i = 0; i < 3; ++i) {
        double r[3];
        const double a3[3] = {in.Y3_Det() * f2[i] + (in.X3_Det() - in.X2_Det()) * f1[i],
                              -in.Y3_Det() * f2[i] - in.X3_Det() * f1[i], in.X2_Det() * f1[i]};
        r[0] = n == 0 ? -e3[i] : n == 1 ? e3[i] : 0.0;
        r[1] = n == 0 ? -e3[i] : n == 2 ? e3[i] : 0.0;
        r[2] = a3[n];
        double om[3];
        for (int k = 0; k < 3; ++k) om[k] = rdet * (adj[k][0] * r[0] + adj[k][1] * r[1] + adj[k][2] * r[2]);
        const double s2 = (n == 1) - (n == 0), s3 = (n == 2) - (n == 0);
        double M[kLocal] = {};
        M[0] = dot(f1d12, om) + s2 * f1[i];
        M[1] = dot(f2d12, om) + s2 * f2[i];
        M[2] = dot(f1d13, om) + s3 * f1[i];
        M[3] = dot(f2d13, om) + s3 * f2[i];
        for (int m = 0; m < 3; ++m) M[4 + 2 * m] = dot(f1d[m], om), M[5 + 2 * m] = dot(f2d[m], om);
        double V[kLocal] = {};
        V[4 + 2 * n] = (f1[i] - dot(f1, d[n]) * d[n][i]) / t[n];
        V[5 + 2 * n] = (f2[i] - dot(f2, d[n]) * d[n][i]) / t[n];
        V[10 + n] = 0.5 * d[n][i];
        double* lo = G[7 * n + i];
        double* up = G[7 * n + 3 + i];
        for (int k = 0; k < kLocal; ++k) lo[k] = 0.5 * M[k] - V[k], up[k] = 0.5 * M[k] + V[k];
      }
    for (int n = 0; n < 3; ++n) G[7 * n + 6][13 + n] = in.Thick0(n + 1);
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
    for (int b = 0; b < kUnknowns; ++b)
      for (int a = 0; a <= b; ++a) {
        double v = 0.0;
        for (int q = 0; q < ncol[a]; ++q) v += G[a][cols[a][q]] * T[cols[a][q]][b];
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
    ELWARN(1, step, b.IEL1 + bad - 1);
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

void checkLayeredGroup(int32_t model, int32_t lastModel, int32_t unknowns, const char* name) {
  if (model < 6 || model > lastModel) notInThisBuild(name, MissingFeature::LayeredShellLaws);
  const GroupRecord gr(&BLKINF(1));
  if (gr.layers() < 1 || gr.layers() > kMaxLayers) FEHMLD(111, name, fmt::I(gr.layers(), 2));
  requireSize(MXRWOK.get(), kWorkComponents, name);
  requireSize(MXELFR.get(), unknowns, name);
  if (elementMatricesPacked())
    requireSize(LENELM.get(), unknowns * (unknowns + 1) / 2, name);
  else
    requireSize(int64_t(LENELM.get()) / std::max(MXELFR.get(), 1), unknowns, name);
  requireSize(gr.stressComponents(), 6, name);
  requireSize(gr.outputValues(), kInitValues, name);
}

// Hooke's law and the anisotropic laws; the block laws of models 1-5 are not reached yet.
void checkSolidShellGroup(int32_t model) { checkLayeredGroup(model, 9, kUnknowns, "crs_Elem"); }

void setUpLayeredCall(CrBlock& blk, const ElementBlock& b, int32_t mode) {
  const int64_t nv = b.NV;
  blk.nElem = b.NEL;
  blk.nStress = blk.nStrain = b.GR.stressComponents();
  blk.nHist = b.GR.stateVariables();
  blk.nLayer = b.GR.layers();
  blk.PtStride = blk.LayerStride = 2 * blk.nStress + blk.nHist;
  blk.ElemStride = blk.PtStride * blk.nLayer;
  blk.Mode = mode;
  blk.iShear = ISHEAR.get();
  blk.FShear = FSHEAR.get();
  blk.Fskf = FSKF.get();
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
}

}  // namespace kovran::layered
