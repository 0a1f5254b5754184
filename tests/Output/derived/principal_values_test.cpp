// Principal values and directions: the Jacobi routine, the in-plane core, the kernels of
// the element types, the per-cent strains and the copy into the element rows.
#include "Output/derived/principal_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_tables.h"
#include "support/shell_mesh.h"

using namespace kovran;
using namespace kovran::var;

namespace {

constexpr int32_t NV = 8, NAKEL = 6, WORK = 700;
constexpr double kSentinel = 7.0;

using M3 = std::array<std::array<double, 3>, 3>;

M3 rotationOf(double angle, std::array<double, 3> a) {
  const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  for (double& x : a) x /= l;
  const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  return {{{t * a[0] * a[0] + c, t * a[0] * a[1] - s * a[2], t * a[0] * a[2] + s * a[1]},
           {t * a[0] * a[1] + s * a[2], t * a[1] * a[1] + c, t * a[1] * a[2] - s * a[0]},
           {t * a[0] * a[2] - s * a[1], t * a[1] * a[2] + s * a[0], t * a[2] * a[2] + c}}};
}

// Q S Q^T of S (11, 22, 33, 12, 13, 23).
std::array<double, 6> turned(const M3& q, const double s[6]) {
  const double m[3][3] = {{s[0], s[3], s[4]}, {s[3], s[1], s[5]}, {s[4], s[5], s[2]}};
  double r[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) r[i][j] += q[i][k] * m[k][l] * q[j][l];
  return {r[0][0], r[1][1], r[2][2], r[0][1], r[0][2], r[1][2]};
}

std::array<double, 3> times(const M3& q, const double v[3]) {
  return {q[0][0] * v[0] + q[0][1] * v[1] + q[0][2] * v[2], q[1][0] * v[0] + q[1][1] * v[1] + q[1][2] * v[2],
          q[2][0] * v[0] + q[2][1] * v[1] + q[2][2] * v[2]};
}

// One vector block of NEL elements from element 2 on.
struct Case {
  int32_t type, npl, h3, h4, layers, nodes, nel = 2;
  std::vector<int32_t> gr = std::vector<int32_t>(21, 0);
  std::vector<double> xe = std::vector<double>(size_t(NV) * 60), u = std::vector<double>(size_t(NV) * 60),
                      wk = std::vector<double>(size_t(NV) * WORK), se;
  Case(int32_t t, int32_t n, int32_t s3, int32_t s4, int32_t l, int32_t nn)
      : type(t), npl(n), h3(s3), h4(s4), layers(l), nodes(nn) {
    gr[2] = npl, gr[3] = h3, gr[4] = h4, gr[12] = layers, gr[14] = nodes;
    se.assign(size_t(nel) * spe(), 0.0);
  }
  int64_t R() const { return h3 + 2 * h4; }
  int64_t spe() const { return int64_t(npl) * layers * R(); }
  double* rec(int32_t e, int64_t r) { return se.data() + (e - 1) * spe() + r * R(); }
  // Tensor T (six components, in the record's order) at the kind's offset of every record.
  void tensor(const std::array<double, 6>& t, int32_t kind) {
    for (int32_t e = 1; e <= nel; ++e)
      for (int64_t r = 0; r < int64_t(npl) * layers; ++r)
        for (int c = 0; c < std::min(h4, 6); ++c) rec(e, r)[(kind == 2 ? h4 : 0) + c] = t[size_t(c)];
  }
  void node(int32_t k, const std::array<double, 3>& p) {
    for (int32_t e = 1; e <= nel; ++e)
      for (int c = 0; c < 3; ++c) {
        xe[size_t(e - 1 + NV * (c * nodes + k - 1))] = p[size_t(c)];
        u[size_t(e - 1 + NV * (c * nodes + k - 1))] = p[size_t(c)];
      }
  }
  // Unit cube (8 nodes) or triangle (6 nodes, 4-6 on 1-3) turned by Q.
  void geometry(const M3& q) {
    static const double cube[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                      {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    static const double tri[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    if (nodes == 8 || nodes == 4)
      for (int32_t k = 1; k <= nodes; ++k) node(k, times(q, cube[k - 1]));
    else
      for (int32_t k = 1; k <= std::min(nodes, 6); ++k) node(k, times(q, tri[(k - 1) % 3]));
    // EVRYY holds displacements (0 here) but for the triangular shells, positions.
    if (nodes != 6) std::fill(u.begin(), u.end(), 0.0);
  }
  std::vector<double> out;  // ElemOutputData of the block, value c of element e at e + NEL (c - 1)
  ResultBlock block() {
    ResultBlock b;
    b.OUT = out.empty() ? nullptr : out.data();
    b.GR = GroupRecord(gr.data());
    b.type = type;
    b.first = 2;
    b.NEL = nel;
    b.NV = NV;
    b.MXKOEL = 60;
    b.MXELFR = 60;
    b.MXRWOK = WORK;
    b.XE = xe.data();
    b.U = u.data();
    b.WK = wk.data();
    b.SE = se.data();
    b.spe = spe();
    return b;
  }
  PrincipalStatus st;
  PrincipalParts parts;
  int32_t run(int32_t kind, int32_t layer = 1, bool turned = true) {
    const ResultBlock b = block();
    parts = principalParts(b, principalRows(type));
    return HWCTYP(b, parts, kind, layer, st, turned);
  }
  double value(int32_t e, int32_t j, int32_t r) const { return parts.values[(e - 1) + NV * (5 * (j - 1) + r - 1)]; }
  std::array<double, 3> dir(bool first, int32_t e, int32_t j) const {
    const double* d = first ? parts.first : parts.second;
    return {d[(e - 1) + NV * (3 * j - 3)], d[(e - 1) + NV * (3 * j - 2)], d[(e - 1) + NV * (3 * j - 1)]};
  }
};

class Principal : public ::testing::Test {
 protected:
  void SetUp() override {
    test::shellDataBase();
    setIstop(false);
  }
};

void expectVector(const std::array<double, 3>& got, const std::array<double, 3>& want, double tol,
                  const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[size_t(i)], want[size_t(i)], tol) << what << " component " << i;
}

// Eigenvalues of a symmetric 3 x 3 in closed form, ascending.
std::array<double, 3> closedForm(const double a[6]) {
  const double a11 = a[0], a22 = a[1], a33 = a[2], a12 = a[3], a23 = a[4], a13 = a[5];
  const double p1 = a12 * a12 + a13 * a13 + a23 * a23, q = (a11 + a22 + a33) / 3;
  const double p2 = (a11 - q) * (a11 - q) + (a22 - q) * (a22 - q) + (a33 - q) * (a33 - q) + 2 * p1;
  const double p = std::sqrt(p2 / 6);
  const double b11 = (a11 - q) / p, b22 = (a22 - q) / p, b33 = (a33 - q) / p, b12 = a12 / p, b13 = a13 / p,
               b23 = a23 / p;
  const double det = b11 * (b22 * b33 - b23 * b23) - b12 * (b12 * b33 - b23 * b13) + b13 * (b12 * b23 - b22 * b13);
  const double r = std::clamp(det / 2, -1.0, 1.0), phi = std::acos(r) / 3;
  const double e1 = q + 2 * p * std::cos(phi), e3 = q + 2 * p * std::cos(phi + 2 * M_PI / 3);
  return {e3, 3 * q - e1 - e3, e1};
}

TEST_F(Principal, JacobiDiagonalMatricesReturnAtOnce) {
  for (const std::array<double, 3> d : {std::array<double, 3>{0, 0, 0}, {1, 3, 2}, {-4, 0, 5e6}}) {
    double l1, l2, l3, v1[3], v2[3];
    JACEIG(d[0], d[1], d[2], 0, 0, 0, l1, l2, l3, v1, v2, 0);  // no sweep allowed: still no message
    EXPECT_EQ(l1, d[0]);
    EXPECT_EQ(l2, d[1]);
    EXPECT_EQ(l3, d[2]);
    expectVector({v1[0], v1[1], v1[2]}, {1, 0, 0}, 0, "first");
    expectVector({v2[0], v2[1], v2[2]}, {0, 1, 0}, 0, "second");
  }
}

TEST_F(Principal, JacobiEqualDiagonalTurnsByHalfARightAngle) {
  double l[3], v1[3], v2[3];
  const double a[6] = {1, 1, 2, 0.5, 0, 0};
  ASSERT_TRUE(jacobiEigen(a, l, v1, v2));
  EXPECT_EQ(v1[0], 0.707106781);
  EXPECT_EQ(v1[1], 0.707106781);
  EXPECT_EQ(v2[0], -0.707106781);
  EXPECT_EQ(v2[1], 0.707106781);
  EXPECT_NEAR(l[0], 1.5, 1e-8);
  EXPECT_NEAR(l[1], 0.5, 1e-8);
  EXPECT_EQ(l[2], 2.0);
}

TEST_F(Principal, JacobiLeavesTheValuesWhereTheSweepsPutThem) {
  double l[3], v1[3], v2[3];
  const double a[6] = {1, 3, 2, 1e-3, 2e-3, -1e-3};
  ASSERT_TRUE(jacobiEigen(a, l, v1, v2));
  EXPECT_GT(l[1], l[0]);
  EXPECT_GT(l[1], l[2]);
  EXPECT_NEAR(l[1], 3.0, 1e-5);
}

TEST_F(Principal, JacobiNotConvergedPrintsAndGoesOn) {
  testing::internal::CaptureStdout();
  double l1, l2, l3, v1[3], v2[3];
  JACEIG(1, 3, 2, 0.5, 0.4, 0.3, l1, l2, l3, v1, v2, 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "\n JACOBI ALGORITHM FOR EIGEN-VALUE NOT CONVERGED!\n\n");
  EXPECT_TRUE(std::isfinite(l1) && std::isfinite(l2) && std::isfinite(l3));
  testing::internal::CaptureStdout();
  JACEIG(1, 3, 2, 0.5, 0.4, 0.3, l1, l2, l3, v1, v2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(Principal, JacobiAgainstTheClosedFormOnRandomMatrices) {
  std::mt19937_64 gen(42);
  std::uniform_real_distribution<double> u(-1.0, 1.0), ex(-6.0, 6.0);
  double worstValue = 0, worstResidual = 0;
  for (int n = 0; n < 100000; ++n) {
    const double scale = std::pow(10.0, ex(gen));
    double a[6];
    for (double& x : a) x = scale * u(gen);
    double l[3], v[2][3];
    ASSERT_TRUE(jacobiEigen(a, l, v[0], v[1])) << n;
    const double norm = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2] +
                                  2 * (a[3] * a[3] + a[4] * a[4] + a[5] * a[5]));
    std::array<double, 3> got = {l[0], l[1], l[2]};
    std::sort(got.begin(), got.end());
    const std::array<double, 3> want = closedForm(a);
    for (int i = 0; i < 3; ++i) worstValue = std::max(worstValue, std::fabs(got[size_t(i)] - want[size_t(i)]) / norm);
    for (int k = 0; k < 2; ++k) {
      const double* x = v[k];
      const double r[3] = {a[0] * x[0] + a[3] * x[1] + a[5] * x[2] - l[k] * x[0],
                           a[3] * x[0] + a[1] * x[1] + a[4] * x[2] - l[k] * x[1],
                           a[5] * x[0] + a[4] * x[1] + a[2] * x[2] - l[k] * x[2]};
      worstResidual = std::max(worstResidual, std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]) / norm);
      EXPECT_NEAR(x[0] * x[0] + x[1] * x[1] + x[2] * x[2], 1.0, 1e-12);
    }
  }
  EXPECT_LE(worstValue, 1e-12);
  EXPECT_LE(worstResidual, 1e-10);
}

TEST_F(Principal, InPlaneValuesAndDirections) {
  const double e1[3] = {1, 0, 0}, e2[3] = {0, 1, 0}, e3[3] = {0, 0, 1};
  // Directions land on a frame of their own.
  const double d1[3] = {0, 0, 1}, d2[3] = {1, 0, 0};
  const double r = 1 / std::sqrt(2.0);
  struct Row {
    std::string what;
    std::array<double, 6> s;
    std::array<double, 5> values;
    std::array<double, 3> p, q;
  };
  const std::vector<Row> rows = {
      {"s22 larger", {40, 100, 5, 0, 3, 4}, {100, 40, 5, 3, -5}, {1, 0, 0}, {0, 0, -1}},
      {"pure shear", {0, 0, 0, 50, 0, 0}, {50, -50, 0, 0, 0}, {r, 0, r}, {r, 0, -r}},
      {"uniaxial along e1", {100, 0, 0, 0, 0, 0}, {100, 0, 0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
      {"diagonal s11 > s22", {100, 40, 0, 0, 0, 0}, {100, 40, 0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
      {"isotropic", {7, 7, 0, 0, 0, 0}, {7, 7, 0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
  };
  for (const Row& w : rows) {
    double v[5], p[3], q[3];
    inPlanePrincipal(w.s.data(), e1, e2, e3, d1, d2, 2.2e-16, v, p, q);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(v[i], w.values[size_t(i)], 1e-12) << w.what << " value " << i;
    expectVector({p[0], p[1], p[2]}, w.p, 1e-12, w.what + " p");
    expectVector({q[0], q[1], q[2]}, w.q, 1e-12, w.what + " q");
  }
}

TEST_F(Principal, TriangularShellAxisOrder) {
  struct Row {
    std::string what;
    std::array<std::array<double, 3>, 3> corners;
    std::array<int32_t, 3> order;
  };
  const std::vector<Row> rows = {
      {"y-z plane", {{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {2, 3, 1}},
      {"x-z plane", {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, {3, 1, 2}},
      {"x-y plane", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {1, 2, 3}},
      {"equal extents", {{{0, 0, 0}, {1, 1, 1}, {1, 1, 1}}}, {2, 3, 1}},
  };
  for (const Row& w : rows) {
    Case k(ITSHL1.get(), 3, 2, 6, 1, 6);
    for (int32_t n = 1; n <= 3; ++n) k.node(n, w.corners[size_t(n - 1)]);
    int32_t order[3];
    shellAxisOrder(k.block(), 1, order);
    EXPECT_EQ((std::array<int32_t, 3>{order[0], order[1], order[2]}), w.order) << w.what;
  }
}

// Uniaxial 303.754 along x on a cube: the in-plane pair of the brick and the three
// eigenvalues of the Jacobi types.
TEST_F(Principal, UniaxialStressAlongXByType) {
  struct Row {
    std::string what;
    int32_t type, npl, h3, h4, nodes, points;
    bool jacobi;
  };
  const std::vector<Row> rows = {
      {"IHEXA1", IHEXA1.get(), 4, 4, 6, 8, 4, false},  {"IHEXA2", IHEXA2.get(), 8, 0, 6, 8, 8, false},
      {"ITSHL1", ITSHL1.get(), 3, 2, 6, 6, 3, false},  {"ITETA3", ITETA3.get(), 4, 0, 6, 10, 4, true},
      {"IHEXA3", IHEXA3.get(), 27, 0, 6, 20, 27, true}, {"ITETA1", ITETA1.get(), 1, 0, 6, 4, 1, true},
      {"IQUAD1", IQUAD1.get(), 4, 0, 4, 4, 4, false},   {"ITRIA1", ITRIA1.get(), 1, 3, 6, 3, 1, false},
  };
  for (const Row& w : rows) {
    Case k(w.type, w.npl, w.h3, w.h4, 1, w.nodes);
    k.geometry(rotationOf(0, {0, 0, 1}));
    k.tensor({303.754, 0, 0, 0, 0, 0}, 1);
    ASSERT_EQ(k.run(1), w.points) << w.what;
    for (int32_t e = 1; e <= 2; ++e)
      for (int32_t j = 1; j <= w.points; ++j) {
        EXPECT_NEAR(k.value(e, j, 1), 303.754, 1e-9) << w.what << " " << j;
        EXPECT_NEAR(k.value(e, j, 2), 0.0, 1e-9) << w.what << " " << j;
        EXPECT_NEAR(k.value(e, j, 3), 0.0, 1e-9) << w.what << " " << j;
        const auto p = k.dir(true, e, j);
        EXPECT_NEAR(std::fabs(p[0]), 1.0, 1e-12) << w.what << " " << j;
      }
  }
}

// A rigid rotation Q of the element and of its tensor: values kept, directions turned by Q.
TEST_F(Principal, RigidRotationTurnsTheDirections) {
  const double s[6] = {120, -30, 15, 40, 0, 0};
  const M3 id = rotationOf(0, {0, 0, 1}), q = rotationOf(0.7, {1, -2, 0.5});
  struct Row {
    std::string what;
    int32_t type, npl, h3, h4, nodes;
  };
  const std::vector<Row> rows = {
      {"IHEXA1", IHEXA1.get(), 4, 4, 6, 8},
      {"IHEXA2", IHEXA2.get(), 8, 0, 6, 8},
      {"ITSHL1", ITSHL1.get(), 3, 2, 6, 6},
      {"ITETA3", ITETA3.get(), 4, 0, 6, 10},
  };
  for (const Row& w : rows)
    for (int32_t kind : {1, 2}) {
      Case a(w.type, w.npl, w.h3, w.h4, 1, w.nodes), b(w.type, w.npl, w.h3, w.h4, 1, w.nodes);
      a.geometry(id);
      b.geometry(q);
      // IHEXA2 keeps engineering shears of its strains.
      const double g = kind == 2 && w.type == IHEXA2.get() ? 2.0 : 1.0;
      a.tensor({s[0], s[1], s[2], g * s[3], g * s[4], g * s[5]}, kind);
      auto t = turned(q, s);
      for (int i = 3; i < 6; ++i) t[size_t(i)] *= g;
      // The Jacobi records hold 12, 23, 13.
      if (w.type == ITETA3.get())
        b.tensor({t[0], t[1], t[2], t[3], t[5], t[4]}, kind);
      else
        b.tensor(t, kind);
      const int32_t n = a.run(kind);
      ASSERT_EQ(b.run(kind), n);
      for (int32_t j = 1; j <= n; ++j) {
        for (int32_t r = 1; r <= 3; ++r)
          EXPECT_NEAR(b.value(1, j, r), a.value(1, j, r), 1e-9) << w.what << " kind " << kind << " value " << r;
        for (bool first : {true, false}) {
          const auto da = a.dir(first, 1, j);
          const double v[3] = {da[0], da[1], da[2]};
          const auto want = times(q, v), got = b.dir(first, 1, j);
          // An eigenvector's sign is free for the Jacobi types.
          const double sign = got[0] * want[0] + got[1] * want[1] + got[2] * want[2] < 0 ? -1.0 : 1.0;
          expectVector({sign * got[0], sign * got[1], sign * got[2]}, want, 1e-9, w.what + " direction");
        }
      }
    }
}

// Membrane strains in the stored element axes (frame: 90 degrees about x) before the
// strain preparation, in global axes after it.
TEST_F(Principal, MembraneStrainsBeforeAndAfterTheirTurn) {
  for (bool turned : {false, true}) {
    Case k(ITRIA1.get(), 1, 3, 6, 1, 3);
    k.geometry(rotationOf(0, {0, 0, 1}));
    k.tensor({1.21, 1.0, 0.8, 0, 0, 0}, 2);
    const double frame[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
    k.out.assign(size_t(k.nel) * 9, 0.0);
    for (int32_t e = 1; e <= k.nel; ++e)
      for (int c = 0; c < 9; ++c) k.out[size_t(e - 1 + k.nel * c)] = frame[c];
    ASSERT_EQ(k.run(2, 1, turned), 1);
    EXPECT_NEAR(k.value(1, 1, 1), 1.21, 1e-14) << turned;
    EXPECT_NEAR(k.value(1, 1, 2), turned ? 0.8 : 1.0, 1e-14) << turned;
    EXPECT_NEAR(k.value(1, 1, 3), turned ? 1.0 : 0.8, 1e-14) << turned;
  }
}

TEST_F(Principal, BrickOfTheLinearElementHalvesItsShears) {
  Case k(IHEXA2.get(), 8, 0, 6, 1, 8);
  k.geometry(rotationOf(0, {0, 0, 1}));
  k.tensor({0, 0, 0, 0.02, 0, 0}, 2);
  ASSERT_EQ(k.run(2), 8);
  for (int32_t j = 1; j <= 8; ++j) {
    EXPECT_NEAR(k.value(1, j, 1), 0.01, 1e-15);
    EXPECT_NEAR(k.value(1, j, 2), -0.01, 1e-15);
  }
  Case g(IHEXA2.get(), 8, 0, 6, 1, 8);
  g.geometry(rotationOf(0, {0, 0, 1}));
  g.tensor({0.105, 0, 0, 0, 0, 0}, 2);
  g.run(2);
  percentStrains(g.parts.values, NV, 2, 8, PercentMeasure::Green);
  EXPECT_NEAR(g.value(1, 1, 1), 10.0, 1e-12);
}

TEST_F(Principal, NoOutputTypesAndLayersBeyondTheBlock) {
  Case shell(IQSHL1.get(), 4, 14, 4, 3, 8);
  EXPECT_EQ(shell.run(1), 0);
  Case tet(ITETA3.get(), 4, 0, 6, 1, 10);
  EXPECT_EQ(tet.run(1, 2), 0);
  EXPECT_TRUE(tet.st.layerBeyond);
  Case brick(IHEXA1.get(), 4, 4, 6, 2, 8);
  brick.geometry(rotationOf(0, {0, 0, 1}));
  EXPECT_EQ(brick.run(1, 2), 4);
  EXPECT_FALSE(brick.st.layerBeyond);
  EXPECT_EQ(brick.run(1, 3), 0);
  EXPECT_TRUE(brick.st.layerBeyond);
}

TEST_F(Principal, PerCentOfTheStretches) {
  const std::vector<std::pair<double, double>> rows = {{1.0, 0.0},     {1.21, 10.0},    {0.81, -10.0},
                                                       {0.0, -100.0},  {-3.0, -100.0},  {NAN, -100.0}};
  std::vector<double> v(size_t(NV) * 10, 0.0);
  for (size_t i = 0; i < rows.size(); ++i) {
    v[0 + NV * 0] = rows[i].first;  // record 1, element 1
    v[0 + NV * 5] = rows[i].first;  // record 2, element 1
    v[0 + NV * 3] = rows[i].first;  // record 1, row 4: unchanged
    v[0 + NV * 4] = -2.0;
    POSSK4(v.data(), NV, 1, 2);
    EXPECT_NEAR(v[0], rows[i].second, 1e-12) << rows[i].first;
    EXPECT_NEAR(v[NV * 5], rows[i].second, 1e-12) << rows[i].first;
    if (std::isnan(rows[i].first))
      EXPECT_TRUE(std::isnan(v[NV * 3]));
    else
      EXPECT_EQ(v[NV * 3], rows[i].first);
    EXPECT_EQ(v[NV * 4], -2.0);
  }
  double l = std::log(1.1);
  percentStrains(&l, 1, 1, 1, PercentMeasure::Logarithmic);
  EXPECT_NEAR(l, 10.0, 1e-12);
}

TEST_F(Principal, CopyIntoTheElementRows) {
  // Record r, value k of element e: 100 r + 10 k + e.
  std::vector<double> v(size_t(NV) * 135);
  for (int32_t r = 1; r <= 27; ++r)
    for (int32_t k = 1; k <= 5; ++k)
      for (int32_t e = 1; e <= 2; ++e) v[size_t(e - 1 + NV * (5 * (r - 1) + k - 1))] = 100 * r + 10 * k + e;
  auto want = [](int32_t r, int32_t k, int32_t e) { return 100.0 * r + 10 * k + e; };
  struct Row {
    std::string what;
    int32_t type, records, filled;
  };
  const std::vector<Row> rows = {
      {"IHEXA3", IHEXA3.get(), 27, 81}, {"IHEXA4", IHEXA4.get(), 1, 81}, {"IHEXA2", IHEXA2.get(), 8, 24},
      {"ITETA3", ITETA3.get(), 4, 12},  {"shell R = 3", ITSHL2.get(), 3, 9}, {"membrane R = 1", ITRIA1.get(), 1, 3},
      {"R = 2 stores nothing", ITSHL2.get(), 2, 0},
  };
  for (const Row& w : rows) {
    std::vector<double> out(size_t(NAKEL) * 81, kSentinel);
    EXPECT_EQ(HWSPEI(v.data(), NV, nullptr, 0, 2, w.records, out.data(), NAKEL, 81, 3, w.type), w.filled > 0);
    for (int32_t m = 1; m <= NAKEL; ++m)
      for (int32_t c = 1; c <= 81; ++c) {
        const double got = out[size_t(m - 1 + NAKEL * (c - 1))];
        if ((m == 3 || m == 4) && c <= w.filled)
          EXPECT_EQ(got, want((c - 1) / 3 + 1, (c - 1) % 3 + 1, m - 2)) << w.what << " " << m << " " << c;
        else
          EXPECT_EQ(got, kSentinel) << w.what << " " << m << " " << c;
      }
  }
  // Wedges of IHEXA1: flag 1 averages records 1 and 3 into 1, flag 2 records 3 and 4 into 3.
  for (int32_t flag : {0, 1, 2}) {
    std::vector<int32_t> flags(NAKEL, 0);
    flags[2] = flag;  // element 3
    std::vector<double> out(size_t(NAKEL) * 81, kSentinel);
    HWSPEI(v.data(), NV, flags.data(), NAKEL, 2, 4, out.data(), NAKEL, 81, 3, IHEXA1.get());
    for (int32_t r = 1; r <= 4; ++r)
      for (int32_t k = 1; k <= 3; ++k) {
        double w = want(r, k, 1);
        if (flag == 1 && r == 1) w = (want(1, k, 1) + want(3, k, 1)) / 2;
        if (flag == 2 && r == 3) w = (want(3, k, 1) + want(4, k, 1)) / 2;
        EXPECT_EQ(out[size_t(2 + NAKEL * (3 * (r - 1) + k - 1))], w) << flag << " " << r << " " << k;
        EXPECT_EQ(out[size_t(3 + NAKEL * (3 * (r - 1) + k - 1))], want(r, k, 2)) << flag << " " << r << " " << k;
      }
    EXPECT_EQ(out[size_t(2 + NAKEL * 12)], kSentinel);
  }
}

}  // namespace

namespace {

TEST_F(Principal, PrincipalVectorsOfThePoints) {
  // Point i of element e: values (i + e, -i), directions (1, 0, 0)-ish and (0, 1, 0)-ish.
  std::vector<double> values(size_t(NV) * 135), first(size_t(NV) * 81), second(size_t(NV) * 81);
  for (int32_t i = 1; i <= 27; ++i)
    for (int32_t e = 1; e <= 2; ++e) {
      values[size_t(e - 1 + NV * (5 * (i - 1)))] = i + e;
      values[size_t(e - 1 + NV * (5 * (i - 1) + 1))] = -i;
      for (int32_t k = 1; k <= 3; ++k) {
        first[size_t(e - 1 + NV * (3 * (i - 1) + k - 1))] = k == 1 ? 0.6 : (k == 2 ? 0.8 : 0.0);
        second[size_t(e - 1 + NV * (3 * (i - 1) + k - 1))] = k == 1 ? -0.8 : (k == 2 ? 0.6 : 0.0);
      }
    }
  struct Row {
    std::string what;
    int32_t type, n, points;
  };
  const std::vector<Row> rows = {
      {"IQSHL1", IQSHL1.get(), 4, 0},        {"ITSHL1, 2 points a layer", ITSHL1.get(), 2, 0},
      {"ITSHL3, 4 points a layer", ITSHL3.get(), 4, 3}, {"ITRIA1, 3 points", ITRIA1.get(), 3, 0},
      {"IQUAD1", IQUAD1.get(), 4, 4},        {"IHEXA2", IHEXA2.get(), 8, 8},
      {"IHEXA3", IHEXA3.get(), 27, 27},      {"ITETA3", ITETA3.get(), 4, 4},
  };
  for (const Row& w : rows) {
    std::vector<double> vec(size_t(NV) * 162, kSentinel);
    POSVK4(vec.data(), NV, values.data(), first.data(), second.data(), w.n, w.type, 2);
    for (int32_t i = 1; i <= 27; ++i)
      for (int32_t e = 1; e <= 2; ++e)
        for (int32_t c = 1; c <= 6; ++c) {
          const double got = vec[size_t(e - 1 + NV * (6 * (i - 1) + c - 1))];
          const int32_t k = (c - 1) % 3 + 1;
          const double want = c <= 3 ? (i + e) * (k == 1 ? 0.6 : k == 2 ? 0.8 : 0.0)
                                     : -i * (k == 1 ? -0.8 : k == 2 ? 0.6 : 0.0);
          if (i <= w.points)
            EXPECT_EQ(got, want) << w.what << " " << i << " " << c;
          else
            EXPECT_EQ(got, kSentinel) << w.what << " " << i << " " << c;
        }
  }
}

TEST_F(Principal, PrincipalVectorsIntoTheElementRowsWithTheWedges) {
  // Point i, column c of element e: 10 i + c + 0.1 e; point 3 of element 1 points back.
  std::vector<double> vec(size_t(NV) * 162);
  for (int32_t i = 1; i <= 27; ++i)
    for (int32_t c = 1; c <= 6; ++c)
      for (int32_t e = 1; e <= 2; ++e) vec[size_t(e - 1 + NV * (6 * (i - 1) + c - 1))] = 10 * i + c + 0.1 * e;
  auto v = [&](int32_t e, int32_t i, int32_t c) { return vec[size_t(e - 1 + NV * (6 * (i - 1) + c - 1))]; };
  for (int32_t c = 1; c <= 6; ++c) vec[size_t(NV * (6 * 2 + c - 1))] *= -1.0;
  for (int32_t offset : {0, 3})
    for (int32_t flag : {0, 1, 2}) {
      std::vector<int32_t> flags(NAKEL, 0);
      flags[2] = flag;  // element 3 is block element 1
      std::vector<double> out(size_t(NAKEL) * 81, kSentinel);
      POSVKU(out.data(), NAKEL, offset, vec.data(), NV, flags.data(), NAKEL, 2, 4, 3, IHEXA1.get(), 81);
      for (int32_t i = 1; i <= 4; ++i)
        for (int32_t k = 1; k <= 3; ++k) {
          double want = v(1, i, offset + k);
          // Point 3 is turned before the mean: (p1 - p3) / 2 with p3 as stored.
          if (flag == 1 && i == 1) want = 0.5 * (v(1, 1, offset + k) - v(1, 3, offset + k));
          if (flag == 2 && i == 3) want = 0.5 * (v(1, 3, offset + k) + v(1, 4, offset + k) * -1.0);
          EXPECT_DOUBLE_EQ(out[size_t(2 + NAKEL * (3 * (i - 1) + k - 1))], want) << offset << " " << flag << " " << i;
          EXPECT_EQ(out[size_t(3 + NAKEL * (3 * (i - 1) + k - 1))], v(2, i, offset + k));
        }
      EXPECT_EQ(out[size_t(2 + NAKEL * 12)], kSentinel);
    }
  std::vector<double> out(size_t(NAKEL) * 81, kSentinel);
  POSVKU(out.data(), NAKEL, 0, vec.data(), NV, nullptr, 0, 2, 5, 3, IQUAD2.get(), 81);
  for (double x : out) EXPECT_EQ(x, kSentinel);
  POSVKU(out.data(), NAKEL, 0, vec.data(), NV, nullptr, 0, 2, 27, 3, IHEXA3.get(), 81);
  EXPECT_EQ(out[size_t(3 + NAKEL * 80)], v(2, 27, 3));
}

}  // namespace
