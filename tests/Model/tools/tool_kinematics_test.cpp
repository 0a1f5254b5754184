// Flat prisms and the motion of a tool: planes of a triangle, degenerate patches,
// translation, rotation and the step rotation with its feeds; the path deck of a
// rotating tool.
#include "Model/tools/tool_kinematics.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Model/tools/tool_prisms.h"
#include "datamanagement/named_arrays.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/smoothing_fields.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

namespace kovran::test {
namespace {

using Vec = std::array<double, 3>;

constexpr IntVar NAPAT = vars::intVar("GLSTEUR:NAPAT");
constexpr IntVar NAPNT = vars::intVar("GLSTEUR:NAPNT");
constexpr IntVar NCONTP = vars::intVar("KONTAKT:NCONTP");
constexpr RealVar MAXV = vars::realVar("WERKZEUG:MAXV");
constexpr RealVar DZEIT = vars::realVar("INCITER:DZEIT");

double plane(int32_t p, int32_t k, int32_t c) { return realField(rfld::FieldR62)(p + (k - 1) * NAPAT.get(), c); }

Vec point(int32_t i) {
  const FieldView<double> x = realField(rfld::ToolPointCoords);
  return {x(i, 1), x(i, 2), x(i, 3)};
}

class ToolMotion : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup setup;
    setup.arrayBlocks = true;
    startupDataBase(setup);
    freshDataFields(20000);
    NCONTP = -1;
    MAXV = 0.0;
  }
  // Tool 1: the points, and patches as triples of point numbers; tool 2: one far triangle.
  void tools(const std::vector<Vec>& pts, const std::vector<std::array<int32_t, 3>>& patches) {
    const int32_t np = int32_t(pts.size()) + 3, nf = int32_t(patches.size()) + 1;
    NAPNT = np;
    NAPAT = nf;
    RDAFL(0, rfld::ToolPointCoords, np, 3);
    IDAFL(0, ifld::ToolFacetNodes, nf, 3);
    RDAFL(0, rfld::FieldR62, 4 * nf, 4);
    TDAFL(0, tfld::FieldD6, np, 1);
    std::vector<Vec> all = pts;
    for (const Vec& v : {Vec{10, 0, 0}, Vec{11, 0, 0}, Vec{10, 1, 0}}) all.push_back(v);
    for (int32_t i = 1; i <= np; ++i)
      for (int c = 1; c <= 3; ++c) realField(rfld::ToolPointCoords)(i, c) = all[size_t(i - 1)][size_t(c - 1)];
    for (int32_t f = 1; f < nf; ++f)
      for (int c = 1; c <= 3; ++c) intField(ifld::ToolFacetNodes)(f, c) = patches[size_t(f - 1)][size_t(c - 1)];
    for (int c = 1; c <= 3; ++c) intField(ifld::ToolFacetNodes)(nf, c) = np - 3 + c;
    tools::TOSOLO(1, 1) = 1, tools::TOSOLO(1, 2) = np - 3, tools::TOSOLO(1, 3) = 1, tools::TOSOLO(1, 4) = nf - 1;
    tools::TOSOLO(2, 1) = np - 2, tools::TOSOLO(2, 2) = 3, tools::TOSOLO(2, 3) = nf, tools::TOSOLO(2, 4) = 1;
    PRISMA();
  }
  void plate() { tools({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, {{{1, 2, 3}}, {{1, 3, 4}}}); }
  static void marks(int32_t v) {
    FieldView<int32_t> m(FieldFamily::Temporary, tfld::FieldD6);
    for (int32_t i = 1; i <= NAPNT.get(); ++i) m(i) = v;
  }
  static int32_t markSum() {
    FieldView<int32_t> m(FieldFamily::Temporary, tfld::FieldD6);
    int32_t s = 0;
    for (int32_t i = 1; i <= NAPNT.get(); ++i) s += m(i);
    return s;
  }
  // Every corner lies on its patch plane and on the two edge planes through it.
  static void expectPrismsFit(double tol) {
    const FieldView<int32_t> f = intField(ifld::ToolFacetNodes);
    const int32_t on[4][2] = {{1, 2}, {1, 2}, {2, 3}, {3, 1}};  // corners on planes 1..4 (plane 1: all)
    for (int32_t p = 1; p <= NAPAT.get(); ++p)
      for (int32_t k = 1; k <= 4; ++k)
        for (int32_t j = 1; j <= 3; ++j) {
          if (k > 1 && j != on[k - 1][0] && j != on[k - 1][1]) continue;
          const Vec x = point(f(p, j));
          const double g = plane(p, k, 1) * x[0] + plane(p, k, 2) * x[1] + plane(p, k, 3) * x[2] - plane(p, k, 4);
          EXPECT_NEAR(g, 0.0, tol) << "patch " << p << " plane " << k << " corner " << j;
        }
  }
};

TEST_F(ToolMotion, TheEdgePlanesOfATriangleEncloseItsInside) {
  const double p1[3] = {0, 0, 0}, p2[3] = {1, 0, 0}, p3[3] = {0, 1, 0};
  double a[4], b[4], c[4], d[4];
  ASSERT_TRUE(PRSM3E(p1, p2, p3, a, b, c, d));
  EXPECT_EQ(std::vector<double>(a, a + 4), (std::vector<double>{0, 0, 1, 0}));
  EXPECT_EQ(std::vector<double>(b, b + 4), (std::vector<double>{0, -1, 0, 0}));
  EXPECT_NEAR(c[0], std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(c[1], std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(c[3], std::sqrt(0.5), 1e-15);
  EXPECT_EQ(std::vector<double>(d, d + 4), (std::vector<double>{-1, 0, 0, 0}));
  // Random triangles: inside points satisfy the three edge planes, the centroid strictly.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  for (int n = 0; n < 100; ++n) {
    double q[3][3];
    for (auto& r : q)
      for (double& v : r) v = u(rng);
    double pl[4][4];
    if (!PRSM3E(q[0], q[1], q[2], pl[0], pl[1], pl[2], pl[3])) continue;
    for (int s = 0; s < 10; ++s) {
      double w[3] = {std::abs(u(rng)), std::abs(u(rng)), std::abs(u(rng))};
      const double sum = w[0] + w[1] + w[2];
      double x[3];
      for (int k = 0; k < 3; ++k) x[k] = (w[0] * q[0][k] + w[1] * q[1][k] + w[2] * q[2][k]) / sum;
      for (int k = 1; k < 4; ++k) EXPECT_LE(pl[k][0] * x[0] + pl[k][1] * x[1] + pl[k][2] * x[2] - pl[k][3], 1e-12);
    }
  }
}

TEST_F(ToolMotion, DegenerateTrianglesAreRefused) {
  const double p1[3] = {0, 0, 0}, p2[3] = {1, 0, 0}, p3[3] = {2, 0, 0};
  double a[4], b[4], c[4], d[4];
  EXPECT_FALSE(PRSM3E(p1, p2, p3, a, b, c, d));  // collinear
  EXPECT_FALSE(PRSM3E(p1, p1, p3, a, b, c, d));  // an edge of zero length
  EXPECT_FALSE(PRSM3E(p1, p2, p2, a, b, c, d));
}

TEST_F(ToolMotion, AFlatPlateGetsChordPrisms) {
  plate();
  EXPECT_EQ(plane(1, 1, 3), 1.0);
  EXPECT_EQ(plane(2, 1, 3), 1.0);
  expectPrismsFit(1e-15);
}

TEST_F(ToolMotion, ATranslationShiftsPointsAndPlaneOffsetsOfItsToolOnly) {
  plate();
  marks(1);
  const double before = plane(3, 1, 4);
  WKZVSB(1, 0.0, 0.0, 0.0);
  EXPECT_EQ(markSum(), NAPNT.get());
  WKZVSB(1, 0.5, -1.0, 2.0);
  EXPECT_EQ(markSum(), 0);
  EXPECT_EQ(point(1), (Vec{0.5, -1.0, 2.0}));
  EXPECT_EQ(point(5), (Vec{10, 0, 0}));
  EXPECT_EQ(plane(3, 1, 4), before);
  EXPECT_EQ(MAXV.get(), 0.0);
  expectPrismsFit(1e-12);
}

TEST_F(ToolMotion, ARotationTurnsThePointsRaisesMaxvAndRebuildsThePrisms) {
  plate();
  MAXV = 5.0;
  marks(1);
  WKZDRE(1, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(markSum(), 0);
  EXPECT_EQ(MAXV.get(), 5.0);
  EXPECT_EQ(point(3), (Vec{2, 1, 0}));
  MAXV = 0.0;
  WKZDRE(1, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 90.0);  // about x: y goes to z
  EXPECT_NEAR(point(3)[1], 0.0, 1e-15);
  EXPECT_NEAR(point(3)[2], 1.0, 1e-15);
  EXPECT_NEAR(MAXV.get(), std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(plane(1, 1, 2), -1.0, 1e-15);
  expectPrismsFit(1e-14);
  // A general axis, there and back.
  const Vec start = point(3);
  const double h = 1.0 / std::sqrt(3.0);
  WKZDRE(1, h, h, h, 1.0, 2.0, 3.0, 40.0);
  expectPrismsFit(1e-14);
  WKZDRE(1, h, h, h, 1.0, 2.0, 3.0, -40.0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(point(3)[size_t(k)], start[size_t(k)], 1e-14);
  EXPECT_EQ(point(6), (Vec{11, 0, 0}));
}

TEST_F(ToolMotion, TheStepRotationTurnsThenFeedsRadiallyThenAxially) {
  plate();
  DZEIT = 0.5;
  marks(1);
  // 90 degrees per time unit about z (given as length 2) through the origin, radial
  // speed 2, axial speed 4; reference point (1, 0, 5) turned by 90 degrees: (0, 1, 5).
  double axis[3] = {0.0, 0.0, 2.0};
  const double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 5};
  WKZROT(1, axis, p0, p1, 90.0, 4.0, 2.0, 90.0);
  EXPECT_EQ(markSum(), 0);
  // Point (2, 0, 0) turned by 45 degrees, moved by (0, 1, 0) and then by (0, 0, 2).
  const Vec x = point(2);
  EXPECT_NEAR(x[0], std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(x[1], std::sqrt(2.0) + 1.0, 1e-15);
  EXPECT_NEAR(x[2], 2.0, 1e-15);
  EXPECT_NEAR(axis[0], 0.0, 1e-15);
  EXPECT_NEAR(axis[2], 2.0, 1e-15);
  EXPECT_EQ(MAXV.get(), 2.0);  // the axial feed; the largest chord of the turn is 1.71
  expectPrismsFit(1e-14);
}

TEST_F(ToolMotion, AZeroTimeStepMovesNothing) {
  plate();
  DZEIT = 0.0;
  MAXV = 0.0;
  double axis[3] = {0.0, 1.0, 0.0};
  const double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0};
  WKZROT(1, axis, p0, p1, 30.0, 1.0, 1.0, 10.0);
  EXPECT_EQ(point(2), (Vec{2, 0, 0}));
  EXPECT_EQ(MAXV.get(), 0.0);
  EXPECT_EQ(axis[0], 0.0);
  EXPECT_EQ(axis[1], 0.0);
  EXPECT_EQ(axis[2], 0.0);
  // A reference point on the axis gives no radial feed.
  DZEIT = 1.0;
  double up[3] = {0.0, 1.0, 0.0};
  const double onAxis[3] = {0, 3, 0};
  WKZROT(1, up, p0, onAxis, 0.0, 0.0, 1.0, 0.0);
  EXPECT_EQ(point(2), (Vec{2, 0, 0}));
}

TEST_F(ToolMotion, ATurnRebuildsTheSmoothedPrisms) {
  plate();
  NCONTP = 0;
  test::smoothingFields(NAPAT.get(), NAPNT.get(), 2);
  vars::intVar("SETINFO:NASSET").set(2);
  WKZDRE(1, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 90.0);
  // The plate turned a quarter about z: its planes turned with it, as flat ones.
  EXPECT_NEAR(std::abs(plane(1, 2, 1)), 1.0, 1e-14);
  const std::vector<double> smoothed(realField(rfld::FieldR62).span().begin(), realField(rfld::FieldR62).span().end());
  PRISMA();
  for (size_t i = 0; i < smoothed.size(); ++i) EXPECT_NEAR(smoothed[i], realField(rfld::FieldR62).span()[i], 1e-14);
  for (int32_t p = 1; p <= NAPAT.get(); ++p) EXPECT_EQ(intField(ifld::PatchI100)(p), 1);
  EXPECT_GT(realField(rfld::PatchR22)(1, 1), 0.0);
}

// The path deck of tool 1 on a unit of its own: the points as written.
struct PathDeck {
  std::string text;
  std::vector<Vec> points;
  int32_t segments = -1;
};

PathDeck pathOf(const Vec& axis, const Vec& p0, const Vec& p1, double omega, double vaxial, double vradial,
                double dt, double span) {
  vars::realVar("INCITER:DZEIT").set(dt);
  vars::realVar("INCITER:GZEIT").set(1.0);
  vars::realVar("INCITER:ZIEZEI").set(1.0 + span);
  const double v[12] = {axis[0], axis[1], axis[2], p0[0], p0[1], p0[2], omega, vaxial, vradial, p1[0], p1[1], p1[2]};
  for (int c = 0; c < 12; ++c) tools::VSTAR.set(1, c + 1, v[c]);
  UnitFile deck(44, "path", "path.t53");
  WKZBAH(1, 44);
  PathDeck d;
  d.text = deck.text();
  std::istringstream in(d.text);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] == "KNOTENGEOMETRIE") {
      const int32_t n = std::stoi(lines[i + 1]);
      for (int32_t j = 0; j < n; ++j) {
        std::istringstream r(lines[i + 3 + size_t(j)]);
        int32_t k = 0;
        Vec x{};
        r >> k >> x[0] >> x[1] >> x[2];
        EXPECT_EQ(k, j + 1);
        d.points.push_back(x);
      }
    }
    if (lines[i] == "INZIDENZTAFEL") d.segments = std::stoi(lines[i + 1]);
  }
  return d;
}

double along(const Vec& x, const Vec& p0, const Vec& n) {
  return (x[0] - p0[0]) * n[0] + (x[1] - p0[1]) * n[1] + (x[2] - p0[2]) * n[2];
}
double fromAxis(const Vec& x, const Vec& p0, const Vec& n) {
  const double s = along(x, p0, n);
  Vec r;
  for (int c = 0; c < 3; ++c) r[c] = x[c] - p0[c] - s * n[c];
  return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
}

TEST_F(ToolMotion, ThePathOfARotatingToolWindsAboutItsAxis) {
  const arrays::TextArray sesnam{arrays::arrayAt("SETINFO:SESNAM")};
  vars::intVar("SETINFO:NASSET").set(1);
  sesnam.set(1, "PUNCH");
  const double r3 = 1.0 / std::sqrt(3.0);
  const Vec z{0, 0, 1}, oblique{r3, r3, r3}, origin{0, 0, 0}, p0{1.0, -2.0, 0.5};
  struct Row {
    const char* name;
    Vec axis, p0, p1;
    double omega, vaxial, vradial, dt, span;
    int32_t segments;
    double turn;  // angle of a segment, degrees
  };
  const Row rows[] = {
      {"quarter turn about z", z, origin, {1, 0, 0}, 90, 0, 0, 0.25, 1.0, 4, 22.5},
      {"radial feed off the centre's plane", z, origin, {1, 0, 2}, 90, 0, 1.0, 0.25, 1.0, 4, 22.5},
      {"oblique axis, both feeds", oblique, p0, {2.0, 0.0, 3.0}, 30, 2.0, 0.5, 0.1, 1.0, 10, 3.0},
      {"no time step: one radian a segment", oblique, p0, {2.0, 0.0, 3.0}, 45, 0.3, 0.2, 0.0, 1.0, 36,
       180.0 / std::acos(-1.0)},
      {"no rotation: one time unit a segment", z, origin, {1, 0, 0}, 0, 1.0, 0.5, 0.0, 0.0, 36, 0.0},
      {"time step beyond the block: no segment", z, origin, {1, 0, 0}, 90, 1.0, 1.0, 2.0, 1.0, 0, 0.0},
      {"reference point on the axis", oblique, p0, p0, 30, 2.0, 0.5, 0.1, 1.0, 10, 3.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const PathDeck d = pathOf(r.axis, r.p0, r.p1, r.omega, r.vaxial, r.vradial, r.dt, r.span);
    ASSERT_EQ(d.segments, r.segments);
    ASSERT_EQ(d.points.size(), size_t(r.segments) + 1);
    EXPECT_EQ(d.text.find("nan"), std::string::npos);
    EXPECT_NE(d.text.find("BEGINN PUNCH\n"), std::string::npos);
    EXPECT_NE(d.text.find("ENDE PUNCH\n"), std::string::npos);
    // Each segment: the radial and axial steps of its time, the turn about the axis.
    const double tau = r.turn != 0.0 ? r.turn / r.omega : (r.dt > 0.0 ? r.dt : 1.0);
    const double step = r.vradial * tau, rise = r.vaxial * tau;
    const bool onAxis = fromAxis(r.p1, r.p0, r.axis) == 0.0;
    for (size_t j = 1; j < d.points.size(); ++j) {
      const Vec& a = d.points[j - 1];
      const Vec& b = d.points[j];
      EXPECT_NEAR(along(b, r.p0, r.axis) - along(a, r.p0, r.axis), rise, 1e-12) << j;
      EXPECT_NEAR(fromAxis(b, r.p0, r.axis) - fromAxis(a, r.p0, r.axis), onAxis ? 0.0 : step, 1e-12) << j;
    }
  }
  // The end of the quarter turn, and a name without a blank whole.
  const PathDeck q = pathOf(z, origin, {1, 0, 0}, 90, 0, 0, 0.25, 1.0);
  EXPECT_NEAR(q.points.back()[0], 0.0, 1e-14);
  EXPECT_NEAR(q.points.back()[1], 1.0, 1e-14);
  sesnam.set(1, "ABCDEFGHIJKLMNOPQRSTUVWX");
  const PathDeck w = pathOf(z, origin, {1, 0, 0}, 90, 0, 0, 0.25, 1.0);
  EXPECT_NE(w.text.find("BEGINN ABCDEFGHIJKLMNOPQRSTUVWX\n"), std::string::npos);
  EXPECT_NE(w.text.find(" dt : "), std::string::npos);
}

}  // namespace
}  // namespace kovran::test
