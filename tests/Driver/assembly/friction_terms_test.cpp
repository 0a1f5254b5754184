// Friction stiffness against a dense reference (symmetric and full rows, with and without
// the couplings between nodes), the switches of REIBST, and the limit shear stress.
#include "Driver/assembly/friction_terms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Driver/assembly/assembly_driver.h"
#include "Driver/assembly/tool_friction.h"
#include "Solver/Zelmar_PKesto/model_fields.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/startup_variables.h"
#include "startup/array_blocks.h"
#include "support/element_families.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

using Dense = std::vector<std::vector<double>>;

struct FrictionStiffness : ::testing::Test {
  test::Model m;
  int32_t neq = 0, nakkn = 0;
  std::vector<double> c;  // NAKKN x 5
  std::vector<int32_t> flag;
  std::mt19937 rng{11};

  void setUp(int32_t lssodu, std::vector<int32_t> flags) {
    test::freshSolverDataBase(4'000'000);
    m.ndof = std::vector<int32_t>(flags.size(), 3);
    m.ndof[1] = 4;  // a node with a fourth unknown
    m.elements = {{1, 2, 3}, {2, 3, 4}, {3, 4, 5}, {1, 5, 0}};
    test::defineModel(m);
    test::solverSettings(0);
    vars::intVar("LSSODU").set(lssodu);
    test::buildMatrixStructure();
    neq = vars::intVar("NSYSFR").get();
    nakkn = (int32_t)flags.size();
    flag = flags;
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    auto k = smemReals(smem::SYSMKB);
    const int32_t len = smemInts(smem::SCOLS)[neq] - 1;
    for (int32_t p = 0; p < len; ++p) k[p] = u(rng);
    if (lssodu == 2) {  // symmetric values in full rows
      Dense K = dense(false);
      for (int32_t i = 1; i <= neq; ++i)
        for (int32_t p = smemInts(smem::SCOLS)[i - 1]; p < smemInts(smem::SCOLS)[i]; ++p) {
          const int32_t j = smemInts(smem::SROWI)[p - 1];
          if (j < i) smemReals(smem::SYSMKB)[p - 1] = K[j - 1][i - 1];
        }
    }
    c.resize(size_t(nakkn) * 5);
    for (double& v : c) v = u(rng);
  }
  Dense dense(bool mirror) const {
    Dense K(neq, std::vector<double>(neq, 0.0));
    auto ia = smemInts(smem::SCOLS);
    auto ja = smemInts(smem::SROWI);
    auto k = smemReals(smem::SYSMKB);
    for (int32_t i = 1; i <= neq; ++i)
      for (int32_t p = ia[i - 1]; p < ia[i]; ++p) {
        K[i - 1][ja[p - 1] - 1] = k[p - 1];
        if (mirror) K[ja[p - 1] - 1][i - 1] = k[p - 1];
      }
    return K;
  }
  int32_t start(int32_t n) const { return intField(ifld::NodeDofStart)(n); }
  double cv(int32_t n, int k) const { return c[size_t(k - 1) * nakkn + n - 1]; }
  int32_t nodeOf(int32_t eq) const {
    for (int32_t n = nakkn; n >= 1; --n)
      if (eq > start(n)) return n;
    return 1;
  }
  // P = e1 a^T per coupled node (rows and columns of its translations).
  Dense couplingP() const {
    Dense P(neq, std::vector<double>(neq, 0.0));
    for (int32_t n = 1; n <= nakkn; ++n)
      if (flag[n - 1] != 0) {
        P[start(n)][start(n) + 1] = cv(n, 1);
        P[start(n)][start(n) + 2] = cv(n, 2);
      }
    return P;
  }
  void addF(Dense& R, double f, bool lowerToo) const {
    for (int32_t n = 1; n <= nakkn; ++n) {
      const int32_t s = start(n);
      if (flag[n - 1] != 0) {
        R[s + 1][s + 1] += f * cv(n, 3);
        R[s + 1][s + 2] += f * cv(n, 4);
        if (lowerToo) R[s + 2][s + 1] += f * cv(n, 4);
        R[s + 2][s + 2] += f * cv(n, 5);
      } else {
        R[s][s] += f * cv(n, 1);
        R[s + 1][s + 1] += f * cv(n, 3);
        R[s + 2][s + 2] += f * cv(n, 5);
      }
    }
  }
  void expectStored(const Dense& R, double tol) const {
    auto ia = smemInts(smem::SCOLS);
    auto ja = smemInts(smem::SROWI);
    auto k = smemReals(smem::SYSMKB);
    for (int32_t i = 1; i <= neq; ++i)
      for (int32_t p = ia[i - 1]; p < ia[i]; ++p)
        EXPECT_NEAR(k[p - 1], R[i - 1][ja[p - 1] - 1], tol) << "row " << i << " column " << ja[p - 1];
  }
  void run(int32_t lssodu, double f) {
    const int32_t* nd = intField(ifld::NodeI5).span().data();
    const int32_t* st = intField(ifld::NodeDofStart).span().data();
    if (lssodu == 1)
      REIBSM(nd, st, flag.data(), 0, neq, c.data(), nakkn, f);
    else
      REIBSU(nd, st, flag.data(), 0, neq, c.data(), nakkn, f);
  }
};

