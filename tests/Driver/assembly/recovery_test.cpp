// Recovery of the internal forces: the same-order loop against a serial loop (bytes), the
// locked and partitioned loop (1e-12), the slot shortage with a complete result, a
// failing family, the spring family's forces, the nodal damping, switched-on terms.
#include "Driver/assembly/recovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/assembly_driver.h"
#include "SystemArrays/solver_arrays.h"
#include "SystemArrays/solver_memory.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/startup_variables.h"
#include "messages/error_catalogue.h"
#include "startup/variable_blocks.h"
#include "support/element_families.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;
using test::GroupSpec;

namespace {

constexpr int32_t kHexa1 = 6, kHexa2 = 7;

void recoverySettings(bool assino, int32_t threads) {
  vars::logVar("ASSINO").set(assino);
  vars::logVar("LBADRL").set(true);
  vars::intVar("OPTASS").set(1);
  vars::intVar("ANZPRZ").set(threads);
  vars::intVar("ANZPRA").set(threads);
  vars::intVar("MOOFA").set(0);
  vars::realVar("DZEIT").set(0.25);
}

std::vector<double> forces() {
  auto f = realField(rfld::DofR41).span();
  return {f.begin(), f.end()};
}

double maxRelative(const std::vector<double>& a, const std::vector<double>& b) {
  double m = 0, s = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    m = std::max(m, std::fabs(a[i] - b[i]));
    s = std::max(s, std::fabs(b[i]));
  }
  return m / s;
}

test::AssemblyModelSpec shellMesh(int32_t threads) {
  auto s = test::layerMesh(40, 40);
  s.groups = {GroupSpec{700, kHexa1, 63}, GroupSpec{0, kHexa2, 8}, GroupSpec{900, kHexa2, 31}};
  s.threads = threads;
  return s;
}

test::AssemblyModelSpec cube(int32_t threads) {
  auto s = test::hexBlock(20, 20, 20);
  s.groups = {GroupSpec{8000, kHexa2, 50}};
  s.threads = threads;
  return s;
}

void layerPartition(int32_t threads) {
  constexpr int32_t perLayer = 400, L = 50;
  IDAFL(1, ifld::FieldI40, 1, 9 * threads);
  auto f = intField(ifld::FieldI40);
  auto put = [&](int32_t t, int32_t p, int32_t first, int32_t count) {
    f(1, t + threads * (3 * (p - 1) + 0)) = first;
    f(1, t + threads * (3 * (p - 1) + 1)) = count;
    f(1, t + threads * (3 * (p - 1) + 2)) = (first - 1) / L + 1;
  };
  const int32_t slab = 20 / (2 * threads);
  for (int32_t t = 1; t <= threads; ++t) {
    put(t, 1, 1 + (2 * (t - 1)) * slab * perLayer, slab * perLayer);
    put(t, 2, 1 + (2 * (t - 1) + 1) * slab * perLayer, slab * perLayer);
    put(t, 3, 1, 0);
  }
  const int32_t used = 2 * threads * slab;
  if (used < 20) put(1, 3, 1 + used * perLayer, (20 - used) * perLayer);
}

size_t g_failBytes = 0;
void* failingAllocate(size_t bytes) {
  if (bytes == g_failBytes) {
    g_failBytes = 0;
    return nullptr;
  }
  return std::malloc(bytes);
}

class Recovery : public ::testing::Test {
 protected:
  void TearDown() override {
    setSolverMemory({});
    Dms::word(hdr::AbortFlag) = 0;
    setIstop(false);
  }
  ScopedElementFamily a_{"IHEXA1", test::syntheticFamily(24)};
  ScopedElementFamily b_{"IHEXA2", test::syntheticFamily(24)};
};

}  // namespace

TEST_F(Recovery, SameOrderRecoveryIsByteIdenticalToASerialLoopForAnyThreadCount) {
  for (auto make : {shellMesh, cube}) {
    std::vector<double> ref;
    for (int32_t threads : {1, 2, 4, 8}) {
      SCOPED_TRACE(threads);
      const auto spec = make(threads);
      test::buildAssemblyModel(spec, 8'000'000);
      if (ref.empty()) ref = test::serialSyntheticResidual(spec);
      recoverySettings(true, threads);
      NACHLA();
      ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
      ASSERT_FALSE(istop());
      EXPECT_FALSE(vars::logVar("LBADRL").get());
      const auto f = forces();
      EXPECT_EQ(std::memcmp(f.data(), ref.data(), f.size() * sizeof(double)), 0) << maxRelative(f, ref);
    }
  }
}

