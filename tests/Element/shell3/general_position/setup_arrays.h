// Test support of the general-position triangle: every argument array of SHEINI as a
// NaN-filled block array (or the inputs inside the operators' storage, as the element
// phases pass them), elements from mid-surface corners and fibres, random curved sheets.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Element/shell3/general_position/shell_setup.h"

namespace kovran::test {

using namespace kovran::shell3;

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct SetupArrays {
  int32_t nb;
  bool overlap;
  std::vector<double> faceRef, faceCur, shared;
  std::map<std::string, std::vector<double>> out;
  ShellSetup a{};
  std::vector<double> thick;

  SetupArrays(int32_t nbIn, bool overlapIn = false) : nb(nbIn), overlap(overlapIn), thick(size_t(nbIn), 1.0) {
    faceRef.assign(size_t(nb) * 18, kNaN);
    faceCur.assign(size_t(nb) * 21, kNaN);
    shared.assign(size_t(nb) * 45, kNaN);
    auto col = [&](const char* name, int cols) {
      out[name].assign(size_t(nb) * size_t(cols), kNaN);
      return out[name].data();
    };
    a.BendOpMid = shared.data();
    a.ShearOpMid = shared.data() + size_t(nb) * 27;
    a.ShearOpMidZ = col("ShearOpMidZ", 18), a.BendOpDir = col("BendOpDir", 27), a.ShearOpDir = col("ShearOpDir", 18);
    a.ShearOpDirZ = col("ShearOpDirZ", 18), a.MembOpMid = col("MembOpMid", 27), a.ThickOpMid = col("ThickOpMid", 9);
    a.ShearQuadOpExt = col("ShearQuadOpExt", 6), a.NormalCur = col("NormalCur", 3), a.ElemArea = col("ElemArea", 1);
    a.ShearLinCur = col("ShearLinCur", 2), a.ShearQuadCur = col("ShearQuadCur", 2);
    a.ShearChange = col("ShearChange", 2), a.CurvChange = col("CurvChange", 3), a.MetricCur = col("MetricCur", 3);
    a.StretchLin = col("StretchLin", 1), a.StretchCur = col("StretchCur", 1);
    a.ShearHessMid = col("ShearHessMid", 162), a.ThickHessMid = col("ThickHessMid", 81);
    a.MembHessMid = col("MembHessMid", 27), a.BendKernel = col("BendKernel", 27), a.NormalDeriv = col("NormalDeriv", 27);
    a.ShearKernel = col("ShearKernel", 18), a.ShapeGrad = col("ShapeGrad", 6), a.NormalHess = col("NormalHess", 243);
    a.ShapeGradCtr2 = col("ShapeGradCtr2", 6), a.DirGrad = col("DirGrad", 6), a.ShapeGradCtr = col("ShapeGradCtr", 6);
    a.BaseVecCur = col("BaseVecCur", 6), a.MidRef = col("MidRef", 9), a.DirRef = col("DirRef", 9);
    a.MidCur = col("MidCur", 9), a.DirCur = col("DirCur", 9), a.ExtraCur = col("ExtraCur", 3);
    a.NormalRef = col("NormalRef", 3), a.DirNormalCur = col("DirNormalCur", 3), a.DirMean = col("DirMean", 3);
    a.CurvRef = col("CurvRef", 3), a.DirNormalRef = col("DirNormalRef", 3), a.StretchNode = col("StretchNode", 3);
    a.ShearRef = col("ShearRef", 2);
  }
  // Reference face node (face 1 lower, 2 upper) of corner k, component c; current value v
  // (1-3 lower, 4-6 upper, 7 extra) of corner k.
  double& ref(int32_t e, int c, int face, int k) { return faceRef[size_t(c + 3 * (face - 1) + 6 * (k - 1) - 1) * nb + e]; }
  double& cur(int32_t e, int v, int k) { return faceCur[size_t(v + 7 * (k - 1) - 1) * nb + e]; }
  double& at(const std::string& name, int32_t e, int c) { return out.at(name)[size_t(c - 1) * nb + e]; }
  double& op(const std::string& name, int32_t e, int c) {
    if (name == "BendOpMid") return shared[size_t(c - 1) * nb + e];
    if (name == "ShearOpMid") return shared[size_t(c - 1 + 27) * nb + e];
    return at(name, e, c);
  }
  SetupStatus run(int32_t mode, int32_t nel, const double dir[3]) {
    if (overlap) {
      // The inputs in the operators' storage: 18 columns, then 21.
      std::copy(faceRef.begin(), faceRef.end(), shared.begin());
      std::copy(faceCur.begin(), faceCur.end(), shared.begin() + std::ptrdiff_t(faceRef.size()));
      a.FaceCoordsRef = shared.data();
      a.FaceCoordsCur = shared.data() + faceRef.size();
    } else {
      a.FaceCoordsRef = faceRef.data();
      a.FaceCoordsCur = faceCur.data();
    }
    return SHEINI(mode, thick.data(), dir, nb, nel, a);
  }
};

using Vec = std::array<double, 3>;

// Element e: mid-surface corners M with fibres F (unit-ish) and thickness t, the current
// state = reference unless CURM / CURF / EXTRA are given.
inline void element(SetupArrays& s, int32_t e, const std::array<Vec, 3>& m, const std::array<Vec, 3>& f, double t,
             const std::array<Vec, 3>* curM = nullptr, const std::array<Vec, 3>* curF = nullptr,
             const Vec& extra = {0, 0, 0}) {
  s.thick[size_t(e)] = t;
  for (int k = 1; k <= 3; ++k)
    for (int c = 1; c <= 3; ++c) {
      const size_t kk = size_t(k - 1), cc = size_t(c - 1);
      s.ref(e, c, 1, k) = m[kk][cc] - f[kk][cc] * t / 2;
      s.ref(e, c, 2, k) = m[kk][cc] + f[kk][cc] * t / 2;
      const double mc = curM ? (*curM)[kk][cc] : m[kk][cc], fc = curF ? (*curF)[kk][cc] : f[kk][cc];
      s.cur(e, c, k) = mc - fc * t / 2;
      s.cur(e, c + 3, k) = mc + fc * t / 2;
      s.cur(e, 7, k) = extra[kk];
    }
}

struct Sheet {
  std::array<Vec, 3> m, f, cm, cf;
  Vec extra;
};

// A curved, distorted reference (fibres tilted from the normal) and a random current state.
inline Sheet randomSheet(std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-1, 1);
  Sheet s;
  s.m = {Vec{0, 0, 0}, Vec{1.1, 0.1, 0.15}, Vec{0.2, 0.9, -0.1}};
  for (auto& p : s.m)
    for (double& c : p) c += 0.1 * u(rng);
  for (auto& d : s.f) d = Vec{0.1 * u(rng), 0.1 * u(rng), 1.0 + 0.05 * u(rng)};
  s.cm = s.m, s.cf = s.f;
  for (auto& p : s.cm)
    for (double& c : p) c += 0.08 * u(rng);
  for (auto& d : s.cf)
    for (double& c : d) c += 0.08 * u(rng);
  s.extra = {0.02 * u(rng), 0.02 * u(rng), 0.02 * u(rng)};
  return s;
}

inline void put(SetupArrays& s, int32_t e, const Sheet& sh, double t) { element(s, e, sh.m, sh.f, t, &sh.cm, &sh.cf, sh.extra); }

}  // namespace kovran::test
