// Rotation matrices of the tools: the coordinate axes with their signs, the point
// left out near the origin, general axes against the Rodrigues formula, inverse turns.
#include "Model/tools/tool_rotations.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

namespace kovran {
namespace {

using Mat = std::array<double, 16>;
using Vec = std::array<double, 3>;

Vec turn(const Mat& m, const Vec& x) {
  Vec y{};
  for (int j = 0; j < 3; ++j) y[j] = x[0] * m[j] + x[1] * m[4 + j] + x[2] * m[8 + j] + m[12 + j];
  return y;
}

// Turn X by ANGLE about the unit axis A through P (right-hand rule).
Vec rodrigues(const Vec& a, const Vec& p, double angle, const Vec& x) {
  const Vec v = {x[0] - p[0], x[1] - p[1], x[2] - p[2]};
  const double c = std::cos(angle), s = std::sin(angle);
  const double dot = a[0] * v[0] + a[1] * v[1] + a[2] * v[2];
  const Vec cr = {a[1] * v[2] - a[2] * v[1], a[2] * v[0] - a[0] * v[2], a[0] * v[1] - a[1] * v[0]};
  Vec y{};
  for (int k = 0; k < 3; ++k) y[k] = p[k] + c * v[k] + s * cr[k] + (1.0 - c) * dot * a[k];
  return y;
}

Mat dremat(const Vec& a, const Vec& p, double angle) {
  Mat m{};
  DREMAT(a[0], a[1], a[2], p[0], p[1], p[2], angle, m.data());
  return m;
}

Mat dreach(const Vec& a, const Vec& p, double angle) {
  Mat m{};
  DREACH(a[0], a[1], a[2], p[0], p[1], p[2], angle, m.data());
  return m;
}

void expectNear(const Vec& x, const Vec& y, double tol) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(x[k], y[k], tol) << k;
}

TEST(ToolRotations, TheNegativeZAxisTurnsTheOtherWay) {
  const double t = 0.7;
  const Mat m = dremat({0.0, 0.0, -3.0}, {0.0, 0.0, 0.0}, t);
  EXPECT_EQ(m[0], std::cos(t));
  EXPECT_EQ(m[5], std::cos(t));
  EXPECT_EQ(m[1], -std::sin(t));
  EXPECT_EQ(m[4], std::sin(t));
  EXPECT_EQ(m[10], 1.0);
  EXPECT_EQ(m[15], 1.0);
  for (int i : {2, 3, 6, 7, 8, 9, 11, 12, 13, 14}) EXPECT_EQ(m[i], 0.0) << i;
}

TEST(ToolRotations, CoordinateAxesFollowTheRightHandRuleWithTheirSign) {
  const Vec p = {1.0, -2.0, 0.5};
  const Vec x = {3.0, 1.0, -4.0};
  for (int axis = 0; axis < 3; ++axis)
    for (double sign : {1.0, -1.0}) {
      SCOPED_TRACE(axis * 10 + (sign > 0 ? 1 : 2));
      Vec a = {0.0, 0.0, 0.0};
      a[axis] = 2.5 * sign;
      Vec unit = {0.0, 0.0, 0.0};
      unit[axis] = sign;
      for (const Mat& m : {dremat(a, p, 0.9), dreach(a, p, 0.9)}) {
        expectNear(turn(m, x), rodrigues(unit, p, 0.9, x), 1e-14);
        expectNear(turn(m, p), p, 1e-15);
      }
    }
}

TEST(ToolRotations, APointNearTheOriginIsLeftOut) {
  const Mat m = dremat({1.0, 0.0, 0.0}, {5e-7, 5e-7, 0.0}, 0.3);
  EXPECT_EQ(m[12], 0.0);
  EXPECT_EQ(m[13], 0.0);
  EXPECT_EQ(m[14], 0.0);
  EXPECT_EQ(m[15], 1.0);
  EXPECT_EQ(m[6], std::sin(0.3));
  // DREACH keeps any point.
  const Mat r = dreach({1.0, 0.0, 0.0}, {5e-7, 5e-7, 0.0}, 0.3);
  EXPECT_NE(r[13], 0.0);
}

TEST(ToolRotations, ATurnByZeroAboutACoordinateAxisIsTheIdentity) {
  for (const Mat& m : {dremat({0.0, 0.0, 1.0}, {0.0, 0.0, 0.0}, 0.0), dremat({0.0, -1.0, 0.0}, {1.0, 2.0, 3.0}, 0.0),
                       dreach({1.0, 0.0, 0.0}, {1.0, 2.0, 3.0}, 0.0)})
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1.0 : 0.0) << i;
}

TEST(ToolRotations, GeneralAxesTurnAsRodrigues) {
  std::mt19937_64 rng(20261218);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n = 0; n < 200; ++n) {
    Vec a = {u(rng), u(rng), u(rng)};
    const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    if (l < 0.1) continue;
    for (double& c : a) c /= l;
    const Vec p = {3.0 * u(rng), 3.0 * u(rng), 3.0 * u(rng)};
    const Vec x = {3.0 * u(rng), 3.0 * u(rng), 3.0 * u(rng)};
    const double t = 3.0 * u(rng);
    const Vec want = rodrigues(a, p, t, x);
    expectNear(turn(dreach(a, p, t), x), want, 1e-14);
    expectNear(turn(dremat(a, p, t), x), want, 1e-14);
    // The same axis scaled: DREMAT turns about its direction.
    expectNear(turn(dremat({4.0 * a[0], 4.0 * a[1], 4.0 * a[2]}, p, t), x), want, 1e-14);
    // Turning back restores the point.
    expectNear(turn(dreach(a, p, -t), turn(dreach(a, p, t), x)), x, 1e-14);
  }
}

TEST(ToolRotations, AnAxisJustOffACoordinateAxisIsGeneral) {
  const double l = std::sqrt(1.0 + 1e-18);
  const Vec a = {1e-9 / l, 0.0, 1.0 / l};
  const Vec x = {1.0, 0.0, 0.0};
  expectNear(turn(dreach(a, {0.0, 0.0, 0.0}, 0.5), x), rodrigues(a, {0.0, 0.0, 0.0}, 0.5, x), 1e-15);
  // The diagonal axis (1, 1, 0) turns about (1, 1, 0)/sqrt(2).
  const double h = std::sqrt(0.5);
  expectNear(turn(dremat({1.0, 1.0, 0.0}, {0.0, 0.0, 0.0}, 0.5), x), rodrigues({h, h, 0.0}, {0.0, 0.0, 0.0}, 0.5, x),
             1e-15);
}

}  // namespace
}  // namespace kovran
