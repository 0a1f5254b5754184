// Release by tensile force: the candidates of the tool patches and the share released,
// edge nodes by the shares of their two patches, another contact iteration after every
// release and the lines of the largest tension, the mean area, and the release from
// deformable patches; a node released and fixed again in the same increment stays fixed.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Driver/contact/contact_fixture.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/contact/contact_records.h"
#include "Driver/contact/tool_status.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/mesh_generation.h"
#include "datamanagement/run_state.h"

namespace kovran::test {
namespace {

class TensionRelease : public ContactTest {
 protected:
  // NODES blank nodes (areas 1, unit frames) over the tool "L": patch 1 in z = 0,
  // patch 2 in x = 0 (normals z and x).
  void model(int32_t nodes) {
    blank(nodes);
    for (int32_t& v : intField(ifld::NodeContactFaces).span()) v = 0;
    placeNodes(std::vector<Vec>(size_t(nodes), Vec{0.5, 0.2, 0.0}));
    toolSet({{"L", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}}, {{{1, 2, 3}}, {{1, 4, 5}}}}});
    names(nodes, 2);
    for (int32_t n = 1; n <= nodes; ++n) {
      realField(rfld::NodeR7)(n) = 1.0;
      for (int32_t k : {1, 5, 9}) realField(rfld::NodeFrames)(n, k) = 1.0;
    }
    vars::realVar("KONTAKT:NAKLOS").set(0.5);
    vars::realVar("INCITER:SPNLOS").set(0.25);
    vars::realVar("KONTAKT:NAPRO").set(1.0);
    vars::realVar("KONTAKT:NAKKRI").set(0.1);
    vars::realVar("KONTAKT:NOKKRI").set(1.0);
    vars::logVar("KONTAKT:KRITEK").set(true);
    runState().tensionReleases = {};  // as at a run's start
  }
  // Node N on patch 1 with the normal force F1 (pressure -F1 over area 1).
  static void onPatch(int32_t n, double f1) {
    contact::ToolContact().fix(n, 1);
    realField(rfld::DofR45)(3 * (n - 1) + 1) = f1;
  }
  static void release() {
    const FieldView<double> f = realField(rfld::DofR45);
    contact::ZUGLOS(f.span().data(), f.size());
  }
  static std::vector<int32_t> firstPatches(int32_t nodes) {
    const contact::ToolContact c;
    std::vector<int32_t> p;
    for (int32_t n = 1; n <= nodes; ++n) p.push_back(c.p1(n));
    return p;
  }
  static bool kritek() { return vars::logVar("KONTAKT:KRITEK").get(); }
};

TEST_F(TensionRelease, TheThresholdAndTheShareOfCandidatesReleased) {
  struct Case {
    double napro;
    std::vector<int32_t> after;
  };
  // Threshold -(NAKLOS + SPNLOS) = -0.75: node 2 exactly at it, node 6 just beyond; the
  // five candidates 1, 3-6 (node 3 the most tensile).
  const double f1[] = {2.0, 0.75, 5.0, 3.0, 4.0, 0.7500001};
  const Case cases[] = {{0.5, {1, 1, 0, 0, 0, 1}}, {0.1, {1, 1, 0, 1, 1, 1}}, {1.0, {0, 1, 0, 0, 0, 0}},
                        {0.0, {1, 1, 0, 1, 1, 1}}};
  for (const Case& k : cases) {
    model(6);
    for (int32_t n = 1; n <= 6; ++n) onPatch(n, f1[n - 1]);
    vars::realVar("KONTAKT:NAPRO").set(k.napro);
    vars::realVar("KONTAKT:NOKKRI").set(100.0);
    release();
    EXPECT_EQ(firstPatches(6), k.after) << k.napro;
    // The largest tension is within NOKKRI, but a released node's force is gone from
    // the solution: another contact iteration.
    EXPECT_FALSE(kritek()) << k.napro;
  }
  // Pressed nodes and a tension short of the threshold release nothing and leave it.
  model(2);
  onPatch(1, -2.0);
  onPatch(2, 0.75);
  release();
  EXPECT_EQ(firstPatches(2), (std::vector<int32_t>{1, 1}));
  EXPECT_TRUE(kritek());
}

