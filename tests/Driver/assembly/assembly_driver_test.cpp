// Assembly driver: a failing family skips the later terms, the slot-array shortage and
// its permanent fallback, the diagonal strengthening and damping, the address tables
// after a structure change, the terms of other subsystems behind their switches.
#include "Driver/assembly/assembly_driver.h"
#include "Driver/assembly/recovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "SystemArrays/solver_arrays.h"
#include "SystemArrays/solver_memory.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/startup_variables.h"
#include "startup/variable_blocks.h"
#include "support/element_families.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;
using test::GroupSpec;

namespace {

constexpr int32_t kHexa2 = 7;

void elementOnlyAssembly(bool assino, int32_t optass) {
  vars::logVar("AUFFLA").set(true);
  vars::logVar("LGETAD").set(true);
  vars::logVar("ASSINO").set(assino);
  vars::intVar("OPTASS").set(optass);
  vars::intVar("STOFFGB:SYMFLA").set(1);
  vars::intVar("ITEI").set(2);
  vars::realVar("DIAS1").set(0.0);
  vars::realVar("DZEIT").set(0.5);
}

std::vector<double> matrix() {
  auto a = smemReals(smem::SYSMKB);
  return {a.begin(), a.end()};
}

double maxRelative(const std::vector<double>& a, const std::vector<double>& b) {
  double m = 0, s = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    m = std::max(m, std::fabs(a[i] - b[i]));
    s = std::max(s, std::fabs(b[i]));
  }
  return m / s;
}

test::AssemblyModelSpec model(int32_t threads = 2) {
  auto s = test::hexBlock(4, 3, 3);
  s.groups = {GroupSpec{20, kHexa2, 6}, GroupSpec{0, kHexa2, 6}, GroupSpec{16, kHexa2, 5}};
  s.threads = threads;
  return s;
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// The allocation of exactly g_failBytes fails once.
size_t g_failBytes = 0;
void* failingAllocate(size_t bytes) {
  if (bytes == g_failBytes) {
    g_failBytes = 0;
    return nullptr;
  }
  return std::malloc(bytes);
}

class AssemblyDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    test::buildAssemblyModel(model());
    elementOnlyAssembly(true, 1);
  }
  void TearDown() override {
    setSolverMemory({});
    Dms::word(hdr::AbortFlag) = 0;
    setIstop(false);
  }
  ScopedElementFamily fam_{"IHEXA2", test::syntheticFamily(24)};
};

}  // namespace

TEST_F(AssemblyDriver, AFailingBlockRaisesIstopAndSkipsEveryLaterTerm) {
  auto fail = std::make_shared<test::FailureSwitch>();
  ScopedElementFamily f("IHEXA2", test::syntheticFamily(24, fail));
  for (bool assino : {true, false}) {
    SCOPED_TRACE(assino);
    test::buildAssemblyModel(model());
    elementOnlyAssembly(assino, 1);
    fail->arm(test::Phase::Stiffness, 9);
    // Terms that would stop the run if they were reached, and a strengthening.
    vars::intVar("BEDEVE").set(1);
    vars::intVar("MKDEF").set(2);
    vars::realVar("DIAS1").set(5.0);
    vars::intVar("ITEI").set(1);
    AUFBAU();
    EXPECT_EQ(Dms::word(hdr::AbortFlag), 0);
    EXPECT_TRUE(istop());
    EXPECT_EQ(fail->fired.load(), 1);
    setIstop(false);
  }
}

TEST_F(AssemblyDriver, SlotArrayShortageWarnsOnceAndFallsBackForTheRestOfTheRun) {
  test::MessageFile msg;
  const auto ref = test::serialSyntheticMatrix(model());
  AUFBAU();
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  EXPECT_EQ(matrix(), ref);
  auto adrken = vmemInts(vmem::ADRKEN);
  g_failBytes = size_t(*std::max_element(adrken.begin(), adrken.end())) * sizeof(double);
  setSolverMemory({failingAllocate, nullptr});
  VDAFL(vmem::VBRKB, 0);  // given back, as the result output does
  AUFBAU();
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  EXPECT_FALSE(vars::logVar("ASSINO").get());
  EXPECT_EQ(vars::intVar("OPTASS").get(), 1);
  EXPECT_LE(maxRelative(matrix(), ref), 1e-12);
  AUFBAU();
  EXPECT_LE(maxRelative(matrix(), ref), 1e-12);
  const std::string text = msg.text();
  EXPECT_EQ(count(text, " NOT ENOUGH MEMORY FOR ASSEMBLY OF ELEMENTS IN THE SAME ORDER!"), 1u) << text;
  EXPECT_EQ(count(text, "AUFBAC"), 1u);
}

