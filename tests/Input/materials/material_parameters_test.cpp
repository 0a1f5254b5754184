// Per-model parameters in FieldR10: rotation, inverses, polygon, movers, records.
#include "Input/materials/material_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Input/materials/material_file.h"
#include "Input/materials/material_store.h"
#include "Model/element_group.h"
#include "startup/variable_blocks.h"
#include "support/material_fixture.h"

namespace kovran {
namespace {

using test::errorNumber;
using test::MaterialTest;

constexpr int32_t kHexa = 6, kSolidShell = 9;

class Parameters : public MaterialTest {
 protected:
  // Q + k - 1
  double at(int32_t i, int32_t k) { return realField(rfld::FieldR10)(ElementGroup(i).parameterStart() + 1 + k); }
};

TEST_F(Parameters, Model1RotationByRollingAngle) {
  MBLSTN(1);
  setGroup(1, kHexa, 1, 1);
  MATVEK(1);
  const double b11 = 1.75, b22 = 1.78, b12 = -1.02, s = 2.43 / 2;
  EXPECT_EQ(at(1, 1), b11);
  EXPECT_EQ(at(1, 2), b12);
  EXPECT_EQ(at(1, 4), b22);
  EXPECT_EQ(at(1, 7), s);
  for (int k : {13, 14, 15, 17}) EXPECT_EQ(at(1, k), 0.0) << k;
  EXPECT_EQ(at(1, 18), 9.0);
  EXPECT_EQ(at(1, 19), 11.0);
  EXPECT_EQ(at(1, 3), -(b11 + b12));
  EXPECT_EQ(at(1, 5), -(b12 + b22));
  std::vector<double> zero;
  for (int k = 1; k <= 20; ++k) zero.push_back(at(1, k));

  vars::realVar("WALZWK") = 90.0;
  setGroup(2, kHexa, 1, 1);
  MATVEK(2);
  const std::pair<int, int> swaps[] = {{1, 4}, {3, 5}, {18, 19}, {4, 1}, {5, 3}, {19, 18}};
  for (auto [a, b] : swaps) EXPECT_NEAR(at(2, a), zero[size_t(b - 1)], 1e-12) << a;
  EXPECT_EQ(at(2, 6), zero[5]);
  EXPECT_NEAR(at(2, 2), zero[1], 1e-12);
  EXPECT_NEAR(at(2, 7), zero[6], 1e-12);
}

TEST_F(Parameters, InverseReproducesTheMatrix) {
  MBLSTN(2);
  vars::realVar("WALZWK") = 30.0;
  umatr2();
  BINVZS();
  const auto r = [](int k) { return mat::MZSTE.get(k); };
  const double a[4][4] = {{1 + r(1), 1 + r(2), 1 + r(3), r(13)},
                          {1 + r(2), 1 + r(4), 1 + r(5), r(14)},
                          {1 + r(3), 1 + r(5), 1 + r(6), r(15)},
                          {r(13), r(14), r(15), r(7)}};
  const double d[4] = {1, 1, 1, 2};  // undo D on both sides
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[i][k] * mat::BIZ340.get(k + 1, j + 1) * d[k] * d[j];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << i << j;
    }
  EXPECT_EQ(mat::BIZ340.get(5, 5), 1.0 / (4.0 * r(8)));
}

// Model 3: DIALU is the inverse of B (the normal block of the operator plus ones, the
// shear column and row doubled, 4 M7, 4 M8, 4 M9) and DIQALU = DIALU W DIALU,
// W = diag(1, 1, 1, 2, 2, 2), for the built-in set at rolling angles 0 and 30 and for
// perturbed sets.
TEST_F(Parameters, Model3InverseAndItsSquare) {
  for (int trial = 0; trial < 4; ++trial) {
    MBLSTN(3);
    vars::realVar("WALZWK") = trial == 0 ? 0.0 : 30.0 * trial;
    if (trial > 1) vars::realVar("SD12") = -0.477 + 0.05 * trial;
    umatr3();
    BINVAL();
    const auto M = [](int k) { return mat::MALU.get(k); };
    double B[6][6] = {};
    const int n[3][3] = {{1, 2, 3}, {2, 4, 5}, {3, 5, 6}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) B[i][j] = M(n[i][j]) + 1.0;
    for (int i = 0; i < 3; ++i) B[i][3] = B[3][i] = 2.0 * M(13 + i);
    B[3][3] = 4.0 * M(7), B[4][4] = 4.0 * M(8), B[5][5] = 4.0 * M(9);
    const double w[6] = {1, 1, 1, 2, 2, 2};
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) {
        double s = 0.0, q = 0.0;
        for (int k = 0; k < 6; ++k) {
          s += mat::DIALU.get(i + 1, k + 1) * B[k][j];
          q += mat::DIALU.get(i + 1, k + 1) * w[k] * mat::DIALU.get(k + 1, j + 1);
        }
        EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-13) << trial << " " << i << j;
        EXPECT_NEAR(mat::DIQALU.get(i + 1, j + 1), q, 1e-13 * std::fabs(q) + 1e-15) << trial << " " << i << j;
      }
  }
}

