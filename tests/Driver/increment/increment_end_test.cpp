#include "Driver/increment/increment_end.h"

#include <gtest/gtest.h>

#include <string>

#include "Driver/increment/increment_driver.h"
#include "Driver/increment/increment_fixture.h"
#include "datamanagement/named_arrays.h"

namespace kovran::test {
namespace {

constexpr IntVar EXIERR = vars::intVar(":EXIERR");
constexpr LogVar ISTOP = vars::logVar(":ISTOP");
constexpr IntVar WSELKN = vars::intVar(":WSELKN");
constexpr LogVar WEITER = vars::logVar("INCITER:WEITER");
constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar INKE = vars::intVar("INCITER:INKE");
constexpr IntVar AKBLO = vars::intVar("INCITER:AKBLO");
constexpr IntVar IZEITS = vars::intVar("INCITER:IZEITS");
constexpr RealVar GZEIT = vars::realVar("INCITER:GZEIT");
constexpr RealVar DZEIT = vars::realVar("INCITER:DZEIT");
constexpr RealVar ZIEZEI = vars::realVar("INCITER:ZIEZEI");
constexpr RealVar CPUTIM = vars::realVar("CPUTIME:CPUTIM");
constexpr LogVar RIGFLA = vars::logVar("RIGTRAN:RIGFLA");
constexpr LogVar BESFLA = vars::logVar("BESCHNIT:BESFLA");
constexpr IntVar NAKBES = vars::intVar("BESCHNIT:NAKBES");
constexpr LogVar REZFLA = vars::logVar("REZONING:REZFLA");
constexpr LogVar LEXTRI = vars::logVar("REZONING:LEXTRI");
constexpr LogVar LREZO = vars::logVar("REZONING:LREZO");
constexpr IntVar NREZLI = vars::intVar("REZONING:NREZLI");
constexpr IntVar MOOKO = vars::intVar("GLSTEUR:MOOKO");
constexpr IntVar NASSET = vars::intVar("SETINFO:NASSET");
constexpr IntVar IFKC = vars::intVar("WERKZEUG:IFKC");
constexpr LogVar FKWKLM = vars::logVar("WERKZEUG:FKWKLM");

constexpr arrays::IntArray kBstar{arrays::arrayAt("WERKZEUG:BSTAR")};
constexpr arrays::IntArray kTstar{arrays::arrayAt("WERKZEUG:TSTAR")};
constexpr arrays::RealArray kVstar{arrays::arrayAt("WERKZEUG:VSTAR")};
constexpr arrays::IntArray kRezkri{arrays::arrayAt("REZONING:REZKRI")};

const std::string kBlockDone = " DER INKREMENTBLOCK  1 WIRD BEENDET, DA ALLE INKREMENTE ABGEARBEITET SIND.";
const std::string kTimeReached = " DER INKREMENTBLOCK  1 WIRD BEENDET, DA DIE VORGEGEBENE ZEIT ERREICHT IST.";
const std::string kGivenUp = " DIE ANALYSE WIRD AUFGRUND VON KONVERGENZPROBLEMEN ABGEBROCHEN.";
const std::string kUserStop = " DIE ANALYSE WIRD BEENDET, DA \"USER-STOP\" = 2.";
const std::string kShort =
    " DIE ANALYSE WIRD BEENDET, DA ALLE INKREMENTE ABGEARBEITET SIND,\n"
    " OBWOHL DIE VORGEGEBENE ZEIT NOCH NICHT ERREICHT IST.";

class IncrementEnd : public IncrementTest {
 protected:
  void SetUp() override {
    IncrementTest::SetUp();
    AKBLO = 1;
    INKE = 5;
    // The signal file is looked for under the output name.
    arrays::TextArray(arrays::arrayAt("JOBINFO:OUTNAM")).set(1, (signalDir.path() / "t").string());
  }
  int32_t end(int32_t inki) {
    INKI = inki;
    int32_t code = 99;
    int32_t i = inki;
    EXPECT_EQ(stopStatusOf([&] { CPS04(i, code); }), -1) << messages();
    return code;
  }
  TempDir signalDir{"sig"};
};

TEST_F(IncrementEnd, EndTestsInTheirOrder) {
  struct Case {
    const char* what;
    bool weiter;
    int32_t izeits, inki;
    double gzeit;
    const char* signal;  // signal file text, null for none
    int32_t code, exierr;
    std::string progress, message;  // "" none
  };
  const Case cases[] = {
      {"next increment", true, 0, 3, 0.3, nullptr, 0, 0, "", ""},
      {"all increments done", true, 0, 5, 0.5, nullptr, -6, 0, "", kBlockDone},
      {"target time reached", true, 1, 3, 1.0, nullptr, -4, 0, "", kTimeReached},
      {"target time wins over the count", true, 1, 5, 1.0, nullptr, -4, 0, "", kTimeReached},
      {"count ends short of the target", true, 1, 5, 0.5, nullptr, 5, 0, "ENDE  3\n\n" + kShort + "\n", kShort},
      {"given up", false, 0, 3, 0.3, nullptr, 1, 1, "ENDE  1\n\n" + kGivenUp + "\n\n", kGivenUp},
      {"given up, signal file not read", false, 0, 3, 0.3, "STOP\n", 1, 1, "ENDE  1\n\n" + kGivenUp + "\n\n",
       kGivenUp},
      {"user stop", true, 0, 3, 0.3, "STOP\n", 3, 2, "ENDE  2\n\n" + kUserStop + "\n\n", kUserStop},
      {"user stop after the last increment", true, 1, 5, 1.0, "STOP\n", 3, 2,
       "ENDE  2\n\n" + kUserStop + "\n\n", kUserStop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    WEITER = c.weiter;
    IZEITS = c.izeits;
    GZEIT = c.gzeit;
    ZIEZEI = 1.0;
    if (c.signal) signalDir.write("t.sig", c.signal);
    EXPECT_EQ(end(c.inki), c.code);
    EXPECT_EQ(EXIERR.get(), c.exierr);
    EXPECT_EQ(endLines(progress()), c.progress);
    const std::string l = listing(), m = messages();
    if (c.message.empty()) {
      EXPECT_EQ(m.find("DIE ANALYSE"), std::string::npos) << m;
      EXPECT_EQ(m.find("INKREMENTBLOCK"), std::string::npos) << m;
    } else {
      EXPECT_TRUE(afterEmptyLine(l, c.message)) << l;
      EXPECT_TRUE(contains(m, "\n" + c.message + "\n")) << m;
    }
    if (c.signal) {
      // Read and consumed only when the run was not given up.
      EXPECT_EQ(signalDir.has("t.sig"), !c.weiter);
      std::filesystem::remove(signalDir / "t.sig");
    }
  }
}

TEST_F(IncrementEnd, CpuLineAndEndBanner) {
  WSELKN = 4;
  UnitFile nodes(10, "nod", "t.nod"), elements(9, "ele", "t.ele");
  EXPECT_EQ(end(3), 0);
  const std::string l = listing();
  const std::string cpuHead = "\n\n CPU-ZEIT AM ENDE DES INKREMENTES        3 :";
  const size_t at = l.find(cpuHead);
  ASSERT_NE(at, std::string::npos) << l;
  const std::string cpu = l.substr(at + 2, l.find('\n', at + 2) - at - 2);
  EXPECT_EQ(cpu, cpuTimeLine(3, CPUTIM.get()));
  EXPECT_GE(CPUTIM.get(), 0.0);
  std::string banner = " E N D E    D E S    I N K R E M E N T E S";
  banner.resize(57, ' ');
  banner += ":" + std::string(13, ' ') + "3";
  const std::string block = "\n" + banner + "\n " + std::string(71, '-') + "\n\n";
  EXPECT_TRUE(l.ends_with(cpu + "\n" + block)) << l;
  EXPECT_EQ(debug(), block);
  // Both listings end with the CPU line and the banner, after the increment's sums.
  EXPECT_TRUE(nodes.text().ends_with("\n\n" + cpu + "\n" + block)) << nodes.text();
  EXPECT_TRUE(elements.text().ends_with("\n\n" + cpu + "\n" + block)) << elements.text();
}

TEST(IncrementEndLine, CpuTimeInHoursMinutesSeconds) {
  EXPECT_EQ(cpuTimeLine(1, 3725.4), " CPU-ZEIT AM ENDE DES INKREMENTES        1 :       3725.40  (   1: 2: 5)");
  // Seconds that round up carry into the minutes and hours.
  EXPECT_EQ(cpuTimeLine(12, 59.6), " CPU-ZEIT AM ENDE DES INKREMENTES       12 :         59.60  (   0: 1: 0)");
  EXPECT_EQ(cpuTimeLine(3, 7199.7), " CPU-ZEIT AM ENDE DES INKREMENTES        3 :       7199.70  (   2: 0: 0)");
  EXPECT_EQ(cpuTimeLine(2, 0.0), " CPU-ZEIT AM ENDE DES INKREMENTES        2 :          0.00  (   0: 0: 0)");
}

TEST_F(IncrementEnd, FailedOutputIsClearedWithAWarning) {
  ISTOP = true;
  BESFLA = true;
  REZFLA = true;
  EXPECT_EQ(end(3), 0);
  EXPECT_FALSE(ISTOP.get());
  EXPECT_FALSE(BESFLA.get());
  EXPECT_FALSE(REZFLA.get());
  EXPECT_TRUE(contains(messages(), " *** WARNUNG: DIE AUSGABE DES INKREMENTES       3 IST FEHLGESCHLAGEN.")) << messages();
}

TEST_F(IncrementEnd, RigidBodyBlockClearsPreviousIncrementAndForces) {
  fill(rfld::DofTotalDisp, 1.0);
  fill(rfld::DofR41, 2.0);
  fill(rfld::DofR36, 3.0);
  RIGFLA = true;
  end(3);
  for (double v : values(rfld::DofTotalDisp)) EXPECT_EQ(v, 0.0);
  for (double v : values(rfld::DofR41)) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(values(rfld::DofR36)[0], 3.0);
}

class ExtraIncrement : public IncrementEnd {
 protected:
  void SetUp() override {
    IncrementEnd::SetUp();
    IZEITS = 1;
    GZEIT = 2.0;
    ZIEZEI = 2.0;
    DZEIT = 0.25;
    LEXTRI = true;
    LREZO = true;
    MOOKO = 1;
    NASSET = 2;
    IFKC = 1;
    kBstar(1) = 3;
    kBstar(2) = 1;
    for (int j = 1; j <= 12; ++j) {
      kVstar.set(1, j, 1.0 + j);
      kVstar.set(2, j, 1.0 + j);
    }
  }
};

TEST_F(ExtraIncrement, ClosingToolAddsOneIncrementWithToolsAtRest) {
  EXPECT_EQ(end(3), 0);
  EXPECT_EQ(INKE.get(), 4);
  EXPECT_EQ(DZEIT.get(), 1.0);
  EXPECT_EQ(IZEITS.get(), 0);
  EXPECT_EQ(IFKC.get(), 0);
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(kVstar.get(i, j), 0.0);
    EXPECT_EQ(kVstar.get(i, 4), 5.0);
  }
  const std::string text = " EINE EXTRA INKREMENT WIRD FUER REZONING AUSGEFUEHRT.\n";
  EXPECT_TRUE(contains(listing(), text));
  EXPECT_TRUE(contains(messages(), text));
  // The extra increment ends the block through the increment count.
  EXPECT_EQ(end(4), -6);
}

TEST_F(ExtraIncrement, CasesWithoutAnExtraIncrement) {
  struct Case {
    const char* what;
    void (*change)();
  };
  const Case cases[] = {
      {"trimming operations defined", [] { NAKBES = 1; }},
      {"no rezoning", [] { LREZO = false; }},
      {"no contact", [] { MOOKO = 0; }},
      {"refinement along a polygon", [] {
         NREZLI = 2;
         kRezkri(2) = 10;
       }},
      {"no closing tool", [] { kBstar(1) = 1; }},
      {"load-controlled closing tool in the wrong state", [] {
         kBstar(2) = 4;
         kTstar(2) = 2;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.change();
    EXPECT_EQ(end(3), -4);
    EXPECT_EQ(INKE.get(), 5);
    EXPECT_EQ(kVstar.get(1, 1), 2.0);
    EXPECT_FALSE(contains(listing(), "EXTRA INKREMENT"));
  }
}

TEST_F(ExtraIncrement, ClosingKindFiveSwitchesTheToolLimitOff) {
  FKWKLM = true;
  kBstar(2) = 5;
  kTstar(2) = 2;
  EXPECT_EQ(end(3), 0);
  EXPECT_FALSE(FKWKLM.get());
  EXPECT_EQ(INKE.get(), 4);
}

}  // namespace
}  // namespace kovran::test

namespace kovran::test {
namespace {

const std::string kControl =
    "ITERATION CONTROL\n    2   30\nFORCE\nRELATIVE\n0.01\nNEWTON\nWITHOUT LINE SEARCH\n-\n";

// The driver with the real tool-load step and increment end; the increment body fails
// its phase in every attempt and hands it to the error reaction, as the body does.
class GivenUpRun : public IncrementEnd {
 protected:
  int run(std::string_view phase, bool phaseFailure) {
    // No nodes: the block start sets up no equation system.
    vars::intVar("GLSTEUR:NAKKN").set(0);
    job("NUMBER OF INCREMENTS, 3\n-\n" + kControl + "TIME STEP, 0.1\n-\n-\n");
    IncrementRoutines r = standardIncrementRoutines();
    r.cps01 = [](int32_t&, int32_t& inkcod) {
      if (inkcod > 0) inkcod = 0;
      LSRETT(1);
    };
    r.cps02 = [this, phase, phaseFailure](int32_t*, int32_t, int32_t&) {
      for (int32_t attempt = 1;; ++attempt) {
        ++attempts;
        if (phaseFailure) ISTOP = true;
        int32_t iret = attempt;
        RETTER(phase, iret);
        if (iret != 2) return;
      }
    };
    return stopStatusOf([&r] { DRIVER(r); });
  }
  int attempts = 0;
};

TEST_F(GivenUpRun, IterationLimitRepeatedOnceThenEndsWithConvergenceProblems) {
  ASSERT_EQ(run("MAXITE", false), -1) << messages();
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(EXIERR.get(), 1);
  EXPECT_EQ(endLines(progress()), "ENDE  1\n\n" + kGivenUp + "\n\n");
  const std::string l = listing();
  EXPECT_TRUE(contains(l, "\n DAS INKREMENT    1 WIRD MIT VERAENDERTEN INTERNEN PARAMETERN WIEDERHOLT.\n"));
  EXPECT_TRUE(contains(l, "\n" + kGivenUp + "\n")) << l;
  EXPECT_TRUE(contains(messages(), "\n" + kGivenUp + "\n"));
  EXPECT_EQ(INKI.get(), 1);
}

TEST_F(GivenUpRun, PhaseFailureLeftSetEndsWithTheErrorStatus) {
  // The failed assembly of the second attempt is not cleared: the driver ends the run.
  ASSERT_EQ(run("AUFBAU", true), -1) << messages();
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(EXIERR.get(), 5);
  EXPECT_TRUE(progress().starts_with("ENDE  5\n")) << progress();
}

}  // namespace
}  // namespace kovran::test
