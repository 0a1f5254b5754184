// Solver interface: the solve phase with prescribed unknowns for both solvers and both
// places of the matrix copy, agreement of the own solver and the vendor layer, the
// vendor calls (phases, handle, threads, error codes), the boundary-condition routines.
#include "Solver/Zelmar_PKesto/solver_interface.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Driver/equations/equation_structure.h"
#include "Solver/Zelmar_PKesto/fe_systems.h"
#include "Solver/Zelmar_PKesto/model_fields.h"
#include "Solver/Zelmar_PKesto/solver_frame.h"
#include "Solver/Zelmar_PKesto/vendor_layer.h"
#include "datamanagement/record_io.h"
#include "datamanagement/startup_variables.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

constexpr int kSysmUnit = 25, kList = 96;

struct Seen {
  static inline std::vector<int32_t> phases, ompThreads, blas;
  static inline int32_t failPhase = 0, failCode = 0;
  static int32_t hook(int32_t phase) {
    phases.push_back(phase);
    ompThreads.push_back(omp_get_max_threads());
    blas.push_back(vendor::blasThreads());
    return phase == failPhase ? failCode : 0;
  }
  static void clear() {
    phases.clear();
    ompThreads.clear();
    blas.clear();
    failPhase = failCode = 0;
  }
};

class SolverInterface : public ::testing::Test {
 protected:
  void SetUp() override {
    test::freshSolverDataBase(400000);
    lk::solverPhases() = lk::defaultPhases();
    test::releaseSolver();
    Seen::clear();
    vendor::setVendorCallHook(&Seen::hook);
    setIstop(false);
  }
  void TearDown() override {
    vendor::setVendorCallHook(nullptr);
    // The vendor's analysis outlives the run's state; the next test starts without one.
    releaseVendorAnalysis();
    test::releaseSolver();
    KOMINI(0);
    setIstop(false);
    omp_set_num_threads(1);
    rio::close(kSysmUnit);
  }

  // A system of the generated kind straight into the solver arrays.
  void load(const test::System& s) {
    vars::intVar("NSYSFR").set(s.m.n);
    vars::intVar("LENROW").set((int32_t)s.m.nnz());
    SDAFL(smem::SCOLS, -(int64_t)s.m.ia.size());
    SDAFL(smem::SROWI, -(int64_t)s.m.ja.size());
    SDAFL(smem::SYSMKB, -(int64_t)s.a.size());
    std::copy(s.m.ia.begin(), s.m.ia.end(), smemInts(smem::SCOLS).begin());
    std::copy(s.m.ja.begin(), s.m.ja.end(), smemInts(smem::SROWI).begin());
    std::copy(s.a.begin(), s.a.end(), smemReals(smem::SYSMKB).begin());
    RDAFL(0, rfld::DofIterDisp, s.m.n, 1);
  }
  std::vector<double> solveWith(const test::System& s) {
    std::copy(s.b.begin(), s.b.end(), realField(rfld::DofIterDisp).span().begin());
    KOMLOS(2);
    return test::fieldValues(rfld::DofIterDisp, s.m.n);
  }
  test::MessageFile msg{"solver_interface"};
};

double maxDiff(const std::vector<double>& a, const std::vector<double>& b) {
  double d = 0, m = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    d = std::max(d, std::fabs(a[i] - b[i]));
    m = std::max(m, std::fabs(a[i]));
  }
  return d / m;
}

}  // namespace

