// Closing tools: the closing path between the tools through the sheet, the closing
// pass with its time step, and the stop, force-control switch and substitute load of
// the closed tools.
#include "Driver/increment/closing_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Driver/contact/contact_fixture.h"
#include "Driver/contact/contact_records.h"
#include "Driver/increment/closing_path.h"
#include "Driver/increment/increment_iterations.h"
#include "Model/tools/tool_kinematics.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/werkzeug.h"

namespace kovran::test {
namespace {

using namespace kovran::tools;
using namespace kovran::var;

std::string at58(std::string head) {
  head.resize(57, ' ');
  return head + ": ";
}

// Work of NIEABS in vectors.
struct Work {
  explicit Work(int32_t naokn, int32_t nakkn)
      : order(size_t(naokn)),
        partner(size_t(naokn)),
        nearest(2 * size_t(naokn)),
        side(size_t(nakkn)),
        opposite(size_t(nakkn)),
        points(4 * size_t(naokn)),
        planes(4 * size_t(naokn)),
        pairing(4 * size_t(naokn)) {}
  contact::ClosingWork view() {
    return {order.data(),    partner.data(), nearest.data(), side.data(),
            opposite.data(), points.data(),  planes.data(),  pairing.data()};
  }
  std::vector<int32_t> order, partner, nearest;
  std::vector<double> side, opposite, points, planes, pairing;
};

class Closing : public ContactTest {
 protected:
  void SetUp() override {
    ContactTest::SetUp();
    MEMTYP = -1;
    MBDICK = 1.0;
    MAXITK = 10;
    INKI = 2;
    INKA = 2;
    contact::closingControl() = {};
  }
  // A sheet of four shell nodes at z 0 between a punch (tool 1) and a die (tool 2).
  void sheet(double punchZ, double dieZ, int32_t punchKind) {
    SHELLM = true;
    blank(4);
    placeNodes({{0.3, 0.2, 0}, {0.8, 0.25, 0}, {0.75, 0.8, 0}, {0.25, 0.75, 0}});
    toolSet({plate("PUNCH", 0, punchZ), plate("DIE", 0, dieZ), plate("RING", 5, 9)});
    if (punchKind != 0) closingTool(1, punchKind);
  }
  static void closingTool(int32_t k, int32_t kind) {
    BSTAR(k) = kind;
    VSTAR.set(k, 3, -1.0);
    PSPACE.set(k, -1.0);
    IFKC = IFKC.get() + 1;
    if (kind == 4 || kind == 14) IFKD = IFKD.get() + 1;
    if (kind == 5 || kind == 15) IFKE = IFKE.get() + 1;
  }
  static double closingPath(int32_t k, contact::ToolClosingStats& stats) {
    Work w(vars::intVar("KONTAKT:NAOKN").get(), vars::intVar("GLSTEUR:NAKKN").get());
    return contact::NIEABS(contact::ToolGeometry::current(), k, w.view(), stats);
  }
  std::string since(size_t before) const { return listing().substr(before); }
};

TEST_F(Closing, TheClosingPathIsTheSmallestGapThroughTheSheet) {
  struct Case {
    const char* what;
    bool mkmitf;
    int32_t fixedNode;  // fixed on the die's first patch
    double path;
    int32_t node;
  };
  const Case cases[] = {
      {"plain gaps", false, 0, 5.0, 1},
      {"a node fixed on the opposite tool counts 0", false, 2, 3.0, 2},
      {"with mid-surface contact it counts half the thickness", true, 2, 3.5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sheet(3.0, -2.0, 3);
    MKMITF = c.mkmitf;
    if (c.fixedNode) contact::ToolContact().fix(c.fixedNode, 3);
    contact::ToolClosingStats stats;
    EXPECT_DOUBLE_EQ(closingPath(1, stats), c.path);
    EXPECT_DOUBLE_EQ(stats.smallest, c.path);
    EXPECT_DOUBLE_EQ(stats.largest, 5.0);
    EXPECT_DOUBLE_EQ(stats.mean, (3 * 5.0 + c.path) / 4);
    EXPECT_EQ(stats.count, 4);
    EXPECT_EQ(stats.node, c.node);
    EXPECT_EQ(stats.at[0], realField(rfld::NodeCoords)(c.node, 1));
  }
}

// A wavy grid tool of 2 x SIDE x SIDE triangles over [-0.5, 10.5]^2 at height Z.
ToolShape wavyTool(const std::string& name, int32_t side, double z) {
  ToolShape t{name, {}, {}};
  for (int32_t i = 0; i <= side; ++i)
    for (int32_t j = 0; j <= side; ++j)
      t.points.push_back(
          {-0.5 + 11.0 * j / side, -0.5 + 11.0 * i / side, z + 0.3 * std::sin(0.7 * j) * std::cos(0.4 * i)});
  for (int32_t i = 0; i < side; ++i)
    for (int32_t j = 0; j < side; ++j) {
      const int32_t a = i * (side + 1) + j + 1, b = a + 1, c = a + side + 2, d = a + side + 1;
      t.patches.push_back({{a, b, c}});
      t.patches.push_back({{a, c, d}});
    }
  return t;
}

TEST_F(Closing, OnAManyPointSheetTheDistancesAreThoseOfEveryPatch) {
  // Enough points that a patch's strip holds whole blocks of the sort.
  SHELLM = true;
  const int32_t side = 40;
  blank(side * side);
  std::vector<Vec> x;
  for (int32_t i = 0; i < side; ++i)
    for (int32_t j = 0; j < side; ++j)
      x.push_back({10.0 * (j + 0.3) / side, 10.0 * (i + 0.45) / side, 0.01 * j});
  placeNodes(x);
  toolSet({wavyTool("PUNCH", 23, 2.0), wavyTool("DIE", 17, -2.0)});
  closingTool(1, 3);
  VSTAR.set(1, 1, 0.1);  // slightly oblique
  Work w(side * side, side * side);
  contact::ToolClosingStats stats;
  const contact::ToolGeometry g = contact::ToolGeometry::current();
  contact::NIEABS(g, 1, w.view(), stats);
  double n[3] = {0.1, 0.0, -1.0};
  const double l = std::sqrt(n[0] * n[0] + n[2] * n[2]);
  n[0] /= l, n[2] /= l;
  const double cos85 = std::cos(3.141592653589793 * 85.0 / 180.0);
  int32_t reached = 0;
  for (int32_t node = 1; node <= side * side; ++node) {
    const Vec& p = x[size_t(node - 1)];
    double best[2] = {1e10 + 0.01, 1e10 + 0.01};
    for (int32_t k = 1; k <= g.napat; ++k) {
      const double c = g.normal(k, 0) * n[0] + g.normal(k, 1) * n[1] + g.normal(k, 2) * n[2];
      if (std::abs(c) < cos85) continue;
      const double t = -g.plane(k, 0, p.data()) / c;
      const double q[3] = {p[0] + t * n[0], p[1] + t * n[1], p[2] + t * n[2]};
      if (g.plane(k, 1, q) > 1e-18 || g.plane(k, 2, q) > 1e-18 || g.plane(k, 3, q) > 1e-18) continue;
      double& b = best[g.patchSet[k - 1] == 1 ? 0 : 1];
      b = std::min(b, std::abs(t));
    }
    EXPECT_EQ(w.side[size_t(node - 1)], best[0]) << node;
    EXPECT_EQ(w.opposite[size_t(node - 1)], best[1]) << node;
    if (best[0] < 1e10 && best[1] < 1e10) ++reached;
  }
  EXPECT_EQ(stats.count, reached);
  EXPECT_GT(reached, side * side / 2);
}

TEST_F(Closing, OnAVolumeMeshThePairedThicknessIsSubtracted) {
  for (const bool plane : {false, true}) {
    SCOPED_TRACE(plane ? "plane strain: pairs of points" : "volume mesh");
    PLANE = plane;
    blank(8);
    std::vector<Vec> x;
    for (double z : {0.0, 1.0})
      for (Vec p : std::vector<Vec>{{0.3, 0.2, 0}, {0.8, 0.25, 0}, {0.75, 0.8, 0}, {0.25, 0.75, 0}})
        x.push_back({p[0], p[1], z});
    placeNodes(x);
    IDAFL(1, ifld::ElemNodes, 1, 8);
    for (int32_t k = 1; k <= 8; ++k) intField(ifld::ElemNodes)(1, k) = k;
    toolSet({plate("PUNCH", 0, 4), plate("DIE", 0, -2)});
    closingTool(1, 3);
    contact::ToolClosingStats stats;
    // Bottom nodes 4 - 1 + 2, top nodes 3 - 1 + 3; without the thickness 6 and 6. In a
    // plane analysis a pair counts the nearer of its two distances on each side, 3 + 2.
    EXPECT_DOUBLE_EQ(closingPath(1, stats), 5.0);
    EXPECT_DOUBLE_EQ(stats.largest, 5.0);
    EXPECT_EQ(stats.count, 8);
    EXPECT_EQ(stats.node, plane ? 0 : 1);
    IFKC = 0;
  }
}

TEST_F(Closing, AMovingOppositeToolTakesTheClosingToolAlong) {
  sheet(3.0, -2.0, 4);
  VSTAR.set(2, 1, 0.5);  // the die moves
  NHLFLA = 3;
  contact::ToolClosingStats stats;
  closingPath(1, stats);
  EXPECT_EQ(CUPLED(2, 1), 1);
  EXPECT_EQ(CUPLED(2, 2), 1);
  EXPECT_EQ(FSLAVE.get(1, 3), 1.0);
  EXPECT_EQ(NHLFLA.get(), 4);
  // Already its slave: not appended again.
  NHLFLA = 3;
  closingPath(1, stats);
  EXPECT_EQ(CUPLED(2, 1), 1);
  EXPECT_EQ(NHLFLA.get(), 4);
}

TEST_F(Closing, PatchesSteeperThan85DegreesAndSlavesAreNoOpposite) {
  sheet(3.0, -2.0, 3);
  // A wall whose normal lies 86 degrees from the motion crosses the sheet below node 1,
  // nearer than the die.
  const double s = std::tan(4.0 * 3.141592653589793 / 180.0);
  auto wx = [s](double z) { return 0.3 + s * (z + 0.5); };
  toolSet({plate("PUNCH", 0, 3),
           plate("DIE", 0, -2),
           {"WALL",
            {{wx(-3), -1, -3}, {wx(3), -1, 3}, {wx(3), 2, 3}, {wx(-3), 2, -3}},
            {{{1, 2, 3}}, {{1, 3, 4}}}}});
  contact::ToolClosingStats stats;
  EXPECT_DOUBLE_EQ(closingPath(1, stats), 5.0);
  // A slave of the punch is never its opposite tool: none left, error 121.
  MessageFile msg;
  CUPLED(1, 1) = 1;
  CUPLED(1, 2) = 2;
  EXPECT_EQ(stopStatusOf([&] { closingPath(1, stats); }), 6);
  EXPECT_NE(msg.text().find(" There are no nodes within the projection of tool PUNCH.\n"
                            " Therefore, no closing stroke could be calculated."),
            std::string::npos)
      << msg.text();
}

TEST_F(Closing, ASmoothedCandidateAlmostTangentIsLeftOutAloneNotTheRestOfItsPatch) {
  // A steep punch patch (80 degrees from the motion) whose smoothed surface turns
  // tangent to the motion near its first corner, over a flat die.
  SHELLM = true;
  blank(2);
  placeNodes({{0.1, 0.1, 0}, {0.6, 0.05, 0}});  // node 1 first in the sort, tangent there
  toolSet({{"PUNCH", {{0, 0, 0}, {1, 0, 5.67}, {0, 1, 0}}, {{{1, 2, 3}}}}, plate("DIE", 0, -1)});
  closingTool(1, 3);
  straightSmoothing(0.0);
  const int32_t napat = vars::intVar("GLSTEUR:NAPAT").get();
  for (int32_t t = 0; t <= 1; ++t) realField(rfld::ContactR23)(1 + t * napat, 3) += 2.0;
  NCONTP = 5;
  contact::ToolClosingStats stats;
  const double c = closingPath(1, stats);
  EXPECT_EQ(stats.count, 1);
  EXPECT_EQ(stats.node, 2);
  EXPECT_GT(c, 1.0);
}

TEST_F(Closing, AClosingToolSetsUpTheTimeStepControlAtItsFirstPass) {
  sheet(3.0, -2.0, 3);
  IFKCFL = true;
  contact::SCHLST(1);
  EXPECT_DOUBLE_EQ(ZEICL.get(1), 4.8);  // gap 5 less the rest 0.2, at speed 1
  EXPECT_DOUBLE_EQ(ZEI90.get(1), 0.9 * 4.8);
  EXPECT_DOUBLE_EQ(CLWEG.get(1), 4.8);
  EXPECT_DOUBLE_EQ(ZIEZEI.get(), 4.8);
  EXPECT_EQ(IZEITS.get(), 1);
  EXPECT_DOUBLE_EQ(DZEIT.get(), 0.1);
  EXPECT_DOUBLE_EQ(MINZEI.get(), 0.01);
  EXPECT_DOUBLE_EQ(MAXZEI.get(), 0.96);
  EXPECT_EQ(USAZEI.get(), 9);
  EXPECT_EQ(SSTAR(1), 0);
  EXPECT_FALSE(IFKCFL.get());
  const std::string text = listing();
  const std::string expected =
      "\n\n" + at58(" DER MINIMALE SCHLIESSWEG DES WERKZEUGES PUNCH") + fmt::PE(4.8, 13, 6) + "\n" +
      at58(" DER MITTLERE SCHLIESSWEG DES WERKZEUGES ") + fmt::PE(5.0, 13, 6) + "\n" +
      at58(" DIE ENTSPRECHENDE STREUUNG BETRAEGT     ") + fmt::PE(0.0, 13, 6) + "\n" +
      " ERMITTELT AM KNOTEN :        " + fmt::PE(0.3, 14, 6) + fmt::PE(0.2, 14, 6) + fmt::PE(0.0, 14, 6) +
      "\n\n\n\n WERKZEUG PUNCH WIRD WEGGESTEUERT KONTROLLIERT.\n\n"
      " ES WIRD EINE ZEITSCHRITTSTEUERUNG MIT FOLGENDEN PARAMETERN VERWENDET :\n"
      " DZEIT  = " +
      fmt::PE(0.1, 13, 6) + " MINZEI = " + fmt::PE(0.01, 13, 6) + " MAXZEI = " + fmt::PE(0.96, 13, 6) +
      "\n FAKZEI = " + fmt::PE(1.5, 13, 6) + " MAXVSB = " + fmt::PE(10, 13, 6) + "\n USIZEI =   6" +
      std::string(10, ' ') + " OSIZEI =  15\n USAZEI =   9" + std::string(10, ' ') + " OSAZEI =  10\n\n";
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  EXPECT_EQ(text.find("SCHLIESSVEKTOR"), std::string::npos);  // a motion along z only
}

TEST_F(Closing, AShortStepIsStretchedToTheClosingAndTheToolStopsAtTheNextStatusUpdate) {
  sheet(0.25, 0.0, 3);  // the gap left of 5 at the process time 4.75
  CUPLED(1, 1) = 1;
  CUPLED(1, 2) = 3;  // the ring rides as a slave
  VSTAR.set(3, 3, -1.0);
  GZEIT = 4.75;
  IZEITS = 1;
  DZEIT = 0.046;
  MINZEI = 0.01;
  IFKCFL = true;
  contact::SCHLST(1);
  EXPECT_NEAR(DZEIT.get(), 0.05, 1e-12);  // short by 0.004, at most 10 % of the step
  EXPECT_NEAR(ZEICL.get(1), 4.8, 1e-12);
  EXPECT_EQ(SSTAR(1), 1);
  EXPECT_TRUE(STAFLA.get());
  const size_t before = listing().size();
  contact::SCHLST(2);
  EXPECT_EQ(BSTAR(1), 0);
  EXPECT_EQ(SSTAR(1), 0);
  EXPECT_EQ(IFKC.get(), 0);
  EXPECT_EQ(VSTAR.get(1, 3), 0.0);
  EXPECT_EQ(VSTAR.get(3, 3), 0.0);
  EXPECT_EQ(CUPLED(1, 2), 3);  // the stop leaves the list
  EXPECT_EQ(since(before), "\n WERKZEUG PUNCH IST GESCHLOSSEN.\n GESCHWINDIGKEIT WIRD AUF NULL GESETZT.\n");
}

TEST_F(Closing, AToolClosedInThePassEndsTheBlockWhenItWasTheLast) {
  struct Case {
    const char* what;
    int32_t kind;
    double gap;
    double moved;  // of the punch by the pass
    int32_t kindAfter, tstar;
    const char* lastLine;
  };
  const Case cases[] = {
      {"kind 3 already below the rest", 3, 0.1, 0.0, 0, 0, " GESCHWINDIGKEIT WIRD AUF NULL GESETZT."},
      {"kind 5 moved back by its negative rest", 5, 0.05, 0.05, 2, 2,
       " GESCHWINDIGKEIT WIRD AUF NULL GESETZT. ERSATZLAST WIRD AUFGEBRACHT."},
      {"kind 15", 15, 0.05, 0.05, 12, 2,
       " GESCHWINDIGKEIT WIRD AUF NULL GESETZT. ERSATZLAST WIRD AUFGEBRACHT."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IFKC = 0, IFKE = 0, IFKB = 0;
    IZEITS = 1, INKI = 4, INKE = 9;
    sheet(c.gap, 0.0, c.kind);
    CUPLED(1, 1) = 1;
    CUPLED(1, 2) = 3;
    VSTAR.set(3, 3, -1.0);
    VSTAR.set(2, 1, 0.5);  // every tool stops with the block's end
    IFKCFL = true;
    const size_t before = listing().size();
    contact::SCHLST(1);
    EXPECT_NEAR(point(1)[2], c.gap + c.moved, 1e-12);
    EXPECT_EQ(BSTAR(1), c.kindAfter);
    EXPECT_EQ(TSTAR(1), c.tstar);
    EXPECT_EQ(SSTAR(1), -1);
    EXPECT_EQ(IFKC.get(), 0);
    EXPECT_EQ(CUPLED(1, 1), 0);
    EXPECT_EQ(VSTAR.get(1, 3), 0.0);
    EXPECT_EQ(VSTAR.get(3, 3), 0.0);
    EXPECT_EQ(VSTAR.get(2, 1), 0.0);
    EXPECT_EQ(INKE.get(), 4);
    EXPECT_EQ(IZEITS.get(), 0);
    EXPECT_EQ(DZEIT.get(), 1.0);
    const std::string text = since(before);
    EXPECT_EQ(text.find("\n WERKZEUG PUNCH IST GESCHLOSSEN.\n" + std::string(c.lastLine) +
                        "\n ERMITTELT AM KNOTEN"),
              0u)
        << text;
    if (c.kind != 3) {
      EXPECT_EQ(IFKB.get(), 1);
      EXPECT_EQ(realField(rfld::NodeR68).rows(), 4);
      EXPECT_EQ(intField(ifld::NodeI69).rows(), 4);
    }
  }
}

TEST_F(Closing, AFollowerTakesItsClosingTimeFromTheToolItFollows) {
  struct Case {
    double masterVelocity[3];
    double zeicl;
    bool followed;
  };
  const Case cases[] = {
      {{0, 0, -0.5}, 10.0, true},  // half the speed along the punch: twice the time
      {{1, 0, 0}, 5.0, false},     // across the punch: not following
  };
  for (const Case& c : cases) {
    sheet(3.0, -2.0, 0);
    IFKC = 0, IFKD = 0;
    closingTool(1, 4);
    CUPLED(1, 1) = 1;
    CUPLED(1, 2) = -3;
    for (int k = 0; k < 3; ++k) VSTAR.set(3, k + 1, c.masterVelocity[k]);
    IFKCFL = true;
    const size_t before = listing().size();
    contact::SCHLST(1);
    EXPECT_DOUBLE_EQ(ZEICL.get(1), c.zeicl);
    EXPECT_DOUBLE_EQ(CLWEG.get(1), 5.0);
    EXPECT_EQ(since(before).find(" SCHLIESSVEKTOR VOM RING") != std::string::npos, c.followed)
        << since(before);
  }
}

TEST_F(Closing, WithSeveralClosingToolsTheStepEndsAtTheFirstClosing) {
  struct Case {
    double dzeit, dzeitAfter;
    bool marked;
  };
  // Closing times 1 (punch A) and 2 (punch B); the target time becomes 2.
  const Case cases[] = {{0.95, 0.95, false}, {0.999995, 1.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dzeit);
    SHELLM = true;
    blank(8);
    placeNodes({{0.3, 0.2, 0},
                {0.8, 0.25, 0},
                {0.75, 0.8, 0},
                {0.25, 0.75, 0},
                {5.3, 0.2, 0},
                {5.8, 0.25, 0},
                {5.75, 0.8, 0},
                {5.25, 0.75, 0}});
    const ToolShape die{"DIE", {{-1, -1, 0}, {7, -1, 0}, {7, 2, 0}, {-1, 2, 0}}, {{{1, 2, 3}}, {{1, 3, 4}}}};
    toolSet({plate("A", 0, 1.2), plate("B", 5, 2.2), die});
    IFKC = 0, IFKD = 0, IFKE = 0;
    closingTool(1, 3);
    closingTool(2, 3);
    IZEITS = 1, GZEIT = 0.0, DZEIT = c.dzeit, MINZEI = 0.01;
    FKWKLM = false, STAFLA = false;
    IFKCFL = true;
    contact::SCHLST(1);
    EXPECT_DOUBLE_EQ(ZEICL.get(1), 1.0);
    EXPECT_DOUBLE_EQ(ZEICL.get(2), 2.0);
    EXPECT_DOUBLE_EQ(ZIEZEI.get(), 2.0);
    EXPECT_DOUBLE_EQ(DZEIT.get(), c.dzeitAfter);
    EXPECT_EQ(SSTAR(1), c.marked ? 1 : 0);
    EXPECT_EQ(SSTAR(2), 0);
    EXPECT_EQ(STAFLA.get(), c.marked);
    EXPECT_TRUE(FKWKLM.get());
  }
}

TEST_F(Closing, TheFirstIncrementOfABlockClosesWithinTheMinimumStepOrTheStep) {
  struct Case {
    int32_t kind;
    double gap;
    bool firstIncrement, closed, midSurface = false;
  };
  // Kind 4: the rest 0.005 below MINZEI 0.01; kind 5: the rest 0.05 (gap less 0.1) below DZEIT 0.1.
  // With mid-surface contact the gap through the closed sheet is its thickness (1) for
  // every kind: kind 4 closes at the same rest as without.
  const Case cases[] = {{4, 0.005, true, true},        {4, 0.005, false, false},       {5, 0.15, true, true},
                        {5, 0.15, false, false},       {4, 1.005, true, true, true},   {4, 1.005, false, false, true},
                        {5, 1.15, true, true, true},   {5, 1.15, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.firstIncrement ? " first" : " later") + (c.midSurface ? " mid" : ""));
    IFKC = 0, IFKD = 0, IFKE = 0, IFKB = 0, SWIFLA = false;
    IZEITS = 1, DZEIT = 0.1, MINZEI = 0.01, INKI = c.firstIncrement ? 2 : 3;
    sheet(c.gap, 0.0, c.kind);
    MKMITF = c.midSurface;
    IFKCFL = true;
    contact::SCHLST(1);
    if (c.kind == 4) {
      // Closed in the pass, or left with its closing path (and marked by the step).
      EXPECT_NEAR(CLWEG.get(1), c.closed ? 1e10 : 0.005, 1e-12);
      EXPECT_EQ(SSTAR(1), 1);
      EXPECT_EQ(BSTAR(1), 4);
    } else {
      EXPECT_EQ(BSTAR(1), c.closed ? 2 : 5);
    }
  }
}

// A blank holder of kind 5 that closes at once in a block of constant steps while the
// punch moves: the block has no end time (ZIEZEI 0, behind the process time), so the
// step stays the block's; it became ZIEZEI - GZEIT = -1 and the punch moved back.
TEST_F(Closing, AToolClosedAtOnceInABlockWithoutEndTimeKeepsTheStep) {
  IFKC = 0, IFKD = 0, IFKE = 0, IFKB = 0, SWIFLA = false;
  sheet(0.15, 0.0, 5);
  VSTAR.set(3, 3, -1.0);  // the ring moves: a tool of kind 0 in motion
  NHLFLA = 1;
  IZEITS = 0, ZIEZEI = 0.0, GZEIT = 1.0, DZEIT = 0.05, MINZEI = 0.01;
  IFKCFL = true;
  contact::SCHLST(1);
  EXPECT_EQ(BSTAR(1), 2);  // closed onto its substitute load
  EXPECT_DOUBLE_EQ(DZEIT.get(), 0.05);
}

TEST_F(Closing, AClosingToolWithoutVelocityIsAnError) {
  MessageFile msg;
  sheet(3.0, -2.0, 3);
  VSTAR.set(1, 3, 0.0);
  IFKCFL = true;
  EXPECT_EQ(stopStatusOf([] { contact::SCHLST(1); }), 6);
  EXPECT_NE(msg.text().find(" The working direction of tool PUNCH should have a magnitude greater zero."),
            std::string::npos)
      << msg.text();
}

TEST_F(Closing, WithoutClosingToolsThePreparationOnlyClearsTheFlags) {
  sheet(3.0, -2.0, 0);
  IFKC = 0;
  SSTAR(1) = 1;
  STAFLA = true, SWIFLA = true, MEMFLA = true;
  contact::closingControl().switchReady = true;
  contact::SCHLST(1);
  EXPECT_FALSE(STAFLA.get());
  EXPECT_FALSE(SWIFLA.get());
  EXPECT_FALSE(MEMFLA.get());
  EXPECT_FALSE(contact::closingControl().switchReady);
  EXPECT_EQ(SSTAR(1), 1);
}

// The force-control switch with a double of the feed iteration.
class Switch : public Closing {
 protected:
  void SetUp() override {
    Closing::SetUp();
    sheet(3.0, -2.0, 0);
    contact::setFeedIteration([this](double& feed, double& tol) {
      tolerances.push_back(tol);
      tools.push_back(TSTAR(1));
      feed = feeds.empty() ? 0.0 : feeds.front();
      if (!feeds.empty()) feeds.erase(feeds.begin());
      if (fail) ISTOP = true;
    });
  }
  void TearDown() override {
    contact::setFeedIteration({});
    ISTOP = false;
    Closing::TearDown();
  }
  void marked(int32_t kind) {
    closingTool(1, kind);
    SSTAR(1) = 1;
    WEFOB.set(1, 1e10);
    WEFOC.set(1, 0.0);
    SWIFLA = true;
  }
  std::vector<double> feeds, tolerances;
  std::vector<int32_t> tools;
  bool fail = false;
};

TEST_F(Switch, ALoadNotYetAppliedAsksForAnIterationThenASmallFeedSwitches) {
  for (const int32_t kind : {4, 14}) {
    SCOPED_TRACE(kind);
    contact::closingControl() = {};
    marked(kind);
    ITEIK = 3, ITEIKP = 1, ITEIKS = 2;
    KRITEK = true;
    feeds = {0.3, 1e-4};
    size_t before = listing().size();
    contact::SCHLST(3);
    EXPECT_EQ(since(before),
              "\n DIE LAST FUER WERKZEUG PUNCH IST NOCH NICHT VOLLSTAENDIG AUFGEBRACHT.\n"
              " ES WIRD NOCH EINE KONTAKT ITERATION DURCHGEFUEHRT.\n");
    EXPECT_EQ(ITEIK.get(), 0);
    EXPECT_EQ(ITEIKP.get(), 4);
    EXPECT_EQ(ITEIKS.get(), 5);
    EXPECT_FALSE(KRITEK.get());
    EXPECT_TRUE(FKWKLM.get());
    EXPECT_TRUE(contact::closingControl().switchReady);
    // The feed 0.3 stays above the tolerance: the tool stays marked, reported again.
    contact::SCHLST(2);
    EXPECT_EQ(BSTAR(1), kind);
    EXPECT_EQ(TSTAR(1), 0);
    EXPECT_FALSE(contact::closingControl().switchReady);
    EXPECT_TRUE(SWIFLA.get());
    EXPECT_EQ(WEFOB.get(1), 0.3);
    EXPECT_EQ(WEFOC.get(1), 1e10);
    contact::SCHLST(3);
    EXPECT_TRUE(contact::closingControl().switchReady);
    ITEIK = 2;
    before = listing().size();
    contact::SCHLST(2);
    EXPECT_EQ(since(before),
              "\n WERKZEUG PUNCH WIRD AUF KRAFTSTEUERUNG UMGESCHALTET.\n"
              " ES WIRD NOCH EINE KONTAKT ITERATION DURCHGEFUEHRT.\n\n");
    EXPECT_EQ(BSTAR(1), kind - 3);
    EXPECT_EQ(SSTAR(1), 0);
    EXPECT_EQ(IFKA.get(), 1);
    EXPECT_EQ(IFKC.get(), 0);
    EXPECT_EQ(IFKD.get(), 0);
    EXPECT_EQ(VSTAR.get(1, 3), -1.0);  // the last closing tool keeps its velocity
    EXPECT_EQ(ITEIK.get(), 0);
    EXPECT_FALSE(SWIFLA.get());
    EXPECT_EQ(tools, (std::vector<int32_t>{1, 1}));
    const double base = std::min(std::max(0.0, 0.01 * std::pow(0.1, incrementAttempt())), 0.05);
    ASSERT_EQ(tolerances.size(), 2u);
    EXPECT_DOUBLE_EQ(tolerances[0], base);
    tolerances.clear(), tools.clear();
    IFKA = 0;
  }
}

TEST_F(Switch, EqualAndOppositeFeedsHalveTheToleranceAndAFailedIterationEndsTheSwitch) {
  closingTool(2, 4);  // a second closing tool: the switched one stops
  marked(4);
  CUPLED(1, 1) = 1;
  CUPLED(1, 2) = -3;  // the punch follows the ring
  WEFOB.set(1, 0.3);
  WEFOC.set(1, -0.3);
  contact::closingControl().switchReady = true;
  feeds = {1e-5};
  contact::SCHLST(2);
  const double base = std::min(std::max(0.0, 0.01 * std::pow(0.1, incrementAttempt())), 0.05);
  ASSERT_EQ(tolerances.size(), 1u);
  EXPECT_DOUBLE_EQ(tolerances[0], 0.5 * base);
  EXPECT_EQ(BSTAR(1), 1);
  EXPECT_EQ(VSTAR.get(1, 3), 0.0);
  EXPECT_EQ(CUPLED(3, 1), 1);  // a switched follower becomes its master's slave
  EXPECT_EQ(CUPLED(3, 2), 1);
  EXPECT_EQ(FSLAVE.get(1, 2), 1.0);
  EXPECT_EQ(CUPLED(1, 1), 0);
  // The feed iteration of the second tool fails: it stays marked, the switch not ready.
  SSTAR(2) = 1;
  BSTAR(2) = 4;
  SWIFLA = true;
  contact::closingControl().switchReady = true;
  fail = true;
  contact::SCHLST(2);
  EXPECT_EQ(BSTAR(2), 4);
  EXPECT_EQ(SSTAR(2), 1);
  EXPECT_FALSE(contact::closingControl().switchReady);
  EXPECT_TRUE(SWIFLA.get());
}

TEST_F(Closing, TheSubstituteLoadReplacesAClosedToolAndItsFollowerJoinsTheMaster) {
  for (const int32_t kind : {5, 15}) {
    SCOPED_TRACE(kind);
    IFKB = 0, IFKC = 0, IFKE = 0;
    CUPLED(2, 1) = 0;
    sheet(3.0, -2.0, kind);
    SSTAR(1) = 1;
    CUPLED(1, 1) = 1;
    CUPLED(1, 2) = -2;
    NHFLAG = 1;
    MEMFLA = true;
    const size_t before = listing().size();
    contact::SCHLST(3);
    EXPECT_EQ(since(before), "\n WERKZEUG PUNCH IST GESCHLOSSEN. ERSATZLAST WIRD AUFGEBRACHT.\n");
    EXPECT_EQ(BSTAR(1), kind - 3);
    EXPECT_EQ(TSTAR(1), 2);
    EXPECT_EQ(SSTAR(1), 0);
    EXPECT_EQ(IFKB.get(), 1);
    EXPECT_EQ(IFKE.get(), 0);
    EXPECT_EQ(NHFLAG.get(), 0);
    EXPECT_EQ(CUPLED(2, 1), 1);
    EXPECT_EQ(CUPLED(2, 2), 1);
    EXPECT_EQ(CUPLED(1, 1), 0);
    EXPECT_EQ(realField(rfld::NodeR68).rows(), 4);
    for (double v : realField(rfld::NodeR68).span()) EXPECT_EQ(v, 0.0);
    for (int32_t v : intField(ifld::NodeI69).span()) EXPECT_EQ(v, 0);
  }
}

TEST_F(Closing, AFullCouplingListTakesNoMoreEntries) {
  sheet(3.0, -2.0, 0);
  CUPLED(2, 1) = 5;
  for (int32_t c = 2; c <= 6; ++c) CUPLED(2, c) = 10 + c;
  FSLAVE.set(1, 1, 0.5);
  const size_t before = listing().size();
  EXPECT_FALSE(contact::appendCoupling(2, 1));
  EXPECT_EQ(CUPLED(2, 1), 5);
  EXPECT_EQ(CUPLED(2, 6), 16);
  EXPECT_EQ(FSLAVE.get(1, 1), 0.5);
  EXPECT_EQ(since(before),
            "\n WARNUNG: DIE KOPPLUNGSLISTE VON WERKZEUG DIE IST VOLL,\n"
            " WERKZEUG PUNCH WIRD NICHT ANGEKOPPELT.\n");
  CUPLED(2, 1) = 4;
  EXPECT_TRUE(contact::appendCoupling(2, 1));
  EXPECT_EQ(CUPLED(2, 6), 1);
  EXPECT_EQ(FSLAVE.get(1, 1), 1.0);
}

TEST_F(Closing, NamesWithoutABlankPrintWhole) {
  SHELLM = true;
  blank(4);
  placeNodes({{0.3, 0.2, 0}, {0.8, 0.25, 0}, {0.75, 0.8, 0}, {0.25, 0.75, 0}});
  toolSet({plate("DIE_WITHOUT_ANY_BLANK_24", 0, 3)});
  closingTool(1, 3);
  SSTAR(1) = 1;
  STAFLA = true;
  contact::SCHLST(2);
  EXPECT_NE(listing().find("\n WERKZEUG DIE_WITHOUT_ANY_BLANK_24 IST GESCHLOSSEN.\n"), std::string::npos);
}

}  // namespace
}  // namespace kovran::test
