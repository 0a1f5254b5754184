// Initial data of the solid shell ITSHL3.
#include "Element/layered/solid_shell_init.h"

#include <cmath>
#include <cstdio>

#include "Element/common/block_view.h"
#include "Element/layered/layered_material.h"
#include "Element/layered/layered_vectors.h"
#include "Element/layered/solid_shell_element.h"
#include "Element/shell_common/sheet_checks.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran::layered {

using namespace kovran::var;

namespace {

constexpr arrays::RealArray kDir1{arrays::arrayAt("STOFFGB:DIR1")};


}  // namespace

int32_t solidShellModelCode(int32_t model, int32_t flowPoints) { return model == 1 && flowPoints > 0 ? 7 : model; }

bool crs_InitFrame(const CrInit& in, const double mid[3][3], const double dir[3][3], const double thick[3],
                   const double m[3], int32_t modelCode) {
  double a[3], b[3];
  for (int i = 0; i < 3; ++i) a[i] = mid[1][i] - mid[0][i], b[i] = mid[2][i] - mid[0][i];
  const double x2 = std::sqrt(dot(a, a));
  if (!(x2 > 0.0) || !std::isfinite(x2)) return false;
  double e1[3] = {a[0] / x2, a[1] / x2, a[2] / x2}, n[3], e2[3];
  const double x3 = dot(b, e1);
  cross(e1, b, n);
  const double nn = std::sqrt(dot(n, n));
  // Collinear corners: no normal (relative to the longer of the two edges).
  if (!(nn > 1e-12 * std::fmax(x2, std::sqrt(dot(b, b))))) return false;
  for (double& c : n) c /= nn;
  cross(n, e1, e2);
  const double ne2 = std::sqrt(dot(e2, e2));
  for (double& c : e2) c /= ne2;
  const double y3 = dot(b, e2);
  const double tm = (thick[0] + thick[1] + thick[2]) * (1.0 / 3.0);
  in.X2() = x2, in.X3() = x3, in.Y3() = y3;
  for (int k = 1; k <= 3; ++k) in.Thick0(k) = thick[k - 1];
  in.ThickM0() = tm;
  in.Vol0() = x2 * y3 * 0.5 * tm;
  const double det = x2 * y3;
  in.X2_Det() = x2 / det, in.X3_Det() = x3 / det, in.Y3_Det() = y3 / det;
  for (int k = 1; k <= 3; ++k) in.R0(2 * k - 1) = dot(dir[k - 1], e1), in.R0(2 * k) = dot(dir[k - 1], e2);
  if (modelCode == 6) {
    in.CosM() = 1.0, in.SinM() = 0.0, in.Cos2M() = 1.0, in.Sin2M() = 0.0, in.CosSinM() = 0.0;
  } else {
    // Not projected into the plane: CosM^2 + SinM^2 < 1 when m leaves it.
    const double c = dot(e1, m), s = dot(e2, m);
    in.CosM() = c, in.SinM() = s, in.Cos2M() = c * c, in.Sin2M() = s * s, in.CosSinM() = c * s;
  }
  return true;
}

void crs_InitState(const CrBlock& blk, double* state, const double* param, int32_t model, int32_t* flags) {
  const double v = blk.ModelCode <= 5 ? 1.0 : 0.0;
  const bool hardening = (model == 2 || model == 3) && param && blk.PtStride >= 27;
  for (int32_t k = 1; k <= blk.nLayer; ++k)
    for (int32_t e = 1; e <= blk.nElem; ++e) {
      const int64_t base = blk.pointBase(e, k);
      if (base + blk.PtStride > blk.StateLength) continue;
      for (int j = 1; j <= 3; ++j) {
        state[base + blk.nStress + j - 1] = v;
        state[base + blk.nStress + blk.nStrain + j - 1] = v;
      }
      if (hardening) {
        state[base + 23] = param[17], state[base + 24] = param[18];
        state[base + 25] = param[19], state[base + 26] = param[16];
      }
    }
  if (flags)
    for (int32_t k = 0; k < blk.nLayer; ++k) flags[k] = 5;
}

void crs_InitDump(const CrBlock& blk) {
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const CrInit in = blk.Init(e);
    std::printf(" crs_Init:iElem %d\n", e);
    const struct {
      const char* label;
      double value;
    } rows[] = {{"X2", in.X2()},         {"X3", in.X3()},         {"Y3", in.Y3()},
                {"X2_Det", in.X2_Det()}, {"X3_Det", in.X3_Det()}, {"Y3_Det", in.Y3_Det()}};
    for (const auto& r : rows) std::printf(" crs_Init:%s %.16G\n", r.label, r.value);
    std::printf(" crs_Init:Thick0 %.16G %.16G %.16G\n", in.Thick0(1), in.Thick0(2), in.Thick0(3));
    std::printf(" crs_Init:Vol0 %.16G\n crs_Init:CosM %.16G\n crs_Init:SinM %.16G\n", in.Vol0(), in.CosM(),
                in.SinM());
    for (int k = 1; k <= 6; ++k) std::printf(" crs_Init:R0(%d) %.16G\n", k, in.R0(k));
  }
}

void crs_Init(const ElementBlock& b) {
  const int32_t mode = b.IMODE;
  if (mode < 0 || mode > 2 || b.NEL < 1) return;
  CrBlock blk;
  setUpInitCall(blk, b, mode);
  blk.ModelCode = solidShellModelCode(b.MODEL, NWPAAR.get());
  blk.Mat.Model = blk.ModelCode;
  if (mode == 1 || mode == 2) {
    const double given[3] = {kDir1.get(1), kDir1.get(2), kDir1.get(3)};
    double m[3];
    MaterialDirection(given, m);
    const BlockView<const double> x{b.XE, b.NV};
    for (int32_t e = 1; e <= b.NEL; ++e) {
      const int32_t iel = b.IEL1 + e - 1;
      double mid[3][3], dir[3][3], t[3];
      for (int n = 1; n <= 3; ++n) {
        double u[3];
        for (int i = 1; i <= 3; ++i) {
          const double lo = x(e, 6 * (i - 1) + n), up = x(e, 6 * (i - 1) + 3 + n);
          mid[n - 1][i - 1] = (lo + up) * 0.5;
          u[i - 1] = up - lo;
        }
        t[n - 1] = std::sqrt(dot(u, u));
        if (!(t[n - 1] > 0.0) || !std::isfinite(t[n - 1])) {
          InitFailure f = sheetFailure(171, "crs_Init", iel);
          f.key = elementOrderKey(iel);
          return recordFailure(b, f);
        }
        for (int i = 0; i < 3; ++i) dir[n - 1][i] = u[i] / t[n - 1];
      }
      if (!crs_InitFrame(blk.Init(e), mid, dir, t, m, blk.ModelCode)) {
        InitFailure f = namedFailure(49, "crs_Init", iel);
        f.key = elementOrderKey(iel);
        return recordFailure(b, f);
      }
      const CrInit in = blk.Init(e);
      if (b.TH) b.TH[e - 1] = in.ThickM0();
      if (b.VOL) b.VOL[iel - 1] = in.Vol0();
    }
  }
  if ((mode == 0 || mode == 2) && b.SE) {
    LayerPoints3D(blk);
    crs_InitState(blk, b.SE, b.PARAM, b.MODEL, b.IPF);
  }
}

}  // namespace kovran::layered
