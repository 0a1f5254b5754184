// Equation set-up: build and tear-down, the completion of a pending node reordering
// (and its way back), the equation data brought back by the set-up, repeated set-ups.
#include "Driver/equations/equation_structure.h"

#include <gtest/gtest.h>

#include <vector>

#include "Solver/Zelmar_PKesto/model_fields.h"
#include "Solver/Zelmar_PKesto/solver_frame.h"
#include "Solver/Zelmar_PKesto/solver_layout.h"

using namespace kovran;

namespace {

test::Model mixedModel() {
  test::Model m;
  m.ndof = {3, 2, 1, 2, 0, 1, 2};
  m.elements = {{1, 2, 3, 4}, {2, 5, 6, 3}, {0, 6, 7, 1}};
  return m;
}

// Every per-node and per-equation value names its node (and unknown).
struct Snapshot {
  std::vector<int32_t> elem, ndof;
  std::vector<double> coords, incr, total;
  std::vector<int32_t> dofi18;
};

Snapshot snapshot() {
  Snapshot s;
  auto cp = [](auto span) { return std::vector<typename decltype(span)::value_type>(span.begin(), span.end()); };
  const int32_t n = vars::intVar("NSYSFR").get();
  s.elem = cp(intField(ifld::ElemNodes).span());
  s.ndof = cp(intField(ifld::NodeI5).span());
  s.coords = cp(realField(rfld::NodeCoords).span());
  s.incr = test::fieldValues(rfld::DofIncrDisp, n);
  s.total = test::fieldValues(rfld::DofTotalDisp, n);
  auto d = intField(ifld::DofI18).span();
  s.dofi18.assign(d.begin(), d.begin() + n);
  return s;
}

// Values of node i's unknown d: 10 i + d (per-equation vectors) in the given layout.
void labelVectors(const std::vector<int32_t>& nodeOfPosition, const std::vector<int32_t>& ndof) {
  int32_t e = 0;
  for (size_t k = 0; k < nodeOfPosition.size(); ++k)
    for (int32_t d = 1; d <= ndof[k]; ++d, ++e) {
      const int32_t node = nodeOfPosition[k];
      realField(rfld::DofIncrDisp).span()[e] = 10.0 * node + d;
      realField(rfld::DofTotalDisp).span()[e] = -10.0 * node - d;
      intField(ifld::DofI18).span()[e] = 10 * node + d;
    }
}

void setMaps(const std::vector<int32_t>& a) {
  for (size_t k = 0; k < a.size(); ++k) {
    intField(ifld::NodeNumMapA)((int64_t)k + 1) = a[k];
    intField(ifld::NodeNumMapB)(a[k]) = (int32_t)k + 1;
  }
}

class EquationStructure : public ::testing::Test {
 protected:
  void SetUp() override {
    test::freshSolverDataBase(200000);
    lk::solverPhases() = lk::defaultPhases();
    test::releaseSolver();
    test::solverSettings(1);
    for (auto v : {vars::intVar("NSTAEL"), vars::intVar("NVERBE"), vars::intVar("NVERKO"),
                   vars::intVar("IVLLGS"), vars::intVar("BEDEVE"), vars::intVar("MKDEF"),
                   vars::intVar("MOOKO"), vars::intVar("MOOSI")})
      v.set(0);
    test::defineModel(mixedModel());
    for (int32_t i = 1; i <= 7; ++i)
      for (int32_t c = 1; c <= 3; ++c) realField(rfld::NodeCoords)(i, c) = i * std::pow(10.0, c - 1);
  }
  void TearDown() override {
    test::releaseSolver();
    KOMINI(0);
  }
};

// New node k is old node A(k).
const std::vector<int32_t> kA = {4, 7, 1, 5, 2, 6, 3};

}  // namespace

