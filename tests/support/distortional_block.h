// Blocks of the model-3 stress update for the law tests: the isotropic operator with the
// built-in distortion, C of a given intermediate stress, and the 22 arrays of VALMGA over
// N points (P = I, C = I unless set).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <list>
#include <vector>

#include "Element/distortional/distortional_law.h"
#include "Element/distortional/vneala.h"
#include "support/small_matrices.h"

namespace kovran::test {

inline constexpr double kE = 70000.0, kNu = 0.33;
inline constexpr int kSI[6] = {0, 1, 2, 0, 0, 1}, kSJ[6] = {0, 1, 2, 1, 2, 2};
// P's nine values: 11, 22, 33, 12, 13, 23, 21, 31, 32.
inline constexpr int kPI[9] = {0, 1, 2, 0, 0, 1, 1, 2, 2}, kPJ[9] = {0, 1, 2, 1, 2, 2, 0, 0, 1};

inline Mat sym(const std::array<double, 6>& v) {
  Mat m{};
  for (int k = 0; k < 6; ++k) m[kSI[k]][kSJ[k]] = m[kSJ[k]][kSI[k]] = v[k];
  return m;
}
inline std::array<double, 6> six(const Mat& m) {
  std::array<double, 6> v{};
  for (int k = 0; k < 6; ++k) v[k] = m[kSI[k]][kSJ[k]];
  return v;
}

// The isotropic operator with the distortion of the built-in set (M16, M21, M22, M31).
inline std::array<double, 40> isotropicRecord(double alpha = 0.026) {
  std::array<double, 40> m{};
  auto M = [&m](int k) -> double& { return m[size_t(k - 1)]; };
  M(1) = M(4) = M(6) = 1.0;
  M(2) = M(3) = M(5) = -0.5;
  M(7) = M(8) = M(9) = 0.75;
  M(10) = 1.0, M(11) = 0.0, M(12) = -0.25;
  M(16) = 173.383, M(21) = 1.1, M(22) = 9.992, M(31) = alpha;
  const double pi = std::numbers::pi, t1 = std::tan(pi / 6 - alpha), t2 = std::tan(-pi / 6 - alpha);
  M(24) = (t1 - t2) / 2, M(25) = (t1 + t2) / 2;
  return m;
}

// C of the intermediate stress S-bar by the inverse Saint-Venant-Kirchhoff law (P = I).
inline std::array<double, 6> cauchyGreenOf(const std::array<double, 6>& s) {
  const double G = kE / (2 * (1 + kNu)), lam = 2 * G * kNu / (1 - 2 * kNu);
  const double t = s[0] + s[1] + s[2];
  std::array<double, 6> c{};
  for (int k = 0; k < 6; ++k) {
    const double e = (s[k] - (k < 3 ? lam * t / (3 * lam + 2 * G) : 0.0)) / (2 * G);
    c[k] = (k < 3 ? 1.0 : 0.0) + 2 * e;
  }
  return c;
}

// Block arrays of N points and the driver's arguments over them.
struct Block {
  explicit Block(int32_t n) : n(n) {
    for (auto* v : {&C, &stress, &normal, &elasticC, &updateC}) v->assign(size_t(6 * n), 0.0);
    for (auto* v : {&state, &incr, &oldC, &incrC, &newC}) v->assign(size_t(23 * n), 0.0);
    lode.assign(size_t(n), 0.0);
    scalar.assign(size_t(n), 0.0);
    law.assign(size_t(kLawWorkColumns * n), 0.0);
    list.assign(size_t(n), 0);
    for (int32_t i = 0; i < n; ++i) {
      setP(i, identity());
      for (int k = 0; k < 3; ++k) at(C, i, k + 1) = 1.0;
    }
  }
  double& at(std::vector<double>& a, int32_t i, int k) { return a[size_t(i + n * (k - 1))]; }
  void setP(int32_t i, const Mat& p) {
    for (int k = 0; k < 9; ++k) at(state, i, 7 + k) = p[kPI[k]][kPJ[k]];
  }
  Mat P(int32_t i) {
    Mat p{};
    for (int k = 0; k < 9; ++k) p[kPI[k]][kPJ[k]] = at(state, i, 7 + k);
    return p;
  }
  void setC(int32_t i, const std::array<double, 6>& c) {
    for (int k = 0; k < 6; ++k) at(C, i, k + 1) = c[k];
  }
  int32_t update(int32_t points, const std::array<double, 40>& malu) {
    VALMGA(n, points, 100, kE, kNu, stress.data(), C.data(), state.data(), incr.data(), list.data(), 3,
           oldC.data(), incrC.data(), normal.data(), elasticC.data(), lode.data(), scalar.data(), updateC.data(),
           newC.data(), law.data(), malu.data(), &fail);
    return fail;
  }
  int32_t n;
  std::vector<double> C, stress, state, incr, oldC, incrC, normal, elasticC, lode, scalar, updateC, newC, law;
  std::vector<int32_t> list;
  int32_t fail = 0;
};

// The predictor on a block: PHI and theta of every point.
struct Predicted {
  std::vector<double> phi, theta;
  int32_t count = 0;
};
inline Predicted predict(Block& b, int32_t points, const std::array<double, 40>& malu, const std::vector<double>& omega,
                  int32_t n0 = 4, double tolerance = 1e-8) {
  const int32_t N = b.n;
  for (int32_t i = 0; i < points; ++i) b.at(b.state, i, 23) = omega[size_t(i)];
  PredictorArrays a;
  Predicted r;
  a.n = N;
  a.points = points;
  a.plasticCount = &r.count;
  a.list = b.list.data();
  a.shapeExponent = n0;
  a.C = b.C.data();
  a.relStress = b.state.data();
  a.elasticC = b.stress.data();
  a.normal = b.normal.data();
  a.hardFactor = b.law.data();
  a.backStress = b.state.data() + 16 * N;
  a.invPlastic = b.state.data() + 6 * N;
  a.etaNormSq = b.law.data() + N;
  a.yieldValue = b.law.data() + 2 * N;
  a.distortion = b.state.data() + 22 * N;
  a.hardening = b.state.data() + 15 * N;
  a.lodeAngle = b.law.data() + 3 * N;
  a.etaNorm = b.law.data() + 4 * N;
  a.malu = malu.data();
  a.G = kE / (2 * (1 + kNu));
  a.nu = kNu;
  a.tolerance = tolerance;
  VPALBA(a);
  for (int32_t i = 0; i < points; ++i) {
    r.phi.push_back(b.law[size_t(2 * N + i)]);
    r.theta.push_back(b.law[size_t(3 * N + i)]);
  }
  return r;
}


// The built-in hardening entries beside the isotropic operator (h, alpha rates).
inline std::array<double, 40> isotropicHardeningRecord(double alpha = 0.026) {
  std::array<double, 40> m = isotropicRecord(alpha);
  m[10] = 54647.407, m[26] = 515.546, m[27] = 115.882;
  return m;
}

// The arrays of one VNEALA call over NB rows, each its own vector; the packed rows taken
// from the predictor's values of a block (every point of the block listed).
struct PackedPoints {
  PackedPoints(int32_t nb, const std::array<double, 40>& malu, const double* dialu, const double* diqalu) : nb(nb) {
    ReturnMappingPoints& a = p;
    a.nb = nb;
    a.stateOld = take(23), a.stateNew = take(23), a.trial = take(6), a.stateIncr = take(23);
    a.expTensor = take(6), a.plasticIncr = take(6), a.incrNorm = take(1), a.backOld = take(6);
    a.backNew = take(6), a.arcOld = take(1), a.hardOld = take(1), a.arcNew = take(1), a.hardNew = take(1);
    a.angle = take(1), a.radius = take(1), a.hardFactor = take(1), a.expDeriv = take(36);
    a.surfaceStress = take(6), a.work = take(21), a.elasticTensor = take(6), a.hardIncr = take(1);
    a.radiusSlope = take(1), a.hardSlope = take(1), a.radiusArcSlope = take(1), a.backDecay = take(1);
    a.stressDir = take(6), a.stressDirSq = take(6), a.lodeDeriv = take(6), a.stressDirDet = take(1);
    a.lodeAngle = take(1), a.lodeCoef = take(1), a.angleCos = take(1), a.radiusNorm = take(1);
    a.shapeArcSlope = take(1), a.angleSens = take(1), a.hardIncrAngleSlope = take(1);
    a.hardIncrArcSlope = take(1), a.lodeCoefSlope = take(1), a.angleWeight = take(1), a.angleTan = take(1);
    a.expProj = take(36), a.jacobian = take(36);
    a.par = Model3Parameters::of(malu.data());
    a.G = kE / (2 * (1 + kNu)), a.E = kE, a.nu = kNu;
    a.dialu = dialu, a.diqalu = diqalu;
    a.status = &status;
    list.assign(size_t(nb), 0);
    for (int32_t i = 0; i < nb; ++i) list[size_t(i)] = i + 1;
    a.list = list.data();
    a.elemOffset = 1;
  }
  double* take(int cols) {
    store.emplace_back(size_t(cols * nb), 0.0);
    return store.back().data();
  }
  double& at(const double* a, int32_t j, int k = 1) { return const_cast<double*>(a)[j + int64_t(nb) * (k - 1)]; }
  // Rows 0..count-1 from the points of B after the predictor.
  void fromBlock(Block& b, int32_t count) {
    p.npl = count;
    const int32_t N = b.n;
    for (int32_t j = 0; j < count; ++j) {
      for (int k = 1; k <= 23; ++k) at(p.stateOld, j, k) = b.at(b.state, j, k);
      for (int k = 1; k <= 6; ++k) {
        at(p.trial, j, k) = b.at(b.stress, j, k);
        at(p.expTensor, j, k) = b.at(b.normal, j, k);
        at(p.backOld, j, k) = b.at(b.state, j, 16 + k);
      }
      at(p.arcOld, j) = b.at(b.state, j, 23);
      at(p.hardOld, j) = b.at(b.state, j, 16);
      at(p.angle, j) = b.law[size_t(3 * N + j)];
    }
  }
  int32_t nb;
  std::list<std::vector<double>> store;  // stable addresses
  std::vector<int32_t> list;
  int32_t status = 0;
  ReturnMappingPoints p;
};

}  // namespace kovran::test
