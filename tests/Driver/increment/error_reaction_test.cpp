#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driver/increment/increment_end.h"
#include "Driver/increment/increment_fixture.h"
#include "Driver/increment/mesh_change_doubles.h"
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
constexpr LogVar LREZO = vars::logVar("REZONING:LREZO");
constexpr LogVar LBREAK = vars::logVar("REZONING:LBREAK");
constexpr LogVar LNSORT = vars::logVar("REZONING:LNSORT");
constexpr LogVar POSREZ = vars::logVar("REZONING:POSREZ");
constexpr LogVar SHELLS = vars::logVar("ELEMTYP:SHELLS");
constexpr LogVar SHELLM = vars::logVar("ELEMTYP:SHELLM");
constexpr LogVar BESFLA = vars::logVar("BESCHNIT:BESFLA");
constexpr IntVar LAHRST = vars::intVar("ZUSTAND:LAHRST");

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

// The simple repetition brings the rezoning back: a second failure gives up (status 1)
// instead of repeating the increment for ever.
TEST_F(ErrorReaction, ShellMeshesTakeTheSimpleRepetitionAfterRezoningOnce) {
  for (LogVar shells : {SHELLS, SHELLM}) {
    SetUp();
    ServiceRecorder r;
    REZFLA = true;
    shells = true;
    EXPECT_EQ(fail("AUFBAU", 1), 2);
    EXPECT_TRUE(contains(listing(), kRepeatedOnce));
    EXPECT_EQ(r.joined(), "NACKRF");
    REZFLA = true;
    EXPECT_EQ(fail("AUFBAU", 2), 1);
    EXPECT_FALSE(WEITER.get());
    EXPECT_TRUE(afterEmptyLine(listing(), kStop)) << listing();
    EXPECT_EQ(count(listing(), kRepeatedOnce), 1);
    shells = false;
  }
}

