// The own solver through its frame, with every phase real: KOMOPT, KOMLDL and KOMCAL on
// a generated FE system in the solver arrays, for 1 and 4 threads; a short IWORK at the
// solution takes the -50001 retry with warning 16 and still solves.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>

#include "Dafeld/data_fields.h"
#include "Solver/Zelmar_PKesto/fe_systems.h"
#include "Solver/Zelmar_PKesto/solver_frame.h"
#include "Solver/Zelmar_PKesto/solver_layout.h"
#include "Solver/Zelmar_PKesto/solver_test_setup.h"
#include "Solver/Zelmar_PKesto/symbolic_analysis.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/record_io.h"
#include "datamanagement/typed_pools.h"
#include "startup/variable_blocks.h"
#include "support/run_binary.h"

using namespace kovran;
namespace iw = kovran::lk::iw;

namespace {

constexpr int kMsg = 7, kList = 96;

class OwnSolverRun : public ::testing::Test {
 protected:
  void SetUp() override {
    test::freshSolverDataBase(40000);
    lk::solverPhases() = lk::defaultPhases();
    for (int u : {kMsg, kList}) rio::close(u);
    ASSERT_EQ(rio::open({kMsg, (dir / "msg.inf").string(), rio::Status::Replace}), 0);
    ASSERT_EQ(rio::open({kList, (dir / "run.out").string(), rio::Status::Replace}), 0);
  }
  void TearDown() override {
    KOMINI(0);
    Dms::word(hdr::AbortFlag) = 0;
    for (int u : {kMsg, kList}) rio::close(u);
  }
  void load(const test::System& s, int32_t threads) {
    vars::intVar("NSYSFR").set(s.m.n);
    vars::intVar("LENROW").set((int32_t)s.m.nnz());
    vars::intVar("ANZPRZ").set(threads);
    SDAFL(smem::SCOLS, -(int64_t)s.m.ia.size());
    SDAFL(smem::SROWI, -(int64_t)s.m.ja.size());
    SDAFL(smem::SYSMKB, -(int64_t)s.a.size());
    std::copy(s.m.ia.begin(), s.m.ia.end(), smemInts(smem::SCOLS).begin());
    std::copy(s.m.ja.begin(), s.m.ja.end(), smemInts(smem::SROWI).begin());
    std::copy(s.a.begin(), s.a.end(), smemReals(smem::SYSMKB).begin());
  }
  std::vector<double> solveField(const test::System& s) {
    RDAFL(-1, 33, s.m.n, 1);
    auto b = realField(33).span();
    std::copy(s.b.begin(), s.b.end(), b.begin());
    KOMCAL();
    b = realField(33).span();
    return std::vector<double>(b.begin(), b.begin() + s.m.n);
  }
  std::string messages() {
    rio::flush(kMsg);
    return dir.read("msg.inf");
  }
  test::TempDir dir{"own_solver_run"};
};

}  // namespace

TEST_F(OwnSolverRun, AnalysisFactorisationAndSolutionThroughTheFrame) {
  omp_set_dynamic(0);
  const test::System s = test::hexSystem(5, 5, 5, 20, 9);
  std::vector<double> x1;
  for (int32_t threads : {1, 4}) {
    load(s, threads);
    KOMINI(1);
    KOMOPT();
    ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
    KOMLDL();
    ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
    EXPECT_EQ(smemInts(smem::FSRTB)[iw::PHASE - 1], 3);
    const std::vector<double> x = solveField(s);
    EXPECT_LE(test::residual(s, x), 1e-10) << threads;
    if (x1.empty()) x1 = x;
    EXPECT_EQ(x, x1) << "the same solution with " << threads << " threads";
    // More right-hand sides with the same factor; a second matrix of the same structure.
    EXPECT_EQ(solveField(s), x);
    KOMLDL();
    EXPECT_EQ(solveField(s), x);
  }
}

TEST_F(OwnSolverRun, ShortIWorkAtTheSolutionIsGrownWithWarning16) {
  const test::System s = test::hexSystem(4, 4, 4, 0, 5);
  load(s, 2);
  KOMINI(1);
  KOMOPT();
  KOMLDL();
  auto w = smemInts(smem::FSRTB);
  const int64_t need = (int64_t)w[iw::FREE - 1] + s.m.n + w[iw::MAXPIV - 1];
  SDAFL(smem::FSRTB, need - 1);  // values kept, one word short
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  const std::vector<double> x = solveField(s);
  EXPECT_LE(test::residual(s, x), 1e-12);
  EXPECT_EQ(smemControl().length[smem::FSRTB], need);
  const std::string m = messages();
  EXPECT_NE(m.find("MEMORY FOR SOLVER OF EQUATIONS NOT SUFFICIENT."), std::string::npos) << m;
  EXPECT_NE(m.find("DATA 66 IS INCREASED BY NSYSFR"), std::string::npos) << m;
}

// The equations behind NSG are multipliers: KOMOPT orders each behind the unknowns it
// is coupled to, and the system still solves.
TEST_F(OwnSolverRun, MultipliersBehindNsgAreOrderedBehindTheirUnknowns) {
  const test::System s = test::hexSystem(5, 5, 5, 20, 9);
  const int32_t neq = s.m.n - 20;
  load(s, 2);
  vars::intVar("NSG").set(neq);
  KOMINI(1);
  KOMOPT();
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  {
    auto w = smemInts(smem::FSRTB);
    const int32_t* invp = w.data() + w[iw::INVP - 1] - 1;
    for (int32_t i = 1; i <= neq; ++i)
      for (int32_t k = s.m.ia[i - 1] + 1; k < s.m.ia[i]; ++k)
        if (s.m.ja[k - 1] > neq) EXPECT_GT(invp[s.m.ja[k - 1] - 1], invp[i - 1]) << i;
  }
  KOMLDL();
  EXPECT_LE(test::residual(s, solveField(s)), 1e-12);
  vars::intVar("NSG").set(0);
  lk::setMultiplierStart(0);
}
