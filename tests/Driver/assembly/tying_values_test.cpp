// Values and penalty forces of the tying rows: the evaluation from the positions (blind
// to a rigid shift, rotations by their totals alone), the increment taken by the
// commit, and the penalty forces with the first term's weight.
#include "Driver/assembly/tying_values.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Dafeld/data_fields.h"
#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"

namespace kovran::test {
namespace {

struct Term {
  int32_t unknown;
  double a;
};

class TyingValues : public ::testing::Test {
 protected:
  // Nodes with DOFS unknowns each; rows of terms.
  void SetUp() override {
    DataBaseSetup setup;
    setup.arrayBlocks = true;
    startupDataBase(setup);
    freshDataFields(20000);
  }
  void mesh(const std::vector<int32_t>& dofs) {
    const int32_t n = int32_t(dofs.size());
    int32_t sys = 0;
    for (int32_t d : dofs) sys += d;
    vars::intVar("GLSTEUR:NAKKN").set(n);
    vars::intVar("GLSTEUR:NSYSFR").set(sys);
    IDAFL(0, ifld::NodeDofStart, n + 1, 1);
    RDAFL(0, rfld::NodeCoords, n, 3);
    for (int32_t f : {rfld::DofR36, rfld::DofIncrDisp, rfld::DofR41, rfld::DofR9}) {
      RDAFL(0, f, sys, 1);
      for (double& v : realField(f).span()) v = 0.0;
    }
    int32_t s = 0;
    for (int32_t t = 1; t <= n; ++t) {
      intField(ifld::NodeDofStart)(t) = s;
      s += dofs[size_t(t - 1)];
    }
    intField(ifld::NodeDofStart)(n + 1) = s;
  }
  void rows(const std::vector<std::vector<Term>>& r) {
    int32_t terms = 0;
    for (const auto& row : r) terms += int32_t(row.size());
    IDAFL(0, ifld::FieldI73, int32_t(r.size()) + 1, 1);
    IDAFL(0, ifld::FieldI74, std::max(terms, 1), 1);
    RDAFL(0, rfld::FieldR74, std::max(terms, 1), 1);
    RDAFL(0, rfld::FieldR75, int32_t(r.size()), 1);
    int32_t p = 1;
    for (size_t i = 0; i < r.size(); ++i) {
      intField(ifld::FieldI73)(int64_t(i) + 1) = p;
      for (const Term& t : r[i]) {
        intField(ifld::FieldI74)(p) = t.unknown;
        realField(rfld::FieldR74)(p) = t.a;
        ++p;
      }
      realField(rfld::FieldR75)(int64_t(i) + 1) = 0.0;
    }
    intField(ifld::FieldI73)(int64_t(r.size()) + 1) = p;
    vars::intVar("GLSTEUR:BEDEVE").set(int32_t(r.size()));
  }
  static double value(int32_t r) { return realField(rfld::FieldR75)(r); }
};

TEST_F(TyingValues, EvaluationIgnoresARigidShiftAndReadsRotationsByTheirTotals) {
  // Node 1 tied to the segment of nodes 2 and 3 at t = 0.3 (sum of coefficients 0),
  // and a rotation row between the fourth unknowns of nodes 1 and 2.
  mesh({5, 5, 5});
  rows({{{1, -1.0}, {6, 0.7}, {11, 0.3}}, {{4, -1.0}, {9, 1.0}}});
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int32_t t = 1; t <= 3; ++t)
    for (int c = 1; c <= 3; ++c) realField(rfld::NodeCoords)(t, c) = u(gen);
  realField(rfld::DofR36)(4) = 0.25;
  realField(rfld::DofR36)(9) = 1.0;
  VKBAUS(3);
  const double g = value(1);
  const double x1 = realField(rfld::NodeCoords)(1, 1), x2 = realField(rfld::NodeCoords)(2, 1),
               x3 = realField(rfld::NodeCoords)(3, 1);
  EXPECT_NEAR(g, -x1 + 0.7 * x2 + 0.3 * x3, 1e-15);
  EXPECT_EQ(value(2), 0.75) << "no coordinate column for a rotation";
  for (int32_t t = 1; t <= 3; ++t) realField(rfld::DofR36)(5 * (t - 1) + 1) += 3.5;
  VKBAUS(3);
  EXPECT_NEAR(value(1), g, 1e-14);
}

TEST_F(TyingValues, TheCommitAddsTheIncrementAndTheRecoveryThePenalty) {
  mesh({3, 3});
  rows({{{1, -1.0}, {4, 1.0}}, {{4, -1.0}, {1, 1.0}}, {{2, -1.0}, {5, 1.0}}});
  realField(rfld::FieldR75)(1) = 0.1;
  realField(rfld::FieldR75)(2) = -0.1;
  realField(rfld::DofR9)(1) = 2.0;
  realField(rfld::DofR9)(4) = 3.0;
  realField(rfld::DofIncrDisp)(4) = 0.05;
  vars::realVar("GLSTEUR:VMODUL").set(100.0);
  VKBAUS(1);
  // Rows 1 and 2 state the same condition; their penalties differ by the first weight.
  const double g1 = 0.1 + 0.05, g2 = -0.1 - 0.05;
  EXPECT_DOUBLE_EQ(realField(rfld::DofR41)(1), -200.0 * g1 + 300.0 * g2);
  EXPECT_DOUBLE_EQ(realField(rfld::DofR41)(4), 200.0 * g1 - 300.0 * g2);
  EXPECT_EQ(realField(rfld::DofR41)(2), 0.0) << "a row at zero adds nothing";
  EXPECT_EQ(value(1), 0.1);
  VKBAUS(2);
  EXPECT_DOUBLE_EQ(value(1), 0.15);
  EXPECT_DOUBLE_EQ(value(2), -0.15);
  VKBAUS(7);
  EXPECT_DOUBLE_EQ(value(1), 0.15);
}

}  // namespace
}  // namespace kovran::test