TEST_F(Parameters, LayeredShellStoresItsAngle) {
  MBLSTN(1);
  setGroup(1, kHexa, 1, 1);
  MATVEK(1);
  vars::realVar("WALZWK") = 30.0;
  setGroup(2, kSolidShell, 1, 1);
  MATVEK(2);
  FieldView<double> f = realField(rfld::FieldR10);
  const int64_t p = ElementGroup(2).parameterStart();
  EXPECT_EQ(f(p + 2), std::cos(30.0 * vars::realVar("MACHZAHL:PI").get() / 180.0));
  EXPECT_NEAR(f(p + 3), 0.5, 1e-15);
  EXPECT_EQ(f(p + 4), 0.0);
  for (int k = 1; k <= 47; ++k) EXPECT_EQ(f(p + 4 + k), at(1, k)) << k;
  EXPECT_EQ(vars::realVar("WALZWK").get(), 0.0);
  const GroupMaterial g = GroupMaterial::load(2);
  EXPECT_TRUE(g.layered());
  EXPECT_NEAR(g.sinRolling(), 0.5, 1e-15);
  EXPECT_EQ(g.partLength(), 47);
  EXPECT_EQ(g.part(1), at(1, 1));
}

TEST_F(Parameters, PolygonSegments) {
  vars::realVar("HOOKE1") = 200000.0;
  vars::intVar("NWPAAR") = 2;
  mat::LDEF.set(1, 0.002);
  mat::SIGMA.set(1, 200.0);
  mat::LDEF.set(2, 0.2);
  mat::SIGMA.set(2, 400.0);
  setGroup(1, kHexa, 5, 5);
  MATVEK(1);
  EXPECT_EQ(mat::LDEF.get(1), 0.001);
  EXPECT_NEAR(mat::GAMMA.get(2), 0.198, 1e-15);
  EXPECT_NEAR(mat::AISO.get(1), 200.0 / 0.198, 1e-9);
  EXPECT_NEAR(mat::BISO.get(1), 200.0, 1e-9);
  EXPECT_EQ(ElementGroup(1).flowCurvePoints(), 2);
  EXPECT_EQ(at(1, 101), mat::AISO.get(1));
}

TEST_F(Parameters, DegenerateDataStop) {
  // Equal plastic strains of two polygon points, and a singular plane matrix.
  vars::realVar("HOOKE1") = 200000.0;
  vars::intVar("NWPAAR") = 2;
  mat::LDEF.set(1, 0.0);
  mat::SIGMA.set(1, 200.0);
  mat::LDEF.set(2, 0.002);  // the same plastic strain as the first point
  mat::SIGMA.set(2, 400.0);
  setGroup(1, kHexa, 5, 5);
  EXPECT_EQ(run([] { MATVEK(1); }), 6);
  EXPECT_EQ(errorNumber(messages()), 48);
  EXPECT_NE(messages().find("  5: "), std::string::npos);

  setUpDataBase((dir.path() / "mat").string());
  MBLSTN(2);
  vars::realVar("ZBS12") = 0.0;
  vars::realVar("ZB12") = 0.0;
  vars::realVar("ZB11") = 0.0;
  vars::realVar("ZB22") = 0.0;
  setGroup(1, kHexa, 2, 2);
  EXPECT_EQ(run([] { MATVEK(1); }), 6);
  EXPECT_EQ(errorNumber(messages()), 48);
}

void bbcData(double ybi) {
  const double v[9] = {1.8, 1.5, 2.2, 1.05, 300.0, 290.0, 295.0, ybi, 8.0};
  vars::realVar("MATBAN03:R00") = v[0];
  vars::realVar("MATBAN03:R45") = v[1];
  vars::realVar("MATBAN03:R90") = v[2];
  vars::realVar("MATBAN03:RBI") = v[3];
  vars::realVar("MATBAN03:Y00") = v[4];
  vars::realVar("MATBAN03:Y45") = v[5];
  vars::realVar("MATBAN03:Y90") = v[6];
  vars::realVar("MATBAN03:YBI") = v[7];
  vars::realVar("MATBAN03:M") = v[8];
  mat::SIGMA.set(1, 300.0);
}

