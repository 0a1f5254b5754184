// The tool-contact state of a node and the contact-set memory: fixing and releasing keep
// P2 behind P1, and PERKON ends the contact iterations only on a set that alternates.
#include "Driver/contact/contact_records.h"

#include <gtest/gtest.h>

#include <vector>

#include "Driver/contact/contact_fixture.h"

namespace kovran::test {
namespace {

using contact::ToolContact;

class ContactRecords : public ContactTest {
 protected:
  void SetUp() override {
    ContactTest::SetUp();
    blank(3);
    toolSet({plate("PUNCH"), plate("DIE", 2.0)});  // patches 1, 2 of tool 1; 3, 4 of tool 2
  }
  static std::vector<int32_t> state(int32_t n) {
    const ToolContact c;
    return {c.p1(n), c.p2(n)};
  }
};

TEST_F(ContactRecords, ReleasingMovesTheEdgePartnerUpAndNeverLeavesItAlone) {
  ToolContact c;
  c.fixEdge(1, -2, 3);  // a search's penetrated patch comes signed
  EXPECT_EQ(state(1), (std::vector<int32_t>{2, 3}));
  c.releaseP1(1);
  EXPECT_EQ(state(1), (std::vector<int32_t>{3, 0}));
  c.releaseP1(1);
  EXPECT_EQ(state(1), (std::vector<int32_t>{0, 0}));
  c.fixEdge(2, 1, 4);
  c.releaseP2(2);
  EXPECT_EQ(state(2), (std::vector<int32_t>{1, 0}));
  c.fixEdge(3, 0, 4);  // no edge without a first patch
  EXPECT_EQ(state(3), (std::vector<int32_t>{0, 0}));
}

TEST_F(ContactRecords, ReleasingAToolKeepsThePatchOfAnother) {
  struct Case {
    int32_t p1, p2, tool;
    std::vector<int32_t> after;
    int32_t counted;
  };
  const Case cases[] = {
      {2, 3, 1, {3, 0}, 2},  // edge between the released tool and another
      {3, 2, 1, {3, 0}, 2},  // the same with the released patch second
      {1, 2, 1, {0, 0}, 1},  // edge between two patches of the released tool
      {1, 0, 1, {0, 0}, 1},
      {3, 4, 1, {3, 4}, 0},  // not the tool's
      {0, 0, 1, {0, 0}, 0},
  };
  for (const Case& k : cases) {
    ToolContact c;
    c.fixEdge(1, k.p1, k.p2);
    EXPECT_EQ(c.releaseTool(1, k.tool), k.counted) << k.p1 << "," << k.p2;
    EXPECT_EQ(state(1), k.after) << k.p1 << "," << k.p2;
  }
}

class PeriodicSet : public ContactRecords {
 protected:
  // Runs the preparation's PERKON(1) with set SETS[0], then one status update per further
  // set with KRITEK false; the iterations at which KRITEK came back true.
  std::vector<int32_t> run(const std::vector<std::vector<int32_t>>& sets, int32_t mode = 2) {
    std::vector<int32_t> ended;
    auto put = [](const std::vector<int32_t>& s) {
      ToolContact c;
      for (int32_t n = 1; n <= 3; ++n) {
        c.clear(n);
        c.fix(n, s[size_t(n - 1)]);
      }
    };
    put(sets[0]);
    contact::PERKON(1);
    for (size_t i = 1; i < sets.size(); ++i) {
      vars::intVar("KONTAKT:ITEIK").set(int32_t(i));
      vars::logVar("KONTAKT:KRITEK").set(false);
      put(sets[i]);
      contact::PERKON(mode);
      if (vars::logVar("KONTAKT:KRITEK").get()) ended.push_back(int32_t(i));
    }
    return ended;
  }
  const std::vector<int32_t> A{1, 0, 3}, B{1, 2, 3}, C{0, 2, 4};
};

TEST_F(PeriodicSet, OnlyAnAlternatingSetFromTheThirdIterationEndsTheIterations) {
  EXPECT_EQ(run({A, B, A}), (std::vector<int32_t>{}));  // tested only from ITEIK 3 on
  EXPECT_EQ(run({A, A, B, A}), (std::vector<int32_t>{3}));
  EXPECT_EQ(run({A, A, A, A}), (std::vector<int32_t>{}));
  EXPECT_EQ(run({A, A, B, C, A}), (std::vector<int32_t>{}));
  EXPECT_EQ(run({A, A, B, A}, 1), (std::vector<int32_t>{}));
  const std::string text = listing();
  size_t lines = 0;
  for (size_t at = text.find("\n INKREMENT WIRD WEGEN PERIODISCHER KONTAKTMENGE BEENDET.\n"); at != std::string::npos;
       at = text.find("\n INKREMENT WIRD WEGEN PERIODISCHER KONTAKTMENGE BEENDET.\n", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << text;
}

TEST_F(PeriodicSet, AtEveryMessageLevelAndBlindToTheEdgePartner) {
  vars::intVar("KONTAKT:IMELDE").set(0);
  EXPECT_EQ(run({A, A, B, A}), (std::vector<int32_t>{3}));
  EXPECT_NE(listing().find(" INKREMENT WIRD WEGEN PERIODISCHER KONTAKTMENGE BEENDET."), std::string::npos);
  // A, A, A' with only an edge partner changed, then A again: no change seen at all.
  ToolContact c;
  for (int32_t n = 1; n <= 3; ++n) c.fix(n, A[size_t(n - 1)]);
  contact::PERKON(1);
  contact::PERKON(1);
  c.fixEdge(1, 1, 4);
  vars::intVar("KONTAKT:ITEIK").set(3);
  vars::logVar("KONTAKT:KRITEK").set(false);
  contact::PERKON(2);
  EXPECT_FALSE(vars::logVar("KONTAKT:KRITEK").get());
  EXPECT_EQ(intField(ifld::NodeI66)(1, 2), 1);
}

TEST_F(PeriodicSet, WithoutNodesNothingIsStored) {
  vars::intVar("GLSTEUR:NAKKN").set(0);
  intField(ifld::NodeI66)(1, 1) = 7;
  intField(ifld::NodeI66)(1, 2) = 8;
  vars::intVar("KONTAKT:ITEIK").set(5);
  vars::logVar("KONTAKT:KRITEK").set(false);
  contact::PERKON(2);
  EXPECT_FALSE(vars::logVar("KONTAKT:KRITEK").get());
  EXPECT_EQ(intField(ifld::NodeI66)(1, 1), 7);
  EXPECT_EQ(intField(ifld::NodeI66)(1, 2), 8);
}

}  // namespace
}  // namespace kovran::test