TEST_F(EquationStructure, TearDownWithAPendingReorderingRenumbersTheModelAndBackIsTheIdentity) {
  KEUST1();
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  const std::vector<int32_t> ndof = mixedModel().ndof;
  labelVectors({1, 2, 3, 4, 5, 6, 7}, ndof);
  const Snapshot before = snapshot();
  setMaps(kA);
  KEUST2(true);
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  EXPECT_EQ(smemControl().length[smem::SYSMKB], 0);
  EXPECT_EQ(smemControl().length[smem::SCOLS], 0);
  std::vector<int32_t> b(7);
  for (int32_t k = 1; k <= 7; ++k) b[kA[k - 1] - 1] = k;
  const Snapshot after = snapshot();
  for (size_t i = 0; i < before.elem.size(); ++i)
    EXPECT_EQ(after.elem[i], before.elem[i] > 0 ? b[before.elem[i] - 1] : before.elem[i]) << i;
  for (int32_t k = 1; k <= 7; ++k) {
    EXPECT_EQ(after.ndof[k - 1], ndof[kA[k - 1] - 1]);
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(after.coords[c * 7 + k - 1], before.coords[c * 7 + kA[k - 1] - 1]);
  }
  // The vectors follow their nodes.
  std::vector<double> incr, total;
  std::vector<int32_t> d18;
  for (int32_t k = 1; k <= 7; ++k)
    for (int32_t d = 1; d <= ndof[kA[k - 1] - 1]; ++d) {
      incr.push_back(10.0 * kA[k - 1] + d);
      total.push_back(-10.0 * kA[k - 1] - d);
      d18.push_back(10 * kA[k - 1] + d);
    }
  EXPECT_EQ(after.incr, incr);
  EXPECT_EQ(after.total, total);
  EXPECT_EQ(after.dofi18, d18);
  auto start = intField(ifld::NodeDofStart).span();
  EXPECT_EQ(start[7], 11);
  EXPECT_EQ(start[1], ndof[kA[0] - 1]);
  for (int32_t i = 1; i <= 7; ++i) {
    EXPECT_EQ(intField(ifld::NodeNumMapA)(i), i);
    EXPECT_EQ(intField(ifld::NodeNumMapB)(i), i);
  }
  // And back: the inverse reordering restores every value.
  setMaps(b);
  KEUST2(true);
  const Snapshot back = snapshot();
  EXPECT_EQ(back.elem, before.elem);
  EXPECT_EQ(back.ndof, before.ndof);
  EXPECT_EQ(back.coords, before.coords);
  EXPECT_EQ(back.incr, before.incr);
  EXPECT_EQ(back.total, before.total);
  EXPECT_EQ(back.dofi18, before.dofi18);
  KEUST1();
  EXPECT_EQ(vars::intVar("NSYSFR").get(), 11);
}

TEST_F(EquationStructure, SetUpWithAPendingReorderingBringsTheVectorsBackToTheCurrentOrder) {
  std::vector<int32_t> ndofNew(7);
  const std::vector<int32_t> ndof = mixedModel().ndof;
  for (int32_t k = 1; k <= 7; ++k) ndofNew[k - 1] = ndof[kA[k - 1] - 1];
  labelVectors(kA, ndofNew);  // vectors in the new order
  setMaps(kA);
  KEUST1();
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  std::vector<double> incr;
  for (int32_t i = 1; i <= 7; ++i)
    for (int32_t d = 1; d <= ndof[i - 1]; ++d) incr.push_back(10.0 * i + d);
  EXPECT_EQ(test::fieldValues(rfld::DofIncrDisp, 11), incr);
  EXPECT_EQ(intField(ifld::NodeNumMapA)(1), kA[0]);  // still pending
  EXPECT_EQ(intField(ifld::ElemNodes)(1, 1), 1);     // node tables untouched
}

TEST_F(EquationStructure, IdentityMapsOnlyReleaseAndRecountAndTwoSetUpsOnlyCountRequests) {
  KEUST1();
  const SolverArrayControl first = smemControl();
  KEUST1();
  const SolverArrayControl& second = smemControl();
  for (int32_t n : {1, 2, 3, 4, 5, 11, 12, 14}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(second.length[n], first.length[n]);
    EXPECT_EQ(second.reallo[n], first.reallo[n]);
    EXPECT_GT(second.ncall[n], first.ncall[n]);
  }
  EXPECT_EQ(intField(ifld::FieldI23).size(), 1);  // the graph fields are released
  EXPECT_EQ(tempRealField(tfld::DofD17).size(), 1);
  const Snapshot before = snapshot();
  KEUST2(true);
  const Snapshot after = snapshot();
  EXPECT_EQ(after.elem, before.elem);
  EXPECT_EQ(after.coords, before.coords);
  EXPECT_EQ(after.incr, before.incr);
  for (int32_t n : {1, 2, 3, 4, 5, 6, 7, 11, 12, 14, 15}) EXPECT_EQ(smemControl().length[n], 0) << n;
  EXPECT_EQ(vars::intVar("NSYSFR").get(), 11);
  vars::intVar("IVLLGS").set(1);
  KEUST1();
  EXPECT_EQ(tempRealField(tfld::DofD17).size(), 11);
}

TEST_F(EquationStructure, AModelWithoutNodesHasNoEquations) {
  vars::intVar("NAKKN").set(0);
  vars::intVar("LSMEMO").set(0);  // no equation-solver card read yet
  KEUST2(true);
  KEUST1();
  EXPECT_EQ(vars::intVar("NSYSFR").get(), 0);
  EXPECT_EQ(smemControl().length[smem::SCOLS], 0);
  EXPECT_EQ(Dms::word(hdr::AbortFlag), 0);
}

TEST(EquationStructureBare, TearDownAndSetUpOnAFreshDataBaseWithoutAModel) {
  test::freshSolverDataBase(20000);
  KEUST2(true);
  KEUST1();
  EXPECT_EQ(vars::intVar("NSYSFR").get(), 0);
  EXPECT_EQ(Dms::word(hdr::AbortFlag), 0);
}