// The slot array stays from one same-order assembly to the next and to the recovery (the
// same bits every time); new tables release it, and the next assembly takes it anew.
TEST_F(AssemblyDriver, SlotArrayStaysWhileTheStructureStands) {
  const auto ref = test::serialSyntheticMatrix(model());
  AUFBAU();
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  ASSERT_TRUE(vars::logVar("ASSINO").get());
  const int64_t slots = vmemControl().length[vmem::VBRKB];
  EXPECT_GT(slots, 0);
  const double* kept = vmemReals(vmem::VBRKB).data();
  for (int k = 0; k < 2; ++k) {
    AUFBAU();
    ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
    EXPECT_EQ(matrix(), ref);
    EXPECT_EQ(vmemControl().length[vmem::VBRKB], slots);
    EXPECT_EQ(vmemReals(vmem::VBRKB).data(), kept);
  }
  AUFADR();
  EXPECT_EQ(vmemControl().length[vmem::VBRKB], 0);
  AUFBAU();
  EXPECT_EQ(matrix(), ref);
  EXPECT_EQ(vmemControl().length[vmem::VBRKB], slots);
}

TEST_F(AssemblyDriver, StructuralReasonsNameThemselvesAndLeaveNoTables) {
  struct Case {
    const char* what;
    int32_t lssodu, symfla;
    bool ldevol;
  };
  for (Case c : {Case{"FULL ELEMENT MATRICES", 1, 0, false}, Case{"DEGENERATED ELEMENT WITH A REPEATED NODE", 1, 1, true},
                 Case{"FULL ELEMENT MATRICES", 2, 1, false}}) {
    SCOPED_TRACE(c.what);
    auto spec = model();
    spec.lssodu = c.lssodu;
    test::buildAssemblyModel(spec);
    elementOnlyAssembly(true, 1);
    // Tables of the symmetric structure from a first assembly.
    AUFBAU();
    ASSERT_EQ(vmemControl().length[vmem::ADRKEN] > 0, c.lssodu == 1);
    test::MessageFile msg;
    vars::intVar("STOFFGB:SYMFLA").set(c.symfla);
    vars::logVar("ELEMTYP:LDEVOL").set(c.ldevol);
    vars::logVar("LGETAD").set(true);
    AUFBAU();
    ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
    EXPECT_EQ(vmemControl().length[vmem::ADRKEN], 0);
    EXPECT_EQ(vmemControl().length[vmem::EIADR], 0);
    EXPECT_NE(msg.text().find(std::string("NO ASSEMBLY OF ELEMENTS IN THE SAME ORDER: ") + c.what), std::string::npos)
        << msg.text();
    EXPECT_EQ(msg.text().find("NOT ENOUGH MEMORY"), std::string::npos);
    // The same-order recovery is kept.
    EXPECT_TRUE(vars::logVar("ASSINO").get());
  }
}

TEST_F(AssemblyDriver, DiagonalStrengtheningAndDamping) {
  AUFBAU();
  const auto plain = matrix();
  auto r9 = realField(rfld::DofR9).span();
  for (size_t i = 0; i < r9.size(); ++i) r9[i] = 1.0 + 0.25 * double(i % 7);
  auto diag = smemInts(smem::SIDAG);
  // DIAS1 0 changes nothing; in the first Newton iteration the diagonal gains DIAS1 * DofR9.
  vars::realVar("DIAS1").set(0.0);
  vars::intVar("ITEI").set(1);
  AUFBAU();
  EXPECT_EQ(matrix(), plain);
  vars::realVar("DIAS1").set(3.0);
  AUFBAU();
  auto a = matrix();
  for (size_t i = 0; i < diag.size(); ++i) {
    const size_t p = size_t(diag[i] - 1);
    EXPECT_EQ(a[p], plain[p] + r9[i] * 3.0) << i;
    a[p] = plain[p];
  }
  EXPECT_EQ(a, plain);
  // Damping values on the diagonal over the time step.
  vars::realVar("DIAS1").set(0.0);
  auto d = realField(rfld::DofDamping).span();
  d[4] = 2.0;
  AUFBAU();
  a = matrix();
  EXPECT_EQ(a[size_t(diag[4] - 1)], plain[size_t(diag[4] - 1)] + 2.0 * r9[4] / 0.5);
}

TEST_F(AssemblyDriver, AClosedAssemblyLeavesTheMatrixAlone) {
  AUFBAU();
  const auto before = matrix();
  vars::logVar("AUFFLA").set(false);
  vars::intVar("BEDEVE").set(1);  // would stop if reached
  AUFBAU();
  EXPECT_EQ(matrix(), before);
}

