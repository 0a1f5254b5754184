// The result services of the solid and Mindlin shells.
#include "Element/layered/layered_results.h"

#include <algorithm>
#include <cmath>

#include "Element/layered/kirchhoff_element.h"
#include "Element/layered/kirchhoff_steps.h"
#include "Element/layered/layered_block.h"
#include "Element/layered/mindlin_element.h"
#include "Element/layered/mindlin_steps.h"
#include "Element/layered/solid_shell_element.h"
#include "Element/layered/solid_shell_geometry.h"
#include "Element/layered/solid_shell_layers.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran::layered {

using namespace kovran::var;

namespace {

enum class Shell : int8_t { Solid, Mindlin, Kirchhoff };

// The chunk's record: the group's sizes, the layer rule, the views on the chunk's state,
// initial records and (WORK) work slice; false for an empty chunk or a work slice too
// short for the views.
bool setUp(CrBlock& blk, const LayeredBlock& b, bool work, Shell sh) {
  if (b.NEL < 1) return false;
  if (work && (!b.WK || b.MXRWOK < kResultWorkOffset + kWorkComponents)) return false;
  setUpLayeredSizes(blk, b.GR, b.NEL);
  blk.Mode = 0;
  if (work) blk.W = {b.WK + int64_t(b.NV) * kResultWorkOffset, b.NV, kWorkComponents};
  blk.InitBase = const_cast<double*>(b.OUT);  // read only
  blk.InitCount = b.NEL;
  blk.State = b.SE;
  if (sh == Shell::Kirchhoff)
    LayerPoints2D(blk);
  else
    LayerPoints3D(blk);
  blk.StateLength = std::min<int64_t>(int64_t(b.NEL) * blk.ElemStride, b.stateLength);
  return true;
}

// The element routine's preparation: gather, shear set-up, element frame; false when an
// element's geometry fails.
bool geometry(CrBlock& blk, const LayeredBlock& b, Shell sh) {
  if (sh == Shell::Solid) {
    blk.nNodeDof = 7;
    if (crs_Geom(blk, b.U, b.NV) != 0) return false;
    shearSetup(blk);
    return ELGEO_3D(blk) == 0;
  }
  blk.nNodeDof = 5;
  crm_Gather(blk, b.U, b.NV, b.first);
  if (sh == Shell::Kirchhoff) return ELGEO_2D(blk) == 0;
  shearSetup(blk);
  return ELGEO_2DS(blk) == 0;
}

// Sampling point of LAYER at in-plane point P (1 but for the Kirchhoff shell).
int32_t samplingPoint(const CrBlock& blk, int32_t layer, int32_t p) { return blk.nPlanePt * (layer - 1) + p; }

void princ(Shell sh, const LayeredBlock& b, double* values, double* first, double* second, int32_t layer,
           int32_t kind) {
  CrBlock blk;
  if (!setUp(blk, b, true, sh) || layer < 1 || layer > blk.nLayer || !geometry(blk, b, sh)) return;
  const int64_t nv = b.NV;
  auto at = [nv](double* a, int32_t e, int32_t j) -> double& { return a[(e - 1) + nv * (j - 1)]; };
  const bool strains = kind == 2;
  const int64_t group = strains ? blk.nStress : 0;
  for (int32_t pt = 1; pt <= blk.nPlanePt; ++pt) {
    const int32_t v0 = 5 * (pt - 1), d0 = 3 * (pt - 1);
    for (int32_t e = 1; e <= blk.nElem; ++e) {
      const int64_t p = blk.pointBase(e, samplingPoint(blk, layer, pt)) + group;
      const double a = blk.state(p), bb = blk.state(p + 1), n = blk.state(p + 2);
      const double q = strains ? 0.5 * blk.state(p + 3) : blk.state(p + 3);
      const PlanePrincipal pv = planePrincipal(a, bb, q);
      at(values, e, v0 + 1) = pv.major;
      at(values, e, v0 + 2) = pv.minor;
      at(values, e, v0 + 3) = sh == Shell::Solid ? n : (strains ? -(a + bb) : 0.0);
      at(values, e, v0 + 4) = at(values, e, v0 + 5) = 0.0;
      const CrInit in = blk.Init(e);
      const double c = std::cos(pv.phi), s = std::sin(pv.phi);
      const double C = c * in.CosM() - s * in.SinM(), S = s * in.CosM() + c * in.SinM();
      for (int32_t i = 1; i <= 3; ++i) {
        const double e1 = blk.W(e, frame(1, i)), e2 = blk.W(e, frame(2, i));
        at(first, e, d0 + i) = C * e1 + S * e2;
        at(second, e, d0 + i) = -S * e1 + C * e2;
      }
    }
  }
}

// The layer gradient F - I of layer L (for the Kirchhoff shell at the in-plane point whose
// Geo9B is set): the solid shell's full one, the shells' first two rows.
void layerGradientOf(Shell sh, const CrBlock& blk, int32_t e, int32_t L, double F[3][3]) {
  if (sh == Shell::Solid) return layerGradient(blk, e, L, F);
  double H[2][3];
  shellLayerGradient(blk, e, L, H);
  if (sh == Shell::Kirchhoff) H[0][2] = H[1][2] = 0.0;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) F[i][j] = H[i][j];
  F[2][0] = F[2][1] = F[2][2] = 0.0;
}