TEST_F(SolverInterface, PrescribedUnknownsComeOutExactlyForBothSolversAndCopies) {
  struct Case {
    int32_t lstsol, sysmio;
  };
  for (const Case c : {Case{0, 0}, Case{0, 1}, Case{1, 0}, Case{1, 1}}) {
    SCOPED_TRACE(testing::Message() << "LSTSOL " << c.lstsol << " SYSMIO " << c.sysmio);
    test::releaseSolver();
    const test::Model m = test::hexModel(3, 3, 2);
    test::defineModel(m);
    test::solverSettings(c.lstsol, c.sysmio);
    test::TempDir dir("loeser");
    if (c.sysmio) {
      rio::close(kSysmUnit);
      ASSERT_EQ(rio::open({kSysmUnit, (dir / "t.t25").string(), rio::Status::Replace, rio::Form::Unformatted}), 0);
    }
    KEUST1();
    ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
    vars::intVar("SYSMIO").set(c.sysmio);
    const int32_t n = vars::intVar("NSYSFR").get();
    test::assembleElements(m, 11);
    auto av = smemReals(smem::SYSMKB);
    const std::vector<double> assembled(av.begin(), av.end());
    // Prescribed: the first two unknowns of node 1 (coupled) and every 13th unknown.
    std::vector<int32_t> flags(n, 1);
    flags[0] = flags[1] = 0;
    for (int32_t e = 13; e <= n; e += 13) flags[e - 1] = 0;
    std::vector<double> b(n);
    for (int32_t e = 1; e <= n; ++e) b[e - 1] = flags[e - 1] ? std::sin(0.37 * e) : 0.01 * e + 0.3;
    std::copy(flags.begin(), flags.end(), intField(ifld::DofEqnNo).span().begin());
    std::copy(b.begin(), b.end(), realField(rfld::DofIterDisp).span().begin());
    vars::logVar("AUFFLA").set(true);
    vars::intVar("ITEI").set(1);
    LOESER();
    ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
    const std::vector<double> x = test::fieldValues(rfld::DofIterDisp, n);
    for (int32_t e = 1; e <= n; ++e)
      if (!flags[e - 1]) EXPECT_EQ(x[e - 1], b[e - 1]) << e;
    const std::vector<double> ax = test::product(assembled, x);
    double r = 0, amax = 0, xmax = 0, bmax = 0;
    for (double v : assembled) amax = std::max(amax, std::fabs(v));
    for (int32_t e = 1; e <= n; ++e) {
      xmax = std::max(xmax, std::fabs(x[e - 1]));
      if (!flags[e - 1]) continue;
      r = std::max(r, std::fabs(b[e - 1] - ax[e - 1]));
      bmax = std::max(bmax, std::fabs(b[e - 1]));
    }
    EXPECT_LE(r / (amax * xmax + bmax), 1e-12);
    av = smemReals(smem::SYSMKB);
    EXPECT_EQ(std::vector<double>(av.begin(), av.end()), assembled);
    EXPECT_EQ(smemReals(smem::SYSMCP).empty(), c.sysmio == 1);
    KEUST2(false);
    EXPECT_EQ(vars::intVar("SYSMIO").get(), 0);
  }
}

TEST_F(SolverInterface, OwnSolverAndVendorLayerAgree) {
  omp_set_dynamic(0);
  struct Case {
    int32_t nx, ny, nz, multipliers;
  };
  for (const Case c : {Case{5, 5, 5, 0}, Case{4, 6, 3, 25}, Case{12, 12, 1, 40}}) {
    SCOPED_TRACE(testing::Message() << c.nx << "x" << c.ny << "x" << c.nz << " + " << c.multipliers);
    const test::System s = test::hexSystem(c.nx, c.ny, c.nz, c.multipliers, 3);
    std::vector<double> x[2];
    for (int32_t lstsol : {1, 0}) {
      test::solverSettings(lstsol);
      vars::intVar("SOLCPU").set(2);
      load(s);
      KOMLOS(0);
      KOMLOS(1);
      ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
      x[lstsol] = solveWith(s);
      EXPECT_LE(test::residual(s, x[lstsol]), c.multipliers ? 1e-10 : 1e-12);
    }
    EXPECT_LE(maxDiff(x[1], x[0]), 1e-10);
    EXPECT_EQ(vars::charVar("SOLVER").get(), "PARDISOL");
  }
}

// A positive definite matrix: the vendor layer gives the own solver's bits at every
// thread count. An indefinite one (a zero pivot in any order, negative pivots) is solved
// with pivoting.
TEST_F(SolverInterface, VendorLayerGivesTheOwnBitsForPositiveDefiniteMatrices) {
  omp_set_dynamic(0);
  const test::System s = test::hexSystem(6, 5, 4, 0, 3);
  test::solverSettings(1);
  load(s);
  KOMLOS(0);
  KOMLOS(1);
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  const std::vector<double> own = solveWith(s);
  for (int32_t threads : {1, 2, 3, 4}) {
    SCOPED_TRACE(threads);
    test::solverSettings(0);
    vars::intVar("SOLCPU").set(threads);
    load(s);
    KOMLOS(0);
    KOMLOS(1);
    ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
    const std::vector<double> x = solveWith(s);
    ASSERT_EQ(x.size(), own.size());
    EXPECT_EQ(std::memcmp(x.data(), own.data(), sizeof(double) * x.size()), 0);
  }
}

