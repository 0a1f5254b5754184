#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driver/increment/increment_end.h"
#include "Driver/increment/increment_fixture.h"
#include "datamanagement/fortran_format.h"

namespace kovran::test {
namespace {

constexpr LogVar ISTOP = vars::logVar(":ISTOP");
constexpr LogVar WEITER = vars::logVar("INCITER:WEITER");
constexpr LogVar STOFF = vars::logVar("INCITER:STOFF");
constexpr IntVar IZEITS = vars::intVar("INCITER:IZEITS");
constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar ITEI = vars::intVar("INCITER:ITEI");
constexpr IntVar ITEIS = vars::intVar("INCITER:ITEIS");
constexpr IntVar ITEISS = vars::intVar("INCITER:ITEISS");
constexpr IntVar ITEISF = vars::intVar("INCITER:ITEISF");
constexpr IntVar ITEIK = vars::intVar("KONTAKT:ITEIK");
constexpr IntVar ITEIKF = vars::intVar("KONTAKT:ITEIKF");
constexpr RealVar DZEIT = vars::realVar("INCITER:DZEIT");
constexpr RealVar MINZEI = vars::realVar("INCITER:MINZEI");
constexpr RealVar MAXZEI = vars::realVar("INCITER:MAXZEI");
constexpr RealVar FAKZEI = vars::realVar("INCITER:FAKZEI");
constexpr IntVar NCONTP = vars::intVar("KONTAKT:NCONTP");
constexpr LogVar CTPATM = vars::logVar("KONTAKT:CTPATM");
constexpr LogVar REZFLA = vars::logVar("REZONING:REZFLA");
constexpr LogVar SHELLS = vars::logVar("ELEMTYP:SHELLS");

const std::string kIncrementOne = " INKREMENTNUMMER :        1";
const std::string kRepeatedOnce = " DAS INKREMENT    1 WIRD MIT VERAENDERTEN INTERNEN PARAMETERN WIEDERHOLT.";
const std::string kStop = " INKREMENTNUMMER :        1 DIE ANALYSE WIRD BEENDET.";
const std::string kMinimum = " DER MINIMALE ZEITSCHRITT WURDE ERREICHT! DIE ANALYSE WIRD BEENDET.";
const std::string kMaximum = " DER MAXIMALE ZEITSCHRITT WURDE ERREICHT! DIE ANALYSE WIRD BEENDET.";

std::string newStepLine(double dt) {
  std::string l = " DAS INKREMENT     1 WIRD WIEDERHOLT. NEUER ZEITSCHRITT";
  l.resize(59, ' ');
  return l + fmt::PE(dt, 13, 6);
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class ErrorReaction : public IncrementTest {
 protected:
  void SetUp() override {
    IncrementTest::SetUp();
    INKI = 1;
    DZEIT = 0.4;
    MINZEI = 0.1;
    MAXZEI = 1.0;
    FAKZEI = 2.0;
    fill(rfld::DofTotalDisp, 1.0);
    LSRETT(1);  // the increment start saves its state
  }
  // One failure of PHASE in attempt NTRY; the answer.
  int32_t fail(std::string_view phase, int32_t ntry, bool elementFlag = false) {
    if (elementFlag) STOFF = true;
    ISTOP = true;
    int32_t iret = ntry;
    EXPECT_EQ(stopStatusOf([&] { RETTER(phase, iret); }), -1) << messages();
    return iret;
  }
};

TEST_F(ErrorReaction, WithoutTimeStepControlRepeatedOnceThenGivenUp) {
  for (const char* phase : {"AUFBAU", "LOESER", "ITSTEU", "MEMORY", "KRAWER", "INKPE", "MAXITE"}) {
    SCOPED_TRACE(phase);
    SetUp();
    EXPECT_EQ(fail(phase, 1), 2);
    EXPECT_TRUE(WEITER.get());
    EXPECT_FALSE(ISTOP.get());
    for (double v : values(rfld::DofTotalDisp)) EXPECT_EQ(v, 0.0);
    const std::string l = listing();
    EXPECT_TRUE(afterEmptyLine(l, kRepeatedOnce)) << l;
    EXPECT_EQ(fail(phase, 2), 1);
    EXPECT_FALSE(WEITER.get());
    EXPECT_TRUE(afterEmptyLine(listing(), kStop));
    EXPECT_TRUE(afterEmptyLine(messages(), kStop));
    EXPECT_EQ(count(listing(), kRepeatedOnce), 1);
  }
}

TEST_F(ErrorReaction, FailureMessagesNameThePhase) {
  struct Case {
    const char* phase;
    std::string text;
  };
  const Case cases[] = {
      {"AUFBAU", kIncrementOne + "\n FATALER FEHLER WAEHREND DER AUFBAUPHASE."},
      {"LOESER", kIncrementOne + "\n FATALER FEHLER WAEHREND DER LOESUNGSPHASE."},
      {"ITSTEU", kIncrementOne + "\n FATALER FEHLER WAEHREND DER NACHLAUFRECHNUNG."},
      {"KRAWER", kIncrementOne + "\n FATALER FEHLER WAEHREND DES BLECHHALTER-ERSATZMODELL."},
      {"INKPE ", kIncrementOne + "\n FATALER FEHLER WAEHREND DES BLECHHALTER-ERSATZMODELL."},
      {"MAXITE", " DIE MAXIMALE ANZAHL DER INNEREN ITERATIONEN ERREICHT IM INKREMENT      1"},
      // Without a pending error the memory phase is a failed element update.
      {"MEMORY", kIncrementOne + "\n FATALER FEHLER WAEHREND DER NACHLAUFRECHNUNG."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    SetUp();
    fail(c.phase, 1);
    EXPECT_TRUE(afterEmptyLine(listing(), c.text)) << listing();
    EXPECT_TRUE(afterEmptyLine(messages(), c.text)) << messages();
  }
}

TEST_F(ErrorReaction, MaterialFailureShrinksTheStepDownToTheMinimum) {
  IZEITS = 1;
  ITEI = 3;
  std::vector<double> steps;
  int32_t ntry = 1, iret = 2;
  for (; ntry <= 10; ++ntry) {
    iret = fail(ntry % 2 ? "AUFBAU" : "ITSTEU", ntry, true);
    if (iret != 2) break;
    EXPECT_FALSE(STOFF.get());
    steps.push_back(DZEIT.get());
  }
  EXPECT_EQ(steps, (std::vector<double>{0.2, 0.1}));
  EXPECT_EQ(iret, 1);
  EXPECT_FALSE(WEITER.get());
  EXPECT_EQ(ITEIS.get(), 3);  // the failed recovery of attempt 2
  const std::string l = listing();
  EXPECT_TRUE(afterEmptyLine(l, newStepLine(0.2))) << l;
  EXPECT_TRUE(afterEmptyLine(l, newStepLine(0.1))) << l;
  EXPECT_TRUE(contains(l, kIncrementOne + "\n" + kMinimum + "\n"));
  EXPECT_TRUE(contains(messages(), kIncrementOne + "\n" + kMinimum + "\n"));
}

TEST_F(ErrorReaction, WithoutMinimumStepTheRepetitionsEnd) {
  IZEITS = 1;
  MINZEI = 0.0;
  FAKZEI = 1.5;
  int32_t ntry = 1;
  for (; ntry < 1000; ++ntry)
    if (fail("AUFBAU", ntry, true) != 2) break;
  EXPECT_LT(ntry, 60);
  EXPECT_GT(DZEIT.get(), 0.0);
  EXPECT_TRUE(contains(listing(), kMinimum));
}

TEST_F(ErrorReaction, WithoutElementFlagNoSmallerStep) {
  IZEITS = 1;
  EXPECT_EQ(fail("AUFBAU", 1), 2);
  EXPECT_EQ(DZEIT.get(), 0.2);  // the simple repetition still takes a new step
  EXPECT_EQ(fail("AUFBAU", 2), 1);
}

TEST_F(ErrorReaction, ContactModelFailureGoesDownThenUpFromTheFirstStep) {
  IZEITS = 1;
  ITEI = 2;
  std::vector<double> steps;
  int32_t iret = 2;
  for (int32_t ntry = 1; ntry <= 10 && iret == 2; ++ntry) {
    iret = fail("KRAWER", ntry, true);
    if (iret == 2) steps.push_back(DZEIT.get());
  }
  // 0.4 -> 0.2 -> 0.1 (minimum) -> back to 0.4, then up: 0.8 -> 1.0 (maximum).
  EXPECT_EQ(steps, (std::vector<double>{0.2, 0.1, 0.8, 1.0}));
  EXPECT_EQ(iret, 1);
  EXPECT_TRUE(contains(listing(), kMaximum));
  EXPECT_EQ(ITEIS.get(), 3 * 2);  // every repetition but the turn at the minimum
}

TEST_F(ErrorReaction, InnerIterationLimitComesBackToTheFirstStep) {
  IZEITS = 1;
  MAXZEI = 2.0;
  DZEIT = 0.1;  // at the minimum at once: turn back up
  std::vector<double> steps;
  int32_t iret = 2;
  for (int32_t ntry = 1; ntry <= 10 && iret == 2; ++ntry) {
    iret = fail("MAXITE", ntry);
    if (iret == 2) steps.push_back(DZEIT.get());
  }
  EXPECT_EQ(steps, (std::vector<double>{0.2, 0.4, 0.8, 1.6, 2.0}));
  EXPECT_TRUE(contains(listing(), kMaximum));
}

TEST_F(ErrorReaction, ContactIterationLimitGoesOn) {
  struct Case {
    int32_t ncontp;
    bool automatic;
    int32_t after;
  };
  const Case cases[] = {{600, true, 8}, {500, true, 8}, {5, true, 4}, {0, true, 0}, {600, false, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ncontp);
    SetUp();
    NCONTP = c.ncontp;
    CTPATM = c.automatic;
    WEITER = true;
    EXPECT_EQ(fail("MAXITK", 1), 1);
    EXPECT_TRUE(WEITER.get());
    EXPECT_EQ(NCONTP.get(), c.after);
    const std::string l = listing();
    EXPECT_TRUE(afterEmptyLine(l, " DIE MAXIMALE ANZAHL DER KONTAKT ITERATIONEN ERREICHT IM INKREMENT      1\n"
                                  " DIE ANALYSE WIRD FORTGESETZT."))
        << l;
    std::string changed = " KONTAKTTYP WIRD MODIFIZIERT ZU";
    changed.resize(57, ' ');
    changed += ":      " + fmt::I(c.after, 8);
    EXPECT_EQ(afterEmptyLine(l, changed), c.after != c.ncontp) << l;
  }
}

TEST_F(ErrorReaction, MemoryShortageGivesUp) {
  Dms::word(hdr::AbortFlag) = -3;
  EXPECT_EQ(fail("MEMORY", 1), 1);
  EXPECT_FALSE(WEITER.get());
  const std::string m = messages();
  EXPECT_TRUE(contains(m, kIncrementOne + "\n DIE ANALYSE WIRD BEENDET, DA DER VERFUEGBARE SPEICHER NICHT MEHR AUSREICHT.\n"))
      << m;
  EXPECT_TRUE(contains(m, "RETTER")) << m;
}

TEST_F(ErrorReaction, UnknownPhaseIsAnInternalError) {
  int32_t iret = 1;
  EXPECT_EQ(stopStatusOf([&] { RETTER("BOGUS", iret); }), 6);
  EXPECT_TRUE(contains(messages(), "BOGUS")) << messages();
}

TEST_F(ErrorReaction, ShellMeshTakesTheSimpleRepetitionAfterRezoning) {
  REZFLA = true;
  SHELLS = true;
  EXPECT_EQ(fail("AUFBAU", 1), 2);
  EXPECT_TRUE(contains(listing(), kRepeatedOnce));
  // Without shells a rezoning increment is repeated without rezoning: not built yet.
  SetUp();
  REZFLA = true;
  int32_t iret = 1;
  EXPECT_EQ(stopStatusOf([&] { RETTER("AUFBAU", iret); }), 6);
}

TEST_F(ErrorReaction, SimpleRestoreGivesBackTheIncrementStart) {
  fill(rfld::DofR41, 2.0);
  fill(rfld::DofR42, 3.0);
  fill(rfld::DofR45, 4.0);
  fill(rfld::DofR36, 5.0);
  fill(rfld::ElemGroupState, 6.0);
  intField(ifld::NodeI50)(2) = 7;
  LSRETT(1);
  std::vector<std::vector<double>> start;
  for (int32_t f : {rfld::DofTotalDisp, rfld::DofR41, rfld::DofR42, rfld::DofR45, rfld::DofR36, rfld::ElemGroupState})
    start.push_back(values(f));
  // The failed attempt changes the solution and collects element increments.
  for (int32_t f : {rfld::DofTotalDisp, rfld::DofR41, rfld::DofR42, rfld::DofR45, rfld::DofIncrDisp}) fill(f, -9.0);
  fillTemp(tfld::ElemGroupStateOld, 1.0);
  intField(ifld::NodeI50)(2) = 0;
  ITEIS = 5;
  ITEIK = 2;
  INKZUR();
  size_t k = 0;
  for (int32_t f : {rfld::DofTotalDisp, rfld::DofR41, rfld::DofR42, rfld::DofR45, rfld::DofR36, rfld::ElemGroupState})
    EXPECT_TRUE(sameBits(values(f), start[k++])) << f;
  EXPECT_EQ(intField(ifld::NodeI50)(2), 7);
  EXPECT_EQ(values(rfld::DofIncrDisp), std::vector<double>(kDofs, 0.0));
  EXPECT_EQ(tempValues(tfld::ElemGroupStateOld), std::vector<double>(kState, 0.0));
  EXPECT_EQ(ITEISS.get(), 5);
  EXPECT_EQ(ITEISF.get(), 5);
  EXPECT_EQ(ITEIKF.get(), 2);
}

TEST_F(ErrorReaction, RepetitionMarksTheRestartOfTheLookAheadPass) {
  vars::intVar("LAHRST").set(1);
  EXPECT_EQ(fail("AUFBAU", 1), 2);
  EXPECT_EQ(vars::intVar("LAHRST").get(), -1);
}

TEST_F(ErrorReaction, TrimmingStabilisationRuns) {
  constexpr IntVar EINSFC = vars::intVar("BESCHNIT:EINSFC");
  constexpr IntVar IAKSFC = vars::intVar("BESCHNIT:IAKSFC");
  constexpr IntVar NAKSFC = vars::intVar("BESCHNIT:NAKSFC");
  constexpr LogVar FLGSFC = vars::logVar("BESCHNIT:FLGSFC");
  constexpr LogVar KRITEK = vars::logVar("KONTAKT:KRITEK");
  BSTEND(1);
  EXPECT_FALSE(FLGSFC.get());  // no stabilisation level
  EINSFC = 2;
  NAKSFC = 1;
  IAKSFC = 5;
  BSTEND(1);
  EXPECT_TRUE(FLGSFC.get());
  EXPECT_EQ(IAKSFC.get(), 0);
  KRITEK = true;
  IAKSFC = 1;
  BSTEND(2);
  EXPECT_FALSE(KRITEK.get());
  EXPECT_TRUE(afterEmptyLine(listing(), " DER    1 BESCHNITT-STABILISIERUNGSLAUF IST ABGESCHLOSSEN."));
  IAKSFC = 2;
  BSTEND(2);
  EXPECT_FALSE(FLGSFC.get());
  EXPECT_TRUE(afterEmptyLine(listing(), " ENDE DER BESCHNITT-STABILISIERUNG."));
}

}  // namespace
}  // namespace kovran::test
