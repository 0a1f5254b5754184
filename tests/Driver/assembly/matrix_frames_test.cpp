// Transformation of the stored system matrix to nodal frames against a dense T^T K T,
// in the symmetric (3/4 and 3/5 unknowns per node) and the full storage; identity frames
// leave every bit; a frame and then its transpose give the start values; threads agree.
#include "Driver/assembly/matrix_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Solver/Zelmar_PKesto/matrix_structure.h"
#include "Solver/Zelmar_PKesto/model_fields.h"

using namespace kovran;

namespace {


using Dense = std::vector<std::vector<double>>;

// A rotation from three angles (rows: local axes).
std::vector<double> rotation(double a, double b, double c) {
  const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
               sc = std::sin(c);
  // Rz(a) Ry(b) Rx(c)
  return {ca * cb, ca * sb * sc - sa * cc, ca * sb * cc + sa * sc, sa * cb, sa * sb * sc + ca * cc,
          sa * sb * cc - ca * sc, -sb, cb * sc, cb * cc};
}

struct MatrixFrames : ::testing::Test {
  test::Model m;
  int32_t neq = 0;
  std::mt19937 rng{7};

  void setUp(const std::vector<int32_t>& ndof, const std::vector<std::vector<int32_t>>& elements, int32_t lssodu) {
    test::freshSolverDataBase(4'000'000);
    m.ndof = ndof;
    m.elements = elements;
    test::defineModel(m);
    test::solverSettings(0);
    vars::intVar("LSSODU").set(lssodu);
    test::buildMatrixStructure();
    neq = vars::intVar("NSYSFR").get();
    RDAFL(0, rfld::NodeFrames, (int32_t)ndof.size(), 9);
    setIdentity();
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    auto k = smemReals(smem::SYSMKB);
    const int32_t len = smemInts(smem::SCOLS)[neq] - 1;
    for (int32_t p = 0; p < len; ++p) k[p] = u(rng);
  }
  void setIdentity() {
    auto f = realField(rfld::NodeFrames);
    for (int32_t i = 1; i <= f.rows(); ++i)
      for (int c = 1; c <= 9; ++c) f(i, c) = (c == 1 || c == 5 || c == 9) ? 1.0 : 0.0;
  }
  void setFrame(int32_t node, const std::vector<double>& rowsOfM) {
    // NodeFrames columns 1-3 hold the first local axis = first row of M.
    for (int c = 0; c < 9; ++c) realField(rfld::NodeFrames)(node, c + 1) = rowsOfM[c];
  }
  std::vector<double> stored() const {
    auto k = smemReals(smem::SYSMKB);
    return std::vector<double>(k.begin(), k.begin() + (smemInts(smem::SCOLS)[neq] - 1));
  }
  Dense dense(bool symmetric) const {
    Dense K(neq, std::vector<double>(neq, 0.0));
    auto ia = smemInts(smem::SCOLS);
    auto ja = smemInts(smem::SROWI);
    auto k = smemReals(smem::SYSMKB);
    for (int32_t i = 1; i <= neq; ++i)
      for (int32_t p = ia[i - 1]; p < ia[i]; ++p) {
        K[i - 1][ja[p - 1] - 1] = k[p - 1];
        if (symmetric) K[ja[p - 1] - 1][i - 1] = k[p - 1];
      }
    return K;
  }
  // T^T K T with T = diag(M_n^T, 1, ..) per node.
  Dense reference(const Dense& K) const {
    Dense T(neq, std::vector<double>(neq, 0.0));
    auto start = intField(ifld::NodeDofStart);
    auto f = realField(rfld::NodeFrames);
    for (int32_t n = 1; n <= (int32_t)m.ndof.size(); ++n) {
      const int32_t s = start(n), d = m.ndof[n - 1];
      for (int32_t p = 0; p < d; ++p) T[s + p][s + p] = 1.0;
      if (d < 3) continue;
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) T[s + r][s + c] = f(n, 3 * c + r + 1);  // column c = axis c
    }
    Dense KT(neq, std::vector<double>(neq, 0.0)), R(neq, std::vector<double>(neq, 0.0));
    for (int i = 0; i < neq; ++i)
      for (int j = 0; j < neq; ++j)
        for (int l = 0; l < neq; ++l) KT[i][j] += K[i][l] * T[l][j];
    for (int i = 0; i < neq; ++i)
      for (int j = 0; j < neq; ++j)
        for (int l = 0; l < neq; ++l) R[i][j] += T[l][i] * KT[l][j];
    return R;
  }
  void expectStoredEquals(const Dense& R, double tol) const {
    auto ia = smemInts(smem::SCOLS);
    auto ja = smemInts(smem::SROWI);
    auto k = smemReals(smem::SYSMKB);
    for (int32_t i = 1; i <= neq; ++i)
      for (int32_t p = ia[i - 1]; p < ia[i]; ++p)
        EXPECT_NEAR(k[p - 1], R[i - 1][ja[p - 1] - 1], tol) << "row " << i << " column " << ja[p - 1];
  }
};