TEST_F(AssemblyDriver, NodalFramesEnterTheMatrixAndDrawBeadsWithoutBeadNodesDoNot) {
  // Identity frames are no transformation.
  test::buildAssemblyModel(model(1));
  elementOnlyAssembly(false, 1);
  RDAFL(0, rfld::NodeFrames, vars::intVar("NAKKN").get(), 9);
  auto f = realField(rfld::NodeFrames);
  for (double& v : f.span()) v = 0.0;
  for (int32_t n = 1; n <= f.rows(); ++n) f(n, 1) = f(n, 5) = f(n, 9) = 1.0;
  test::StopCapture cap;
  EXPECT_EQ(test::stopStatusOf([] { AUFBAU(); }), -1);
  const auto plain = matrix();
  // Draw beads switched on before their set-up gave them nodes: the same matrix.
  test::buildAssemblyModel(model(1));
  elementOnlyAssembly(false, 1);
  RDAFL(0, rfld::NodeFrames, vars::intVar("NAKKN").get(), 9);
  for (double& v : f.span()) v = 0.0;
  for (int32_t n = 1; n <= f.rows(); ++n) f(n, 1) = f(n, 5) = f(n, 9) = 1.0;
  vars::intVar("MOOSI").set(1), vars::logVar("LASTPL").set(true);
  EXPECT_EQ(test::stopStatusOf([] { AUFBAU(); }), -1);
  EXPECT_EQ(matrix(), plain);
  vars::intVar("MOOSI").set(0), vars::logVar("LASTPL").set(false);
  // A turned frame at node 3 enters the assembled matrix.
  test::buildAssemblyModel(model(1));
  elementOnlyAssembly(false, 1);
  RDAFL(0, rfld::NodeFrames, vars::intVar("NAKKN").get(), 9);
  for (double& v : f.span()) v = 0.0;
  for (int32_t n = 1; n <= f.rows(); ++n) f(n, 1) = f(n, 5) = f(n, 9) = 1.0;
  f(3, 1) = f(3, 5) = 0.6, f(3, 2) = 0.8, f(3, 4) = -0.8;
  EXPECT_EQ(test::stopStatusOf([] { AUFBAU(); }), -1);
  EXPECT_NE(matrix(), plain);
}

TEST_F(AssemblyDriver, ElementMatrixLengthIsSetBeforeTheTables) {
  // The tables are built for the packed length of this run even when LENELM held the
  // full length of an earlier structure.
  vars::intVar("LENELM").set(24 * 24);
  vars::logVar("ELEMTYP:LKVOLL").set(true);
  AUFBAU();
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  EXPECT_EQ(vars::intVar("LENELM").get(), 300);
  EXPECT_FALSE(vars::logVar("ELEMTYP:LKVOLL").get());
  EXPECT_GT(vmemControl().length[vmem::ADRKEN], 0);
  EXPECT_EQ(matrix(), test::serialSyntheticMatrix(model()));
}

TEST(AssemblyWithHexahedra, LinearElementMatrixTimesDisplacementsIsTheRecoveredForce) {
  // The registered IHEXA2 family through the whole chain: gather, stiffness, same-order
  // assembly, residual, same-order recovery. For the linear element K u = F.
  auto s = test::hexBlock(3, 2, 2);
  for (size_t i = 0; i < s.coords.size(); ++i) s.coords[i] += 0.07 * std::sin(1.7 * double(i));  // distorted
  s.groups = {GroupSpec{7, kHexa2, 3, 4, 8, 0, 6, 6}, GroupSpec{5, kHexa2, 4, 4, 8, 0, 6, 6}};
  s.threads = 2;
  test::buildAssemblyModel(s);
  elementOnlyAssembly(true, 1);
  vars::logVar("LBADRL").set(true);
  AUFBAU();
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  ASSERT_FALSE(istop());
  const int32_t n = vars::intVar("NSYSFR").get();
  auto u = realField(rfld::DofR36).span();
  for (int32_t i = 0; i < n; ++i) u[size_t(i)] = 1e-3 * std::cos(0.3 * i);
  const std::vector<double> x(u.begin(), u.begin() + n);
  NACHLA();
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  ASSERT_FALSE(istop());
  // y = K x over the stored upper triangle.
  auto ia = smemInts(smem::SCOLS);
  auto ja = smemInts(smem::SROWI);
  auto a = smemReals(smem::SYSMKB);
  std::vector<double> y(size_t(n), 0.0);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t k = ia[i - 1]; k < ia[i]; ++k) {
      const int32_t j = ja[k - 1];
      y[size_t(i - 1)] += a[k - 1] * x[size_t(j - 1)];
      if (j != i) y[size_t(j - 1)] += a[k - 1] * x[size_t(i - 1)];
    }
  auto f = realField(rfld::DofR41).span();
  EXPECT_LE(maxRelative(std::vector<double>(f.begin(), f.begin() + n), y), 1e-12);
  double big = 0;
  for (double v : y) big = std::max(big, std::fabs(v));
  EXPECT_GT(big, 1.0);
}

TEST_F(AssemblyDriver, MissingTablesAreBuiltEvenWhenNobodyAskedForThem) {
  vars::logVar("LGETAD").set(false);
  test::MessageFile msg;
  AUFBAU();
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  EXPECT_TRUE(vars::logVar("ASSINO").get());
  EXPECT_EQ(matrix(), test::serialSyntheticMatrix(model()));
  EXPECT_EQ(msg.text().find("NOT ENOUGH MEMORY"), std::string::npos);
}