// A flagged node, an unflagged one between flagged ones, and two more flagged.
const std::vector<int32_t> kFlags = {1, 0, 1, 1, 0};

}  // namespace

TEST_F(FrictionStiffness, UpperTriangleMatchesTheDenseCouplingForm) {
  for (int threads : {1, 3})
    for (double breib : {0.0, 0.5}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, BREIB " + std::to_string(breib));
      setUp(1, kFlags);
      vars::intVar("ANZPRZ").set(threads);
      vars::realVar("BREIB").set(breib);
      const Dense K = dense(true), P = couplingP();
      Dense R = K;
      for (int32_t i = 0; i < neq; ++i)
        for (int32_t j = 0; j < neq; ++j) {
          const int32_t ni = nodeOf(i + 1), nj = nodeOf(j + 1);
          if (flag[ni - 1] == 0 || flag[nj - 1] == 0) continue;
          if (ni != nj && breib == 0.0) continue;  // only the node's own block
          double kp = 0, pk = 0;
          for (int32_t l = 0; l < neq; ++l) kp += K[i][l] * P[l][j], pk += P[l][i] * K[l][j];
          R[i][j] += (kp + pk) / 2;
        }
      addF(R, 0.7, false);
      run(1, 0.7);
      expectStored(R, 1e-13);
    }
}

TEST_F(FrictionStiffness, FullRowsAddTheUnsymmetricCouplingOnlyWithBreib) {
  // The rows are the equations (the solve takes A x = b): the tangential rows of a flagged
  // node take c1, c2 times its normal row, the derivative of N g a by the unknowns. An
  // unsymmetric K shows the side: the transposed form K P differs from it.
  for (double breib : {0.0, 2.0}) {
    SCOPED_TRACE(breib);
    setUp(2, kFlags);
    auto k = smemReals(smem::SYSMKB);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int32_t p = 0; p < smemInts(smem::SCOLS)[neq] - 1; ++p) k[p] += 0.3 * u(rng);
    vars::realVar("BREIB").set(breib);
    const Dense K = dense(false), P = couplingP();
    Dense R = K;
    if (breib != 0.0)
      for (int32_t i = 0; i < neq; ++i)
        for (int32_t j = 0; j < neq; ++j) {
          double pk = 0;
          for (int32_t l = 0; l < neq; ++l) pk += P[l][i] * K[l][j];
          R[i][j] += pk;
        }
    addF(R, -1.5, true);
    run(2, -1.5);
    expectStored(R, 1e-13);
  }
}

