// Material set-up of the layered shells.
#include "Element/layered/layered_material.h"

#include <algorithm>
#include <cmath>

#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran::layered {

void SetElastic3D(CrMat& mat, double E, double nu, double k) {
  mat.E = E, mat.Nu = nu;
  mat.InvE = 1.0 / E;
  mat.MNuE = -nu * mat.InvE;
  mat.C11 = E * (1.0 - nu) / (((1.0 - nu) - nu) * (1.0 + nu));
  mat.C12 = nu * mat.C11 / (1.0 - nu);
  mat.G = E / (2.0 + 2.0 * nu);
  mat.Gs = k * mat.G;
  mat.InvG = (1.0 + nu) * 2.0 * mat.InvE;
  mat.InvGs = mat.InvG / k;
}

void SetElasticPS(CrMat& mat, double E, double nu, double k) {
  mat.E = E, mat.Nu = nu;
  mat.InvE = 1.0 / E;
  mat.MNuE = -nu * mat.InvE;
  mat.C11 = E / (1.0 - nu * nu);
  mat.C12 = nu * mat.C11;
  mat.G = (1.0 - nu) * 0.5 * mat.C11;
  mat.Gs = k * mat.G;
  mat.InvG = (nu + 1.0) * 2.0 * mat.InvE;
  mat.InvGs = mat.InvG / k;
}

void SetFlowCurve(CrMat& mat, const double* sig, const double* eps, int32_t n) {
  n = std::clamp(n, 0, kMaxFlowPoints);
  mat.nFlow = n;
  for (int32_t i = 0; i < n; ++i) mat.FlowSig[i] = sig[i], mat.FlowEps[i] = eps[i];
  for (int32_t i = 0; i + 1 < n; ++i)
    mat.FlowSlope[i] = (mat.FlowSig[i + 1] - mat.FlowSig[i]) / (mat.FlowEps[i + 1] - mat.FlowEps[i]);
}

void SetHillCoef(int32_t flag, CrMat& mat, const double* s) {
  auto b = [s](int32_t k) { return s[k - 1]; };
  double* h = mat.HillCoef;
  if (flag == 0) {
    h[0] = b(5), h[1] = b(6), h[2] = b(4), h[3] = b(9), h[4] = b(8), h[5] = b(7);
  } else {
    h[0] = b(4) + b(2), h[1] = b(1) + b(2), h[2] = -b(2);
    h[3] = 4.0 * b(9), h[4] = 4.0 * b(8), h[5] = 4.0 * b(7);
  }
}

void SetBarCoef(CrMat& mat, const double* m) {
  for (int32_t k = 0; k < 7; ++k) mat.BarCoef[k] = m[k + 3];
}

void SetBbcCoef(CrMat& mat, const double* m) {
  for (int32_t k = 0; k < 12; ++k) mat.BbcCoef[k] = m[k + 8];
}

void FlowStress(CrMat& mat) {
  const int32_t n = mat.nFlow;
  if (n < 2) {
    // No segment: the single point's stress holds everywhere.
    mat.FlowY = n == 1 ? mat.FlowSig[0] : 0.0;
    mat.FlowH = 0.0;
    return;
  }
  const double x = mat.PtScal[6];
  int32_t i = 0;  // 0-based segment
  if (x <= mat.FlowEps[0]) {
    i = 0;
  } else if (x >= mat.FlowEps[n - 1]) {
    i = n - 2;
  } else {
    int32_t k = 1;
    while (k < n - 1 && !(mat.FlowEps[k] > x)) ++k;
    i = k - 1;
  }
  mat.FlowH = mat.FlowSlope[i];
  mat.FlowY = (x - mat.FlowEps[i]) * mat.FlowSlope[i] + mat.FlowSig[i];
}

void MaterialDirection(const double m[3], double out[3]) {
  const double q = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
  if (!(q > 1e-12) || !std::isfinite(q)) {
    out[0] = 1.0, out[1] = 0.0, out[2] = 0.0;
    return;
  }
  const double l = std::sqrt(q);
  for (int i = 0; i < 3; ++i) out[i] = m[i] / l;
}

namespace {

// The 20 values of a parameter array.
struct Params {
  double v[20];
  explicit Params(const arrays::RealArray& a) {
    for (int k = 0; k < 20; ++k) v[k] = a.get(k + 1);
  }
};

}  // namespace

void loadLayeredLaw(CrMat& m, int32_t code) {
  static constexpr arrays::RealArray kSigma{arrays::arrayAt("STOFFGB:SIGMA")};
  static constexpr arrays::RealArray kLdef{arrays::arrayAt("STOFFGB:LDEF")};
  static constexpr arrays::RealArray kMhil48{arrays::arrayAt("STOFFGB:MHIL48")};
  static constexpr arrays::RealArray kMbar89{arrays::arrayAt("STOFFGB:MBAR89")};
  static constexpr arrays::RealArray kMban03{arrays::arrayAt("STOFFGB:MBAN03")};
  static constexpr arrays::RealArray kMst14{arrays::arrayAt("STOFFGB:MST14")};
  const int32_t n = std::clamp(var::NWPAAR.get(), 0, kMaxFlowPoints);
  double sig[kMaxFlowPoints], eps[kMaxFlowPoints];
  for (int32_t i = 0; i < n; ++i) sig[i] = kSigma.get(i + 1), eps[i] = kLdef.get(i + 1);
  SetFlowCurve(m, sig, eps, n);
  switch (code) {
    case 1:
    case 99: SetHillCoef(1, m, Params(kMst14).v); break;
    case 7: SetHillCoef(0, m, Params(kMhil48).v); break;
    case 8: SetBarCoef(m, Params(kMbar89).v); break;
    case 9: SetBbcCoef(m, Params(kMban03).v); break;
    default: break;
  }
}

}  // namespace kovran::layered