TEST_F(SolverInterface, VendorLayerPivotsIndefiniteMatrices) {
  struct Case {
    const char* name;
    test::System s;
  };
  std::vector<Case> cases;
  {
    test::System s;  // [0 1; 1 0]: a zero first pivot in either order
    s.m = test::fromRows({{2}, {}});
    s.a = {0, 1, 0};
    s.b = {1, 2};
    cases.push_back({"zero diagonal", s});
  }
  {
    test::System s = test::hexSystem(4, 4, 3, 0, 9);
    for (int32_t i = 1; i <= s.m.n; i += 7) s.a[s.m.ia[i - 1] - 1] *= -1.0;
    cases.push_back({"negative diagonal entries", s});
  }
  cases.push_back({"multiplier rows", test::hexSystem(4, 3, 3, 12, 4)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::solverSettings(0);
    vars::intVar("SOLCPU").set(2);
    load(c.s);
    KOMLOS(0);
    KOMLOS(1);
    ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
    EXPECT_LE(test::residual(c.s, solveWith(c.s)), 1e-10);
  }
}

TEST_F(SolverInterface, VendorCallsPhasesHandleAndThreads) {
  const test::System s = test::hexSystem(4, 4, 4, 0, 5);
  test::solverSettings(0);
  vars::intVar("SOLCPU").set(3);
  vars::intVar("ANZPRZ").set(1);
  load(s);
  EXPECT_EQ(vendorHandle()[0], nullptr);
  KOMLOS(0);
  EXPECT_NE(vendorHandle()[0], nullptr);
  for (int k = 1; k < 64; ++k) EXPECT_EQ(vendorHandle()[k], nullptr);
  KOMLOS(0);  // a new analysis releases the held one first
  KOMLOS(1);
  const std::vector<double> x = solveWith(s);
  EXPECT_LE(test::residual(s, x), 1e-12);
  EXPECT_EQ(Seen::phases, (std::vector<int32_t>{11, -1, 11, 22, 33}));
  for (size_t k = 0; k < Seen::phases.size(); ++k) {
    EXPECT_EQ(Seen::ompThreads[k], 3) << k;
    if (Seen::blas[k] != 0) EXPECT_EQ(Seen::blas[k], 3) << k;
  }
  EXPECT_EQ(omp_get_max_threads(), 1);
  if (vendor::blasThreads() != 0) EXPECT_EQ(vendor::blasThreads(), 1);
  EXPECT_EQ(smemControl().length[smem::SYSMTX], 2 * s.m.n);
  EXPECT_EQ(vars::intVar("LK1").get(), 2 * s.m.n);
}

// A job without a solver card keeps SOLCPU at its start-up value 0, and the vendor layer
// takes the threads of the run; a card's count is used as given.
TEST_F(SolverInterface, VendorCallsWithoutSolverCardTakeTheRunsThreads) {
  const int32_t startUp = vars::intVar("SOLCPU").get();
  EXPECT_EQ(startUp, 0);
  const test::System s = test::hexSystem(4, 4, 4, 0, 5);
  struct {
    int32_t solcpu, anzprz, used;
  } cases[] = {{startUp, 3, 3}, {2, 3, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.solcpu);
    test::releaseSolver();
    Seen::clear();
    test::solverSettings(0);
    vars::intVar("SOLCPU").set(c.solcpu);
    vars::intVar("ANZPRZ").set(c.anzprz);
    load(s);
    KOMLOS(0);
    KOMLOS(1);
    EXPECT_LE(test::residual(s, solveWith(s)), 1e-12);
    ASSERT_FALSE(Seen::phases.empty());
    for (size_t k = 0; k < Seen::phases.size(); ++k) {
      if (Seen::phases[k] == -1) continue;  // the release of the earlier case's handle
      EXPECT_EQ(Seen::ompThreads[k], c.used) << k;
      if (Seen::blas[k] != 0) EXPECT_EQ(Seen::blas[k], c.used) << k;
    }
  }
}

TEST_F(SolverInterface, VendorMemoryFailureRaisesAbortAndReturns) {
  const test::System s = test::hexSystem(3, 3, 3, 0, 5);
  test::solverSettings(0);
  load(s);
  KOMLOS(0);
  Seen::failPhase = 22;
  Seen::failCode = vendor::kNoMemory;
  KOMLOS(1);
  EXPECT_NE(Dms::word(hdr::AbortFlag), 0);
  EXPECT_TRUE(istop());
  EXPECT_EQ(vendorHandle()[0], nullptr);  // released at once
  const std::string t = msg.text();
  EXPECT_NE(t.find("Error in numeric factorization in Pardiso."), std::string::npos) << t;
  EXPECT_NE(t.find("Not enough memory."), std::string::npos) << t;
}

TEST_F(SolverInterface, VendorErrorsStopTheRun) {
  struct Case {
    int32_t phase, code;
    const char* line;
    const char* text;
  };
  const Case cases[] = {
      {22, vendor::kZeroPivot, "Error in numeric factorization in Pardiso.", "Pivot-Element = 0."},
      {11, vendor::kInternalError, "Error in symbolic factorization in Pardiso.",
       "Number of error:       -5 (failure inside the solver library)"},
      {22, vendor::kInputError, "Error in numeric factorization in Pardiso.",
       "Number of error:       -3 (inconsistent input or phase order)"},
      {33, -7, "Error in forward/backward substitution in Pardiso.", "Number of error:       -7"},
  };
  const test::System s = test::hexSystem(3, 3, 3, 0, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    test::MessageFile m("vendor_error");
    test::releaseSolver();
    Seen::clear();
    Seen::failPhase = c.phase;
    Seen::failCode = c.code;
    test::solverSettings(0);
    load(s);
    const int st = test::stopStatusOf([&] {
      KOMLOS(0);
      KOMLOS(1);
      solveWith(s);
    });
    EXPECT_EQ(st, 6);
    EXPECT_NE(m.text().find(c.line), std::string::npos) << m.text();
    EXPECT_NE(m.text().find(c.text), std::string::npos) << m.text();
  }
}

TEST_F(SolverInterface, ASingularMatrixIsAZeroPivotOfTheLayer) {
  test::System s = test::hexSystem(3, 3, 3, 0, 5);
  // Unknown 5 loses every coupling and its diagonal.
  for (int32_t i = 1; i <= s.m.n; ++i)
    for (int32_t k = s.m.ia[i - 1]; k < s.m.ia[i]; ++k)
      if (i == 5 || s.m.ja[k - 1] == 5) s.a[k - 1] = 0.0;
  test::solverSettings(0);
  load(s);
  EXPECT_EQ(test::stopStatusOf([] {
              KOMLOS(0);
              KOMLOS(1);
            }),
            6);
  EXPECT_NE(msg.text().find("Pivot-Element = 0."), std::string::npos) << msg.text();
}

TEST_F(SolverInterface, AnUnknownMatrixFormIsRefused) {
  test::solverSettings(1);
  vars::intVar("LSSODU").set(3);
  EXPECT_EQ(test::stopStatusOf([] { KOMLOS(0); }), 6);
  EXPECT_NE(msg.text().find("selects no matrix form"), std::string::npos) << msg.text();
}

// Full rows (LSSODU 2) through the vendor layer, whichever solver the card chose: the
// unsymmetric matrix itself is factorised (the solution satisfies A x = b, not its
// symmetric part's system), at one and four threads; a second factorisation reuses the
// analysis.
TEST_F(SolverInterface, FullRowsOfAnUnsymmetricMatrixAreSolvedByTheLayer) {
  const test::System u = test::hexSystem(4, 3, 3, 0, 6);
  const int32_t n = u.m.n;
  std::vector<std::vector<std::pair<int32_t, double>>> rows(n);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t k = u.m.ia[i - 1]; k < u.m.ia[i]; ++k) {
      const int32_t j = u.m.ja[k - 1];
      const double v = u.a[k - 1];
      rows[i - 1].push_back({j, v});
      if (j != i) rows[j - 1].push_back({i, v * (0.4 + 0.1 * ((i * 7 + j) % 9))});
    }
  test::System f;
  f.m.n = n;
  f.m.ia.push_back(1);
  for (auto& r : rows) {
    std::sort(r.begin(), r.end());
    for (auto [j, v] : r) {
      f.m.ja.push_back(j);
      f.a.push_back(v);
    }
    f.m.ia.push_back((int32_t)f.m.ja.size() + 1);
  }
  f.b = u.b;
  auto residual = [&](const std::vector<double>& x) {
    double r = 0.0, bn = 0.0;
    for (int32_t i = 1; i <= n; ++i) {
      double t = -f.b[i - 1];
      for (int32_t k = f.m.ia[i - 1]; k < f.m.ia[i]; ++k) t += f.a[k - 1] * x[f.m.ja[k - 1] - 1];
      r = std::max(r, std::fabs(t));
      bn = std::max(bn, std::fabs(f.b[i - 1]));
    }
    return r / bn;
  };
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    test::solverSettings(threads == 1 ? 0 : 1);  // full rows go to the layer also when the own solver is chosen
    vars::intVar("LSSODU").set(2);
    vars::intVar("ANZPRZ").set(threads);
    load(f);
    KOMLOS(0);
    KOMLOS(1);
    EXPECT_LT(residual(solveWith(f)), 1e-12);
    KOMLOS(1);
    EXPECT_LT(residual(solveWith(f)), 1e-12);
    test::releaseSolver();
  }
  EXPECT_EQ(std::count(Seen::phases.begin(), Seen::phases.end(), 11), 2);
}

