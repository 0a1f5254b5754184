// Return mapping of material model 3: control of the iteration, its failures, the angle
// iteration, the start values, the Newton matrix against the difference Jacobian of the
// residual, returns onto the locus and the closed forms of the evolution laws.
#include "Element/distortional/vneala.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "Element/common/element_warnings.h"
#include "Input/materials/material_file.h"
#include "Input/materials/material_parameters.h"
#include "Input/materials/material_store.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_variable.h"
#include "support/distortional_block.h"
#include "support/material_fixture.h"

namespace kovran {
namespace {

using test::Block;
using test::cauchyGreenOf;
using test::Mat;
using test::PackedPoints;
using test::predict;

const double kPi = std::numbers::pi;

class ReturnMapping : public test::MaterialTest {
 protected:
  void SetUp() override {
    MaterialTest::SetUp();
    vars::realVar("STOFFGB:FTOL").set(1e-12);
    vars::intVar("STOFFGB:N0AL").set(4);
  }
  void TearDown() override {
    setReturnMapping({});
    MaterialTest::TearDown();
  }
  // The built-in AlMg5Mn record with its DIALU, DIQALU.
  std::array<double, 40> almg() {
    MBLSTN(3);
    umatr3();
    BINVAL();
    std::array<double, 40> m{};
    for (int k = 1; k <= 40; ++k) m[size_t(k - 1)] = mat::MALU.get(k);
    return m;
  }
  // The isotropic operator's DIALU, DIQALU from its record.
  std::array<double, 40> isotropic(double alpha = 0.026) {
    std::array<double, 40> m = test::isotropicHardeningRecord(alpha);
    for (int k = 1; k <= 40; ++k) mat::MALU.set(k, m[size_t(k - 1)]);
    BINVAL();
    return m;
  }
  const double* dialu() { return mat::DIALU.values().data(); }
  const double* diqalu() { return mat::DIQALU.values().data(); }
};

// A deviatoric stress of radius R at Lode parameter psi (principal values), rotated by Q.
std::array<double, 6> deviator(double r, double psi, const Mat& Q) {
  const double s1 = r * std::cos(psi), s2 = r * std::cos(psi - 2 * kPi / 3), s3 = r * std::cos(psi + 2 * kPi / 3);
  const Mat d{{{s1, 0, 0}, {0, s2, 0}, {0, 0, s3}}};
  return test::six(test::mul(Q, test::mul(d, test::tr(Q))));
}

Mat rotation(double a, double b, double c) {
  const Mat x{{{1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)}}};
  const Mat y{{{std::cos(b), 0, std::sin(b)}, {0, 1, 0}, {-std::sin(b), 0, std::cos(b)}}};
  const Mat z{{{std::cos(c), -std::sin(c), 0}, {std::sin(c), std::cos(c), 0}, {0, 0, 1}}};
  return test::mul(x, test::mul(y, z));
}

TEST_F(ReturnMapping, Explore) {
  const std::array<double, 40> m = almg();
  const int n = 8;
  Block b(n);
  for (int i = 0; i < n; ++i) b.setC(i, cauchyGreenOf(deviator(180.0, 2 * kPi * i / n, rotation(0.1 * i, 0.2, 0.3))));
  ReturnMappingStats st;
  setReturnMapping([&](const ReturnMappingArrays& a) {
    PackedPoints pp(a.n, m, dialu(), diqalu());
    (void)pp;
  });
  setReturnMapping({});
  EXPECT_EQ(b.update(n, m), 0);
  std::vector<double> om;
  for (int i = 0; i < n; ++i) om.push_back(b.at(b.state, i, 23));
  const test::Predicted p = predict(b, n, m, om, 4, 1.0);
  for (int i = 0; i < n; ++i) printf("%d phi %g omega %g kappa %g\n", i, p.phi[size_t(i)], om[size_t(i)], b.at(b.state, i, 16));
  (void)st;
}

}  // namespace
}  // namespace kovran
