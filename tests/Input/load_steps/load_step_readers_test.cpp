#include "Input/load_steps/load_step_readers.h"

#include <gtest/gtest.h>

#include <string>

#include "Input/load_steps/load_step_fixture.h"
#include "Model/block_modes.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"

namespace kovran::test {
namespace {

constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar INKA = vars::intVar("INCITER:INKA");
constexpr IntVar INKE = vars::intVar("INCITER:INKE");
constexpr IntVar INKANZ = vars::intVar("INCITER:INKANZ");
constexpr IntVar BLOTYP = vars::intVar("INCITER:BLOTYP");
constexpr IntVar AKBLO = vars::intVar("INCITER:AKBLO");
constexpr IntVar NEWSTA = vars::intVar(":NEWSTA");
constexpr RealVar DZEIT = vars::realVar("INCITER:DZEIT");
constexpr RealVar DZEITA = vars::realVar("INCITER:DZEITA");
constexpr RealVar GZEIT = vars::realVar("INCITER:GZEIT");
constexpr RealVar ZIEZEI = vars::realVar("INCITER:ZIEZEI");
constexpr RealVar FAKZEI = vars::realVar("INCITER:FAKZEI");
constexpr RealVar MBDICK = vars::realVar("KONTAKT:MBDICK");
constexpr IntVar IZEITS = vars::intVar("INCITER:IZEITS");
constexpr IntVar ZEIFLA = vars::intVar("INCITER:ZEIFLA");
constexpr IntVar USIZEI = vars::intVar("INCITER:USIZEI");
constexpr IntVar OSIZEI = vars::intVar("INCITER:OSIZEI");
constexpr RealVar MAXVSB = vars::realVar("INCITER:MAXVSB");
constexpr IntVar MEMTYP = vars::intVar("MEMBRAN:MEMTYP");
constexpr IntVar MAXITE = vars::intVar("INCITER:MAXITE");
constexpr IntVar ITVERF = vars::intVar("INCITER:ITVERF");
constexpr IntVar ITLIN = vars::intVar("INCITER:ITLIN");
constexpr IntVar NLIN = vars::intVar("INCITER:NLIN");
constexpr RealVar XLIA = vars::realVar("INCITER:XLIA");
constexpr RealVar XLIE = vars::realVar("INCITER:XLIE");
constexpr RealVar XTOL = vars::realVar("INCITER:XTOL");
constexpr IntVar IBGMAX = vars::intVar("INCITER:IBGMAX");
constexpr RealVar VBGMAX = vars::realVar("INCITER:VBGMAX");
constexpr LogVar LBGFLG = vars::logVar("INCITER:LBGFLG");
constexpr LogVar BMFLAG = vars::logVar("MEMBRAN:BMFLAG");
constexpr RealVar RABKR = vars::realVar("INCITER:RABKR");
constexpr RealVar RABKRM = vars::realVar("MEMBRAN:RABKRM");
constexpr IntVar NSYSFR = vars::intVar("GLSTEUR:NSYSFR");
constexpr arrays::IntArray kIgste{arrays::arrayAt("INCITER:IGSTE")};
constexpr arrays::IntArray kItsp{arrays::arrayAt("INCITER:ITSP")};

// TEXT padded to continue at column COL.
std::string pad(std::string text, size_t col) {
  text.resize(col - 1, ' ');
  return text;
}
// A line feed followed by TEXT (built by append: GCC 12 warns on "literal" + string).
std::string nl(const std::string& text) { return std::string(1, '\n').append(text); }

std::string blockName() {
  std::string n = arrays::TextArray{arrays::arrayAt("DATPOST:BLONAM")}.get();
  return n.substr(0, n.find_last_not_of(' ') + 1);
}

// ---- keywords 1 and 24 -------------------------------------------------------------

class Increments : public LoadStepTest {
 protected:
  int read(const std::string& card, int32_t given = 1) {
    job(card + "\n");
    return stopStatusOf([given] { ANZINK(96, given); });
  }
};

TEST_F(Increments, CardsGiveCountNameAndType) {
  struct Case {
    const char* card;
    int32_t inkanz, blotyp;
    const char* name;
    double dir[3];
  };
  const Case cases[] = {
      {"NUMBER OF INCREMENTS", 1000, 0, "BLOCK_0003", {0, 0, 0}},
      {"ANZAHL DER INKREMENTE, 20, 2", 20, 2, "BLOCK_0003", {0, 0, 0}},
      {"NUMBER OF STEPS, 7", 7, 0, "BLOCK_0003", {0, 0, 0}},
      {"BLOCKNAME  My Block", 1000, 0, "My Block", {0, 0, 0}},
      {"BLOCKNAMEXdeep", 1000, 0, "deep", {0, 0, 0}},  // column 10 is skipped whatever it holds
      {"BLOCKNAME  backward -Z +X", 1000, 1, "backward -Z +X", {1, 0, 0}},
      {"BLOCKNAME  BACKWARD-y", 1000, 1, "BACKWARD-y", {0, -1, 0}},
      {"BLOCKNAME  Backward +X", 1000, 0, "Backward +X", {0, 0, 0}},
      {"BLOCKNAME  go forward", 1000, 2, "go forward", {0, 0, 0}},
      {"BLOCKNAME, 20, 1", 20, 1, "", {0, 0, 0}},
      {"NUMBER OF INCREMENTS, 0", 0, 0, "BLOCK_0003", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    SetUp();
    AKBLO = 3;
    INKI = 40;
    double stale[3] = {9, 9, 9};
    BLKDIR(1, stale);
    ASSERT_EQ(read(c.card), -1) << messages();
    EXPECT_EQ(INKANZ.get(), c.inkanz);
    EXPECT_EQ(INKA.get(), 41);
    EXPECT_EQ(INKE.get(), 40 + c.inkanz);
    EXPECT_EQ(BLOTYP.get(), c.blotyp);
    EXPECT_EQ(blockName(), c.name);
    double v[3];
    BLKDIR(0, v);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(v[i], c.blotyp == 1 ? c.dir[i] : 9.0) << i;
  }
}

TEST_F(Increments, DefaultCallAndEcho) {
  AKBLO = 12;
  cardState().intGiven[1] = cardState().intGiven[2] = true;
  cardState().intFields[1] = 5;
  ASSERT_EQ(stopStatusOf([] { ANZINK(96, 0); }), -1);
  EXPECT_EQ(INKANZ.get(), 1000);
  EXPECT_EQ(blockName(), "BLOCK_0012");
  const std::string rule = " " + std::string(71, '-');
  EXPECT_EQ(listing(), "\n\n" + rule + "\n BLOCK-NAME : BLOCK_0012\n" + rule + "\n\n\n" +
                           " ANZAHL DER INKREMENETE" + std::string(34, ' ') + ":          1000\n " +
                           std::string(22, '-') + "\n");
}

TEST_F(Increments, LongNamesAreCut) {
  ASSERT_EQ(read("BLOCKNAME  " + std::string(69, 'n')), -1);
  EXPECT_EQ(blockName(), std::string(64, 'n'));
}

TEST_F(Increments, TextWithoutCommaIsWarnedAbout) {
  ASSERT_EQ(read("NUMBER OF INCREMENTS 50"), -1);
  EXPECT_EQ(INKANZ.get(), 1000);
  EXPECT_TRUE(contains(messages(), "<NUMBER OF INCREMENTS 50>")) << messages();
  SetUp();
  ASSERT_EQ(read("NUMBER OF INCREMENTS, 50"), -1);
  ASSERT_EQ(read("NUMBER OF INCREMENTS"), -1);
  EXPECT_EQ(messages(), "");
}

TEST_F(Increments, NegativeCountIsInputError95) {
  EXPECT_EQ(read("NUMBER OF INCREMENTS, -3"), 6);
  EXPECT_TRUE(contains(messages(), " ERROR REPORTED BY SUBROUTINE ANZINK"));
  EXPECT_TRUE(contains(messages(), " INKANZ=      -3"));
}

// A count whose last increment has no increment number after it is refused at its card.
TEST_F(Increments, ACountBeyondTheIncrementNumbersIsInputError95) {
  const struct {
    int32_t inki;
    const char* card;
    int status;
  } cases[] = {{40, "NUMBER OF INCREMENTS, 2147483647", 6},
               {0, "NUMBER OF INCREMENTS, 2147483647", 6},
               {40, "NUMBER OF INCREMENTS, 2147483607", 6},
               {40, "NUMBER OF INCREMENTS, 2147483606", -1}};
  for (const auto& c : cases) {
    SetUp();
    INKI = c.inki;
    EXPECT_EQ(read(c.card), c.status) << c.card << messages();
    if (c.status == 6) EXPECT_TRUE(contains(messages(), " ERROR REPORTED BY SUBROUTINE ANZINK")) << c.card;
    else EXPECT_EQ(INKE.get(), 2147483646);
  }
}

// ---- keyword 9 ---------------------------------------------------------------------

class TimeStep : public LoadStepTest {
 protected:
  void SetUp() override {
    LoadStepTest::SetUp();
    MBDICK = 1.0;
  }
  int read(const std::string& cards) {
    job(cards);
    return stopStatusOf([] { ZEITSP(96); });
  }
};

TEST_F(TimeStep, ErrorsOfTheCards) {
  struct Case {
    const char* cards;
    int32_t newsta;
    double gzeit;
    const char* line;
  };
  const Case cases[] = {
      {"TIME STEP, 0\n", 1, 0.0, " The time step must be greater than zero.\n ---> DZEIT =  0.000000E+00"},
      {"TIME STEP, -0.5\n", 0, 0.0, " ---> DZEIT = -5.000000E-01"},
      {"TIME STEP, 1E300\n", 1, 0.0, " The time step is not a finite number of a plausible size.\n ---> DZEIT =  1.000000+300"},
      {"TIME STEP, 1E31\n", 1, 0.0, " ---> DZEIT =  1.000000E+31"},
      {"TIME STEP, 0.1, 3\n", 1, 0.0, " The value for the parameter are not correct. IZEITS =             3"},
      {"TIME STEP, 0.1, 0, 2\n", 1, 0.0, " The flag has to have a value of either 0 or 1. GFLA =        2"},
      {"TIME STEP, 0.1, 1\n0.2, 1.0, 1.0\n", 1, 0.0,
       " For  MINZEI =  2.000000E-01 DZEIT =  1.000000E-01 and  MAXZEI =  1.000000E+00\n"
       " the following rule has to apply:\n 0 < = MINZEI < = DZEIT < = MAXZEI"},
      {"TIME STEP, 0.1, 1\n0.01, 1.0, 0.0\n", 1, 0.0, " The parameter has to be greater than 0. ZIEZEI="},
      {"TIME STEP, 0.1, 1\n0.01, 1.0, 1.0, 1.0\n", 1, 0.0, " The value for the parameter are not correct. FAKZEI ="},
      {"TIME STEP, 0.1, 1, 1\n0.01, 1.0, 3.0\n", 1, 3.0, " The value ZIEZEI =  3.000000E+00\n"},
      {"TIME STEP, 0.1, 1\n0.01, 1.0, 1.0, 1.5, 5, 5\n", 1, 0.0, " FOR USIZEI =    5 and OSIZEI =    5"},
      {"TIME STEP, 0.1, 1\n0.01, 1.0, 1.0, 1.5, 5, 6, 4, 2\n", 1, 0.0, " For USAZEI =    4 and OSAZEI =    2"},
      {"TIME STEP, 0.1, 1\n0.01, 1.0, 1.0, 1.5, 5, 6, 1, 2, -1\n", 1, 0.0, " MAXVSB=-1.000000E+00"},
      {"TIME STEP, 0.1, 2\n0.01, 1.0, 1.0, 2\n", 1, 0.0, " USIZEI=       2 has to have a value between 2 and 100."},
      {"TIME STEP, 0.1, 2\n0.01, 1.0, 1.0, 101\n", 1, 0.0, " USIZEI=     101"},
      {"TIME STEP, 0.1, 2, 1\n0.01, 1.0, 3.0, 5\n", 0, 3.0, " has to be greater than the passed total time."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    SetUp();
    NEWSTA = c.newsta;
    INKI = c.newsta == 1 ? 0 : 10;
    GZEIT = c.gzeit;
    ZIEZEI = 99.0;
    EXPECT_EQ(read(c.cards), 6);
    EXPECT_TRUE(contains(messages(), c.line)) << messages();
  }
}

TEST_F(TimeStep, ModeTwoAcceptsThreeToHundredIncrements) {
  for (int n : {3, 100}) {
    SetUp();
    EXPECT_EQ(read("TIME STEP, 0.1, 2\n0.01, 1.0, 1.0, " + std::to_string(n) + "\n"), -1) << messages();
    EXPECT_EQ(USIZEI.get(), n);
    EXPECT_EQ(FAKZEI.get(), 1.5);
  }
}

TEST_F(TimeStep, DurationBecomesAbsoluteEndTime) {
  GZEIT = 3.0;
  INKI = 8;
  ZIEZEI = 1.0;
  kItsp(8, 1) = 5;
  ASSERT_EQ(read("TIME STEP, 0.1, 1\n0.01, 1.0, 2.0\n"), -1) << messages();
  EXPECT_EQ(ZIEZEI.get(), 5.0);
  EXPECT_EQ(IZEITS.get(), 1);
  EXPECT_EQ(FAKZEI.get(), 1.5);
  EXPECT_EQ(kItsp(8, 1), 0);  // history cleared
  std::string l = listing();
  EXPECT_TRUE(contains(l, "\n --> ZEITS1: ZIEZEI " + fmt::E(2.0, 16, 8) + "\n\n <-- ZEITS1: ZIEZEI " +
                              fmt::E(5.0, 16, 8) + "\n"))
      << l;
  EXPECT_TRUE(contains(l, " --> ZEITSP: ZIEZEI   0.10000000E+01"));
  EXPECT_TRUE(contains(l, pad(" GESAMTE PROZESSZEIT DES INKREMENTELLEN BLOCKES", 58) + ":  2.000000E+00\n"));
}

TEST_F(TimeStep, DefaultsOfTheFirstBlock) {
  MEMTYP = 0;
  ASSERT_EQ(read("ZEITSCHRITT\n"), -1);
  EXPECT_EQ(DZEIT.get(), 0.1);
  EXPECT_EQ(IZEITS.get(), 0);
  EXPECT_EQ(FAKZEI.get(), 1.5);
  EXPECT_EQ(OSIZEI.get(), 14);
  EXPECT_EQ(MAXVSB.get(), 2.0);
  EXPECT_TRUE(contains(listing(), nl(pad(" ZEITSCHRITT", 58) + ":  1.000000E-01\n")));
  EXPECT_EQ(messages(), "");
}

TEST_F(TimeStep, LaterBlockInModeZeroKeepsTheControl) {
  INKI = 5;
  FAKZEI = 2.5;
  OSIZEI = 33;
  ASSERT_EQ(read("TIME STEP 0.5\n"), -1);
  EXPECT_EQ(DZEIT.get(), 0.1);  // no comma: the default
  EXPECT_EQ(FAKZEI.get(), 2.5);
  EXPECT_EQ(OSIZEI.get(), 33);
  EXPECT_TRUE(contains(messages(), "<TIME STEP 0.5>")) << messages();
}

TEST_F(TimeStep, RestartWithZeroStepContinues) {
  NEWSTA = 0;
  INKI = 10;
  GZEIT = 3.0;
  ZIEZEI = 10.0;
  DZEITA = 0.25;
  IZEITS = 1;
  ASSERT_EQ(read("TIME STEP, 0, 2\n"), -1);
  EXPECT_EQ(DZEIT.get(), 0.25);
  EXPECT_EQ(ZEIFLA.get(), 1);
  EXPECT_EQ(IZEITS.get(), 1);
  EXPECT_TRUE(contains(listing(), "\n DIE PARAMETER FUER \"ZEITSCHRITTSTEUERUNG\" WERDEN NICHT MODIFIZIERT.\n"));
  // At the end time already: error 58.
  SetUp();
  NEWSTA = 0;
  GZEIT = 3.0;
  ZIEZEI = 3.0;
  EXPECT_EQ(read("TIME STEP, 0\n"), 6);
  EXPECT_TRUE(contains(messages(), " The restart is supposed to start from a time step"));
}

TEST_F(TimeStep, RestartWithBlankEndTimeKeepsTheEndTime) {
  NEWSTA = 0;
  INKI = 10;
  GZEIT = 3.0;
  ZIEZEI = 10.0;  // absolute end time of the interrupted block
  ASSERT_EQ(read("TIME STEP, 0.1, 1\n0.01, 1.0\n"), -1) << messages();
  EXPECT_EQ(ZIEZEI.get(), 10.0);
}

// ---- keyword 3 ---------------------------------------------------------------------

class IterationControl : public LoadStepTest {
 protected:
  int read(const std::string& cards) {
    job("ITERATION CONTROL\n" + cards);
    return stopStatusOf([] { CONTRP(96, 1); });
  }
};

const std::string kCriterion = "FORCE\nRELATIVE\n0.01\n";

TEST_F(IterationControl, ErrorsOfTheCards) {
  struct Case {
    std::string cards;
    const char* line;
  };
  const Case cases[] = {
      {"    0\n", " MINITE=       0"},
      {"    1   -1\n", " MAXITE=      -1"},
      {"   20   10\n", " MINITE=  20\n MAXITE=  10"},
      {"1, 10, 0, 2\n", " SPFLAG is set at :        2"},
      {"1, 10, 1.5\n", " ETAD2= 1.500000E+00"},
      {"    1   10\nSTRESS\n", " CIABK1->STRESS"},
      {"    1   10\nFORCE\nMIXED\n", " CIABK2->MIXED"},
      {"    1   10\nFORCE\nABSOLUTE\n0.0\n", " RABKR= 0.000000E+00"},
      {"    1   10\n" + kCriterion + "NO ITERATIONX\n", " CITVER -> NO ITERATIONX"},
      {"    1   10\n" + kCriterion + "MOD/NEWTON\n         1\n", " IGSTE0=       0"},
      {"    1   10\n" + kCriterion + "NEWTON\nSOME LINE SEARCH\n", " The keyword is not correct.\n ---> SOME LINE SEARCH"},
      {"    1   10\n" + kCriterion + "NEWTON\nWITH LINE SEARCH\n    5\n", " ITLIN=       5"},
      {"    1   10\n" + kCriterion + "NEWTON\nWITH LINE SEARCH\n    1    1\n", " The parameter is not correct. NLIN=       1"},
      {"    1   10\n" + kCriterion + "NEWTON\nWITH LINE SEARCH\n1, 2, , , , , -1\n",
       " IBGMAX=      -1"},
      {"    1   10\n" + kCriterion + "NEWTON\nWITH LINE SEARCH\n1, 2, , , , 0.001\n",
       " VBGMAX= 1.000000E-03"},
      {"    1   10\n" + kCriterion + "NEWTON\nWITH LINE SEARCH\n1, 2, 0.8, 0.6\n",
       " XLIA / XLIE =  8.000000E-01 6.000000E-01"},
      {"    1   10\n" + kCriterion + "NEWTON\nWITH LINE SEARCH\n4, 2, 1.2\n", " XLIA =  1.200000E+00"},
      {"    1   10\n" + kCriterion + "NEWTON\nWITH LINE SEARCH\n4, 2, 0.2, 0.9\n", " XLIE =  9.000000E-01"},
      {"    1   10\n" + kCriterion + "NEWTON\nWITH LINE SEARCH\n4, 2, 0.2, 1.2, -1.0\n",
       " XTOL = -1.000000E+00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    SetUp();
    EXPECT_EQ(read(c.cards), 6);
    EXPECT_TRUE(contains(messages(), c.line)) << messages();
  }
}

TEST_F(IterationControl, MethodsAndControlVector) {
  ASSERT_EQ(read("    1   10\n" + kCriterion + "NEWTON-RAPHSON\nWITHOUT LINE SEARCH\n"), -1) << messages();
  EXPECT_EQ(ITVERF.get(), 1);
  SetUp();
  ASSERT_EQ(read("    1   10\n" + kCriterion + "MOD/NEWTON\n    1    0    1\nOHNE LINE-SEARCH\n"), -1) << messages();
  EXPECT_EQ(ITVERF.get(), 2);
  EXPECT_EQ(ITLIN.get(), 0);
  EXPECT_EQ(kIgste(1), 1);
  EXPECT_EQ(kIgste(3), 1);
  EXPECT_TRUE(contains(listing(), " STEUERVEKTOR DER MODIFIZIERTEN NEWTON-METHODE:  1 0 1 0 0 0 0 0 0 0 0 0 0 0 0\n"));
  SetUp();
  ASSERT_EQ(read("    4    4\n" + kCriterion + "NO ITERATION\nWITHOUT LINE SEARCH\n"), -1) << messages();
  EXPECT_EQ(ITVERF.get(), 0);
}

TEST_F(IterationControl, LineSearchTypeFourDefaults) {
  NSYSFR = 12;
  ASSERT_EQ(read("    1   60\n" + kCriterion + "NEWTON\nWITH LINE SEARCH\n    4\n"), -1) << messages();
  EXPECT_EQ(ITLIN.get(), 4);
  EXPECT_EQ(NLIN.get(), 3);
  EXPECT_EQ(XLIA.get(), 0.1);
  EXPECT_EQ(XLIE.get(), 1.5);
  EXPECT_EQ(XTOL.get(), 0.001);
  EXPECT_EQ(tempRealField(tfld::DofD15).rows(), 12);
  EXPECT_EQ(IBGMAX.get(), 30);  // first block of a new start
  EXPECT_EQ(VBGMAX.get(), 1.0);
  EXPECT_TRUE(LBGFLG.get());
  // A later block without line search releases the field and keeps the limitation.
  INKI = 5;
  IBGMAX = 7;
  LBGFLG = true;
  NSYSFR = 12;
  ASSERT_EQ(read("    1   60\n" + kCriterion + "NEWTON\nWITHOUT LINE SEARCH\n"), -1) << messages();
  EXPECT_EQ(IBGMAX.get(), 7);
  EXPECT_TRUE(LBGFLG.get());
  EXPECT_LE(tempRealField(tfld::DofD15).rows(), 1);
}

TEST_F(IterationControl, DisplacementLimitIsCutBelowMaxite) {
  ASSERT_EQ(read("    1   60\n" + kCriterion + "NEWTON\nWITH LINE SEARCH\n1, 2, , , , 2.0, 100\n"),
            -1)
      << messages();
  EXPECT_EQ(MAXITE.get(), 60);
  EXPECT_EQ(IBGMAX.get(), 59);
  const std::string l = listing();
  EXPECT_TRUE(contains(l, " \"IBGMAX\" WURDE AUF \"MAXITE-1\" GESETZT.")) << l;
  EXPECT_TRUE(contains(l, pad(" ZUL. MAXIMALWERT FUER INTERATIVE VERSCHIEBUNG", 58) + ":      2.000000\n"));
  EXPECT_TRUE(contains(l, pad(" ANZAHL DER INNEREN ITERATIONEN MIT", 51) + "VBGMAX : " + std::string(5, ' ') + fmt::I(59, 8) + "\n"))
      << l;
}

TEST_F(IterationControl, BackwardBlockStartsWithLargeLimit) {
  BLOTYP = 1;
  ASSERT_EQ(read("    1   60\n" + kCriterion + "NEWTON\nWITHOUT LINE SEARCH\n"), -1);
  EXPECT_EQ(VBGMAX.get(), 100.0);
}

TEST_F(IterationControl, DefaultCallKeepsTheSettings) {
  INKI = 5;
  IBGMAX = 30;
  LBGFLG = false;
  BMFLAG = true;
  RABKR = 0.5;
  RABKRM = 0.02;
  ASSERT_EQ(stopStatusOf([] { CONTRP(96, 0); }), -1);
  EXPECT_FALSE(LBGFLG.get());  // the limitation is not switched on by a missing keyword
  EXPECT_EQ(RABKR.get(), 0.02);
  EXPECT_EQ(listing(), "\n\n STEUERUNG\n ---------\n\n DIE PARAMETER FUER \"STEUERUNG\" WERDEN NICHT MODIFIZIERT.\n");
}

TEST_F(IterationControl, EchoOfLimitsAndCriterion) {
  ASSERT_EQ(read("2, 30, 0, 1\nDISPLACEMENT\nABSOLUTE\n0.01\nNEWTON\nWITHOUT LINE SEARCH\n"), -1);
  const std::string l = listing();
  EXPECT_TRUE(contains(l, nl(pad(" MINIMALE ANZAHL DER ITERATIONEN", 58) + ":             2\n" +
                              pad(" MAXIMALE ANZAHL DER ITERATIONEN", 58) + ":            30\n")))
      << l;
  EXPECT_TRUE(contains(l, nl(pad(" STARRKOERPER-STABILISIERUNG IST EINGESCHALTET", 51) + "SPFLAG :             1\n")));
  EXPECT_TRUE(contains(l, " WIRD IGNORIERT, DA DIE ENTSPRECHENDE ANZAHL DER INTEGRATIONSPUNKTE UNGLEICH 4 IST!\n"));
  EXPECT_TRUE(contains(l, " FUER DAS ITERATIONSVERFAHREN WIRD EIN ABSOLUTES VERSCHIEBUNGS-\n ABBRUCHKRITERIUM VERWENDET.\n"));
  EXPECT_TRUE(contains(l, pad(" GEFORDERTER WERT FUER DAS ABBRUCHKRITERIUM", 58) + ":  1.000000E-02\n"));
}

TEST_F(IterationControl, WeightIsEchoedForFourInPlanePoints) {
  arrays::IntArray{arrays::arrayAt("ELEMTYP:TYPSTD")}(4, 2) = 4;  // type 4, slot 1
  ASSERT_EQ(read("1, 10, 0.7\n" + kCriterion + "NEWTON\nWITHOUT LINE SEARCH\n"), -1);
  EXPECT_TRUE(contains(listing(), "\n WICHTUNGSFAKTOR FUER DIE IN-PLANE INTEGRATION DER DREIECK-SCHALENELEMENTE: "
                                  " 7.000000E-01\n"))
      << listing();
  EXPECT_EQ(vars::realVar("ELEMTYP:ETAD2").get(), 0.7);
}

}  // namespace
}  // namespace kovran::test
