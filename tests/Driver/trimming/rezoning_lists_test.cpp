// The rezoning lists after a cut: an enumeration with a removed and a renumbered element,
// a range cut at its end, a step kept, a list with nothing left dropped (the later ones
// moving up with their data), "ALL" kept, a node list through the node map.
#include "Driver/trimming/rezoning_lists.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Driver/rezoning/rezoning_arrays.h"
#include "Driver/trimming/trimming_fixture.h"
#include "datamanagement/fortran_format.h"

using namespace kovran;
using namespace kovran::trim;
using rez::RELIST;
using rez::REZKRI;
using rez::ADMKRI;

namespace {

constexpr arrays::TextArray SETNAM{arrays::arrayAt("SETINFO:SETNAM")};

std::string padded(std::string s) {
  s.resize(80, ' ');
  return s;
}

class RezoningLists : public test::TrimmingTest {};

}  // namespace

TEST_F(RezoningLists, NumbersFollowTheCut) {
  load(test::gridSheet(4, 4, 1, 1), false);  // 32 triangles, 25 nodes
  SETNAM.set(1, "BLANK");
  const struct {
    const char* text;
    int32_t crit;
  } lists[] = {{"BLANK(3, 7, 9)", 1},      {"BLANK(5 TO 20)", 2}, {"BLANK(14 TO 20)", 3},
               {"BLANK(ALL)", 1},          {"BLANK(2, 4)", 7},    {"BLANK(2 TO 10 BY 2)", 1}};
  var::NREZLI = 6;
  for (int32_t d = 1; d <= 6; ++d) {
    RELIST.set(d, lists[d - 1].text);
    REZKRI(d) = lists[d - 1].crit;
    ADMKRI.set(d, 10.0 * d);
  }
  // Elements 7 and 13..20 cut away, node 2.
  std::vector<int32_t> elems(32), nodes(25);
  for (int32_t x = 1, n = 0; x <= 32; ++x) elems[size_t(x - 1)] = x == 7 || (x >= 13 && x <= 20) ? 0 : ++n;
  for (int32_t x = 1, n = 0; x <= 25; ++x) nodes[size_t(x - 1)] = x == 2 ? 0 : ++n;
  const test::UnitFile listing(96, "rzl", "listing.out");
  AKTRZL(elems, nodes);
  ASSERT_EQ(var::NREZLI.get(), 5);
  const std::string want[5] = {
      "BLANK(3,8)",
      "BLANK( " + fmt::I(5, 9) + " TO " + fmt::I(11, 9) + " )",
      "BLANK(ALL)",
      "BLANK(3)",
      "BLANK( " + fmt::I(2, 9) + " TO " + fmt::I(9, 9) + " BY " + fmt::I(2, 9) + " )",
  };
  const int32_t crit[5] = {1, 2, 1, 7, 1};
  const double value[5] = {10, 20, 40, 50, 60};
  for (int32_t j = 1; j <= 5; ++j) {
    EXPECT_EQ(padded(RELIST.get(j)), padded(want[j - 1])) << j;
    EXPECT_EQ(REZKRI(j), crit[j - 1]) << j;
    EXPECT_EQ(ADMKRI.get(j), value[j - 1]) << j;
  }
  const std::string out = listing.text();
  EXPECT_NE(out.find("\n AKTUALISIERUNG DER REZONING-LISTEN:\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n      1   " + padded("BLANK(3,8)") + "\n"), std::string::npos) << out;
}

// The refinement criteria above 7 act on element lists (as the rezoning reads them): their
// numbers follow the element map.
TEST_F(RezoningLists, ListsOfCriteriaAboveSevenFollowTheElementMap) {
  load(test::gridSheet(4, 4, 1, 1), false);
  SETNAM.set(1, "BLANK");
  var::NREZLI = 1;
  RELIST.set(1, "BLANK(3, 7, 9)");
  REZKRI(1) = 9;
  std::vector<int32_t> elems(32), nodes(25);
  for (int32_t x = 1, n = 0; x <= 32; ++x) elems[size_t(x - 1)] = x == 7 ? 0 : ++n;
  for (int32_t x = 1; x <= 25; ++x) nodes[size_t(x - 1)] = 26 - x;  // a node map would reverse them
  const test::UnitFile listing(96, "rzl9", "listing.out");
  AKTRZL(elems, nodes);
  ASSERT_EQ(var::NREZLI.get(), 1);
  EXPECT_EQ(padded(RELIST.get(1)), padded("BLANK(3,8)"));
}