TEST_F(Parameters, Bbc2003FitsTheEightValues) {
  bbcData(310.0);
  const double target[8] = {1.8, 1.5, 2.2, 1.05, 300.0, 290.0, 295.0, 310.0};
  double x[8];
  int64_t evaluations = 0;
  ASSERT_EQ(Bbc2003Simplex(8.0, 300.0, target, x, &evaluations), 0);
  EXPECT_LE(Bbc2003Misfit(x, 8.0, 300.0, target), 1e-12);
  RecordProperty("evaluations", std::to_string(evaluations));
  double pred[8];
  Bbc2003Predict(x, 8.0, 300.0, pred);
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(pred[k] / target[k], 1.0, 1e-6) << k;
  InitBBC2003();
  const auto v = [](int k) { return mat::MBAN03.get(k); };
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(v(k), target[k - 1]);
  EXPECT_EQ(v(9), 8.0);
  EXPECT_EQ(v(10), 1.0 / 8.0);
  EXPECT_EQ(v(12), 1.0 - v(11));
  const double expect[] = {0.3245, 0.5266, 0.4946, 0.4944, 0.5027, 0.5128, 1.241, 1.031};
  const int entry[] = {11, 13, 14, 15, 16, 17, 18, 19};
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(v(entry[k]), expect[k], 6e-4 * expect[k]) << entry[k];
  EXPECT_NEAR(v(20), 1.705606, 1e-6);
}

TEST_F(Parameters, Bbc2003WithoutAFitStops) {
  bbcData(600.0);
  EXPECT_EQ(run([] { InitBBC2003(); }), 6);
  EXPECT_EQ(errorNumber(messages()), 248);
  EXPECT_NE(messages().find(" ERROR REPORTED BY SUBROUTINE InitBBC2003"), std::string::npos);
}

TEST_F(Parameters, Model9GroupTakesTheIdentifiedRecord) {
  bbcData(310.0);
  setGroup(1, kSolidShell, 9, 9);
  MATVEK(1);
  std::vector<double> stored;
  for (int k = 1; k <= 20; ++k) stored.push_back(mat::MBAN03.get(k));
  for (int k = 1; k <= 20; ++k) mat::MBAN03.set(k, 0.0);
  loadGroupWorkingStorage(1);
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(mat::MBAN03.get(k), stored[size_t(k - 1)]) << k;
}

void barlatData(double r0, double r45, double r90, double m, double s0) {
  vars::realVar("MATBAR89:R00") = r0;
  vars::realVar("MATBAR89:R45") = r45;
  vars::realVar("MATBAR89:R90") = r90;
  vars::realVar("MATBAR89:M") = m;
  mat::SIGMA.set(1, s0);
}

TEST_F(Parameters, Barlat89FromRValues) {
  struct Case {
    double r0, r45, r90, m, a, c, h, p2, k;
  } cases[] = {
      {1.8, 1.5, 2.2, 6.0, 0.3351960547, 0.6648039453, 0.9669875568, 0.8376707836, 1.705605731},
      {1.8, 1.5, 2.2, 2.0, 0.3351960547, 0.6648039453, 0.9669875568, 0.7800926363, 1.705605731},
      {1.0, 1.0, 1.0, 6.0, 0.5, 0.5, 1.0, 1.0, std::sqrt(3.0)},
  };
  for (const Case& c : cases)
    for (double s0 : {300.0, 1.0, 1e4}) {
      barlatData(c.r0, c.r45, c.r90, c.m, s0);
      InitBarlat89();
      const auto v = [](int k) { return mat::MBAR89.get(k); };
      EXPECT_EQ(v(1), c.r0);
      EXPECT_EQ(v(4), c.m);
      EXPECT_EQ(v(5), 1.0 / c.m);
      EXPECT_NEAR(v(6), c.a, 1e-10);
      EXPECT_NEAR(v(7), c.c, 1e-10);
      EXPECT_NEAR(v(8), c.h, 1e-10);
      EXPECT_NEAR(v(9), c.p2, 1e-9) << c.m << " at " << s0;
      EXPECT_NEAR(v(10), c.k, 1e-9);
      EXPECT_EQ(v(6) + v(7), 1.0);
    }
  // Isotropic: found at the first midpoint p = 1, where K1 = K2 (the limit of the term).
  barlatData(1.0, 1.0, 1.0, 6.0, 300.0);
  InitBarlat89();
  EXPECT_EQ(mat::MBAR89.get(9), 1.0);
}

