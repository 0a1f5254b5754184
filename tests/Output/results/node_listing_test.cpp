#include "Output/results/node_listing.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "Model/setup_actions.h"
#include "Output/results/result_output.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "results_fixture.h"
#include "startup/standard_setup_actions.h"
#include "startup/variable_blocks.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {

using test::SETNAM;
using test::TOPOLO;
const arrays::IntArray KNVAUS{arrays::arrayAt("SETINFO:KNVAUS")};
const arrays::IntArray NSETKA{arrays::arrayAt("SETINFO:NSETKA")};
const arrays::TextArray KNLIST{arrays::arrayAt("SETINFO:KNLIST")};
using test::JOBTIT;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// Two bodies: "BLECH" with nodes 1, 2 (users 101, 102), "PLATTE" with nodes 3, 4, 5
// (users 7, 8, 9). Node n has the total displacement (n, 10 n, 100 n).
class NodeListing : public test::ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    ASSERT_EQ(rio::open({kNodeListing, (dir.path() / "job.nod").string(), rio::Status::Replace}), 0);
    JOBTIT.set(1, "Zwei Koerper");
    const int32_t nn = 5, users[nn] = {101, 102, 7, 8, 9};
    vars::intVar("NAKKN") = nn;
    vars::intVar("NAKSET") = 2;
    vars::intVar("INKI") = 3;
    SETNAM.set(1, "BLECH");
    SETNAM.set(2, "PLATTE");
    TOPOLO(1, 1) = 1, TOPOLO(1, 2) = 2;
    TOPOLO(2, 1) = 3, TOPOLO(2, 2) = 3;
    for (int32_t f : {ifld::NodeNumMapA, ifld::NodeNumMapB, ifld::NodeI107, ifld::NodeI49}) IDAFL(1, f, nn, 1);
    IDAFL(1, ifld::NodeI102, nn, 2);
    IDAFL(1, ifld::NodeContactFaces, nn, 1);
    IDAFL(1, ifld::NodeDofStart, nn + 1, 1);
    IDAFL(1, ifld::DofI18, 3 * nn, 1);
    for (int32_t f : {rfld::DofIncrDisp, rfld::DofR36, rfld::DofR41, rfld::DofR42, rfld::DofR45, rfld::DofR67})
      RDAFL(1, f, 3 * nn, 1);
    for (int32_t f : {rfld::DofVolumeLoad, rfld::DofPressureLoad}) RDAFL(1, f, 1, 1);
    RDAFL(1, rfld::FieldR49, 1, 9);
    for (int32_t n = 1; n <= nn; ++n) {
      intField(ifld::NodeNumMapA)(n) = n;
      intField(ifld::NodeNumMapB)(n) = n;
      intField(ifld::NodeI107)(n) = users[n - 1];
      intField(ifld::NodeI102)(n, 1) = n;
      intField(ifld::NodeI102)(n, 2) = users[n - 1];
      intField(ifld::NodeDofStart)(n) = 3 * (n - 1);
      for (int c = 1; c <= 3; ++c) {
        intField(ifld::DofI18)(3 * (n - 1) + c) = 1;
        realField(rfld::DofR36)(3 * (n - 1) + c) = n * (c == 1 ? 1.0 : c == 2 ? 10.0 : 100.0);
      }
    }
    vars::intVar("NKNAUS") = 1;
    vars::intVar("AKKNVA") = 5;
    NSETKA(1) = 2;
  }
  std::string file(const std::string& f) const {
    rio::flushAll();
    return dir.read(f);
  }
  void list() { KNOLST(50, 10, TOPOLO, 150, 5, KNVAUS, NSETKA, KNLIST); }
  // User numbers of the node lines of the listing (lines beginning with a number).
  std::vector<int> users(const std::string& f) const {
    std::vector<int> u;
    for (const auto& l : lines(file(f)))
      if (l.size() == 52 && l[8] != ' ' && l[8] != '-') u.push_back(std::stoi(l.substr(1, 8)));
    return u;
  }
  SetupActionsGuard actions{standardSetupActions()};
};

TEST_F(NodeListing, TotalDisplacementsOfTheSecondBody) {
  KNVAUS(1, 2) = -1;
  list();
  const auto l = lines(file("job.out"));
  ASSERT_EQ(l.size(), 20u);
  EXPECT_EQ(l[0].substr(0, 1), " ");
  EXPECT_NE(l[0].find(" : "), std::string::npos);
  EXPECT_EQ(l[0].substr(l[0].size() - 28), "        J O B : Zwei Koerper");
  EXPECT_EQ(l[3], " K N O T E N G R O E S S E N   F U R   D A S I N K R E M E N T :       3");
  EXPECT_EQ(l[4], " " + std::string(63, '-'));
  EXPECT_EQ(l[7], " ***************");
  EXPECT_EQ(l[8], " S E T N A M E : PLATTE                  ");
  EXPECT_EQ(l[12], " G E S A M T E   V E R S C H I E B U N G E N");
  EXPECT_EQ(l[13], " " + std::string(43, '-'));
  EXPECT_EQ(l[15], "   KNOTEN    X-RICHTUNG    Y-RICHTUNG    Z-RICHTUNG");
  EXPECT_EQ(l[16], " ---------- ------------- ------------- -----------");
  EXPECT_EQ(l[17], "        7  3.000000E+00  3.000000E+01  3.000000E+02 ");
  EXPECT_EQ(l[19], "        9  5.000000E+00  5.000000E+01  5.000000E+02 ");
  // A request without quantities prints only its name block.
  KNVAUS(1, 2) = 0;
  rio::rewind(kListing);
  list();
  EXPECT_EQ(lines(file("job.out")).size(), 10u);
}

