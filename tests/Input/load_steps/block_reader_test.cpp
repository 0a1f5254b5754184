#include "Input/load_steps/block_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "Input/load_steps/load_step_fixture.h"
#include "Output/results/result_output.h"
#include "datamanagement/named_arrays.h"

namespace kovran::test {
namespace {

constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar INKANZ = vars::intVar("INCITER:INKANZ");
constexpr IntVar AKBLO = vars::intVar("INCITER:AKBLO");
constexpr IntVar NEURES = vars::intVar(":NEURES");
constexpr IntVar MOOKO = vars::intVar("GLSTEUR:MOOKO");
constexpr LogVar LOENEU = vars::logVar("GLSTEUR:LOENEU");
constexpr RealVar DZEIT = vars::realVar("INCITER:DZEIT");
constexpr IntVar MAXITE = vars::intVar("INCITER:MAXITE");
constexpr IntVar REITAU = vars::intVar("REITAU");
constexpr IntVar MKDEF = vars::intVar("GLSTEUR:MKDEF");
constexpr LogVar LREZO = vars::logVar("LREZO");
constexpr LogVar LDREZO = vars::logVar("LDREZO");
constexpr IntVar NAKBES = vars::intVar("NAKBES");

const std::string kControl =
    "ITERATION CONTROL\n    2   30\nFORCE\nRELATIVE\n0.01\nNEWTON\nWITHOUT LINE SEARCH\n-\n";
const std::string kTime = "TIME STEP, 0.25\n-\n";

class BlockReader : public LoadStepTest {};

TEST_F(BlockReader, SyntaxErrorsStopWithTheirNumbers) {
  struct Case {
    const char* what;
    std::string text;
    int32_t inki, mooko;
    const char* lines;  // catalogue text and extra text, in this order
  };
  const Case cases[] = {
      {"closing card alone, new start", "-\n", 0, 0,
       " It is mandatory to make settings for option:\n ---> ITERATION CONTROL"},
      {"closing card alone, restart", "-\n", 7, 0, " It is mandatory to make settings for option:\n ---> TIME STEP"},
      {"keyword twice", kTime + kTime + "-\n", 0, 0, " setting is not allowed.\n ---> TIME STEP"},
      {"block name after keyword 1", "NUMBER OF INCREMENTS, 4\n-\nBLOCKNAME first\n-\n-\n", 0, 0,
       " setting is not allowed.\n ---> BLOCKNAME"},
      {"keyword 1 after block name", "BLOCKNAME first\n-\nANZAHL DER INKREMENTE, 4\n-\n-\n", 0, 0,
       " setting is not allowed.\n ---> ANZAHL DER INKREMENTE"},
      {"contact without contact", "CONTACT\n-\n-\n", 0, 0, " The option <CONTACT> is missing! Please check syntax."},
      {"lower-case contact card", "contact rules\n-\n-\n", 0, 0, " The option <CONTACT> is missing!"},
      {"German contact, 7 characters compared", "KONTAKTXYZ\n-\n-\n", 0, 0, " The option <KONTAKT> is missing!"},
      {"keyword card after keyword card", "TIME STEP, 0.1\nNUMBER OF INCREMENTS, 5\n-\n-\n", 0, 0,
       " A separation line was expected.\n ---> NUMBER OF INCREMENTS, 5"},
      {"unknown word", "NONSENSE CARD\n-\n", 0, 0,
       " The option could not be interpreted or may not exist.\n ---> NONSENSE CARD"},
      {"blank in column 1", " TIME STEP, 0.1\n-\n", 0, 0, " may not exist.\n --->  TIME STEP, 0.1"},
      {"negative number of increments", "NUMBER OF INCREMENTS, -1\n-\n-\n", 0, 0,
       " correct.\n INKANZ=      -1"},
      {"trimming without projected lines", "TRIMMING OPERATION\n-\n-\n", 0, 1,
       " The option <TRIMMING OPERATION> is missing! Please check syntax."},
      {"end of file inside a block", "TIME STEP, 0.1\n", 0, 0, " End of file is reached"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    INKI = c.inki;
    NEURES = c.inki;
    MOOKO = c.mooko;
    job(c.text);
    EXPECT_EQ(stopStatusOf([] { EININK(); }), 6);
    std::string m = messages();
    EXPECT_TRUE(contains(m, c.lines)) << m;
  }
}

TEST_F(BlockReader, BlockWithItsKeywordsAndDefaults) {
  AKBLO = 3;
  job("$ comment\n\nnumber of increments\n-\n" + kControl + kTime + "-\nNEXT CARD\n");
  ASSERT_EQ(stopStatusOf([] { EININK(); }), -1) << messages();
  EXPECT_EQ(INKANZ.get(), 1000);
  EXPECT_EQ(arrays::TextArray{arrays::arrayAt("DATPOST:BLONAM")}.get().substr(0, 10), "BLOCK_0003");
  EXPECT_EQ(MAXITE.get(), 30);
  EXPECT_EQ(DZEIT.get(), 0.25);
  EXPECT_TRUE(LOENEU.get());
  EXPECT_TRUE(newBlockNoted());
  // The reader stops at the closing card: the next block begins with the next card.
  bool end = true;
  BLKTST(end);
  EXPECT_FALSE(end);
  LININT("A40   ");
  EXPECT_EQ(std::string(cardState().card().substr(0, 9)), "NEXT CARD");
}

// SYMFLA 0 with the symmetric solver is input error 193 in either order of the cards; the
// unsymmetric Gauss solver takes it.
TEST_F(BlockReader, UnsymmetrisedMaterialNeedsTheUnsymmetricSolver) {
  constexpr IntVar LSSODU = vars::intVar("GLSTEUR:LSSODU");
  const std::string material = "MATERIAL, 1.0E-5, 0\n-\n";
  const std::string symmetric = "EQUATION SOLVER\nCHOLESKY,1\nKOMPAKT\nKONDITIONSZAHL\nOHNE ITERATIVES VERFAHREN\n-\n";
  const std::string unsymmetric = "EQUATION SOLVER\nGAUSS/UNSYM\nCOMPACT\nCONDITION NUMBER, 2\n-\n";
  struct Case {
    const char* what;
    std::string cards;
    int status;
  };
  const Case cases[] = {
      {"material, then the symmetric solver", material + symmetric, 6},
      {"the symmetric solver, then material", symmetric + material, 6},
      {"material and the default solver", material, 6},
      {"material, then the unsymmetric solver", material + unsymmetric, -1},
      {"the unsymmetric solver, then material", unsymmetric + material, -1},
      {"the symmetric solver, symmetrised material", symmetric + "MATERIAL, 1.0E-5, 1\n-\n", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    LSSODU = 1;
    job(c.cards + kControl + kTime + "-\n");
    EXPECT_EQ(stopStatusOf([] { EININK(); }), c.status) << messages();
    EXPECT_EQ(contains(messages(), " When using equation solver for symmetric matrices"), c.status == 6) << messages();
  }
}

TEST_F(BlockReader, KeywordsAreReadOncePerBlock) {
  job(kControl + kTime + "-\n" + kTime + "-\n");
  ASSERT_EQ(stopStatusOf([] { EININK(); }), -1) << messages();
  INKI = 4;  // a later block: the iteration control gets its default call
  ASSERT_EQ(stopStatusOf([] { EININK(); }), -1) << messages();
  EXPECT_EQ(INKANZ.get(), 1000);
  EXPECT_TRUE(contains(listing(), " DIE PARAMETER FUER \"STEUERUNG\" WERDEN NICHT MODIFIZIERT."));
  EXPECT_FALSE(LOENEU.get());
  bool end = false;
  BLKTST(end);
  EXPECT_TRUE(end);
}

TEST_F(BlockReader, FirstBlockFreesEveryUnknown) {
  IDAFL(0, ifld::DofI18, 12, 1);
  for (int i = 1; i <= 12; ++i) intField(ifld::DofI18)(i) = 0;
  job(kControl + kTime + "-\n");
  ASSERT_EQ(stopStatusOf([] { EININK(); }), -1) << messages();
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(intField(ifld::DofI18)(i), 1) << i;
}

TEST_F(BlockReader, KeywordTable) {
  bool english = false;
  EXPECT_EQ(load_steps::matchKeyword("RIGID BODY MOTION", english), 23);
  EXPECT_TRUE(english);
  EXPECT_EQ(load_steps::matchKeyword("REIBUNG", english), 5);
  EXPECT_FALSE(english);
  EXPECT_EQ(load_steps::matchKeyword("FRICTIO", english), 0);  // 8 characters compared
  EXPECT_EQ(load_steps::matchKeyword("DAMPING", english), 11);
  EXPECT_EQ(load_steps::matchKeyword("BLOCKNAM", english), 24);
  EXPECT_EQ(load_steps::keyword(23).english.size(), 26u);
}

TEST_F(BlockReader, UserFrictionRefusesContactRezoningTrimming) {
  struct Case {
    int32_t reitau, mkdef;
    bool lrezo, ldrezo;
    int32_t nakbes;
    int status;
    const char* line;
  };
  const Case cases[] = {
      {3, 1, true, true, 1, 6, " in combination with the option <CONTACT>."},
      {3, 0, false, true, 1, 6, " in combination with the option <REZONIG>."},
      {3, 0, false, false, 1, 6, " in combination with the option <TRIMMING>."},
      {3, 0, false, false, 0, -1, ""},
      {2, 1, true, true, 1, -1, ""},
  };
  for (const Case& c : cases) {
    SetUp();
    REITAU = c.reitau;
    MKDEF = c.mkdef;
    LREZO = c.lrezo;
    LDREZO = c.ldrezo;
    NAKBES = c.nakbes;
    EXPECT_EQ(stopStatusOf([] { USRCHK(); }), c.status) << c.reitau << c.mkdef << c.nakbes;
    EXPECT_TRUE(contains(messages(), c.line)) << messages();
  }
}

}  // namespace
}  // namespace kovran::test