TEST_F(FrictionStiffness, UnflaggedNodesGetOnlyTheDiagonalTerms) {
  setUp(1, {0, 0, 0, 0, 0});
  vars::realVar("BREIB").set(1.0);
  const Dense K = dense(true);
  Dense R = K;
  addF(R, 2.0, false);
  run(1, 2.0);
  expectStored(R, 0.0);
}

TEST_F(FrictionStiffness, ReibstTakesTheValuesOfTheToolFrictionAndItsSwitches) {
  setUp(1, kFlags);
  IDAFL(0, ifld::NodeI50, nakkn, 1);
  for (int32_t n = 1; n <= nakkn; ++n) intField(ifld::NodeI50)(n) = flag[n - 1];
  int calls = 0;
  setToolFrictionSource({[&](double* v, int32_t n) {
                           ++calls;
                           for (int32_t k = 0; k < 5 * n; ++k) v[k] = c[size_t(k)];
                           return 0.25;
                         },
                         [&](double* v, int32_t n, double factor) {
                           EXPECT_DOUBLE_EQ(factor, 0.5);  // third increment of the block
                           for (int32_t k = 0; k < 5 * n; ++k) v[k] = c[size_t(k)];
                         }});
  const Dense K = dense(true);
  // First Newton iteration of the first contact iteration with IPAR1 1: nothing.
  vars::intVar("ITEIK").set(1), vars::intVar("ITEI").set(1), vars::intVar("IPAR1").set(1);
  REIBST();
  EXPECT_EQ(calls, 0);
  expectStored(K, 0.0);
  // Third increment of the block with the draw beads: the values count twice.
  vars::intVar("ITEI").set(3);
  vars::intVar("INKA").set(4), vars::intVar("INKI").set(6);
  vars::intVar("MOOSI").set(1), vars::logVar("LASTPL").set(true);
  const std::vector<double> once = c;
  for (double& v : c) v *= 2;
  Dense R = K;
  vars::realVar("BREIB").set(0.0);
  for (int32_t n = 1; n <= nakkn; ++n) {
    if (flag[n - 1] == 0) continue;
    const int32_t s = start(n);
    const double k11 = K[s][s], k12 = K[s][s + 1], k13 = K[s][s + 2];
    R[s][s + 1] += cv(n, 1) * k11 / 2, R[s][s + 2] += cv(n, 2) * k11 / 2;
    R[s + 1][s + 1] += cv(n, 1) * k12, R[s + 1][s + 2] += (cv(n, 2) * k12 + cv(n, 1) * k13) / 2;
    R[s + 2][s + 2] += cv(n, 2) * k13;
  }
  addF(R, 0.25, false);
  c = once;
  REIBST();
  EXPECT_EQ(calls, 1);
  expectStored(R, 1e-13);
  // The scratch fields are released again.
  int64_t s = 0;
  int32_t r = 0, k = 0;
  TDALOC("R", 9, s, r, k);
  EXPECT_EQ(int64_t(r) * k, 1);
  setToolFrictionSource({});
}

TEST(FrictionRamp, EasesInOverTheBlocksFirstIncrementsToTheSmoothingParameter) {
  startupDataBase();
  struct Case {
    double vgpara;
    double want[6];  // INKI - INKA = 0 .. 5
  };
  const Case cases[] = {{0.1, {1.0, 0.75, 0.5, 0.25, 0.1, 0.1}},
                        {0.6, {1.0, 0.75, 0.6, 0.6, 0.6, 0.6}},
                        {0.05, {1.0, 0.75, 0.5, 0.25, 0.1, 0.05}},
                        {2.0, {2.0, 2.0, 2.0, 2.0, 2.0, 2.0}}};
  vars::intVar("INKA").set(7);
  for (const Case& c : cases) {
    vars::realVar("VGPARA").set(c.vgpara);
    for (int32_t i = 0; i < 6; ++i) {
      SCOPED_TRACE(testing::Message() << "VGPARA " << c.vgpara << " increment " << i);
      vars::intVar("INKI").set(7 + i);
      for (int32_t itei : {1, 4, 9}) {  // the Newton iteration does not count
        vars::intVar("ITEI").set(itei);
        EXPECT_DOUBLE_EQ(REIFAK(), c.want[i]);
      }
    }
  }
}