TEST_F(SolverInterface, BoundaryConditionsInTheRightHandSideAndTheMatrix) {
  // 4 unknowns, all coupled; 1 and 2 prescribed (one node's two unknowns).
  const test::UpperCsr m = test::fromRows({{2, 3, 4}, {3, 4}, {4}, {}});
  test::System s;
  s.m = m;
  s.a = {4, 1, 2, 3, 5, 6, 7, 8, 9, 10};
  load(s);
  const int32_t flags[4] = {0, 0, 1, 1};
  double rhs[4] = {1.5, -2.0, 10.0, 20.0}, u[4];
  RBRHS1(4, flags, rhs, u);
  EXPECT_EQ(rhs[0], 1.5);
  EXPECT_EQ(rhs[1], -2.0);  // the coupling 1-2 leaves the prescribed value alone
  EXPECT_EQ(rhs[2], 10.0 - 2 * 1.5 - 6 * -2.0);
  EXPECT_EQ(rhs[3], 20.0 - 3 * 1.5 - 7 * -2.0);
  RBMAT1(4, flags);
  auto a = smemReals(smem::SYSMKB);
  EXPECT_EQ(std::vector<double>(a.begin(), a.end()), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 8, 9, 10}));
  std::copy(s.a.begin(), s.a.end(), a.begin());
  RBMAT3(4, flags);
  a = smemReals(smem::SYSMKB);
  EXPECT_EQ(std::vector<double>(a.begin(), a.end()), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 8, 9, 10}));
  // Full rows of an unsymmetric matrix: a free row loses its own couplings with the
  // prescribed columns, K(i, j) u(j), not those of the prescribed rows.
  test::System f;
  f.m.n = 4;
  f.m.ia = {1, 5, 9, 13, 17};
  f.m.ja = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4};
  f.a = {4, 1, 2, 3, 11, 5, 6, 7, 12, 13, 8, 9, 14, 15, 16, 10};
  load(f);
  double rhs2[4] = {1.5, -2.0, 10.0, 20.0};
  RBRHS2(4, flags, rhs2, u);
  EXPECT_EQ(rhs2[0], 1.5);
  EXPECT_EQ(rhs2[1], -2.0);
  EXPECT_EQ(rhs2[2], 10.0 - (12 * 1.5 + 13 * -2.0));
  EXPECT_EQ(rhs2[3], 20.0 - (14 * 1.5 + 15 * -2.0));
}