TEST_F(NodeListing, ListTextsSelectAndOrderTheNodes) {
  KNVAUS(1, 1) = -1;
  struct Case {
    const char* text;
    std::vector<int> users;
  };
  const std::vector<Case> cases = {
      {"", {7, 8, 9}}, {"ALL", {7, 8, 9}}, {"VAR", {7, 8, 9}}, {"9 7", {9, 7}}, {"8 TO 9", {8, 9}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    KNLIST.set(1, c.text);
    rio::rewind(kListing);
    list();
    EXPECT_EQ(users("job.out"), c.users);
  }
  // A number the body does not hold stops the run.
  KNLIST.set(1, "101");
  EXPECT_NE(test::stopStatusOf([&] { list(); }), 0);
}

TEST_F(NodeListing, TransformedLoadsAndReactions) {
  // Node 4 (user 8) in a frame turned by 90 degrees about z, its first local freedom fixed.
  intField(ifld::NodeI49)(4) = 1;
  const double T[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (int c = 1; c <= 9; ++c) realField(rfld::FieldR49)(1, c) = T[c - 1];
  intField(ifld::DofI18)(10) = 0;
  for (int c = 0; c < 3; ++c) {
    realField(rfld::DofR41)(10 + c) = 5.0 + c;
    realField(rfld::DofR42)(10 + c) = 1.0 + c;
  }
  KNVAUS(1, 3) = -1;
  KNVAUS(1, 4) = -1;
  KNLIST.set(1, "8");
  list();
  const auto l = lines(file("job.out"));
  ASSERT_EQ(l.size(), 26u);
  EXPECT_EQ(l[12], " R E A K T I O N S -   U N D   R E S T K R A E F T E");
  // r = (5, 6 - 2, 7 - 3) formed first, then turned: (4, -5, 4).
  EXPECT_EQ(l[17], "        8  4.000000E+00 -5.000000E+00  4.000000E+00 ");
  EXPECT_EQ(l[20], " A U F G E B R A C H T E   G E S A M T L A S T E N");
  // p = (1, 2, 3) turned first (2, -1, 3), then the fixed first component zeroed.
  EXPECT_EQ(l[25], "        8  0.000000E+00 -1.000000E+00  3.000000E+00 ");
}

TEST_F(NodeListing, ContactForcesOnlyWithContactAndUnitsBySelector) {
  KNVAUS(1, 5) = -1;
  KNLIST.set(1, "7 8");
  intField(ifld::NodeContactFaces)(3) = 4;
  realField(rfld::DofR45)(7) = 2.5;
  realField(rfld::DofR67)(8) = 0.5;
  realField(rfld::DofR67)(9) = -0.5;
  list();
  EXPECT_EQ(lines(file("job.out")).size(), 10u);  // no title without contact
  vars::intVar("MOOKO") = 1;
  rio::rewind(kListing);
  list();
  const auto l = lines(file("job.out"));
  ASSERT_EQ(l.size(), 19u);
  EXPECT_EQ(l[12], " K O N T A K T -   U N D   R E I B K R A E F T E");
  EXPECT_EQ(l[15], "   KNOTEN    KONTAKTKRAFT  REIBKRAFT");
  EXPECT_EQ(l[16], " ---------- n ----------- x ----------- y ---------");
  EXPECT_EQ(l[17], "        7  2.500000E+00  5.000000E-01 -5.000000E-01 ");
  EXPECT_EQ(l[18], "        8  0.000000E+00  0.000000E+00  0.000000E+00 ");
  struct Case {
    int32_t wselkn;
    bool listing, nod;
  };
  for (const Case c : {Case{1, false, true}, Case{4, false, true}, Case{2, false, false}, Case{3, false, false}}) {
    SCOPED_TRACE(c.wselkn);
    rio::rewind(kListing);
    rio::rewind(kNodeListing);
    rio::writeLine(kListing, "x");
    rio::writeLine(kNodeListing, "x");
    vars::intVar("WSELKN") = c.wselkn;
    list();
    EXPECT_EQ(lines(file("job.out")).size() > 1, c.listing);
    EXPECT_EQ(lines(file("job.nod")).size() > 1, c.nod);
  }
}

}  // namespace