// A repetition without rezoning: back to the dump of the increment start, or to the
// point written after the look-ahead pass, and the equations set up anew.
TEST_F(ErrorReaction, AfterRezoningTheIncrementIsRepeatedWithoutIt) {
  const std::string again = "VDAFL(1,0) KEUST1[lists] LSRETT(1) NACKRF";
  struct Case {
    const char* name;
    int32_t lahrst;
    std::string calls;
    int32_t lahrstAfter;
  };
  const Case cases[] = {
      {"from the dump", 0, "KEUST2(false) RDDUMP " + again, 0},
      {"from the point of the look-ahead pass", 1, "KEUST2(false) RESTIN(3)[4096] " + again, 1},
      {"from that point after a simple repetition", -1, "KEUST2(false) RESTIN(3)[4096] " + again, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ServiceRecorder r;
    REZFLA = true;
    LAHRST = c.lahrst;
    r.restin = [] { LAHRST = 1; };  // the point's own mark
    EXPECT_EQ(fail("LOESER", 1), 2);  // no time-step reaction: repeated without rezoning
    EXPECT_EQ(r.joined(), c.calls);
    EXPECT_EQ(LAHRST.get(), c.lahrstAfter);
    EXPECT_TRUE(WEITER.get());
    EXPECT_TRUE(LNSORT.get());
    EXPECT_FALSE(POSREZ.get());
    EXPECT_TRUE(afterEmptyLine(listing(), " DAS INKREMENT     1 WIRD OHNE REZONING WIEDERHOLT.")) << listing();
  }
  // The point brings back the mesh before the rezoning step: the element-state
  // increments follow it, cleared.
  SetUp();
  {
    ServiceRecorder r;
    REZFLA = true;
    LAHRST = 1;
    fillTemp(tfld::ElemGroupStateOld, 1.0);
    r.restin = [] { RDAFL(-1, rfld::ElemGroupState, kState + 3, 1); };
    EXPECT_EQ(fail("LOESER", 1), 2);
    EXPECT_EQ(tempValues(tfld::ElemGroupStateOld), std::vector<double>(kState + 3, 0.0));
  }
  // A failing set-up of the repeated increment is error 11 of the data fields.
  SetUp();
  ServiceRecorder r;
  REZFLA = true;
  r.keust1 = [] { Dms::word(hdr::AbortFlag) = 7; };
  int32_t iret = 1;
  ISTOP = true;
  EXPECT_NE(stopStatusOf([&] { RETTER("LOESER", iret); }), -1);
  EXPECT_TRUE(contains(messages(), "RDBACK")) << messages();
  EXPECT_EQ(r.joined(), "KEUST2(false) RDDUMP VDAFL(1,0) KEUST1[lists]");
}

TEST_F(ErrorReaction, MemoryShortageDuringARezoningStep) {
  const std::string shortage = kIncrementOne +
                               "\n DER SPEICHER REICHT FUER WEITERE VERFEINERUNGSSCHRITTE NICHT MEHR AUS!"
                               "\n DIE NETZVERFEINERUNG WIRD FUER DEN REST DES AKTUELLEN INKREMENTBLOCKS AUSGESCHALTET.";
  const std::string givenUp =
      kIncrementOne + "\n DIE ANALYSE WIRD BEENDET, DA DER VERFUEGBARE SPEICHER NICHT MEHR AUSREICHT.";
  struct Case {
    const char* name;
    bool refinement, lbreak, cut;
    int32_t iret;
    std::string calls;
  };
  const std::string repeated = "REZDEL(3) KEUST2(false) RDDUMP VDAFL(1,0) SPREOR(-1) KEUST1[lists] LSRETT(1) NACKRF";
  const Case cases[] = {
      {"refinement on", true, false, false, 2, repeated},
      {"coarsening only", false, false, false, 2, repeated},
      {"the analysis stops at a failed step", true, true, false, 1, ""},
      {"a trimming increment", true, false, true, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ServiceRecorder r;
    r.rezdel = [](int32_t) { Dms::word(hdr::AbortFlag) = 0; };
    REZFLA = true;
    LREZO = c.refinement;
    LBREAK = c.lbreak;
    BESFLA = c.cut;
    Dms::word(hdr::AbortFlag) = -3;
    EXPECT_EQ(fail("MEMORY", 1), c.iret);
    EXPECT_EQ(r.joined(), c.calls);
    EXPECT_EQ(WEITER.get(), c.iret == 2);
    EXPECT_FALSE(LREZO.get() && c.iret == 2);
    EXPECT_EQ(contains(messages(), shortage), c.iret == 2 && c.refinement) << messages();
    EXPECT_EQ(contains(listing(), givenUp), c.iret == 1) << listing();
    Dms::word(hdr::AbortFlag) = 0;
  }
}

// A trimming increment is repeated with a higher stabilisation level while the level and
// the attempt stay at most 4, and only while its attempt is at most 3.
TEST_F(ErrorReaction, TrimmingIncrementsAreRepeatedWithOtherParameters) {
  constexpr IntVar EINSFC = vars::intVar("BESCHNIT:EINSFC");
  constexpr IntVar IAKSFC = vars::intVar("BESCHNIT:IAKSFC");
  constexpr LogVar FLGSFC = vars::logVar("BESCHNIT:FLGSFC");
  const std::string repeated = " DAS INKREMENT    1 WIRD MIT VERAENDERTEN BESCHNITT-PARAMETERN WIEDERHOLT.";
  auto level = [](int32_t l) {
    std::string line = " START-STUFE DER BESCHNITT-STABILISIERUNG";
    line.resize(57, ' ');
    return line + ":      " + fmt::I(l, 8);
  };
  struct Case {
    int32_t einsfc, ntry;
    bool cuts;
    int32_t iret, levelAfter;
    bool cleared;  // DofR45 := 0, level kept
  };
  const Case cases[] = {
      {1, 1, true, 2, 2, false}, {1, 2, true, 2, 3, false}, {1, 3, true, 2, 4, false}, {3, 2, true, 2, 3, true},
      {-1, 1, true, 2, -1, true}, {1, 1, false, 1, 2, false}, {1, 4, true, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "EINSFC " << c.einsfc << ", attempt " << c.ntry);
    SetUp();
    ServiceRecorder r;
    r.stbeop = [&](int32_t) { BESFLA = c.cuts; };
    fill(rfld::DofR45, 4.0);
    BESFLA = true;
    EINSFC = c.einsfc;
    IAKSFC = 3;
    EXPECT_EQ(fail("LOESER", c.ntry), c.iret);
    EXPECT_EQ(EINSFC.get(), c.levelAfter);
    const std::string l = listing();
    if (c.ntry > 3) {
      EXPECT_EQ(r.joined(), "");
      EXPECT_TRUE(afterEmptyLine(l, kStop)) << l;
      continue;
    }
    EXPECT_EQ(r.joined(), "KEUST2(false) RDDUMP STBEOP(" + std::to_string(c.ntry) + ")" + (c.cuts ? " NACKRF" : ""));
    EXPECT_TRUE(afterEmptyLine(l, repeated)) << l;
    EXPECT_EQ(afterEmptyLine(l, level(c.levelAfter)), !c.cleared) << l;
    EXPECT_EQ(values(rfld::DofR45) == std::vector<double>(kDofs, 0.0), c.cleared);
    if (!c.cleared) {
      EXPECT_EQ(IAKSFC.get(), 0);
      EXPECT_TRUE(FLGSFC.get());
    }
    EXPECT_EQ(afterEmptyLine(l, kStop), !c.cuts) << l;
    EXPECT_EQ(WEITER.get(), c.cuts);
  }
  // After a memory shortage the pools are reorganised before the cut is redone.
  SetUp();
  ServiceRecorder r;
  r.stbeop = [](int32_t) { BESFLA = true; };
  BESFLA = true;
  int32_t ntry = 1;
  RDBACK(false, false, ntry, 2);
  EXPECT_EQ(r.joined(), "KEUST2(false) RDDUMP SPREOR(-1) STBEOP(1) NACKRF");
  EXPECT_EQ(ntry, 1);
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