TEST_F(Recovery, LockedAndPartitionedRecoveryAgreeWithTheSerialLoop) {
  std::vector<double> ref;
  for (auto [moofa, threads] : {std::pair{0, 4}, std::pair{1, 2}, std::pair{1, 4}, std::pair{1, 8}}) {
    SCOPED_TRACE(testing::Message() << "MOOFA " << moofa << " threads " << threads);
    const auto spec = cube(threads);
    test::buildAssemblyModel(spec, 8'000'000);
    if (ref.empty()) ref = test::serialSyntheticResidual(spec);
    recoverySettings(false, threads);
    if (moofa) {
      vars::intVar("MOOFA").set(1);
      layerPartition(threads);
    }
    NACHLA();
    ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
    EXPECT_LE(maxRelative(forces(), ref), 1e-12);
  }
}

TEST_F(Recovery, SlotShortageWarnsFallsBackAndStillGivesTheCompleteForces) {
  auto spec = test::hexBlock(4, 3, 2);
  spec.groups = {GroupSpec{24, kHexa2, 7}};
  spec.threads = 2;
  test::buildAssemblyModel(spec);
  const auto ref = test::serialSyntheticResidual(spec);
  recoverySettings(true, 2);
  NACHLA();
  EXPECT_EQ(forces(), ref);
  auto adrren = vmemInts(vmem::ADRREN);
  g_failBytes = size_t(*std::max_element(adrren.begin(), adrren.end())) * sizeof(double);
  setSolverMemory({failingAllocate, nullptr});
  VDAFL(vmem::VBRKB, 0);  // given back, as the result output does
  test::MessageFile msg;
  NACHLA();
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  EXPECT_LE(maxRelative(forces(), ref), 1e-12);
  EXPECT_FALSE(vars::logVar("ASSINO").get());
  EXPECT_EQ(vars::intVar("OPTASS").get(), 1);
  EXPECT_EQ(vmemControl().length[vmem::ADRREN], 0);
  EXPECT_NE(msg.text().find("NACHLC"), std::string::npos);
  EXPECT_NE(msg.text().find(" NOT ENOUGH MEMORY FOR ASSEMBLY OF ELEMENTS IN THE SAME ORDER!"), std::string::npos);
}

TEST_F(Recovery, AFailingBlockRaisesIstopAndSkipsTheNodalTerms) {
  auto fail = std::make_shared<test::FailureSwitch>();
  ScopedElementFamily f("IHEXA2", test::syntheticFamily(24, fail));
  for (bool assino : {true, false}) {
    SCOPED_TRACE(assino);
    test::buildAssemblyModel(cube(4), 8'000'000);
    recoverySettings(assino, 4);
    fail->arm(test::Phase::Residual, 4321);
    vars::intVar("BEDEVE").set(1);  // would stop if reached
    NACHLA();
    EXPECT_EQ(Dms::word(hdr::AbortFlag), 0);
    EXPECT_TRUE(istop());
    EXPECT_EQ(fail->fired.load(), 1);
    setIstop(false);
  }
}

// The family's group set-up runs before the recovery's region, once per group, in both
// loops; a set-up that stops does so before any block is computed.
TEST_F(Recovery, GroupSetUpRunsBeforeAnyBlock) {
  auto spec = test::hexBlock(4, 3, 2);
  spec.groups = {GroupSpec{10, kHexa2, 7}, GroupSpec{14, kHexa2, 7}};
  spec.threads = 2;
  for (bool assino : {true, false}) {
    SCOPED_TRACE(assino);
    test::buildAssemblyModel(spec);
    auto log = std::make_shared<test::CallLog>();
    std::vector<int32_t> setups;
    ElementFamily f = test::recordingFamily(log);
    f.groupSetup = [&](int32_t g, int32_t) {
      setups.push_back(g);
      EXPECT_EQ(log->calls.size(), size_t(g == 1 ? 0 : 2)) << g;  // blocks of the groups before it
    };
    ScopedElementFamily fam{"IHEXA2", f};
    recoverySettings(assino, 2);
    NACHLA();
    EXPECT_EQ(setups, (std::vector<int32_t>{1, 2}));
    ElementFamily stop = test::recordingFamily(log);
    stop.groupSetup = [](int32_t, int32_t) { FEHMLD(111, "ELMRD2", " 5"); };
    ScopedElementFamily stopping{"IHEXA2", stop};
    log->calls.clear();
    test::MessageFile msg;
    test::StopCapture cap;
    EXPECT_EQ(test::stopStatusOf([] { NACHLA(); }), 6);
    EXPECT_TRUE(log->calls.empty());
    EXPECT_NE(msg.text().find(" The number of Gauss points:  5 is not correct."), std::string::npos) << msg.text();
  }
}

