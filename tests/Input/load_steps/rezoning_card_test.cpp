// The rezoning card and its lists: the default call, the settings of the keyword card and
// cards 2 and 3, the checks of the analysis, the adapted time-step and contact values, the
// criteria with their defaults and checks, the polygon of criterion 10 with its direction
// card, projected lines on region cards, and the stop of an analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "Input/load_steps/trim_rezone_fixture.h"

namespace kovran::test {
namespace {

constexpr IntVar NREZLI = vars::intVar("REZONING:NREZLI");
constexpr IntVar INKREZ = vars::intVar("REZONING:INKREZ");
constexpr IntVar REZFLG = vars::intVar("REZONING:REZFLG");
constexpr IntVar NGEBI = vars::intVar("REZONING:NGEBI");
constexpr RealVar KONREZ = vars::realVar("REZONING:KONREZ");
constexpr RealVar GEWINT = vars::realVar("REZONING:GEWINT");
constexpr LogVar LREZO = vars::logVar("REZONING:LREZO");
constexpr LogVar LDREZO = vars::logVar("REZONING:LDREZO");
constexpr LogVar LSFOUR = vars::logVar("REZONING:LSFOUR");
constexpr LogVar LEFLIP = vars::logVar("REZONING:LEFLIP");
constexpr LogVar LNSORT = vars::logVar("REZONING:LNSORT");
constexpr IntVar ANALYS = vars::intVar(":ANALYS");
constexpr IntVar IZEITS = vars::intVar("INCITER:IZEITS");
constexpr IntVar USIZEI = vars::intVar("INCITER:USIZEI");
constexpr IntVar OSIZEI = vars::intVar("INCITER:OSIZEI");
constexpr RealVar MAKLOS = vars::realVar("KONTAKT:MAKLOS");
constexpr RealVar NAKKRI = vars::realVar("KONTAKT:NAKKRI");
constexpr RealVar MOKKRI = vars::realVar("KONTAKT:MOKKRI");
constexpr arrays::IntArray TSDIR{arrays::arrayAt("REZONING:TSDIR")};
constexpr arrays::IntArray REZKRI{arrays::arrayAt("REZONING:REZKRI")};
constexpr arrays::RealArray ADMKRI{arrays::arrayAt("REZONING:ADMKRI")};
constexpr arrays::RealArray REZLIM{arrays::arrayAt("REZONING:REZLIM")};
constexpr arrays::RealArray PRJDIR{arrays::arrayAt("REZONING:PRJDIR")};
constexpr arrays::TextArray RELIST{arrays::arrayAt("REZONING:RELIST")};
constexpr arrays::IntArray BSTAR{arrays::arrayAt("WERKZEUG:BSTAR")};

class RezoningCard : public TrimRezoneTest {
 protected:
  int card(const std::string& cards, int32_t given = 1) { return read(cards, REZONP, given); }
  static std::array<double, 4> direction(int i) {
    return {PRJDIR.get(i, 1), PRJDIR.get(i, 2), PRJDIR.get(i, 3), PRJDIR.get(i, 4)};
  }
};

TEST_F(RezoningCard, TheDefaultCallSwitchesRezoningOffAndKeepsTheSettings) {
  INKREZ = 7;
  LREZO = true;
  TSDIR(5) = -3;
  for (const char* cards : {"", "REZONING\n"}) {
    SetUp();
    INKREZ = 7;
    LREZO = true;
    ASSERT_EQ(card(cards, cards[0] ? 1 : 0), -1) << messages();
    EXPECT_TRUE(contains(listing(), "\n\n REZONING\n --------\n\n DIE ADAPTIVE NETZVERFEINERUNG IST AUSGESCHALTET.\n"))
        << listing();
    EXPECT_EQ(NREZLI.get(), 0);
    EXPECT_FALSE(LREZO.get());
    EXPECT_FALSE(LDREZO.get());
    EXPECT_EQ(TSDIR(5), -1);
    EXPECT_EQ(NGEBI.get(), 200);
    EXPECT_TRUE(LNSORT.get());
    EXPECT_EQ(INKREZ.get(), 7) << "kept";
    EXPECT_FALSE(contains(listing(), "ANGEPASSTE PARAMETER"));
  }
}

TEST_F(RezoningCard, TheSettingsOfTheThreeCards) {
  ASSERT_EQ(card("REZONING, 1\nBLECH\n0\n"), -1) << messages();
  EXPECT_EQ(NREZLI.get(), 1);
  EXPECT_EQ(INKREZ.get(), 1);
  EXPECT_EQ(KONREZ.get(), -0.25);
  EXPECT_TRUE(LSFOUR.get());
  EXPECT_FALSE(LEFLIP.get());
  for (const char* line : {" ZEIT-SCHRITTWEITE ZUM BLOCKENDE                         :  0.000000E+00",
                           " ZEITBLOCK MIT OBIGER SCHRITTWEITE                       :  1.000000E+00",
                           " VORAUSSCHAUENDE REZONINGPROZEDUR IST AUSGESCHALTET.",
                           " DAS REZONING WIRD BEI FEHLENDEM SPEICHER DEAKTIVIERT."})
    EXPECT_TRUE(contains(listing(), line)) << line << "\n" << listing();

  ASSERT_EQ(card("REZONING, 1, 2, 0., 3.5, 1, 1, 7\n0.1, , 0, 1, 1, 1\n0, 0, 0, 1, 4, 0\nBLECH\n0\n"), -1)
      << messages();
  EXPECT_EQ(REZFLG.get(), 2);
  EXPECT_TRUE(LEFLIP.get()) << "a blank field 2 of card 2";
  EXPECT_FALSE(LSFOUR.get());
  EXPECT_EQ(KONREZ.get(), -0.1);
  EXPECT_EQ(TSDIR(1), -1) << "sort direction 4 becomes 1";
  EXPECT_EQ(NGEBI.get(), 1);
  for (const char* line : {" ZEIT-SCHRITTWEITE ZUM BLOCKENDE                         :  5.000000E+00",
                           " ZEITBLOCK MIT OBIGER SCHRITTWEITE                       :  3.000000E+00",
                           " EINE GENAUERE VORAUSSCHAUENDE REZONINGPROZEDUR IST EINGESCHALTET.",
                           " NACH ERREICHEN EINER PROZESSZEIT VON EINER ELEMENTDICKE",
                           " AM BLOCKENDE WIRD EIN ZUSAETZLICHER INKREMENT FUER REZONING AUSGEFUEHRT.",
                           " DIE POSTAUSGABE WIRD NACH REZONING GESPEICHERT.",
                           " DIE ANALYSE WIRD BEIM ERREICHEN DES VERFUEGBAREN SPEICHERS BEENDET."})
    EXPECT_TRUE(contains(listing(), line)) << line << "\n" << listing();
  ASSERT_EQ(card("REZONING, 1, , , , , , -3\nBLECH\n0\n"), -1) << messages();
  EXPECT_EQ(REZFLG.get(), 0);
}

TEST_F(RezoningCard, InputErrorsAndErrors) {
  struct Case {
    const char* what;
    const char* cards;
    int error;
  };
  const Case cases[] = {
      {"", "REZONING, 1, -1\n", 215},
      {"", "REZONING, 1, 1, 0., 1., 0, 1\n-0.1\n", 216},
      {"", "REZONING, 101\n", 214},
      {"", "REZONING, 1\nNOSUCH\n0\n", 56},
      {"", "REZONING, 1\nBLECH\n11\n", 217},
      {"", "REZONING, 1\nBLECH\n5\n", 219},
      {"", "REZONING, 1\nBLECH\n1, 90.5\n", 220},
      {"", "REZONING, 1\nBLECH\n2, 1.5\n", 221},
      {"", "REZONING, 1\nBLECH\n8, 1e-8\n", 226},
      {"", "REZONING, 1\nBLECH\n10, 1000.\nTRIM\n--\n", 254},
      {"", "REZONING, 1\nBLECH\n10, 3.7\nTRIM\nBENT\n", 57},
      {"coincident", "REZONING, 1\nBLECH\n10, 3.7\nTRIM\nSAME\n", 66},
      {"membrane", "REZONING, 1\n", 212},
      {"out of core", "REZONING, 1\n", 213},
      {"quadrilaterals", "REZONING, 1\n", 73},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    SetUp();
    const std::string what = c.what;
    if (what == "coincident") sameNodes();
    if (what == "membrane") vars::intVar("MEMBRAN:MEMTYP").set(0);
    if (what == "out of core") vars::intVar("GLSTEUR:ELGOOC").set(1);
    if (what == "quadrilaterals") intField(ifld::ElemTypeCode)(2) = int32_t(vars::intVar("ELEMTYP:IQSHL1").get());
    StopCapture cap;
    EXPECT_EQ(card(c.cards), 6);
    EXPECT_EQ(number(), c.error) << messages();
  }
  // 214 comes after the whole listing of the settings.
  SetUp();
  StopCapture cap;
  EXPECT_EQ(card("REZONING, 101\n"), 6);
  EXPECT_TRUE(contains(listing(), " DAS REZONING WIRD BEI FEHLENDEM SPEICHER DEAKTIVIERT.")) << listing();
}

TEST_F(RezoningCard, CriteriaTheirDefaultsAndLimits) {
  struct Case {
    const char* criterion;
    bool contact;
    int k;
    double bound, l1, l2;
    std::string line;
    double gewint = 2.0;
  };
  const double t = 1.5;
  const Case cases[] = {
      {"0", false, 1, 15.0, 5 * t, 10 * t, "(VERFEINERUNG) :"+std::string(20, ' ')+"NETZ-KRUEMMUNG"},
      {"0", true, 4, -1.0, 5 * t, 10 * t, " GEWAEHLTE SCHRANKE DES REZONINGKRITERIUMS" + std::string(15, ' ') + ":  0.5 x DICKE"},
      {"7", true, 7, 2.0, 90.0, 180.0, " ZULAESSIGER MAXIMALER ELEMENTWINKEL"},
      {"1, 90.", true, 1, 90.0, 5 * t, 10 * t, ""},
      {"2, 1.0", true, 2, 1.0, 5 * t, 10 * t, ""},
      {"8", true, 8, 1.005, 10 * t, 20 * t, ""},
      {"3, 0., 2.0", true, 3, 0.05, 2.0, 4.0, ""},
      {"3, 0., 2.0, 3.0", true, 3, 0.05, 2.0, 3.0, ""},
      {"3, 0., -2.0, -3.0, -4.0", true, 3, 0.05, 2.0, 3.0, "", 4.0},
      {"9, -7.", true, 9, -7.0, 5 * t, 10 * t, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.criterion);
    SetUp();
    vars::intVar("GLSTEUR:MOOKO").set(c.contact ? 1 : 0);
    ASSERT_EQ(card(std::string("REZONING, 1\nBLECH\n") + c.criterion + "\n"), -1) << messages();
    EXPECT_EQ(REZKRI(1), c.k);
    EXPECT_EQ(ADMKRI.get(1), c.bound);
    EXPECT_EQ(REZLIM.get(1, 1), c.l1);
    EXPECT_EQ(REZLIM.get(1, 2), c.l2);
    EXPECT_EQ(LDREZO.get(), c.k == 7);
    EXPECT_EQ(LREZO.get(), c.k != 7);
    EXPECT_TRUE(contains(listing(), c.line)) << listing();
    EXPECT_EQ(GEWINT.get(), c.gewint) << "by its absolute value";
  }
  EXPECT_EQ(RELIST.get(1).substr(0, 6), "BLECH ");
}

TEST_F(RezoningCard, ThePolygonOfCriterion10AndItsDirectionCard) {
  const double r = 1.0 / std::sqrt(2.0);
  ASSERT_EQ(card("REZONING, 1\nBLECH\n10, 3.7\nPAIR\n1., 1.\n"), -1) << messages();
  EXPECT_EQ(ADMKRI.get(1), 5003.0);
  EXPECT_TRUE(contains(listing(), " GEWAEHLTE SCHRANKE DES REZONINGKRITERIUMS               :             3"));
  EXPECT_TRUE(contains(listing(), " DIE NETZANPASSUNG FINDET STATT ENTLANG DES POLYGONS:\n PAIR\n"));
  EXPECT_EQ(direction(1), (std::array<double, 4>{r, r, 0.0, 1e20}));

  // The separation card ("--", or the block's "-") is left for the block reader.
  for (const char* sep : {"--\n", "-\n"}) {
    SetUp();
    ASSERT_EQ(card(std::string("REZONING, 1\nBLECH\n10\nTRIM\n") + sep), -1) << sep << messages();
    EXPECT_EQ(direction(1), (std::array<double, 4>{0, 0, 1, 1e20})) << sep;
    EXPECT_TRUE(contains(listing(), "   PROJEZIERTE DISTANZ UNBEGRENZT.")) << listing();
    EXPECT_TRUE(contains(listing(), "   PROJEZIERTE RICHTUNG(X,Y,Z): 0.000000E+00  0.000000E+00  1.000000E+00 "));
    LININT("A40   ");
    const std::string rest(sep, std::string_view(sep).find('\n'));
    EXPECT_EQ(cardState().card().substr(0, rest.size() + 1), rest + " ") << "still to be read";
  }

  // A direction set with a distance; with two lists, a body name is the next region.
  SetUp();
  ASSERT_EQ(card("REZONING, 2\nBLECH\n10\nTRIM\nDIR, -4.\nBLECH\n10\nTRIM\nBLECH\n3\n"), -1) << messages();
  EXPECT_EQ(direction(1), (std::array<double, 4>{0, 0, -1, 4.0}));
  EXPECT_TRUE(contains(listing(), "   PROJEZIERTE RICHTUNG: DIR "));
  EXPECT_TRUE(contains(listing(), "   MAXIMALE PROJEZIERTE DISTANZ" + std::string(26, ' ') + ":  4.000000E+00"));
  EXPECT_EQ(direction(2), (std::array<double, 4>{0, 0, 1, 1e20}));
  EXPECT_EQ(REZKRI(3), 0) << "two lists only";
}

TEST_F(RezoningCard, AProjectedLineOnTheRegionCard) {
  const double r = 1.0 / std::sqrt(3.0);
  ASSERT_EQ(card("REZONING, 2\nBLECH (OPEN)\n1\n1., 1.\nBLECH (NOSUCH)\n1\n"), -1) << messages();
  EXPECT_EQ(direction(1), (std::array<double, 4>{r, r, r, 1e20}));
  EXPECT_TRUE(contains(messages(), "THE PROJECTED LINE <NOSUCH> OF REZONING LIST   2 DOES NOT EXIST")) << messages();
  // A name on the card after the criterion is no direction card.
  PRJDIR.set(1, 1, 9.0);
  ASSERT_EQ(card("REZONING, 2\nBLECH (OPEN)\n1\nBLECH\n1\n"), -1) << messages();
  EXPECT_EQ(direction(1), (std::array<double, 4>{0, 0, 1, 1e20}));
}

TEST_F(RezoningCard, TheAdaptedTimeStepAndContactValuesAndAnAnalysisGoesOn) {
  ASSERT_EQ(card("REZONING, 1\nBLECH\n0\n"), -1) << messages();
  IZEITS = 1;
  USIZEI = 5, OSIZEI = 40;
  BSTAR(1) = 4;
  REZEND(96);
  EXPECT_EQ(USIZEI.get(), 20);
  EXPECT_EQ(OSIZEI.get(), 40);
  EXPECT_EQ(MAKLOS.get(), 10.0);
  EXPECT_EQ(NAKKRI.get(), 0.1);
  EXPECT_EQ(MOKKRI.get(), 10.0);
  EXPECT_TRUE(contains(listing(), " OBERER  SCHWELLENWERT FUER DIE GLEICHGEW.-ITER.         :            40"));
  BSTAR(1) = 1;
  REZEND(96);
  EXPECT_EQ(MAKLOS.get(), 1.0);
  EXPECT_EQ(NAKKRI.get(), 0.05);
  // A membrane analysis adapts only the thresholds.
  vars::intVar("ELEMTYP:MEMBRN").set(1);
  MAKLOS = 3.0;
  REZEND(96);
  EXPECT_EQ(MAKLOS.get(), 3.0);

  // The rezoning is built: an analysis with rezoning lists goes on.
  ANALYS = 1;
  StopCapture cap;
  EXPECT_EQ(stopStatusOf([] { REZEND(96); }), -1);
  EXPECT_FALSE(contains(messages(), "REZONING is not available in this build")) << messages();
  NREZLI = 0;
  EXPECT_EQ(stopStatusOf([] { REZEND(96); }), -1) << "a block without rezoning runs";
}

}  // namespace
}  // namespace kovran::test