TEST_F(SolverInterface, TheOwnFactorSurvivesTheResultOutputAndAReleasedOneIsRebuilt) {
  const test::System s = test::hexSystem(4, 4, 4, 0, 5);
  test::solverSettings(1);
  load(s);
  IDAFL(0, ifld::DofEqnNo, s.m.n, 1);
  std::fill(intField(ifld::DofEqnNo).span().begin(), intField(ifld::DofEqnNo).span().end(), 1);
  vars::intVar("LSVERF").set(0);
  KOMLOS(0);
  KOMLOS(1);
  const std::vector<double> x = solveWith(s);
  ASSERT_TRUE(factorisationValid());
  vars::intVar("MXDELG").set(1);
  VECMEM(4);
  VECMEM(-4);
  EXPECT_TRUE(factorisationValid());
  EXPECT_EQ(solveWith(s), x);
  // The storage given away and re-created holds no factor: the next solution factorises.
  const int64_t lk1 = smemControl().length[smem::SYSMTX];
  SDAFL(smem::SYSMTX, 0);
  SDAFL(smem::SYSMTX, lk1);
  EXPECT_FALSE(factorisationValid());
  std::copy(s.b.begin(), s.b.end(), realField(rfld::DofIterDisp).span().begin());
  LINDIK(2);
  EXPECT_TRUE(factorisationValid());
  EXPECT_EQ(test::fieldValues(rfld::DofIterDisp, s.m.n), x);
}

