// The trimming operation card: the default call, deletion, one operation with its
// direction, timing and limits, the checks against the trim lines and the blank, the
// warnings of names and times that can never act, and the stop of an analysis.
#include <gtest/gtest.h>

#include <string>

#include "Input/load_steps/trim_rezone_fixture.h"
#include "datamanagement/variables/beschnit_arrays.h"

namespace kovran::test {
namespace {

constexpr IntVar NAKBES = vars::intVar("BESCHNIT:NAKBES");
constexpr IntVar EINSFC = vars::intVar("BESCHNIT:EINSFC");
constexpr IntVar ELEBES = vars::intVar("BESCHNIT:ELEBES");
constexpr LogVar CUTERG = vars::logVar("BESCHNIT:CUTERG");
constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar INKA = vars::intVar("INCITER:INKA");
constexpr IntVar INKE = vars::intVar("INCITER:INKE");
constexpr IntVar INKANZ = vars::intVar("INCITER:INKANZ");
constexpr IntVar ANALYS = vars::intVar(":ANALYS");
constexpr arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};
using var::BESCH;
using var::BESEND;
using var::BESINK;
using var::BESART;
using var::BEOP;
using var::BESZE;
using var::BESHP;
using var::NDIRV;

class TrimmingCard : public TrimRezoneTest {
 protected:
  int card(const std::string& cards, int32_t given = 1) { return read(cards, BESINP, given); }
};

TEST_F(TrimmingCard, TheDefaultCallAndTheDeletion) {
  BESINK(3) = 7;
  EINSFC = 2;
  CUTERG = true;
  ASSERT_EQ(card("", 0), -1) << messages();
  EXPECT_TRUE(contains(listing(), "\n\n BESCHNITT\n ---------\n\n DIE PARAMETER FUER \"BESCHNITT\" WERDEN NICHT "
                                  "MODIFIZIERT.\n"))
      << listing();
  EXPECT_EQ(NAKBES.get(), 0);
  EXPECT_EQ(EINSFC.get(), 0);
  EXPECT_FALSE(CUTERG.get());
  EXPECT_EQ(ELEBES.get(), 0);
  EXPECT_EQ(BESINK(3), 7) << "the table is kept";

  ASSERT_EQ(card("TRIMMING OPERATION, -1\n"), -1) << messages();
  EXPECT_TRUE(contains(listing(), " DIE PARAMETER FUER \"BESCHNITT\" WERDEN GELOESCHT.")) << listing();
  EXPECT_EQ(NAKBES.get(), -1);
  for (int i : {1, 3, 100}) {
    EXPECT_EQ(BESINK(i), 0) << i;
    EXPECT_EQ(BESCH(i) & 1, 1) << i;
    EXPECT_EQ(BESEND(i) & 1, 1) << i;
  }
}

TEST_F(TrimmingCard, OneOperationWithItsToolDirectionTimingAndLimits) {
  ASSERT_EQ(card("TRIMMING OPERATION, 1, 2, 1\nTRIM [STEMPEL]\n0., 0., 1.\n0\n"), -1) << messages();
  EXPECT_EQ(NAKBES.get(), 1);
  EXPECT_EQ(TOPSIK(1, 5), 1) << "the trim line's tool";
  EXPECT_EQ(BEOP(1, 1), 1);
  EXPECT_EQ(BEOP(1, 2), 0);
  EXPECT_EQ(NDIRV.get(1, 3), 1.0);
  EXPECT_EQ(NDIRV.get(1, 4), 1e20);
  EXPECT_EQ(BESEND(1) & 1, 0) << "a blank timing card counts back from the block end";
  EXPECT_EQ(BESINK(1), 1);
  EXPECT_EQ(BESHP.get(1, 1), 3.0);
  EXPECT_EQ(BESHP.get(1, 2), 150.0);
  EXPECT_EQ(BESHP.get(1, 3), 4.0);
  EXPECT_EQ(BESART(1), 0) << "closed";
  EXPECT_EQ(ELEBES.get(), vars::intVar("ELEMTYP:ITSHL2").get());
  EXPECT_TRUE(CUTERG.get());
  const std::string l = listing();
  for (const std::string& line :
       {std::string(" GEOMETRIEN IN *.BS1 BZW. *.BS2 UND *.BS3."), std::string(" START-STUFE : MODERATE STABILISIERUNG"),
        std::string(" BESCHNITT-POLYGON  : TRIM"), " BESCHNITT-RICHTUNG :" + std::string(11, ' ') + "0.000000E+00  0.000000E+00  1.000000E+00 \n",
        std::string(" BESCHNITTTIEFE NICHT DEFINIERT (UNENDLICH)."),
        std::string(" ENTFERNT WIRD DER INNERE   BEREICH ZUM ENDE DES AKTUELLEN BLOCKS"),
        std::string(" ANZAHL INKREMENT VOR BLOCK-ENDE                         :             1"),
        std::string(" ZWISCHEN LOESCHENDEN KNOTEN UND SEKANTEN                :  3.00 x DICKE")})
    EXPECT_TRUE(contains(l, line)) << line << "\n" << l;

  // From the block start, both an increment and a time; a depth, a direction set.
  INKI = 4;
  ASSERT_EQ(card("TRIMMING OPERATION, 1\nTRIM\nDIR, -2.5\n7, 0.35, 1, 0, 3, 4, 1.0, 160.0, 1.0\n"), -1) << messages();
  EXPECT_EQ(BEOP(1, 2), 3);
  EXPECT_EQ(NDIRV.get(1, 3), 1.0) << "the first node minus the second";
  EXPECT_EQ(NDIRV.get(1, 4), 2.5);
  EXPECT_EQ(BESINK(1), 7);
  EXPECT_EQ(BESZE.get(1), 0.35);
  EXPECT_EQ(BEOP(1, 3), 1);
  EXPECT_EQ(BEOP(1, 4), 3);
  EXPECT_EQ(BEOP(1, 5), 4);
  EXPECT_EQ(TOPSIK(1, 5), 0);
  for (const char* line : {" MAXIMALE BESCHNITTTIEFE                                 :  2.500000E+00",
                           " ENTFERNT WIRD DER AEUSSERE BEREICH IM INKREMENT         :             7",
                           " ENTFERNT WIRD DER AEUSSERE BEREICH ZUM ZEITPUNKT        :  3.500000E-01"})
    EXPECT_TRUE(contains(listing(), line)) << line << "\n" << listing();

  // No time from the block start: the block's first increment, the one after INKI.
  ASSERT_EQ(card("TRIMMING OPERATION, 1\nOPEN\n0., 0., 1.\n0, 0., 2, 0\n"), -1) << messages();
  EXPECT_EQ(BESINK(1), 5);
  EXPECT_EQ(BESART(1), 1) << "open";
}

TEST_F(TrimmingCard, InputErrorsAndErrors) {
  struct Case {
    const char* cards;
    int error;
  };
  const Case cases[] = {
      {"TRIMMING OPERATION, -2\n", 129},
      {"TRIMMING OPERATION, 101\n", 159},
      {"TRIMMING OPERATION, 1, 5\n", 158},
      {"TRIMMING OPERATION, 1\nNOSUCH\n0., 0., 1.\n0\n", 56},
      {"TRIMMING OPERATION, 1\nTRIM\n0., 0., 1.\n1, 0., 3\n", 135},
      {"TRIMMING OPERATION, 1\nTRIM\n0., 0., 1.\n1, 0., 0, 2\n", 161},
      {"TRIMMING OPERATION, 1\nTRIM\n0., 0., 1.\n1, 0., 0, 1, 0, 0, 0.99\n", 237},
      {"TRIMMING OPERATION, 1\nTRIM\n0., 0., 1.\n1, 0., 0, 1, 0, 0, 3., 59.9\n", 238},
      {"TRIMMING OPERATION, 1\nTRIM\n0., 0., 1.\n1, 0., 0, 1, 0, 0, 3., 160.1\n", 238},
      {"TRIMMING OPERATION, 1\nTRIM\n0., 0., 1.\n1, 0., 0, 1, 0, 0, 3., 150., 0.5\n", 239},
      {"TRIMMING OPERATION, 1\nTRIM\nBENT\n0\n", 57},
      {"TRIMMING OPERATION, 1\nTRIM\nPAIR\n0\n", 162},
      {"TRIMMING OPERATION, 1\nTRIM\n0., 0., 0.\n0\n", 163},
      {"TRIMMING OPERATION, 1\nDUP\n0., 0., 1.\n1, 0., 2\n", 164},
      {"TRIMMING OPERATION, 1\nTRIM\n0., 0., 1.\n1, 0., 2\n", 243},
      {"TRIMMING OPERATION, 1\nOPEN\n0., 0., 1.\n0\n", 244},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    SetUp();
    StopCapture cap;
    EXPECT_EQ(card(c.cards), 6);
    EXPECT_EQ(number(), c.error) << messages();
  }
  // Element values out of core; a broken node sequence; a blank that is not of one
  // triangular type (error 55 of BESINI, after all cards were read).
  SetUp();
  vars::intVar("GLSTEUR:ELGOOC").set(1);
  EXPECT_EQ(card("TRIMMING OPERATION, 1\n"), 6);
  EXPECT_EQ(number(), 157);
  SetUp();
  intField(ifld::LineSegNodes)(2, 1) = 4;
  EXPECT_EQ(card("TRIMMING OPERATION, 1\nTRIM\n0., 0., 1.\n0\n"), 6);
  EXPECT_EQ(number(), 165) << messages();
  SetUp();
  intField(ifld::ElemTypeCode)(3) = int32_t(vars::intVar("ELEMTYP:ITSHL1").get());
  EXPECT_EQ(card("TRIMMING OPERATION, 1\nTRIM\n0., 0., 1.\n0\n"), 6);
  EXPECT_EQ(number(), 55);
  EXPECT_TRUE(contains(messages(), "BESINI")) << messages();
  EXPECT_TRUE(contains(listing(), " 3.00 x DICKE")) << "every card was read";
}

TEST_F(TrimmingCard, NamesAndTimesThatCanNeverActAreWarnedOf) {
  ASSERT_EQ(card("TRIMMING OPERATION, 2\nTRIM [NOSUCH]\n0., 0., 1.\n50, 0., 0, 0\nOPEN\n0., 0., 1.\n9, 0., 2\n"), -1)
      << messages();
  EXPECT_TRUE(contains(messages(), "THE TOOL <NOSUCH> OF TRIM LINE TRIM IS NO RIGID BODY")) << messages();
  INKA = 1, INKE = 10, INKANZ = 10;
  checkTrimmingTimes();
  EXPECT_TRUE(contains(messages(), "TRIMMING OPERATION   1 (TRIM LINE TRIM) IS TIMED AT INCREMENT      50"))
      << messages();
  EXPECT_FALSE(contains(messages(), "OPERATION   2")) << messages();
  INKANZ = 8;
  checkTrimmingTimes();
  EXPECT_TRUE(contains(messages(), "OPERATION   2 (TRIM LINE OPEN) IS TIMED AT INCREMENTS BEFORE THE BLOCK END:       9"))
      << messages();
}

TEST_F(TrimmingCard, AnAnalysisTakesTheOperations) {
  ANALYS = 1;
  ASSERT_EQ(card("TRIMMING OPERATION, 1\nTRIM\n0., 0., 1.\n0\n"), -1) << messages();
  EXPECT_EQ(NAKBES.get(), 1);
  EXPECT_FALSE(contains(messages(), "is not available in this build")) << messages();
  EXPECT_TRUE(contains(listing(), " BESCHNITT-POLYGON  : TRIM")) << listing();
  SetUp();
  ANALYS = 1;
  EXPECT_EQ(card("TRIMMING OPERATION, 0\n"), -1) << "a block without operations runs";
}

}  // namespace
}  // namespace kovran::test
