// Thickness change per point by element type (DICTYP) and its element rows of VRTMP.
#include "Output/derived/thinning_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Model/element_family.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "support/shell_mesh.h"

using namespace kovran;
using namespace kovran::var;

namespace {

constexpr int32_t NV = 8, NAKEL = 6;
constexpr double kSentinel = 7.0;

// One block of NEL elements from element 2 on: reference nodes, point records, work.
struct Case {
  int32_t type, npl, h3, h4, layers, nel = 2;
  std::vector<int32_t> gr = std::vector<int32_t>(21, 0);
  std::vector<double> xe = std::vector<double>(size_t(NV) * 24), u = std::vector<double>(size_t(NV) * 24),
                      wk = std::vector<double>(size_t(NV) * 459), se, vrtmp = std::vector<double>(size_t(NAKEL) * 8, kSentinel),
                      weights;
  std::vector<int32_t> flags = std::vector<int32_t>(NAKEL, 0);
  Case(int32_t t, int32_t n, int32_t s3, int32_t s4, int32_t l) : type(t), npl(n), h3(s3), h4(s4), layers(l) {
    gr[2] = npl, gr[3] = h3, gr[4] = h4, gr[12] = layers;
    se.assign(size_t(nel) * spe(), 0.0);
    weights.assign(size_t(layers), 1.0 / layers);
  }
  int64_t R() const { return h3 + 2 * h4; }
  int64_t spe() const { return int64_t(npl) * layers * R(); }
  double& rec(int32_t e, int32_t i, int32_t j, int32_t pos) {
    return se[size_t((e - 1) * spe() + ((i - 1) * npl + (j - 1)) * R() + pos - 1)];
  }
  // The strain measure of every record: C (or E) = diag(a, b, c) turned by Q about x.
  void measure(double a, double b, double c, double angle = 0.0, bool engineering = false) {
    const double cs = std::cos(angle), sn = std::sin(angle);
    const double yy = cs * cs * b + sn * sn * c, zz = sn * sn * b + cs * cs * c, yz = cs * sn * (b - c);
    for (int32_t e = 1; e <= nel; ++e)
      for (int32_t i = 1; i <= layers; ++i)
        for (int32_t j = 1; j <= npl; ++j) {
          rec(e, i, j, h4 + 1) = a;
          rec(e, i, j, h4 + 2) = yy;
          rec(e, i, j, h4 + 3) = zz;
          if (h4 >= 6) rec(e, i, j, h4 + 6) = engineering ? 2 * yz : yz;
        }
  }
  // Unit cube nodes turned by ANGLE about x.
  void cube(double angle = 0.0) {
    const double p[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const double cs = std::cos(angle), sn = std::sin(angle);
    for (int32_t e = 1; e <= nel; ++e)
      for (int k = 0; k < 8; ++k) {
        xe[size_t(e - 1 + NV * k)] = p[k][0];
        xe[size_t(e - 1 + NV * (8 + k))] = cs * p[k][1] - sn * p[k][2];
        xe[size_t(e - 1 + NV * (16 + k))] = sn * p[k][1] + cs * p[k][2];
      }
  }
  void run() {
    ResultBlock b;
    b.GR = GroupRecord(gr.data());
    b.type = type;
    b.first = 2;
    b.NEL = nel;
    b.NV = NV;
    b.MXKOEL = 24;
    b.MXELFR = 24;
    b.MXRWOK = 459;
    b.XE = xe.data();
    b.U = u.data();
    b.WK = wk.data();
    b.SE = se.data();
    b.spe = spe();
    b.weights = weights.data();
    DICTYP(b, vrtmp.data(), NAKEL, flags.data(), NAKEL);
  }
  double v(int32_t element, int32_t c) const { return vrtmp[size_t(element - 1 + NAKEL * (c - 1))]; }
};

class Thinning : public ::testing::Test {
 protected:
  void SetUp() override {
    test::shellDataBase();
    setIstop(false);
  }
};

TEST_F(Thinning, ThicknessStretchByType) {
  const double l = 0.9, c = l * l, e = (l * l - 1) / 2;
  struct Row {
    std::string what;
    int32_t type, npl, h3, h4, layers, values;
    double a, b, zz, angle;
    bool engineering;
    double want;
  };
  const std::vector<Row> rows = {
      {"IHEXA2 reference", IHEXA2.get(), 8, 0, 6, 1, 8, 0, 0, 0, 0, true, 0.0},
      {"IHEXA2", IHEXA2.get(), 8, 0, 6, 1, 8, 0.01, -0.02, e, 0, true, -10.0},
      {"IHEXA2 turned 45 degrees", IHEXA2.get(), 8, 0, 6, 1, 8, 0.01, -0.02, e, M_PI / 4, true, -10.0},
      {"IHEXA1", IHEXA1.get(), 4, 4, 6, 2, 4, 1.1, 1.05, c, 0, false, -10.0},
      {"IHEXA1 turned", IHEXA1.get(), 4, 4, 6, 3, 4, 1.1, 1.05, c, 0.3, false, -10.0},
      {"ITSHL1, 4 points", ITSHL1.get(), 4, 2, 6, 3, 3, 1.1, 1.0, c, 0, false, -10.0},
      {"ITSHL2", ITSHL2.get(), 3, 2, 6, 5, 3, 1.1, 1.0, c, 0, false, -10.0},
      {"ITRIA1", ITRIA1.get(), 1, 3, 6, 1, 1, 1.1, 1.0, c, 0, false, -10.0},
      {"ITRIA1 negative radicand", ITRIA1.get(), 1, 3, 6, 1, 1, 1.1, 1.0, -0.5, 0, false, -100.0},
      {"ITETA1", ITETA1.get(), 1, 0, 6, 1, 1, 1.1, 1.0, c, 0, false, 0.0},
      {"ITETA3", ITETA3.get(), 4, 0, 6, 1, 4, 1.1, 1.0, c, 0, false, 0.0},
      {"IQSHL1", IQSHL1.get(), 4, 14, 4, 3, 4, 1.1, 1.0, c, 0, false, -10.0},
      {"IQUAD1, nothing computed", IQUAD1.get(), 4, 0, 4, 1, 4, 1.1, 1.0, c, 0, false, 0.0},
  };
  for (const Row& r : rows) {
    Case k(r.type, r.npl, r.h3, r.h4, r.layers);
    k.cube(r.angle);
    k.measure(r.a, r.b, r.zz, r.angle, r.engineering);
    k.run();
    for (int32_t el : {2, 3})
      for (int32_t col = 1; col <= 8; ++col) {
        if (col <= r.values) EXPECT_NEAR(k.v(el, col), r.want, 1e-12) << r.what << " " << el << " " << col;
        else EXPECT_EQ(k.v(el, col), kSentinel) << r.what << " " << el << " " << col;
      }
    for (int32_t col = 1; col <= 8; ++col) EXPECT_EQ(k.v(1, col), kSentinel) << r.what;  // other rows
  }
}

// C = F^T F of a general F on a turned cube: 100 (|F n| - 1) along the reference normal n,
// whatever rotation follows F (C does not see it).
TEST_F(Thinning, BrickThinningIsTheStretchOfTheReferenceNormal) {
  const double F[3][3] = {{1.1, 0.05, 0.02}, {-0.03, 0.97, 0.08}, {0.04, -0.06, 0.88}};
  const double angle = 0.4, n[3] = {0.0, -std::sin(angle), std::cos(angle)};
  double C[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) C[i][j] += F[k][i] * F[k][j];
  double fn[3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) fn[i] += F[i][j] * n[j];
  const double want = 100.0 * (std::sqrt(fn[0] * fn[0] + fn[1] * fn[1] + fn[2] * fn[2]) - 1.0);
  Case k(IHEXA1.get(), 4, 4, 6, 2);
  k.cube(angle);
  const double c6[6] = {C[0][0], C[1][1], C[2][2], C[0][1], C[0][2], C[1][2]};
  for (int32_t e = 1; e <= 2; ++e)
    for (int32_t i = 1; i <= 2; ++i)
      for (int32_t j = 1; j <= 4; ++j)
        for (int c = 0; c < 6; ++c) k.rec(e, i, j, 7 + c) = c6[c];
  k.run();
  for (int32_t el : {2, 3})
    for (int32_t c = 1; c <= 4; ++c) EXPECT_NEAR(k.v(el, c), want, 1e-12) << el << " " << c;
  EXPECT_LT(want, -5.0);
}

TEST_F(Thinning, TwentyNodeHexahedraLeaveTheirRows) {
  for (const int32_t t : {IHEXA3.get(), IHEXA4.get()}) {
    Case k(t, 27, 0, 6, 1);
    k.run();
    for (double x : k.vrtmp) EXPECT_EQ(x, kSentinel);
  }
}

TEST_F(Thinning, CollapsedBricksAverageTheirCornerPairs) {
  for (const int32_t flag : {0, 1, 2}) {
    Case k(IHEXA1.get(), 4, 4, 6, 1);
    k.cube();
    for (int32_t j = 1; j <= 4; ++j) {
      const double l = 1.0 - 0.05 * j;  // -5, -10, -15, -20 per cent
      for (int32_t e = 1; e <= 2; ++e) k.rec(e, 1, j, 9) = l * l;
    }
    k.flags[1] = flag;  // element 2
    k.run();
    const double p[4] = {-5, -10, -15, -20};
    double want[4] = {p[0], p[1], p[2], p[3]};
    if (flag == 1) want[0] = want[2] = -10;
    if (flag == 2) want[2] = want[3] = -17.5;
    for (int32_t c = 1; c <= 4; ++c) {
      EXPECT_NEAR(k.v(2, c), want[c - 1], 1e-12) << flag << " " << c;
      EXPECT_NEAR(k.v(3, c), p[c - 1], 1e-12) << flag << " " << c;
    }
  }
}

TEST_F(Thinning, LayeredShellsTakeTheirFamiliesValues) {
  auto services = [](int i) {
    FamilyServices s;
    s.layeredThick = [i](const LayeredBlock& b, double* thick) {
      for (int32_t c = 0; c < 8; ++c)
        for (int32_t e = 0; e < b.NEL; ++e) thick[e + b.NV * c] = c == 0 ? -1.0 - i : 3.0;
    };
    return s;
  };
  ScopedResultServices solid("ITSHL3", services(0)), mindlin("ITSHL4", services(1)), kirchhoff("ITSHL5", services(2));
  struct Row {
    int32_t type, npl;
    std::vector<double> want;
  };
  // The Mindlin shell fills column 1 only: columns 2 and 3 are zeros, not what the work held.
  const std::vector<Row> rows = {{ITSHL3.get(), 4, {-1, 3, 3}}, {ITSHL4.get(), 3, {-2, 0, 0}},
                                 {ITSHL5.get(), 3, {-3, 3, 3}}};
  for (const Row& r : rows) {
    Case k(r.type, r.npl, 2, 6, 3);
    k.run();
    for (int32_t c = 1; c <= 3; ++c) EXPECT_EQ(k.v(2, c), r.want[size_t(c - 1)]) << r.type << " " << c;
    EXPECT_EQ(k.v(2, 4), kSentinel);
  }
}

}  // namespace
