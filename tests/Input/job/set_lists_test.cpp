// Set lists of keyword cards: element and node lists, positions, pressure-load patches.
#include "Input/job/set_lists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "datamanagement/named_arrays.h"
#include "messages/card_reader.h"
#include "startup/variable_blocks.h"
#include "support/body_file.h"
#include "support/card_input.h"
#include "support/stop_capture.h"

namespace kovran {
namespace {

using test::contains;

class SetLists : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two bodies; the second one's elements are numbered on from 9 globally.
    in_.read(test::bodyFile({test::hexBody(2, 2, 1), test::hexBody(2, 1, 1, "UPPER")},
                            {{"BLANK", "    4"}, {"UPPER", "    4"}}));
  }
  void cards(const std::string& text) {
    ASSERT_EQ(test::openInputText(in_.dir(), 30, "card.dat", text), 0);
    REAINI(30);
  }
  std::vector<int32_t> elements(const std::string& text) {
    cards(text + "\n");
    std::vector<int32_t> list(20, 0);
    int32_t count = 0;
    SNLELM(list, 20, count, 1);
    list.resize(size_t(count));
    return list;
  }
  test::BodyFileInput in_{"setlists"};
};

TEST_F(SetLists, Elements) {
  EXPECT_EQ(elements("BLANK"), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(elements("BLANK(ALL)"), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(elements("UPPER(2 1)"), (std::vector<int32_t>{6, 5}));
  EXPECT_EQ(elements("upper"), (std::vector<int32_t>{5, 6}));
  for (const std::string& text : {std::string("BLANK()"), std::string("BLANK(1 2")}) {
    test::StopCapture capture;
    EXPECT_EQ(test::stopStatusOf([&] { elements(text); }), 6) << text;
  }
  EXPECT_TRUE(contains(in_.messages(), "could not be interpreted as a list")) << in_.messages();
  EXPECT_TRUE(contains(in_.messages(), "A list definition started by a <(> was not terminated")) << in_.messages();
}

TEST_F(SetLists, NodesByNumberAndPosition) {
  std::vector<int32_t> list(40, 0);
  int32_t count = 0;
  cards("UPPER(1 TO 3)\n");
  SNLNOD(list, 40, count, 1);
  EXPECT_EQ(std::vector<int32_t>(list.begin(), list.begin() + count), (std::vector<int32_t>{19, 20, 21}));

  cards("BLANK(1.4, 0.6, 0.0)\n");
  SNLNOD(list, 40, count, 1);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(list[0], 5);  // (1, 1, 0)
  // Equal distance to several nodes, all three coordinates: only the first remains.
  cards("BLANK(0.5, 0.5, 0.5)\n");
  SNLNOD(list, 40, count, 1);
  EXPECT_EQ(count, 1);
  // A radius around x = 1.0 selects the middle column of both layers.
  cards("BLANK(1.0, , , 0.1)\n");
  SNLNOD(list, 40, count, 1);
  EXPECT_EQ(std::vector<int32_t>(list.begin(), list.begin() + count), (std::vector<int32_t>{2, 5, 8, 11, 14, 17}));
  // A negative tolerance selects the others.
  cards("BLANK(1.0, , , -0.1)\n");
  SNLNOD(list, 40, count, 1);
  EXPECT_EQ(count, 12);
  const std::string out = in_.listing();
  EXPECT_TRUE(contains(out, "\n GEFUNDENE KNOTEN\n  KNOTEN      AKT. POS      SOLL POS      DIFFERENZ\n       5\n")) << out;
  EXPECT_TRUE(contains(out, "         X : ")) << out;
  EXPECT_TRUE(contains(out, " GEFUNDENE KNOTEN IM RADIUS")) << out;

  // Kind -1: the position may stand on the next card; a keyword's own card stays.
  cards("BLANK\n2.0, 2.0, 1.0\n");
  SNLNOD(list, 40, count, -1);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(list[0], 18);
  cards("BLANK\nR, 1\n");
  SNLNOD(list, 40, count, -1);
  EXPECT_EQ(count, 18);
  LININT("A78");
  EXPECT_EQ(std::string(cardState().card().substr(0, 4)), "R, 1");
}

TEST_F(SetLists, PressurePatchesOfTheBody) {
  const arrays::IntArray TOPDRU{arrays::arrayAt("SETINFO:TOPDRU")};
  vars::intVar("SETINFO:NADSET").set(2);
  TOPDRU(1, 3) = 1;
  TOPDRU(1, 4) = 2;
  TOPDRU(2, 3) = 3;
  TOPDRU(2, 4) = 3;
  std::vector<int32_t> list(10, 0);
  int32_t count = 0;
  cards("UPPER\n");
  SNLDRK(list, 10, count);
  EXPECT_EQ(std::vector<int32_t>(list.begin(), list.begin() + count), (std::vector<int32_t>{3, 4, 5}));
  cards("UPPER(3 1)\n");
  SNLDRK(list, 10, count);
  EXPECT_EQ(std::vector<int32_t>(list.begin(), list.begin() + count), (std::vector<int32_t>{5, 3}));
  cards("BLANK(3)\n");
  test::StopCapture capture;
  EXPECT_EQ(test::stopStatusOf([&] { SNLDRK(list, 10, count); }), 6);
  EXPECT_TRUE(contains(in_.messages(), "PATCH =       3")) << in_.messages();

  // A body without pressure patches: none for "all", an input error for a number.
  TOPDRU(1, 3) = 0;
  TOPDRU(1, 4) = 0;
  TOPDRU(2, 3) = 1;
  cards("BLANK\n");
  SNLDRK(list, 10, count);
  EXPECT_EQ(count, 0);
  cards("UPPER(2)\n");
  SNLDRK(list, 10, count);
  EXPECT_EQ(std::vector<int32_t>(list.begin(), list.begin() + count), (std::vector<int32_t>{2}));
  cards("BLANK(1)\n");
  EXPECT_EQ(test::stopStatusOf([&] { SNLDRK(list, 10, count); }), 6);
  EXPECT_TRUE(contains(in_.messages(), "PATCH =       1")) << in_.messages();
}

TEST(SetListsExample, PositionInTheExampleBlock) {
  test::BodyFileInput in("setlistex");
  std::ifstream f(std::filesystem::path(KOVRAN_SOURCE_DIR) / "examples" / "block" / "block.t51");
  std::stringstream text;
  text << f.rdbuf();
  in.read(text.str());
  ASSERT_EQ(test::openInputText(in.dir(), 30, "card.dat", "BLOCK(10., 10., 10.)\n"), 0);
  REAINI(30);
  std::vector<int32_t> list(20, 0);
  int32_t count = 0;
  SNLNOD(list, 20, count, 1);
  ASSERT_EQ(count, 1);
  // The corner (10, 10, 10), the last of the 125 nodes: the position chooses among all
  // nodes of the set, although the list has room for 20.
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(realField(rfld::NodeCoords)(list[0], c), 10.0) << c;
  EXPECT_TRUE(contains(in.listing(), " GEFUNDENE KNOTEN\n")) << in.listing();
}

}  // namespace
}  // namespace kovran