TEST_F(Recovery, SpringFamilyForcesAndNodalDamping) {
  auto spec = test::hexBlock(2, 2, 1);
  spec.groups = {GroupSpec{4, kHexa1, 3}};
  test::buildAssemblyModel(spec);
  const test::SpringLaw law{2.0, 0.5, 0.25};
  ScopedElementFamily f("IHEXA1", test::springFamily(8, law));
  recoverySettings(true, 1);
  const int32_t n = vars::intVar("NSYSFR").get();
  auto u = realField(rfld::DofR36).span();
  auto du = realField(rfld::DofIncrDisp).span();
  for (int32_t i = 0; i < n; ++i) {
    u[size_t(i)] = 0.01 * (i % 5);
    du[size_t(i)] = 0.002 * (i % 3);
  }
  realField(rfld::DofDamping)(5) = 4.0;
  NACHLA();
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  // Reference over the elements with the totals U + dU.
  std::vector<double> ref(size_t(n), 0.0);
  auto ds = intField(ifld::NodeDofStart);
  for (const auto& el : spec.elements) {
    std::vector<int32_t> q;
    for (int32_t node : el)
      for (int32_t j = 1; j <= 3; ++j) q.push_back(ds(node) + j);
    double s = 0;
    for (int32_t k : q) s += u[size_t(k - 1)] + du[size_t(k - 1)];
    for (int32_t k : q) {
      const double x = u[size_t(k - 1)] + du[size_t(k - 1)];
      ref[size_t(k - 1)] += law.k * x + law.a * x * x * x + law.c * s;
    }
  }
  ref[4] += du[4] * 4.0 * 1.0 / 0.25;
  EXPECT_LE(maxRelative(forces(), ref), 1e-14);
}

TEST_F(Recovery, TyingPenaltyForcesJoinTheInternalForces) {
  // One row u(1) - u(7) with the value g0 and the increment: the penalty of the row's
  // first unknown's weight times VMODUL on both terms, against the recovery without it.
  auto spec = test::hexBlock(2, 1, 1);
  spec.groups = {GroupSpec{2, kHexa2, 2}};
  test::buildAssemblyModel(spec);
  recoverySettings(false, 1);
  FieldView<double> du = realField(rfld::DofIncrDisp);
  du(1) = 0.01;
  du(7) = -0.02;
  NACHLA();
  const std::vector<double> plain = forces();
  IDAFL(0, ifld::FieldI73, 2, 1);
  IDAFL(0, ifld::FieldI74, 2, 1);
  RDAFL(0, rfld::FieldR74, 2, 1);
  RDAFL(0, rfld::FieldR75, 1, 1);
  intField(ifld::FieldI73)(1) = 1, intField(ifld::FieldI73)(2) = 3;
  intField(ifld::FieldI74)(1) = 1, intField(ifld::FieldI74)(2) = 7;
  realField(rfld::FieldR74)(1) = -1.0, realField(rfld::FieldR74)(2) = 1.0;
  realField(rfld::FieldR75)(1) = 0.5;
  vars::intVar("BEDEVE").set(1);
  vars::realVar("VMODUL").set(1000.0);
  const double w = realField(rfld::DofR9)(1);
  ASSERT_GT(w, 0.0);
  NACHLA();
  const std::vector<double> tied = forces();
  const double g = 0.5 + (-0.01 + -0.02), s = w * 1000.0;
  for (size_t k = 0; k < tied.size(); ++k) {
    const double expected = plain[k] + (k == 0 ? -s * g : k == 6 ? s * g : 0.0);
    EXPECT_NEAR(tied[k], expected, 1e-12 * std::max(1.0, std::abs(expected))) << k;
  }
  EXPECT_EQ(realField(rfld::FieldR75)(1), 0.5) << "the recovery leaves the values";
}