const std::vector<std::vector<int32_t>> kElements = {{1, 2, 3}, {2, 3, 4}, {4, 5, 1}, {5, 6, 0}};

TEST_F(MatrixFrames, IdentityFramesLeaveEveryBit) {
  for (int32_t lssodu : {1, 2}) {
    setUp({3, 4, 3, 3, 4, 3}, kElements, lssodu);
    auto k = smemReals(smem::SYSMKB);
    k[0] = -0.0;  // a negative zero would turn positive under 1 x + 0 y + 0 z
    const auto before = stored();
    AUFTRA();
    const auto after = stored();
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(0, std::memcmp(before.data(), after.data(), before.size() * sizeof(double))) << lssodu;
  }
}

struct Case {
  const char* name;
  std::vector<int32_t> ndof;
  int32_t lssodu;
  bool shellm;
};

TEST_F(MatrixFrames, StoredEntriesEqualTheDenseProduct) {
  const Case cases[] = {
      {"symmetric, 3 and 4 unknowns", {3, 4, 3, 3, 4, 3}, 1, false},
      {"symmetric, 3 and 5 unknowns (SHELLM)", {3, 5, 3, 5, 3, 3}, 1, true},
      {"full rows, 3 and 4 unknowns", {3, 4, 3, 3, 4, 3}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setUp(c.ndof, kElements, c.lssodu);
    vars::logVar("SHELLM").set(c.shellm);
    // Node 4 keeps the identity: its rows change only through its neighbours' frames.
    setFrame(1, rotation(0.3, -0.7, 1.1));
    setFrame(2, rotation(-1.2, 0.4, 0.2));
    setFrame(3, rotation(2.0, 0.1, -0.5));
    setFrame(5, rotation(0.9, 0.9, 0.9));
    setFrame(6, rotation(0.0, 0.0, 0.5236));
    const Dense R = reference(dense(c.lssodu == 1));
    AUFTRA();
    expectStoredEquals(R, 1e-12);
  }
}

TEST_F(MatrixFrames, FrameThenItsTransposeGivesTheStartValues) {
  setUp({3, 4, 3, 3, 4, 3}, kElements, 1);
  const auto start = stored();
  std::vector<std::vector<double>> M;
  for (int32_t n = 1; n <= 6; ++n) {
    M.push_back(rotation(0.2 * n, -0.3 * n, 0.1 * n + 0.4));
    setFrame(n, M.back());
  }
  AUFTRA();
  for (int32_t n = 1; n <= 6; ++n) {
    const auto& a = M[n - 1];
    setFrame(n, {a[0], a[3], a[6], a[1], a[4], a[7], a[2], a[5], a[8]});
  }
  AUFTRA();
  const auto back = stored();
  for (size_t p = 0; p < start.size(); ++p) EXPECT_NEAR(back[p], start[p], 1e-12) << p;
}

TEST_F(MatrixFrames, ThreadsGiveTheSameBits) {
  // A strip of 400 nodes so that the node loop forks.
  std::vector<int32_t> ndof(400, 3);
  for (size_t i = 0; i < ndof.size(); i += 7) ndof[i] = 4;
  std::vector<std::vector<int32_t>> el;
  for (int32_t i = 1; i + 2 <= 400; ++i) el.push_back({i, i + 1, i + 2});
  std::vector<double> result[2];
  for (int run = 0; run < 2; ++run) {
    rng.seed(11);
    setUp(ndof, el, 1);
    for (int32_t n = 1; n <= 400; ++n) setFrame(n, rotation(0.01 * n, 0.02 * n, -0.03 * n));
    vars::intVar("ANZPRZ").set(run == 0 ? 1 : 4);
    AUFTRA();
    result[run] = stored();
  }
  ASSERT_EQ(result[0].size(), result[1].size());
  EXPECT_EQ(0, std::memcmp(result[0].data(), result[1].data(), result[0].size() * sizeof(double)));
}

}  // namespace
