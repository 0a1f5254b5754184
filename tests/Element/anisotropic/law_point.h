// Test support of the anisotropic laws: point records of the J2 and anisotropic cases,
// central differences of a return mapping's stress.
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "Element/anisotropic/return_mappings.h"
#include "Element/layered/layered_material.h"

namespace kovran::test {

using anisotropic::LawForm;
using layered::CrMat;

inline bool is3D(LawForm f) { return anisotropic::formSize(f) == 6; }

// E 200000, nu 0.3, the curve (0, 200), (1, 1200) unless given; the J2 coefficients of
// every law; TangentScale 1.
inline CrMat j2Point(LawForm f, std::vector<double> eps = {0.0, 1.0}, std::vector<double> sig = {200.0, 1200.0}) {
  CrMat m;
  if (is3D(f))
    layered::SetElastic3D(m, 200000.0, 0.3, 1.0);
  else
    layered::SetElasticPS(m, 200000.0, 0.3, 1.0);
  layered::SetFlowCurve(m, sig.data(), eps.data(), int32_t(eps.size()));
  const double hill[6] = {0.5, 0.5, 0.5, 3.0, 3.0, 3.0};  // F, G, H, T2, T1, 2N
  std::memcpy(m.HillCoef, hill, sizeof hill);
  const double bar[7] = {2.0, 0.5, 0.5, 0.5, 1.0, 1.0, std::sqrt(3.0)};
  std::memcpy(m.BarCoef, bar, sizeof bar);
  const double bbc[12] = {2.0, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 1.0, 1.0, std::sqrt(3.0)};
  std::memcpy(m.BbcCoef, bbc, sizeof bbc);
  m.ScaleFac = 1.0;
  return m;
}

struct PointResult {
  double sig[6] = {}, tan[36] = {};
  int32_t code = -1;
  anisotropic::ReturnStats stats;
  CrMat after;
};

inline PointResult runPoint(LawForm f, CrMat m, const double* strain, int32_t mode = 0, int32_t maxPasses = 500,
                            bool oneStep = true) {
  PointResult r;
  double e[6] = {};
  const int n = anisotropic::formSize(f);
  for (int i = 0; i < n; ++i) e[i] = strain[i];
  anisotropic::returnMapping(f, mode, m, r.sig, e, r.tan, r.code, maxPasses, &r.stats, oneStep);
  r.after = m;
  return r;
}

// Central differences of the stress over the strain (step H), by columns (ONESTEP false:
// the sub-stepped return).
inline std::vector<double> stressDifferences(LawForm f, const CrMat& m, const double* strain, double h,
                                             bool oneStep = true) {
  const int n = anisotropic::formSize(f);
  std::vector<double> d(size_t(n * n));
  for (int j = 0; j < n; ++j) {
    double ep[6] = {}, em[6] = {};
    for (int i = 0; i < n; ++i) ep[i] = em[i] = strain[i];
    ep[j] += h, em[j] -= h;
    const PointResult a = runPoint(f, m, ep, 1, 500, oneStep), b = runPoint(f, m, em, 1, 500, oneStep);
    for (int i = 0; i < n; ++i) d[size_t(i + n * j)] = (a.sig[i] - b.sig[i]) / (2.0 * h);
  }
  return d;
}

}  // namespace kovran::test