TEST_F(Parameters, Barlat89WithoutAMatchingShearStops) {
  barlatData(3.0, 0.2, 3.0, 6.0, 300.0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(run([] { InitBarlat89(); }), 6);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(" An error occurred. Please see \".inf\" file."), std::string::npos);
  EXPECT_EQ(errorNumber(messages()), 247);
  EXPECT_NE(messages().find(" ERROR REPORTED BY SUBROUTINE InitBarlat89"), std::string::npos);
  EXPECT_NE(messages().find(" Parameter identification for material model Barlat89 failed."), std::string::npos);
}

TEST_F(Parameters, Model8GroupTakesTheIdentifiedRecord) {
  MBLSTN(8);
  setGroup(1, kSolidShell, 8, 8);
  MATVEK(1);
  std::vector<double> stored;
  for (int k = 1; k <= 20; ++k) stored.push_back(mat::MBAR89.get(k));
  EXPECT_GT(stored[8], 0.5625);
  EXPECT_LT(stored[8], 1.5625);
  for (int k = 1; k <= 20; ++k) mat::MBAR89.set(k, 0.0);
  loadGroupWorkingStorage(1);
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(mat::MBAR89.get(k), stored[size_t(k - 1)]) << k;
}

TEST_F(Parameters, StoreAndLoadReproduceTheWorkingStorage) {
  const mat::RealTable* const tables[] = {&mat::MST14, &mat::BIST14, &mat::BIM14,  &mat::MZSTE, &mat::BIZ340,
                                          &mat::MALU,  &mat::DIALU,  &mat::DIQALU, &mat::MHIL48, &mat::GAMMA,
                                          &mat::AISO,  &mat::BISO,   &mat::SIGMA,  &mat::LDEF};
  auto clear = [&] {
    for (const mat::RealTable* t : tables)
      for (int64_t j = 1; j <= t->size() / t->rows(); ++j)
        for (int64_t i = 1; i <= t->rows(); ++i) t->set(i, j, 0.0);
    vars::realVar("A1") = 0.0;
    vars::intVar("N0AL") = 0;
  };
  // Every value of the working storage, without the flow-curve table for model 5
  // (its section holds the polygon segments instead).
  auto snapshot = [&](int32_t model) {
    std::vector<double> v;
    for (const mat::RealTable* t : tables) {
      if (model == 5 && (t == &mat::SIGMA || t == &mat::LDEF)) continue;
      for (int64_t j = 1; j <= t->size() / t->rows(); ++j)
        for (int64_t i = 1; i <= t->rows(); ++i) v.push_back(t->get(i, j));
    }
    v.push_back(vars::realVar("A1"));
    v.push_back(vars::intVar("N0AL"));
    return v;
  };
  int32_t group = 0;
  for (int32_t model : {1, 2, 3, 4, 5, 7}) {
    clear();
    MBLSTN(model);
    vars::realVar("WALZWK") = 20.0;
    setGroup(++group, kHexa, model, model);
    MATVEK(group);
    const std::vector<double> stored = snapshot(model);
    clear();
    loadGroupWorkingStorage(group);
    const std::vector<double> loaded = snapshot(model);
    ASSERT_EQ(stored.size(), loaded.size());
    EXPECT_EQ(std::memcmp(stored.data(), loaded.data(), stored.size() * sizeof(double)), 0) << model;
  }
}

TEST_F(Parameters, Hill48FromRValuesOrTensor) {
  vars::realVar("MATHIL48:R00") = 1.8;
  vars::realVar("MATHIL48:R45") = 1.4;
  vars::realVar("MATHIL48:R90") = 2.2;
  InitHill48();
  EXPECT_EQ(mat::MHIL48.get(4), 1.8 / 2.8);
  EXPECT_EQ(mat::MHIL48.get(7), 4.0 * 3.8 / (2.8 * 2.2));
  EXPECT_EQ(mat::MHIL48.get(8), mat::MHIL48.get(9));
  vars::realVar("MATHIL48:R00") = 0.0;
  vars::realVar("SB11") = 1.0;
  vars::realVar("SB22") = 1.1;
  vars::realVar("SB12") = -0.5;
  vars::realVar("SBS12") = 1.5;
  InitHill48();
  EXPECT_EQ(mat::MHIL48.get(4), 0.5);
  EXPECT_EQ(mat::MHIL48.get(7), 3.0);
  EXPECT_EQ(mat::MHIL48.get(8), 1.05 + 0.5 + 1.5);
}

}  // namespace
}  // namespace kovran
