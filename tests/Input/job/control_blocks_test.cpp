// Control blocks of the job file: the dispatcher, BLOCK LENGTH, ELEMENT INTEGRATION,
// RESTART DATA and the default material library.
#include "Input/job/control_blocks.h"

#include <gtest/gtest.h>

#include <string>

#include "Driver/assembly/element_framework.h"
#include "Input/job/job_input.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "messages/card_reader.h"
#include "startup/variable_blocks.h"
#include "support/card_input.h"
#include "support/data_base.h"
#include "support/material_fixture.h"
#include "support/stop_capture.h"

namespace kovran {
namespace {

using test::CardInput;
using test::contains;

constexpr IntVar NAKBLK = vars::intVar("ELEMTYP:NAKBLK");
constexpr IntVar NBCKRS = vars::intVar("RESTART:NBCKRS");
constexpr IntVar CDILAT = vars::intVar("ELEMTYP:CDILAT");
constexpr LogVar MDILAT = vars::logVar("ELEMTYP:MDILAT");
constexpr IntVar ISHEAR = vars::intVar("ELEMTYP:ISHEAR");
constexpr RealVar FSHEAR = vars::realVar("ELEMTYP:FSHEAR");
constexpr RealVar FSKF = vars::realVar("ELEMTYP:FSKF");
constexpr IntVar IKPFLG = vars::intVar("DATPOST:IKPFLG");

const arrays::IntArray TYPSTD{arrays::arrayAt("ELEMTYP:TYPSTD")};
const arrays::IntArray TYPINF{arrays::arrayAt("ELEMTYP:TYPINF")};
const arrays::IntArray GRPINF{arrays::arrayAt("ELEMTYP:GRPINF")};
const arrays::TextArray MATNAM{arrays::arrayAt("MATLIB:MATNAM")};

// One element group of type TYPE with material model 1 and LAYERS layers.
void oneGroup(int type, int layers = 5) {
  ELTABI();
  NAKBLK = 1;
  GRPINF(1, 1) = type;
  GRPINF(1, 2) = 1;
  TYPINF(1, 2) = 1;
  TYPINF(1, 13) = layers;
}

// The five calls of the INPUT phase.
void fiveCalls(int newsta) {
  word_t seen[5] = {1, 1, 1, 1, 1};
  for (const char* b : {"BLOCK", "ELEMENT", "MATERIAL", "POST", "RESTART"})
    INPCTR(CardInput::kListing, newsta, seen, b);
}

// The card the INPUT phase reads behind the control blocks.
std::string nextCard() {
  LININT("A10   ");
  return std::string(cardState().card().substr(0, 10));
}

struct CallsResult {
  int status;
  std::string listing, messages;
};
CallsResult runCalls(const std::string& cards, int newsta = 1) {
  CardInput in("ctr");
  oneGroup(1);
  in.read(cards);
  const int status = test::stopStatusOf([&] { fiveCalls(newsta); });
  return {status, in.listing(), in.messages()};
}

TEST(ControlBlocks, BlocksInAnyOrderEachOnce) {
  {
    CardInput in("ctr");
    oneGroup(1);
    in.read("POST DATA\n------\nBLOCK LENGTH\n---\n-----------\nNEXT\n");
    fiveCalls(1);
    EXPECT_EQ(nextCard(), "----------");  // the closing card stays for the INPUT phase
    const std::string out = in.listing();
    EXPECT_TRUE(contains(out, "\n POST-DATEN\n ----------\n")) << out;
    EXPECT_TRUE(contains(out, "\n BLOCKLAENGEN\n")) << out;
    EXPECT_EQ(IKPFLG.get(), 1);
  }
  struct Case {
    const char* cards;
    int newsta, error;
  };
  const Case errors[] = {
      {"POST DATA\n------\nPOST DATA\n------\n-----\n", 1, 92},
      {"RESTART DATA\n--\n", 1, 52},
      {"RESTART DATA, 10\n---\n", 1, 90},
      {"RESTART DATA\n---\nMATERIAL LIBRARY\n---\n", 1, 92},
      {"BLOCK LENGTH\n---\nELEMENT INTEGRATION\n---\nBLOCKLAENGEN\n---\n", 1, 92},
  };
  for (const Case& c : errors) {
    const CallsResult r = runCalls(c.cards, c.newsta);
    EXPECT_EQ(r.status, 6) << c.cards;
    EXPECT_EQ(test::errorNumber(r.messages), c.error) << c.cards << r.messages;
  }
  // The default library comes with the RESTART DATA block, before MATERIAL LIBRARY.
  const CallsResult r = runCalls("RESTART DATA\n---\nMATERIAL LIBRARY\n---\n");
  EXPECT_TRUE(contains(r.listing, " MATERIALBIBLIOTHEK (DEFAULT)\n ----------------------------\n")) << r.listing;
}

TEST(ControlBlocks, NoBlockAndRestart) {
  {
    // No block: every call steps the card back; the default library comes at once.
    CardInput in("ctr");
    oneGroup(1);
    in.read("------------\n");
    fiveCalls(1);
    EXPECT_EQ(MATNAM.get(1).substr(0, 8), "STANDARD");
    EXPECT_EQ(nextCard(), "----------");
  }
  {
    // A restart skips the three new-start blocks unchecked, reads RESTART DATA.
    CardInput in("ctr");
    oneGroup(1);
    in.read("BLOCK LENGTH, 1\n   -5   99    0\n---\nRESTART DATA, 5\n---\n-----\n");
    fiveCalls(0);
    EXPECT_EQ(TYPSTD(1, 6), 63);
    EXPECT_EQ(NBCKRS.get(), 5);
    EXPECT_FALSE(contains(in.listing(), "BLOCKLAENGEN"));
    EXPECT_FALSE(contains(in.listing(), "MATERIALBIBLIOTHEK"));
    EXPECT_EQ(nextCard(), "-----     ");
  }
  {
    CardInput in("ctr");
    in.read("RESTART DATA\n");
    RESTND(CardInput::kListing);
    EXPECT_EQ(NBCKRS.get(), 3);
    EXPECT_TRUE(contains(in.listing(), " ANZAHL DER RESTART-BACK DATEIEN                         :             3\n"))
        << in.listing();
  }
}

TEST(ControlBlocks, BlockLengthSetsTablesAndRebuildsVectors) {
  CardInput in("blk");
  test::freshDataFields(40000);
  oneGroup(1);
  in.read("BLOCK LENGTH, 1\n    1    1  256\n---\n-----\n");
  DMOSET("LEVEL", 10);
  DMOSET("TRACE", 1);
  DMOSET("DEBUG", 1);
  word_t seen[5] = {};
  INPCTR(CardInput::kListing, 1, seen, "BLOCK");
  DMOSET("DEBUG", 0);
  DMOSET("TRACE", 0);
  EXPECT_EQ(TYPSTD(1, 6), 256);
  EXPECT_EQ(TYPINF(1, 7), 256);
  const std::string out = in.listing();
  EXPECT_TRUE(contains(out, " VEKTORLANGE                                             :           256\n")) << out;
  EXPECT_TRUE(contains(out, " ELEMENT-/MATERIALTYP COMBINATION                        :      1/     1\n")) << out;
  const std::string m = in.messages();
  const size_t r = m.find("START: RSOREL2"), v = m.find("START: VSOREL2");
  ASSERT_NE(r, std::string::npos) << m;
  ASSERT_NE(v, std::string::npos) << m;
  EXPECT_LT(r, v);

  // The standard length changes nothing that needs rebuilding.
  CardInput in2("blk2");
  oneGroup(1);
  in2.read("BLOCK LENGTH, 1\n1, 1, 63\n");
  bool changed = true;
  BLOCKP(CardInput::kListing, changed);
  EXPECT_FALSE(changed);
}

TEST(ControlBlocks, BlockLengthErrors) {
  struct Case {
    const char* cards;
    int error;
  };
  const Case cases[] = {
      {"BLOCK LENGTH, -1\n", 53}, {"BLOCK LENGTH, 1\n    0    1   64\n", 71},
      {"BLOCK LENGTH, 1\n    1   11   64\n", 72}, {"BLOCK LENGTH, 1\n    1    1    0\n", 53},
      {"BLOCK LENGTH, 1\n    1    3   64\n", 73},
  };
  for (const Case& c : cases) {
    CardInput in("blkerr");
    oneGroup(1);
    in.read(c.cards);
    bool changed = false;
    EXPECT_EQ(test::stopStatusOf([&] { BLOCKP(CardInput::kListing, changed); }), 6) << c.cards;
    EXPECT_EQ(test::errorNumber(in.messages()), c.error) << c.cards << in.messages();
  }
}

TEST(ElementIntegration, LayersAndRules) {
  CardInput in("int");
  oneGroup(1);
  in.read("ELEMENT INTEGRATION, 2\n1, 1, 7\nSIMPSON\n    1    2    4\ngauss\n");
  ANZPQI(CardInput::kListing);
  EXPECT_EQ(TYPSTD(1, 10), 7);
  EXPECT_EQ(TYPSTD(1, 17), 1);
  EXPECT_EQ(TYPINF(1, 13), 7);
  EXPECT_EQ(TYPINF(1, 16), 1);
  EXPECT_EQ(TYPSTD(51, 10), 4);  // type 1 with model 2
  EXPECT_EQ(TYPSTD(51, 17), 0);
  const std::string out = in.listing();
  EXPECT_TRUE(contains(out, " INTEGRATION METHOD ACCORDING TO SIMPSON\n")) << out;
  EXPECT_TRUE(contains(out, " INTEGRATION METHOD ACCORDING TO GAUSS\n")) << out;
  EXPECT_TRUE(contains(out, " ANZAHL DER SCHICHTEN                                    :             7\n")) << out;
}

TEST(ElementIntegration, KeywordCardSettings) {
  CardInput in("int");
  oneGroup(1);
  CDILAT = 1;
  MDILAT = true;
  ISHEAR = 2;
  FSKF = 0.5;
  in.read("ELEMENT INTEGRATION\nELEMENT INTEGRATION, 0, , , 7, 2.5, -1.0\nELEMENT INTEGRATION, 0, , 1, -2, 0.3, 0.8\n");
  ANZPQI(CardInput::kListing);
  EXPECT_EQ(CDILAT.get(), 0);
  EXPECT_FALSE(MDILAT.get());
  EXPECT_EQ(ISHEAR.get(), 0);
  EXPECT_EQ(FSKF.get(), 1.0);
  ANZPQI(CardInput::kListing);
  EXPECT_EQ(ISHEAR.get(), 3);
  EXPECT_EQ(FSHEAR.get(), 1.0);
  EXPECT_EQ(FSKF.get(), 1.0);
  ANZPQI(CardInput::kListing);
  EXPECT_EQ(CDILAT.get(), 1);
  EXPECT_TRUE(MDILAT.get());
  EXPECT_EQ(ISHEAR.get(), 0);
  EXPECT_EQ(FSHEAR.get(), 0.3);
  EXPECT_EQ(FSKF.get(), 0.8);
}

TEST(ElementIntegration, InPlanePointsOfTriangularShells) {
  const arrays::IntArray& t = TYPSTD;
  {
    CardInput in("ipp");
    oneGroup(4);  // ITSHL1
    in.read("ELEMENT INTEGRATION, 0, 3\n");
    ANZPQI(CardInput::kListing);
    EXPECT_EQ(TYPINF(1, 3), 3);
    EXPECT_EQ(t(4, 2), 3);
    // The layered shells keep their own points (their states are sized for them).
    EXPECT_EQ(t(50 * 6 + 9, 2), 1);   // ITSHL3 with model 7
    EXPECT_EQ(t(50 * 6 + 10, 2), 1);  // ITSHL4
    EXPECT_EQ(t(50 * 6 + 11, 2), 3);  // ITSHL5
  }
  CardInput in("ipp");
  oneGroup(3);  // ITSHL2
  in.read("ELEMENT INTEGRATION, 0, 3\n");
  EXPECT_EQ(test::stopStatusOf([] { ANZPQI(CardInput::kListing); }), 6);
  EXPECT_EQ(test::errorNumber(in.messages()), 74);
}

TEST(ElementIntegration, Errors) {
  struct Case {
    const char* cards;
    int error;
  };
  const Case cases[] = {
      {"ELEMENT INTEGRATION, -1\n", 53},
      {"ELEMENT INTEGRATION, 0, 2\n", 74},
      {"ELEMENT INTEGRATION, 0, , 4\n", 75},
      {"ELEMENT INTEGRATION, 1\n7, 1, 3\nGAUSS\n", 76},
      {"ELEMENT INTEGRATION, 1\n1, 3, 3\nGAUSS\n", 73},
      {"ELEMENT INTEGRATION, 1\n6, 1, 5\nSIMPSON\n", 78},
      {"ELEMENT INTEGRATION, 1\n4, 1, 11\nGAUSS\n", 77},
      {"ELEMENT INTEGRATION, 1\n4, 1, 4\nSIMPSON\n", 77},
      {"ELEMENT INTEGRATION, 1\n4, 1, 13\nSIMPSON\n", 77},
      {"ELEMENT INTEGRATION, 1\n4, 1, 5\nGAUS\n", 105},
      {"ELEMENT INTEGRATION, 1\n4, 1, 5\n", 1},
  };
  for (const Case& c : cases) {
    CardInput in("interr");
    oneGroup(1);
    in.read(c.cards);
    EXPECT_EQ(test::stopStatusOf([] { ANZPQI(CardInput::kListing); }), 6) << c.cards;
    EXPECT_EQ(test::errorNumber(in.messages()), c.error) << c.cards << in.messages();
  }
  // The layered shells integrate by Gauss only: Simpson is error 77 for types 9 to 11.
  for (const char* cards : {"ELEMENT INTEGRATION, 1\n11, 7, 5\nSIMPSON\n", "ELEMENT INTEGRATION, 1\n9, 6, 5\nSIMPSON\n"}) {
    CardInput in("int11");
    oneGroup(1);
    in.read(cards);
    EXPECT_EQ(test::stopStatusOf([] { ANZPQI(CardInput::kListing); }), 6) << cards;
    EXPECT_EQ(test::errorNumber(in.messages()), 77) << cards;
  }
  CardInput in("int11");
  oneGroup(1);
  in.read("ELEMENT INTEGRATION, 1\n11, 7, 5\nGAUSS\n");
  ANZPQI(CardInput::kListing);
  EXPECT_EQ(TYPSTD(6 * 50 + 11, 10), 5);
}

}  // namespace
}  // namespace kovran