bool stress(Shell sh, const LayeredBlock& b) {
  CrBlock blk;
  if (!setUp(blk, b, true, sh)) return false;
  if (!geometry(blk, b, sh)) return true;
  for (int32_t pt = 1; pt <= blk.nPlanePt; ++pt) {
    if (sh == Shell::Kirchhoff) kirchhoffBending(blk, pt);
    for (int32_t L = 1; L <= blk.nLayer; ++L)
      for (int32_t e = 1; e <= blk.nElem; ++e) {
        const int64_t p = blk.pointBase(e, samplingPoint(blk, L, pt));
        const Rotation rot(blk.Init(e));
        double s[6], t[6];
        for (int k = 0; k < 6; ++k) s[k] = blk.state(p + k);
        rot.applyTransposed(s, t);
        double F[3][3];
        layerGradientOf(sh, blk, e, L, F);
        for (int i = 0; i < 3; ++i) F[i][i] += 1.0;
        const double S[3][3] = {{t[0], t[3], t[4]}, {t[3], t[1], t[5]}, {t[4], t[5], t[2]}};
        double FS[3][3], T[3][3];
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) FS[i][j] = F[i][0] * S[0][j] + F[i][1] * S[1][j] + F[i][2] * S[2][j];
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) T[i][j] = FS[i][0] * F[j][0] + FS[i][1] * F[j][1] + FS[i][2] * F[j][2];
        const double pushed[6] = {T[0][0], T[1][1], sh == Shell::Solid ? t[2] : 0.0, T[0][1], T[0][2], T[1][2]};
        double out[6];
        rot.stressToMaterial(pushed, out);
        for (int k = 0; k < 6; ++k) b.SE[p + k] = out[k];
      }
  }
  return false;
}

// The thickness of the shells without a stored thickness strain: per in-plane point the
// layers' eps33 = -(h1 + h2) - (s1 + s2) nu / E against ThickM0, into column P.
void shellThick(Shell sh, const LayeredBlock& b, double* thick) {
  CrBlock blk;
  if (!setUp(blk, b, false, sh)) return;
  const int64_t nv = b.NV;
  const double E = HOOKE1.get(), nu = HOOKE2.get();
  const int64_t hist = blk.nStress + blk.nStrain;
  for (int32_t pt = 1; pt <= blk.nPlanePt; ++pt) {
    double* col = thick + nv * (pt - 1);
    std::fill_n(col, blk.nElem, 0.0);
    for (int32_t L = 1; L <= blk.nLayer; ++L)
      for (int32_t e = 1; e <= blk.nElem; ++e) {
        const int64_t p = blk.pointBase(e, samplingPoint(blk, L, pt));
        const double eps33 =
            -(blk.state(p + hist) + blk.state(p + hist + 1)) - (blk.state(p) + blk.state(p + 1)) * nu / E;
        col[e - 1] += blk.WLayer[L - 1] * blk.Init(e).ThickM0() * std::exp(eps33);
      }
    for (int32_t e = 1; e <= blk.nElem; ++e) {
      const double t0 = blk.Init(e).ThickM0();
      col[e - 1] = 100.0 * (col[e - 1] - t0) / t0;
    }
  }
}

}  // namespace

PlanePrincipal planePrincipal(double a, double b, double q) {
  const double m = 0.5 * (a + b), d = 0.5 * (a - b), r = std::sqrt(q * q + d * d);
  if (r < 1e-10) return {m, m, 0.0};
  const double phi = 0.5 * std::acos(std::clamp(d / r, -1.0, 1.0));
  return {m + r, m - r, q >= 0.0 ? phi : -phi};
}

void crs_Thick(const LayeredBlock& b, double* thick) {
  std::fill_n(thick, int64_t(b.NV) * 8, 0.0);
  CrBlock blk;
  if (!setUp(blk, b, false, Shell::Solid)) return;
  const bool logarithmic = b.model >= 6;
  for (int32_t L = 1; L <= blk.nLayer; ++L)
    for (int32_t e = 1; e <= blk.nElem; ++e) {
      const double x = blk.state(blk.pointBase(e, L) + blk.nStress + 2);
      const double lambda = logarithmic ? std::exp(x) : std::sqrt(std::max(x, 0.0));
      thick[e - 1] += blk.WLayer[L - 1] * 100.0 * (lambda - 1.0);
    }
}

void crm_Thick(const LayeredBlock& b, double* thick) { shellThick(Shell::Mindlin, b, thick); }
void crk_Thick(const LayeredBlock& b, double* thick) { shellThick(Shell::Kirchhoff, b, thick); }

void crs_Princ(const LayeredBlock& b, double* values, double* first, double* second, int32_t layer, int32_t kind) {
  princ(Shell::Solid, b, values, first, second, layer, kind);
}
void crm_Princ(const LayeredBlock& b, double* values, double* first, double* second, int32_t layer, int32_t kind) {
  princ(Shell::Mindlin, b, values, first, second, layer, kind);
}
void crk_Princ(const LayeredBlock& b, double* values, double* first, double* second, int32_t layer, int32_t kind) {
  princ(Shell::Kirchhoff, b, values, first, second, layer, kind);
}
bool crs_Stress(const LayeredBlock& b) { return stress(Shell::Solid, b); }
bool crm_Stress(const LayeredBlock& b) { return stress(Shell::Mindlin, b); }
bool crk_Stress(const LayeredBlock& b) { return stress(Shell::Kirchhoff, b); }

}  // namespace kovran::layered