namespace {

constexpr arrays::IntArray TYPINF{arrays::arrayAt("ELEMTYP:TYPINF")};
constexpr arrays::RealArray TYPRNF{arrays::arrayAt("ELEMTYP:TYPRNF")};

struct LimitShearStress : ::testing::Test {
  void SetUp() override {
    auto s = test::hexBlock(3, 1, 1);  // 3 elements, 16 nodes
    // Group 1: elements 1-2 with 2 points of 2 + 2 values; group 2: element 3, 1 point of 3 values.
    s.groups = {test::GroupSpec{2, 7, 2, 6, 2, 2, 3, 1}, test::GroupSpec{1, 7, 1, 6, 1, 1, 3, 1}};
    test::buildAssemblyModel(s);
    const int32_t nakkn = vars::intVar("NAKKN").get();
    RDAFL(0, rfld::NodeR7, nakkn, 1);
    for (int32_t n = 1; n <= nakkn; ++n) realField(rfld::NodeR7)(n) = 1.0;
    TYPRNF.set(1, 1, 200.0), TYPRNF.set(1, 2, 0.2), TYPRNF.set(1, 3, 300.0);
    TYPRNF.set(2, 1, 100.0), TYPRNF.set(2, 2, 0.0), TYPRNF.set(2, 3, 900.0);  // no uniform strain
    auto st = realField(rfld::ElemGroupState);
    for (double& v : st.span()) v = 0.0;
    // Element 1: last values 0.1 and 0.3 (mean 0.2); element 2: zeros; element 3: 5.
    st(4) = 0.1, st(8) = 0.3;
    st(19) = 5.0;
  }
  static double r86(int32_t n) { return realField(rfld::NodeR86)(n); }
  static constexpr double s3 = 1.7320508075688772;
};

}  // namespace

TEST_F(LimitShearStress, MeanOverTheElementsOfEachNodeScaledByNodeR7) {
  // hexBlock(3,1,1): node 1 only in element 1, node 2 in elements 1 and 2, node 4 in element 3.
  realField(rfld::NodeR7)(2) = 2.0;
  BAUTAU();
  EXPECT_DOUBLE_EQ(r86(1), 300.0 / s3);                           // s = T2: T3
  EXPECT_DOUBLE_EQ(r86(2), 2.0 * (300.0 / s3 + 200.0 / s3) / 2);  // element 2: records end in 0
  EXPECT_DOUBLE_EQ(r86(4), 100.0 / s3);                           // T2 0: the yield stress alone
  EXPECT_DOUBLE_EQ(r86(3), (200.0 / s3 + 100.0 / s3) / 2);
}

TEST_F(LimitShearStress, ShellsTakeTheYieldStressAndNodesWithoutElementsGetZero) {
  vars::logVar("ELEMTYP:SHELLS").set(true);
  TYPINF(2, 2) = 0;  // element 3 belongs to no group now: its outer nodes have none
  BAUTAU();
  EXPECT_DOUBLE_EQ(r86(1), 200.0 / s3);
  EXPECT_EQ(r86(4), 0.0);
  for (double v : realField(rfld::NodeR86).span()) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(LimitShearStress, OutOfCoreStatesAreRefused) {
  vars::intVar("ELGOOC").set(1);
  test::MessageFile msg;
  test::StopCapture cap;
  EXPECT_EQ(test::stopStatusOf([] { BAUTAU(); }), 6);
  EXPECT_NE(msg.text().find("out of core"), std::string::npos);
}
