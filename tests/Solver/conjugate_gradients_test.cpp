// Conjugate gradients with the last factorisation: one iteration with the factor of the
// same matrix, giving up with the right-hand side restored, a right-hand side without
// free values, the breakdown of the step.
#include "Solver/conjugate_gradients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Driver/equations/equation_structure.h"
#include "Solver/Zelmar_PKesto/model_fields.h"
#include "Solver/Zelmar_PKesto/solver_frame.h"
#include "Solver/Zelmar_PKesto/solver_layout.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

class ConjugateGradients : public ::testing::Test {
 protected:
  void SetUp() override {
    test::freshSolverDataBase(300000);
    lk::solverPhases() = lk::defaultPhases();
    test::releaseSolver();
  }
  void TearDown() override {
    test::releaseSolver();
    KOMINI(0);
  }
  // Model, structure, values, prescribed flags; the factorisation of seed FACTOR.
  void build(int32_t lstsol, uint32_t factorSeed, uint32_t matrixSeed) {
    model = test::hexModel(3, 3, 2);
    test::defineModel(model);
    test::solverSettings(lstsol);
    KEUST1();
    n = vars::intVar("NSYSFR").get();
    flags.assign(n, 1);
    for (int32_t e = 1; e <= n; e += 11) flags[e - 1] = 0;
    std::copy(flags.begin(), flags.end(), intField(ifld::DofEqnNo).span().begin());
    test::assembleElements(model, factorSeed);
    // The solve phase of a later iteration: copy, factorisation, solution.
    vars::logVar("AUFFLA").set(true);
    vars::intVar("ITEI").set(2);
    vars::intVar("IVLLGS").set(0);
    LOESER();
    // Another matrix: the diagonal raised by a share that varies along the unknowns.
    if (matrixSeed != factorSeed)
      for (int32_t e = 1; e <= n; ++e) test::entry(e, e) *= 1.0 + 0.3 * (1 + std::sin(matrixSeed * e));
    b.resize(n);
    for (int32_t e = 1; e <= n; ++e) b[e - 1] = std::cos(0.7 * e) + (flags[e - 1] ? 0.0 : 2.0);
    vars::realVar("CEGEAB").set(1e-10);
    vars::realVar("RESMAX").set(1.0);
    vars::intVar("CEGEMA").set(50);
  }
  void setRhs(const std::vector<double>& v) {
    std::copy(v.begin(), v.end(), realField(rfld::DofIterDisp).span().begin());
  }
  test::Model model;
  int32_t n = 0;
  std::vector<int32_t> flags;
  std::vector<double> b;
  test::UnitFile listing{96, "cg", "cg.out"};
};

}  // namespace

TEST_F(ConjugateGradients, TheFactorOfTheSameMatrixConvergesInOneIteration) {
  for (int32_t lstsol : {1, 0}) {
    SCOPED_TRACE(lstsol);
    build(lstsol, 21, 21);
    setRhs(b);
    LINDIR(2);
    const std::vector<double> direct = test::fieldValues(rfld::DofIterDisp, n);
    setRhs(b);
    bool converged = false;
    CEGEPC(converged);
    EXPECT_TRUE(converged);
    const std::vector<double> x = test::fieldValues(rfld::DofIterDisp, n);
    for (int32_t e = 1; e <= n; ++e) {
      if (!flags[e - 1]) EXPECT_EQ(x[e - 1], b[e - 1]) << e;
      EXPECT_NEAR(x[e - 1], direct[e - 1], 1e-10 * (1 + std::fabs(direct[e - 1]))) << e;
    }
    EXPECT_NE(listing.text().find("\n KONVERGENZ IM PCG-VERFAHREN NACH       1 ITERATIONEN."),
              std::string::npos)
        << listing.text();
    test::releaseSolver();
    KOMINI(0);
  }
}

TEST_F(ConjugateGradients, AnotherMatrixConvergesInMoreIterationsToItsSolution) {
  build(1, 21, 22);
  setRhs(b);
  bool converged = false;
  CEGEPC(converged);
  ASSERT_TRUE(converged) << listing.text();
  const std::vector<double> x = test::fieldValues(rfld::DofIterDisp, n);
  auto a = smemReals(smem::SYSMKB);
  std::vector<double> xf(x);
  for (int32_t e = 1; e <= n; ++e)
    if (!flags[e - 1]) xf[e - 1] = 0.0;
  const std::vector<double> ax = test::product(std::vector<double>(a.begin(), a.end()), xf);
  for (int32_t e = 1; e <= n; ++e)
    if (flags[e - 1]) EXPECT_NEAR(ax[e - 1], b[e - 1], 1e-8) << e;
  EXPECT_EQ(listing.text().find("NACH       1 ITERATIONEN."), std::string::npos);
}

TEST_F(ConjugateGradients, GivingUpRestoresTheRightHandSide) {
  for (int32_t maxIter : {0, 2}) {
    SCOPED_TRACE(maxIter);
    build(1, 21, 23);
    vars::realVar("RESMAX").set(1e-20);
    vars::intVar("CEGEMA").set(maxIter);
    setRhs(b);
    bool converged = true;
    CEGEPC(converged);
    EXPECT_FALSE(converged);
    EXPECT_EQ(test::fieldValues(rfld::DofIterDisp, n), b);
    EXPECT_NE(listing.text().find("\n KEINE KONVERGENZ IM PCG-VERFAHREN."), std::string::npos);
    test::releaseSolver();
    KOMINI(0);
  }
}

TEST_F(ConjugateGradients, NoFreeValuesConvergeAtOnceWithTheRightHandSideAtThePrescribed) {
  build(1, 21, 21);
  std::vector<double> rhs(n, 0.0);
  for (int32_t e = 1; e <= n; ++e)
    if (!flags[e - 1]) rhs[e - 1] = 1.0 + e;
  setRhs(rhs);
  bool converged = false;
  CEGEPC(converged);
  EXPECT_TRUE(converged);
  EXPECT_EQ(test::fieldValues(rfld::DofIterDisp, n), rhs);
  EXPECT_NE(listing.text().find("NACH       1 ITERATIONEN."), std::string::npos);
}

TEST_F(ConjugateGradients, AZeroStepDirectionIsNoDivision) {
  build(1, 21, 21);
  const std::vector<double> p(n, 0.0), w(n, 2.0);
  std::vector<double> r(n, 0.0), x(n, 0.0), q(n, 0.0);
  r[3] = -6.0;
  double res = 0.0, resOld = 0.0;
  EXPECT_FALSE(PCGMVP(w.data(), n, flags.data(), p.data(), r.data(), x.data(), q.data(), res, resOld, 1.0));
  EXPECT_EQ(res, flags[3] ? 3.0 : 0.0);
  EXPECT_EQ(x, std::vector<double>(n, 0.0));
}
