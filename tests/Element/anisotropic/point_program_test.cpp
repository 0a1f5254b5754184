// The point program: uniaxial stress at an angle to the rolling direction in plane
// stress, driven through the plane-stress return mappings; the plastic width/thickness
// ratios and the flow stresses at equal equivalent plastic strain against the values of
// the identified coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Element/anisotropic/law_point.h"

using namespace kovran;
using namespace kovran::test;
using anisotropic::LawForm;

namespace {

struct Uniaxial {
  double r = 0.0, stress = 0.0, eqPlastic = 0.0;
};

// Axial strain raised along L = (cos t, sin t) in steps of 2e-4 to 0.04, the other
// in-plane stresses held at zero by a Newton iteration on the strain with the tangent.
Uniaxial uniaxialPath(LawForm f, CrMat m, double theta) {
  const double c = std::cos(theta), s = std::sin(theta);
  double eps[3] = {}, sig[3] = {};
  for (double target = 2e-4; target <= 0.04 + 1e-12; target += 2e-4) {
    CrMat trial = m;
    for (int it = 0; it < 30; ++it) {
      trial = m;
      double e[3] = {eps[0], eps[1], eps[2]}, D[9];
      int32_t code = 0;
      anisotropic::returnMapping(f, 0, trial, sig, e, D, code);
      EXPECT_EQ(code, 0);
      const double g[3] = {c * c * eps[0] + s * s * eps[1] + c * s * eps[2] - target,
                           s * s * sig[0] + c * c * sig[1] - 2 * c * s * sig[2],
                           (sig[1] - sig[0]) * c * s + sig[2] * (c * c - s * s)};
      if (std::fabs(g[0]) < 1e-15 && std::fabs(g[1]) < 1e-9 && std::fabs(g[2]) < 1e-9) break;
      const double rt[3] = {s * s, c * c, -2 * c * s}, rs[3] = {-c * s, c * s, c * c - s * s};
      double J[3][3];
      J[0][0] = c * c, J[0][1] = s * s, J[0][2] = c * s;
      for (int j = 0; j < 3; ++j) {
        J[1][j] = rt[0] * D[0 + 3 * j] + rt[1] * D[1 + 3 * j] + rt[2] * D[2 + 3 * j];
        J[2][j] = rs[0] * D[0 + 3 * j] + rs[1] * D[1 + 3 * j] + rs[2] * D[2 + 3 * j];
      }
      // Cramer's rule.
      auto det3 = [](double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
      };
      const double d = det3(J);
      for (int k = 0; k < 3; ++k) {
        double A[3][3];
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) A[i][j] = j == k ? g[i] : J[i][j];
        eps[k] -= det3(A) / d;
      }
    }
    m = trial;
  }
  Uniaxial u;
  const double* p = m.PtScal;  // plastic strain 11, 22, 12 in the material axes
  const double width = p[0] * s * s + p[1] * c * c - p[2] * c * s, thick = -(p[0] + p[1]);
  u.r = width / thick;
  u.stress = c * c * sig[0] + s * s * sig[1] + 2 * c * s * sig[2];
  u.eqPlastic = p[6];
  return u;
}

CrMat hillPoint(double r0, double r45, double r90) {
  CrMat m = j2Point(LawForm::Hill48_2D, {0.0, 1.0}, {300.0, 300.0});
  const double H = r0 / (1 + r0), G = 1 / (1 + r0), F = r0 / ((1 + r0) * r90),
               N2 = (r0 + r90) * (1 + 2 * r45) / ((1 + r0) * r90);
  const double h[6] = {F, G, H, 3.0, 3.0, N2};
  std::copy(h, h + 6, m.HillCoef);
  return m;
}

TEST(PointProgram, WidthThicknessRatiosAndFlowStressesAtThreeAngles) {
  const double pi = std::numbers::pi;
  CrMat bar = j2Point(LawForm::Barlat89_2D, {0.0, 1.0}, {300.0, 300.0});
  const double b[7] = {6.0, 1.0 / 6.0, 0.3351960547, 0.6648039453, 0.9669875568, 0.8376707836, 1.705605731};
  std::copy(b, b + 7, bar.BarCoef);
  struct Law {
    LawForm form;
    CrMat point;
    double r[3], ratio[3], tol45;
  } laws[] = {
      {LawForm::Hill48_2D, hillPoint(1.79, 1.51, 2.27), {1.79, 1.51, 2.27}, {1.0, 1.114885, 1.040195}, 1e-6},
      {LawForm::Barlat89_2D, bar, {1.8, 1.5, 2.2}, {1.0, 1.078152, 1.034139}, 1e-6},
  };
  for (const Law& l : laws) {
    const double angles[3] = {0.0, pi / 4, pi / 2};
    for (int k = 0; k < 3; ++k) {
      const Uniaxial u = uniaxialPath(l.form, l.point, angles[k]);
      EXPECT_NEAR(u.r, l.r[k], 1e-6) << int(l.form) << " at " << 45 * k;
      // A flat curve: the flow stress 300 at every plastic strain.
      EXPECT_NEAR(u.stress / 300.0, l.ratio[k], 1e-6) << int(l.form) << " at " << 45 * k;
      EXPECT_GT(u.eqPlastic, 0.03);
    }
  }
}

}  // namespace