TEST_F(SolverInterface, TheSolvePhaseTriesConjugateGradientsWhereAskedAndFallsBack) {
  test::UnitFile listing(kList, "loeser_cg", "cg.out");
  const test::Model m = test::hexModel(3, 3, 2);
  test::defineModel(m);
  test::solverSettings(0);
  vars::intVar("IVLLGS").set(1);
  KEUST1();
  const int32_t n = vars::intVar("NSYSFR").get();
  test::assembleElements(m, 31);
  std::vector<double> b(n);
  for (int32_t e = 1; e <= n; ++e) b[e - 1] = std::sin(0.3 * e);
  vars::realVar("CEGEAB").set(1e-10);
  vars::realVar("RESMAX").set(1.0);
  vars::intVar("CEGEMA").set(50);
  auto solvePhase = [&](int32_t itei, bool assembled) {
    Seen::clear();
    std::copy(b.begin(), b.end(), realField(rfld::DofIterDisp).span().begin());
    vars::intVar("ITEI").set(itei);
    vars::logVar("AUFFLA").set(assembled);
    LOESER();
    EXPECT_EQ(Dms::word(hdr::AbortFlag), 0);
    return Seen::phases;
  };
  auto count = [&](const char* text) {
    const std::string t = listing.text();
    size_t c = 0;
    for (size_t p = t.find(text); p != std::string::npos; p = t.find(text, p + 1)) ++c;
    return c;
  };
  EXPECT_EQ(solvePhase(1, true), (std::vector<int32_t>{22, 33}));  // iteration 1 factorises
  const std::vector<double> x = test::fieldValues(rfld::DofIterDisp, n);
  EXPECT_EQ(solvePhase(2, true), (std::vector<int32_t>{33}));  // the old factor suffices
  EXPECT_TRUE(lastCgConverged());
  EXPECT_EQ(count("KONVERGENZ IM PCG-VERFAHREN NACH       1"), 1u);
  for (int32_t e = 1; e <= n; ++e) EXPECT_NEAR(test::fieldValues(rfld::DofIterDisp, n)[e - 1], x[e - 1], 1e-9);
  // No convergence: factorisation and solution in the same call.
  vars::intVar("CEGEMA").set(0);
  vars::realVar("RESMAX").set(1e-30);
  for (int32_t e = 1; e <= n; ++e) test::entry(e, e) *= 2.0;
  EXPECT_EQ(solvePhase(3, true), (std::vector<int32_t>{33, 22, 33}));
  EXPECT_FALSE(lastCgConverged());
  EXPECT_EQ(count("KEINE KONVERGENZ IM PCG-VERFAHREN."), 1u);
  // Iteration 2 without assembly: the current factor, no conjugate gradients.
  EXPECT_EQ(solvePhase(2, false), (std::vector<int32_t>{33}));
  EXPECT_EQ(count("PCG-VERFAHREN"), 2u);
}
