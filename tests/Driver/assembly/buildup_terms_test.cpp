// Tying conditions and the springs of the rigid-body stabilisation in the matrix.
#include "Driver/assembly/buildup_terms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/assembly_driver.h"
#include "ElementLoops/element_dispatch.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/named_arrays.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/element_families.h"
#include "datamanagement/variables/beschnit_arrays.h"

using namespace kovran;

namespace {

constexpr arrays::RealArray FHAUPT{arrays::arrayAt("INCITER:FHAUPT")};
constexpr arrays::IntArray KNOTSB{arrays::arrayAt("INCITER:KNOTSB")};

// One hexahedron: nodes 1 (0, 0, 0) and 5 (0, 0, 1) lie on one line along z.
void model() {
  auto s = test::hexBlock(1, 1, 1);
  s.groups = {test::GroupSpec{1, 7, 1}};
  test::buildAssemblyModel(s);
  auto a = smemReals(smem::SYSMKB);
  std::fill(a.begin(), a.end(), 0.0);
  auto r9 = realField(rfld::DofR9).span();
  for (size_t i = 0; i < r9.size(); ++i) r9[i] = 1.0 + 0.125 * double(i);
  vars::realVar("DZEIT").set(0.5);
}

// Stored value at (row, column), 0 when the pair is not stored.
double at(int32_t r, int32_t c) {
  auto cols = smemInts(smem::SCOLS);
  auto rowi = smemInts(smem::SROWI);
  for (int32_t p = cols[size_t(r - 1)]; p < cols[size_t(r)]; ++p)
    if (rowi[size_t(p - 1)] == c) return smemReals(smem::SYSMKB)[size_t(p - 1)];
  return 0.0;
}

double sum() {
  double s = 0;
  for (double v : smemReals(smem::SYSMKB)) s += std::fabs(v);
  return s;
}

void springs(int32_t second, bool laflag) {
  vars::intVar("SPFLAG").set(1);
  vars::logVar("FHFLAG").set(true);
  vars::logVar("LAFLAG").set(laflag);
  FHAUPT.set(1, 0.0), FHAUPT.set(2, 0.0), FHAUPT.set(3, 1.0);
  KNOTSB(1) = 1, KNOTSB(2) = second;
}

}  // namespace

TEST(BuildupTerms, TyingConditionsAddTheirPenaltyBlocks) {
  model();
  vars::realVar("VMODUL").set(1000.0);
  vars::intVar("GLSTEUR:BEDEVE").set(2);
  IDAFL(0, ifld::FieldI73, 3, 1);
  IDAFL(0, ifld::FieldI74, 3, 1);
  RDAFL(0, rfld::FieldR74, 3, 1);
  auto first = intField(ifld::FieldI73);
  auto eq = intField(ifld::FieldI74);
  auto w = realField(rfld::FieldR74);
  first(1) = 1, first(2) = 2, first(3) = 4;
  eq(1) = 5, w(1) = 2.0;                        // one term: s a^2 on one diagonal
  eq(2) = 7, w(2) = 1.0, eq(3) = 2, w(3) = -1;  // two terms: a coupling
  AUFVKN();
  const double s5 = 1000.0 * (1.0 + 0.125 * 4), s7 = 1000.0 * (1.0 + 0.125 * 6);
  EXPECT_EQ(at(5, 5), s5 * 4.0);
  EXPECT_EQ(at(7, 7), s7);
  EXPECT_EQ(at(2, 2), s7);
  EXPECT_EQ(at(2, 7), -s7);  // the upper triangle only
  EXPECT_EQ(sum(), 4 * s5 + 3 * s7);
  for (double v : tempRealField(16).span()) EXPECT_EQ(v, 0.0);
}