// Nodes 1 and 2 pulled, released in contact iteration 2 and fixed again: in a later
// contact iteration of the same attempt they stay fixed (counted, their largest tension
// listed, no further contact iteration asked for); from the first contact iteration of an
// attempt, in another increment or attempt and after a new mesh they are released again.
TEST_F(TensionRelease, ANodeReleasedAndFixedAgainStaysFixedInTheIncrement) {
  struct Case {
    const char* what;
    std::function<void()> change;
    bool held;
  };
  const Case cases[] = {
      {"a later contact iteration", [] { vars::intVar("KONTAKT:ITEIK").set(3); }, true},
      {"the first contact iteration", [] { vars::intVar("KONTAKT:ITEIK").set(1); }, false},
      {"another increment", [] { vars::intVar("INCITER:INKI").set(8); }, false},
      {"another attempt", [] { runState().incrementAttempt = 2; }, false},
      {"a new mesh", [] { raiseMeshGeneration(); }, false},
  };
  for (const Case& k : cases) {
    model(3);
    vars::intVar("INCITER:INKI").set(7);
    vars::intVar("KONTAKT:ITEIK").set(2);
    runState().incrementAttempt = 1;
    onPatch(1, 5.0), onPatch(2, 3.0), onPatch(3, -4.0);
    release();
    ASSERT_EQ(firstPatches(3), (std::vector<int32_t>{0, 0, 1})) << k.what;
    vars::logVar("KONTAKT:KRITEK").set(true);
    k.change();
    // The penetration check fixes them again; the next solution pulls them again.
    onPatch(1, 6.0), onPatch(2, 2.0);
    const size_t from = listing().size();
    release();
    const std::string text = listing().substr(from);
    const std::string count = contact::countOver(" ANZAHL WIEDER GEFESSELTER, NICHT GELOESTER KNOTEN", 2);
    if (k.held) {
      // The run's end names the increment with its held nodes and their largest tension.
      EXPECT_EQ(contact::heldSummary(),
                (std::vector<std::string>{"", contact::countLine(" INKREMENTE MIT WIEDER GEFESSELTEN KNOTEN", 1),
                                          " (GELOEST, WIEDER GEFESSELT UND BIS ZUM ENDE DES INKREMENTES GEHALTEN)", "",
                                          " INKREMENT   KNOTEN   GROESSTE ZUGKRAFT",
                                          fmt::I(7, 10) + fmt::I(2, 9) + "  " + fmt::PE(6.0, 14, 6)}));
      EXPECT_EQ(firstPatches(3), (std::vector<int32_t>{1, 1, 1})) << k.what;
      EXPECT_TRUE(kritek()) << k.what;
      EXPECT_NE(text.find("\n" + count + "\n" + contact::atColumn58(" IHRE GROESSTE ZUGKRAFT") + fmt::PE(6.0, 13, 6)),
                std::string::npos)
          << text;
    } else {
      EXPECT_TRUE(contact::heldSummary().empty()) << k.what;
      EXPECT_EQ(firstPatches(3), (std::vector<int32_t>{0, 0, 1})) << k.what;
      EXPECT_FALSE(kritek()) << k.what;
      EXPECT_EQ(text.find("WIEDER GEFESSELTER"), std::string::npos) << text;
    }
  }
  // A held node beside a new candidate: the new one is released, the held one named at
  // level 3; a node pressed again is no candidate, however often it was released.
  model(3);
  vars::intVar("KONTAKT:IMELDE").set(3);
  vars::intVar("KONTAKT:ITEIK").set(2);
  onPatch(1, 5.0), onPatch(2, 3.0);
  release();
  vars::intVar("KONTAKT:ITEIK").set(4);
  onPatch(1, 5.0), onPatch(2, -3.0), onPatch(3, 4.0);
  const size_t from = listing().size();
  release();
  EXPECT_EQ(firstPatches(3), (std::vector<int32_t>{1, 1, 0}));
  EXPECT_FALSE(kritek());
  std::string tension = " GEFESSELT, DA IM INKREMENT SCHON GELOEST. ZUGKRAFT";
  tension.resize(57, ' ');
  const std::string text = listing().substr(from);
  EXPECT_NE(text.find("\n " + padded("BLANK") + " KNOTEN     101 BLEIBT AM WERKZEUG\n " + padded("L") +
                      " PATCH       11\n" + tension + " :" + fmt::PE(5.0, 13, 6) + "\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(contact::countOver(" ANZAHL WIEDER GEFESSELTER, NICHT GELOESTER KNOTEN", 1)), std::string::npos);
  EXPECT_NE(text.find("KNOTEN     103 WIRD VOM WERKZEUG"), std::string::npos) << text;
  EXPECT_EQ(contact::heldSummary().size(), 6u);
  // The increment's last release holds none (node 1 pressed now): it leaves the list.
  vars::intVar("KONTAKT:ITEIK").set(5);
  onPatch(1, -1.0);
  release();
  EXPECT_TRUE(contact::heldSummary().empty());
}

TEST_F(TensionRelease, AnEdgeNodeLeavesThePatchThatPullsIt) {
  struct Case {
    double a, b;
    std::vector<int32_t> after;
  };
  const Case cases[] = {{-2, -1, {2, 0}}, {-1, -2, {1, 0}}, {-1, -1, {1, 2}}, {0, -1, {1, 2}}, {-1, 0.5, {2, 0}},
                        {1, 1, {1, 2}}};
  for (const Case& k : cases) {
    model(1);
    contact::ToolContact().fixEdge(1, 1, 2);
    // Perpendicular patches: the shares are the normal components over -A.
    std::vector<double> f = {-k.b, 0.0, -k.a};
    contact::ZUGLOS(f.data(), 3);
    const contact::ToolContact c;
    EXPECT_EQ((std::vector<int32_t>{c.p1(1), c.p2(1)}), k.after) << k.a << "," << k.b;
    EXPECT_EQ(vars::realVar("KONTAKT:RLMAX").get(), std::max({0.0, k.a, k.b})) << k.a << "," << k.b;
    // Only a release from one of the two patches asks for another contact iteration.
    EXPECT_EQ(kritek(), k.after[1] == 2) << k.a << "," << k.b;
  }
}

TEST_F(TensionRelease, TheLargestTensionAgainstThePermittedOnes) {
  // Node 1 pressed with 10 (RLMAX 10, T = max(0.5, 0.1 * 10) = 1), node 2 pulled with 5.
  struct Case {
    double nokkri;
    bool repeat;
    const char* last;
  };
  for (const Case& k : {Case{1.0, true, ""}, Case{10.0, false, "NOKKR  = "}}) {
    model(2);
    onPatch(1, -10.0);
    onPatch(2, 5.0);
    vars::realVar("KONTAKT:NOKKRI").set(k.nokkri);
    const size_t from = listing().size();
    release();
    const std::string text = "\n" + listing().substr(from);
    // Released either way; the largest tension picks the lines.
    EXPECT_FALSE(kritek());
    EXPECT_EQ(firstPatches(2), (std::vector<int32_t>{1, 0}));
    auto at = [](std::string head, size_t column, const std::string& rest) {
      head.resize(column - 1, ' ');
      return head + rest;
    };
    std::string want = "\n\n" + contact::countOver(" ANZAHL GELOESTER KNOTEN VOM WERKZEUG " + padded("L"), 1) + "\n\n";
    if (k.repeat)
      want += at(" ITERATION WIRD WIEDERHOLT, DA MAXIMALE ZUGKRAFT", 51, "MINNOK = " + fmt::PE(5.0, 13, 6)) + "\n" +
              at(" IN " + padded("BLANK"), 51, "KNOTEN : " + std::string(5, ' ') + fmt::I(102, 8)) + "\n" +
              at(" GROESSER IST ALS DER ZULAESSIGE WERT", 45, "NAKKRI*RLMAX = " + fmt::PE(1.0, 13, 6)) + "\n";
    else
      want += at(" MAXIMALE ZUGKRAFT", 51, "MINNOK = " + fmt::PE(5.0, 13, 6)) + "\n" +
              at(" IN " + padded("BLANK"), 51, "KNOTEN : " + std::string(5, ' ') + fmt::I(102, 8)) + "\n" +
              at(" IST KLEINER GLEICH DEN ZULAESSIGEN WERT", 51, k.last + fmt::PE(10.0, 13, 6)) + "\n";
    EXPECT_NE(text.find(want), std::string::npos) << text;
  }
}

TEST_F(TensionRelease, AtLevel3EveryReleaseIsListed) {
  model(2);
  vars::intVar("KONTAKT:IMELDE").set(3);
  onPatch(1, 2.5);
  contact::ToolContact().fixEdge(2, 1, 2);
  std::vector<double> f(6, 0.0);
  f[3] = 1.0, f[5] = 2.0;  // node 2: a = -2, b = -1
  contact::ZUGLOS(f.data(), 6);
  std::string tension = " GELOEST. DIE ZUGKRAFT BETRAEGT";
  tension.resize(57, ' ');
  const std::string text = listing();
  EXPECT_NE(text.find("\n\n " + padded("BLANK") + " KNOTEN     101 WIRD VOM WERKZEUG\n " + padded("L") + " PATCH       11\n" +
                      tension + " :" + fmt::PE(2.5, 13, 6) + "\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n\n " + padded("BLANK") + " KNOTEN     102 WIRD VON DER KANTE\n " + padded("L") +
                      " PATCH       11 UND \n " + padded("L") + " PATCH       12 GELOEST.\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n" + contact::countOver(" ANZAHL GELOESTER KNOTEN VON EINER KANTE ", 1) + "\n"), std::string::npos);
}

// Enough nodes for the team: edge nodes, nodes on a patch pulled and pressed, free nodes
// and zero areas give the same states, areas, largest tension and listing on every
// thread count.
TEST_F(TensionRelease, EveryThreadCountGivesTheSameReleasesAndLines) {
  const int32_t nodes = 600;
  std::string want;
  std::vector<int32_t> wantStates;
  std::vector<double> wantAreas;
  double wantMax = 0.0;
  for (int32_t threads : {1, 2, 7, 64}) {
    model(nodes);
    vars::intVar("KONTAKT:IMELDE").set(3);
    vars::realVar("KONTAKT:NAPRO").set(0.5);
    vars::intVar(":ANZPRZ").set(threads);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-3.0, 5.0);
    std::vector<double> f(size_t(3 * nodes), 0.0);
    for (int32_t n = 1; n <= nodes; ++n) {
      if (n % 37 == 0) realField(rfld::NodeR7)(n) = 0.0;
      if (n % 5 == 0) {
        contact::ToolContact().fixEdge(n, 1, 2);
        f[size_t(3 * (n - 1))] = u(rng), f[size_t(3 * (n - 1) + 2)] = u(rng);
      } else if (n % 5 != 1) {
        contact::ToolContact().fix(n, 1);
        f[size_t(3 * (n - 1))] = u(rng);
      }
    }
    for (int32_t k = 0; k < 3 * nodes; ++k) realField(rfld::DofR45)(k + 1) = f[size_t(k)];
    const size_t from = listing().size();
    contact::ZUGLOS(f.data(), int64_t(f.size()));
    const contact::ToolContact c;
    std::vector<int32_t> states;
    std::vector<double> areas;
    for (int32_t n = 1; n <= nodes; ++n) states.push_back(c.p1(n)), states.push_back(c.p2(n));
    for (int32_t n = 1; n <= nodes; ++n) areas.push_back(realField(rfld::NodeR7)(n));
    const std::string text = listing().substr(from);
    const double rlmax = vars::realVar("KONTAKT:RLMAX").get();
    if (threads == 1) want = text, wantStates = states, wantAreas = areas, wantMax = rlmax;
    EXPECT_EQ(states, wantStates) << threads;
    EXPECT_EQ(areas, wantAreas) << threads;
    EXPECT_EQ(rlmax, wantMax) << threads;
    EXPECT_EQ(text, want) << threads;
  }
  EXPECT_NE(want.find("WIRD VON DER KANTE"), std::string::npos);
  EXPECT_NE(want.find("WIRD VOM WERKZEUG"), std::string::npos);
  vars::intVar(":ANZPRZ").set(1);
}

TEST_F(TensionRelease, NoNodeInContactListsNothing) {
  model(2);
  vars::realVar("KONTAKT:RLMAX").set(3.0);
  const std::string before = listing();
  release();
  EXPECT_EQ(listing(), before);
  EXPECT_EQ(vars::realVar("KONTAKT:RLMAX").get(), 0.0);
  EXPECT_TRUE(kritek());
}

TEST_F(TensionRelease, AZeroAreaGetsTheMeanAndKeepsIt) {
  model(3);
  realField(rfld::NodeR7)(1) = 0.0;
  realField(rfld::NodeR7)(2) = 2.0;
  realField(rfld::NodeR7)(3) = 4.0;
  const double eps3 = vars::realVar("MACHZAHL:EPS3").get();
  const double mean = (eps3 * eps3 + 6.0) / 3;
  onPatch(1, -1.0);
  release();
  EXPECT_EQ(realField(rfld::NodeR7)(1), mean);
  EXPECT_EQ(vars::realVar("KONTAKT:RLMAX").get(), 1.0 / mean);
  EXPECT_EQ(realField(rfld::NodeR7)(2), 2.0);
}

TEST_F(TensionRelease, DeformablePatchesReleaseByMultiplierOrPenaltyTension) {
  model(3);
  IDAFL(1, ifld::NodeI72, 3, 2);
  IDAFL(1, ifld::FaceI68, 2, 6);
  RDAFL(1, rfld::NodeR71, 3, 1);
  RDAFL(1, rfld::DofIncrDisp, 12, 1);
  for (int32_t k = 1; k <= 3; ++k) intField(ifld::FaceI68)(1, k) = k;
  vars::intVar("KONTAKT:NSG").set(9);
  vars::realVar("KONTAKT:DZUGLM").set(0.5);
  intField(ifld::NodeI72)(1, 1) = 1, intField(ifld::NodeI72)(2, 1) = 1;
  realField(rfld::DofIncrDisp)(10) = 0.75, realField(rfld::DofIncrDisp)(11) = 0.25;
  vars::intVar("GLSTEUR:MKDEF").set(1);
  contact::LOEDEF();
  EXPECT_EQ(intField(ifld::NodeI72)(1, 1), 0);
  EXPECT_EQ(intField(ifld::NodeI72)(1, 2), 1);
  EXPECT_EQ(realField(rfld::DofIncrDisp)(10), 0.0);
  EXPECT_EQ(intField(ifld::NodeI72)(2, 1), 1);
  EXPECT_EQ(realField(rfld::DofIncrDisp)(11), 0.25);
  EXPECT_NE(listing().find("\n" + contact::countOver(" ANZAHL GELOESTER KNOTEN VOM DEF. KOERPER " + padded("BLANK"), 1)),
            std::string::npos)
      << listing();
  // The penalty form: column 2 cleared first, a tension above EPS3 releases.
  vars::intVar("GLSTEUR:MKDEF").set(2);
  vars::realVar("KONTAKT:PEFUN1").set(1000.0);
  realField(rfld::NodeR71)(2) = 0.5;
  intField(ifld::NodeI72)(3, 2) = 1;
  contact::LOEDEF();
  EXPECT_EQ(intField(ifld::NodeI72)(1, 2), 0);
  EXPECT_EQ(intField(ifld::NodeI72)(2, 1), 0);
  EXPECT_EQ(intField(ifld::NodeI72)(2, 2), 1);
  EXPECT_EQ(intField(ifld::NodeI72)(3, 2), 0);
}

}  // namespace
}  // namespace kovran::test
