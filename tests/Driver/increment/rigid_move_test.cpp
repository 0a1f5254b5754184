// The rigid-body move of the blank: positions, boundary-condition directions, frames.
#include "Driver/increment/rigid_move.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "Driver/increment/increment_fixture.h"
#include "Driver/increment/load_setup.h"
#include "Input/load_steps/load_step_readers.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/numeric_helpers.h"

namespace kovran::test {
namespace {

using Point = std::array<double, 3>;

constexpr IntVar INKANZ = vars::intVar("INCITER:INKANZ"), NSYSFR = vars::intVar("GLSTEUR:NSYSFR"),
                 MOOKO = vars::intVar("GLSTEUR:MOOKO");
constexpr LogVar RIGFLA = vars::logVar("RIGTRAN:RIGFLA"), BMFLAG = vars::logVar("MEMBRAN:BMFLAG"),
                 LDREZO = vars::logVar("REZONING:LDREZO"), LREZO = vars::logVar("REZONING:LREZO");
constexpr RealVar DZEIT = vars::realVar("INCITER:DZEIT");
constexpr arrays::RealArray kRigma2{arrays::arrayAt("RIGTRAN:RIGMA2")};
constexpr arrays::IntArray kTstar{arrays::arrayAt("WERKZEUG:TSTAR")};

const Point kAt[4] = {{0.5, 0.25, 0.0}, {2.0, 0.0, 0.75}, {1.0, 1.5, -0.5}, {-0.25, 0.5, 1.0}};

class RigidMove : public IncrementTest {
 protected:
  void SetUp() override {
    IncrementTest::SetUp();
    RDAFL(1, rfld::NodeCoords, kNodes, 3);
    RDAFL(1, rfld::DofR43, kDofs, 1);
    TDAFL(1, tfld::DofD13, kDofs, 1);
    for (int32_t t = 1; t <= kNodes; ++t)
      for (int c = 1; c <= 3; ++c) {
        // Part of each position is the total displacement.
        realField(rfld::NodeCoords)(t, c) = kAt[t - 1][size_t(c - 1)] - 0.125 * c;
        realField(rfld::DofR36)(3 * (t - 1) + c) = 0.125 * c;
      }
    INKANZ = 1;
    RDAFL(1, rfld::FieldR49, 1, 9);  // the caller's room for one transformation
  }
  void card(const std::string& text) {
    job("RIGID BODY TRANSFORMATIONS, 1\n" + text);
    ASSERT_EQ(stopStatusOf([] { RBMOVE(96, 1); }), -1) << messages();
  }
  // The turn of the card's TRANSLATE_ROTATE about AXIS (unit) by PHI degrees.
  static void turn(const Point& axis, double phi, double r[9]) {
    DRE3X3(axis.data(), phi * std::acos(-1.0) / 180.0, r);
  }
  static Point moved(int32_t t) {
    Point y;
    for (int c = 0; c < 3; ++c) y[size_t(c)] = kAt[t - 1][size_t(c)] + tempRealField(tfld::DofD13)(3 * (t - 1) + c + 1);
    return y;
  }
  static double distance(const Point& a, const Point& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
  }
  static void hold(int32_t t, std::array<int32_t, 3> free) {
    for (int c = 0; c < 3; ++c) intField(ifld::DofI18)(3 * (t - 1) + c + 1) = free[size_t(c)];
  }
  static std::array<int32_t, 3> flags(int32_t t) {
    std::array<int32_t, 3> f;
    for (int c = 0; c < 3; ++c) f[size_t(c)] = intField(ifld::DofI18)(3 * (t - 1) + c + 1);
    return f;
  }
};

TEST_F(RigidMove, NodesMoveAsOneBodyIntoTheEndPosition) {
  card("TRANSLATE_ROTATE\n1.0,-2.0,0.5\n0.5,0.5,0.5\n1,2,2\n30\n");
  int32_t transforms = 1, columns = 1;
  RIGIDE(transforms, columns);
  double r[9];
  turn({1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0}, 30.0, r);
  const Point t = {1.0, -2.0, 0.5}, c = {0.5, 0.5, 0.5};
  for (int32_t n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    // x + T - C turned about the axis through C.
    Point v, y = moved(n);
    for (int i = 0; i < 3; ++i) v[size_t(i)] = kAt[n - 1][size_t(i)] + t[size_t(i)] - c[size_t(i)];
    for (int i = 0; i < 3; ++i) {
      const double expect = r[i] * v[0] + r[3 + i] * v[1] + r[6 + i] * v[2] + c[size_t(i)];
      EXPECT_NEAR(y[size_t(i)], expect, 1e-12) << i;
    }
    for (int32_t m = 1; m < n; ++m) EXPECT_NEAR(distance(moved(n), moved(m)), distance(kAt[n - 1], kAt[m - 1]), 1e-12);
  }
  EXPECT_EQ(columns, 1) << "no node is held: no transformation";
  EXPECT_EQ(values(rfld::DofR36)[0], 0.125) << "the move is prescribed, not done";
}

TEST_F(RigidMove, ReferenceNodesReachTheirImageAndNearPlaneNodesLandInIt) {
  // Nodes 1-3 to integer end points (a quarter turn about z and a shift); node 4 lies
  // 1.19 off the plane of nodes 1-3, within RIGDEL.
  const Point p1 = kAt[0], p2 = kAt[1], p3 = kAt[2];
  auto end = [](const Point& p) { return Point{-p[1] + 3.0, p[0] - 1.0, p[2] + 2.0}; };
  auto text = [](const Point& p) {
    return std::to_string(p[0]).substr(0, 9) + "," + std::to_string(p[1]).substr(0, 9) + "," +
           std::to_string(p[2]).substr(0, 9) + "\n";
  };
  card("NODE_NUMBER, 1.5\n1,2,3\n" + text(end(p1)) + text(end(p2)) + text(end(p3)));
  int32_t transforms = 1, columns = 1;
  RIGIDE(transforms, columns);
  for (int32_t n = 1; n <= 3; ++n)
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(moved(n)[size_t(i)], end(kAt[n - 1])[size_t(i)], 1e-12) << n << " " << i;
  // Node 4 ends in the plane of the end points: its normal coordinate is 0.
  Point a, b, nrm, d;
  for (int i = 0; i < 3; ++i) {
    a[size_t(i)] = moved(2)[size_t(i)] - moved(1)[size_t(i)];
    b[size_t(i)] = moved(3)[size_t(i)] - moved(1)[size_t(i)];
    d[size_t(i)] = moved(4)[size_t(i)] - moved(1)[size_t(i)];
  }
  KREUZP(a.data(), b.data(), nrm.data());
  EXPECT_NEAR(nrm[0] * d[0] + nrm[1] * d[1] + nrm[2] * d[2], 0.0, 1e-12);
}

TEST_F(RigidMove, HeldDirectionsTurnWithTheBody) {
  struct Case {
    double phi;
    std::array<int32_t, 3> heldInX;  // flags afterwards
    bool frame;                       // nodes 1 and 2 share a new transformation
  };
  const Case cases[] = {{90.0, {1, 0, 1}, false}, {45.0, {0, 1, 1}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phi);
    SetUp();
    card("TRANSLATE_ROTATE\n0,0,0\n0,0,0\n0,0,1\n" + std::to_string(c.phi) + "\n");
    hold(1, {0, 1, 1});
    hold(2, {0, 0, 1});
    hold(3, {0, 0, 0});
    // Node 4 has a transformation of its own: its frame turns, its flags stay.
    RDAFL(1, rfld::FieldR49, 1, 9);
    for (int j = 1; j <= 9; ++j) realField(rfld::FieldR49)(1, j) = (j == 1 || j == 5 || j == 9) ? 1.0 : 0.0;
    RDAFLU(1, rfld::FieldR49, 2, 9);
    intField(ifld::NodeI49)(4) = 1;
    hold(4, {0, 1, 1});
    realField(rfld::DofR43)(1) = 2.0;  // a rate along x turns with the node
    int32_t transforms = 1, columns = 9;
    RIGIDE(transforms, columns);
    const double s = std::sin(c.phi * std::acos(-1.0) / 180.0), co = std::cos(c.phi * std::acos(-1.0) / 180.0);
    EXPECT_NEAR(realField(rfld::FieldR49)(1, 1), co, 1e-15);
    EXPECT_NEAR(realField(rfld::FieldR49)(1, 2), s, 1e-15);
    EXPECT_NEAR(realField(rfld::FieldR49)(1, 4), -s, 1e-15);
    EXPECT_NEAR(realField(rfld::DofR43)(1), 2.0 * co, 1e-15);
    EXPECT_NEAR(realField(rfld::DofR43)(2), 2.0 * s, 1e-15);
    EXPECT_EQ(flags(1), c.frame ? (std::array<int32_t, 3>{0, 1, 1}) : c.heldInX);
    EXPECT_EQ(flags(2), (std::array<int32_t, 3>{0, 0, 1}));
    EXPECT_EQ(flags(3), (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(intField(ifld::NodeI49)(3), 0) << "a node held in every direction gets no transformation";
    EXPECT_EQ(flags(4), (std::array<int32_t, 3>{0, 1, 1}));
    EXPECT_EQ(intField(ifld::NodeI49)(4), 1);
    EXPECT_EQ(intField(ifld::NodeI49)(1), c.frame ? 2 : 0);
    EXPECT_EQ(intField(ifld::NodeI49)(2), c.frame ? 2 : 0);
    EXPECT_EQ(transforms, c.frame ? 2 : 1);
    if (c.frame)
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(realField(rfld::FieldR49)(2, 3 * (i - 1) + j), kRigma2.get(i, j));
  }
}

TEST_F(RigidMove, SeveralNodesShareTheOneNewTransformation) {
  card("TRANSLATE_ROTATE\n0,0,0\n0,0,0\n1,1,0\n45\n");
  for (int32_t t = 1; t <= 4; ++t) hold(t, {1, 0, 1});
  int32_t transforms = 1, columns = 1;
  RIGIDE(transforms, columns);
  EXPECT_EQ(columns, 9);
  EXPECT_EQ(transforms, 1);
  for (int32_t t = 1; t <= 4; ++t) EXPECT_EQ(intField(ifld::NodeI49)(t), 1);
}

TEST_F(RigidMove, BlocksItCannotMove) {
  card("TRANSLATE_ROTATE\n1,0,0\n0,0,0\n0,0,1\n10\n");
  struct Case {
    const char* what;
    int32_t inkanz;
    bool ldrezo, lrezo;
    int number;
  };
  const Case cases[] = {{"two increments", 2, false, false, 126},
                        {"look-ahead rezoning", 1, true, false, 127},
                        {"rezoning", 1, false, true, 127}};
  for (const Case& c : cases)
    for (bool shell : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (shell ? " RIGIDR" : " RIGIDE"));
      msg.reset();
      msg = std::make_unique<MessageFile>();
      INKANZ = c.inkanz;
      LDREZO = c.ldrezo;
      LREZO = c.lrezo;
      int32_t transforms = 1, columns = 1;
      EXPECT_EQ(stopStatusOf([&] {
                  if (shell)
                    RIGIDR();
                  else
                    RIGIDE(transforms, columns);
                }),
                6);
      EXPECT_TRUE(contains(messages(), "ERROR MESSAGE --->       " + std::to_string(c.number))) << messages();
      EXPECT_TRUE(contains(messages(), shell ? "SUBROUTINE <RIGIDR>" : "SUBROUTINE <RIGIDE>")) << messages();
    }
}

TEST_F(RigidMove, UncoupledMembraneModeMovesTheDisplacementsAtOnce) {
  card("TRANSLATE_ROTATE\n1,0,0\n0,0,0\n0,0,1\n0\n");
  BMFLAG = true;
  fillTemp(tfld::DofD13, 5.0);
  const std::vector<double> d13 = tempValues(tfld::DofD13);
  int32_t transforms = 1, columns = 1;
  RIGIDE(transforms, columns);
  EXPECT_EQ(tempValues(tfld::DofD13), d13);
  for (int32_t t = 1; t <= 4; ++t) EXPECT_NEAR(realField(rfld::DofR36)(3 * t - 2), 1.125, 1e-15);
}

TEST_F(RigidMove, ShellFramesTurnAndGetNoRotationIncrement) {
  card("TRANSLATE_ROTATE\n0,0,0\n0,0,0\n0,0,1\n90\n");
  // Two nodes of five unknowns.
  vars::intVar("GLSTEUR:NAKKN").set(2);
  NSYSFR = 10;
  for (int32_t t = 1; t <= 3; ++t) intField(ifld::NodeDofStart)(t) = 5 * (t - 1);
  TDAFL(1, tfld::DofD13, 10, 1);
  fillTemp(tfld::DofD13, 1.0);
  RDAFL(1, rfld::NodeRotations, 2, 9);
  for (int32_t t = 1; t <= 2; ++t)
    for (int j = 1; j <= 9; ++j) realField(rfld::NodeRotations)(t, j) = (j == 1 || j == 5 || j == 9) ? 1.0 : 0.0;
  RIGIDR();
  const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (int32_t t = 1; t <= 2; ++t) {
    for (int j = 1; j <= 9; ++j) EXPECT_NEAR(realField(rfld::NodeRotations)(t, j), turned[j - 1], 1e-15);
    EXPECT_EQ(tempRealField(tfld::DofD13)(5 * t - 1), 0.0);
    EXPECT_EQ(tempRealField(tfld::DofD13)(5 * t), 0.0);
    EXPECT_EQ(tempRealField(tfld::DofD13)(5 * t - 2), 1.0 + 0.5 * (5 * t - 3));
  }
}

TEST_F(RigidMove, LoadSetUpMovesTheBlankAndClearsTheContactState) {
  card("TRANSLATE_ROTATE\n0,0,0\n0,0,0\n1,1,0\n45\n");
  RIGFLA = true;
  DZEIT = 0.5;
  MOOKO = 1;
  hold(2, {1, 0, 1});
  IDAFL(1, ifld::NodeContactFaces, 4, 2);
  intField(ifld::NodeContactFaces)(3, 1) = 5;
  fill(rfld::DofDamping, 1.0);
  kTstar(2) = 1;
  RDAFL(0, rfld::FieldR49, 1, 1);
  LASTAU();
  EXPECT_EQ(realField(rfld::FieldR49).rows(), 1);
  EXPECT_EQ(realField(rfld::FieldR49).cols(), 9);
  EXPECT_EQ(intField(ifld::NodeI49)(2), 1);
  EXPECT_EQ(intField(ifld::NodeContactFaces)(3, 1), 0);
  for (double v : values(rfld::DofDamping)) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(kTstar(2), -1);
  double r[9];
  turn({std::sqrt(0.5), std::sqrt(0.5), 0.0}, 45.0, r);
  const Point x = kAt[3];
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(moved(4)[size_t(i)], r[i] * x[0] + r[3 + i] * x[1] + r[6 + i] * x[2], 1e-12);

  // Without the card nothing moves and no transformation is added.
  SetUp();
  RDAFL(0, rfld::FieldR49, 1, 1);
  hold(2, {1, 0, 1});
  RIGFLA = false;
  LASTAU();
  for (double v : tempValues(tfld::DofD13)) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(realField(rfld::FieldR49).cols(), 1);
  EXPECT_EQ(intField(ifld::NodeI49)(2), 0);
}

}  // namespace
}  // namespace kovran::test