TEST(BuildupTerms, SpringsHoldTheNodesAcrossTheMainDirectionAndDampAlongIt) {
  model();
  // With shells: 500 in the plane perpendicular to d at node 1, then the damping.
  vars::logVar("ELEMTYP:SHELLS").set(true);
  springs(0, true);
  AUFSKB();
  const double damp = 1.0e-7 / 0.5;
  EXPECT_DOUBLE_EQ(at(1, 1), 500.0);
  EXPECT_DOUBLE_EQ(at(2, 2), 500.0);
  EXPECT_NEAR(at(1, 2), 0.0, 1e-12);
  EXPECT_EQ(at(3, 3), damp * (1.0 + 0.125 * 0));
  EXPECT_EQ(at(6, 6), damp * (1.0 + 0.125 * 3));
  EXPECT_EQ(at(4, 4), 0.0);
  // Without shells 10000; the second node on the line along d ends before the damping.
  model();
  vars::logVar("ELEMTYP:SHELLS").set(false);
  springs(5, true);
  AUFSKB();
  EXPECT_DOUBLE_EQ(at(1, 1), 10000.0);
  EXPECT_DOUBLE_EQ(at(2, 2), 10000.0);
  EXPECT_EQ(at(3, 3), 0.0);
  EXPECT_EQ(at(6, 6), 0.0);
  EXPECT_NEAR(sum(), 20000.0, 1e-9);
  // A second node off the line holds the turn about d with stiffness 1: node 2 (1, 0, 0).
  model();
  springs(2, true);
  AUFSKB();
  EXPECT_DOUBLE_EQ(at(5, 5), 1.0);  // e = x x z = -y: the y unknown of node 2
  EXPECT_NEAR(at(4, 4), 0.0, 1e-15);
  // Without support nodes only the damping along d, at every node.
  model();
  springs(0, false);
  AUFSKB();
  for (int32_t n = 0; n < 8; ++n) EXPECT_EQ(at(3 * n + 3, 3 * n + 3), 0.001 / 0.5 * (1.0 + 0.125 * (3 * n)));
  EXPECT_EQ(at(1, 1), 0.0);
  // Switched off: nothing.
  model();
  springs(0, true);
  vars::intVar("SPFLAG").set(0);
  AUFSKB();
  EXPECT_EQ(sum(), 0.0);
}

TEST(BuildupTerms, TheAssemblyAddsTyingSpringsAndTrimDampingAfterTheElements) {
  ScopedElementFamily fam("IHEXA2", test::syntheticFamily(24));
  auto setUp = [] {
    model();
    vars::logVar("AUFFLA").set(true);
    vars::logVar("LGETAD").set(true);
    vars::logVar("ASSINO").set(false);
    vars::intVar("OPTASS").set(1);
    vars::intVar("ITEI").set(2);
    vars::realVar("DIAS1").set(0.0);
  };
  setUp();
  AUFBAU();
  const auto plain = std::vector<double>(smemReals(smem::SYSMKB).begin(), smemReals(smem::SYSMKB).end());
  setUp();
  vars::realVar("VMODUL").set(1000.0);
  vars::intVar("GLSTEUR:BEDEVE").set(1);
  IDAFL(0, ifld::FieldI73, 2, 1);
  IDAFL(0, ifld::FieldI74, 1, 1);
  RDAFL(0, rfld::FieldR74, 1, 1);
  intField(ifld::FieldI73)(1) = 1, intField(ifld::FieldI73)(2) = 2;
  intField(ifld::FieldI74)(1) = 4, realField(rfld::FieldR74)(1) = 1.0;
  springs(0, true);
  // The run before the last of a trim sequence of two damps with its level 0.01.
  vars::intVar("EINSFC").set(1);
  vars::logVar("FLGSFC").set(true);
  vars::logVar("BMFLAG").set(true);
  vars::intVar("NAKSFC").set(2);
  vars::intVar("IAKSFC").set(1);
  var::DAESFC.set(2, 0.01);
  AUFBAU();
  const double r9 = 1.0 + 0.125 * 3, trim = 0.01 / 0.5;
  auto d = smemInts(smem::SIDAG);
  auto a = smemReals(smem::SYSMKB);
  EXPECT_DOUBLE_EQ(a[size_t(d[3] - 1)], plain[size_t(d[3] - 1)] + 1000.0 * r9 + trim * r9);
  EXPECT_DOUBLE_EQ(a[size_t(d[0] - 1)], plain[size_t(d[0] - 1)] + 10000.0 + trim * 1.0);
  EXPECT_DOUBLE_EQ(a[size_t(d[2] - 1)], plain[size_t(d[2] - 1)] + 0.001 / 0.5 + trim * (1.0 + 0.125 * 2));
}