TEST_F(Recovery, PenaltyContactIsRebuiltWithTheNewDisplacements) {
  // Slave node 12 over the face (1, 2, 5, 4) of the block's bottom, 0.05 below it after
  // the increment: the recovery writes the penalty force and the gap.
  auto spec = test::hexBlock(2, 1, 1);
  spec.groups = {GroupSpec{2, kHexa2, 2}};
  test::buildAssemblyModel(spec);
  recoverySettings(false, 1);
  const int32_t nakkn = vars::intVar("NAKKN").get(), n = vars::intVar("NSYSFR").get();
  vars::intVar("MKDEF").set(2);
  vars::realVar("PEFUN1").set(10.0), vars::realVar("PEFUN2").set(10.0), vars::realVar("PEFUN3").set(0.0);
  IDAFL(0, ifld::FaceI68, 1, 4);
  const int32_t face[4] = {1, 2, 5, 4};
  for (int j = 0; j < 4; ++j) intField(ifld::FaceI68)(1, j + 1) = face[j];
  IDAFL(0, ifld::NodeI72, nakkn, 2);
  for (int32_t& v : intField(ifld::NodeI72).span()) v = 0;
  const int32_t slave = nakkn;  // a top corner, moved down onto the bottom face
  intField(ifld::NodeI72)(slave, 1) = 1;
  RDAFL(0, rfld::DofR70, n, 1), RDAFL(0, rfld::DofR73, n, 1), RDAFL(0, rfld::NodeR71, nakkn, 1);
  for (double& v : realField(rfld::DofR70).span()) v = 7.0;
  const int32_t ez = intField(ifld::NodeDofStart)(slave) + 3;
  const double z = realField(rfld::NodeCoords)(slave, 3), zf = realField(rfld::NodeCoords)(1, 3);
  realField(rfld::DofIncrDisp)(ez) = zf - z - 0.05;
  NACHLA();
  const double g = realField(rfld::NodeR71)(slave);
  EXPECT_NEAR(std::fabs(g), 0.05, 1e-12);
  EXPECT_NEAR(std::fabs(realField(rfld::DofR70)(ez)), 10.0 * 0.05, 1e-10);
  double sum = 0;
  for (double v : realField(rfld::DofR70).span()) sum += v;
  EXPECT_NEAR(sum, 0.0, 1e-12);
}

TEST_F(Recovery, DampingForcesAddAndSubtract) {
  startupDataBase();
  vars::realVar("DZEIT").set(0.5);
  std::vector<double> d = {1, 2, 0}, f = {10, 20, 30}, du = {0.5, -1, 3}, w = {2, 1, 1};
  V3PADD(d.data(), f.data(), du.data(), w.data(), 3, 1);
  EXPECT_EQ(f, (std::vector<double>{12, 16, 30}));
  V3PADD(d.data(), f.data(), du.data(), w.data(), 3, 2);
  EXPECT_EQ(f, (std::vector<double>{10, 20, 30}));
  V3PADD(d.data(), f.data(), du.data(), w.data(), 3, 3);
  EXPECT_EQ(f, (std::vector<double>{10, 20, 30}));
}

TEST_F(Recovery, MissingSlotTablesAreBuiltInsteadOfGivingUpTheSameOrder) {
  auto spec = test::hexBlock(3, 3, 2);
  spec.groups = {GroupSpec{18, kHexa2, 4}};
  spec.threads = 2;
  test::buildAssemblyModel(spec);
  recoverySettings(true, 2);
  vars::logVar("LBADRL").set(false);  // nobody asked, but no table exists yet
  test::MessageFile msg;
  NACHLA();
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  EXPECT_TRUE(vars::logVar("ASSINO").get());
  EXPECT_EQ(forces(), test::serialSyntheticResidual(spec));
  EXPECT_EQ(msg.text().find("NOT ENOUGH MEMORY"), std::string::npos);
}
