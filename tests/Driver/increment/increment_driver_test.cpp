#include "Driver/increment/increment_driver.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Input/load_steps/load_step_fixture.h"

namespace kovran::test {
namespace {

constexpr IntVar ANALYS = vars::intVar(":ANALYS");
constexpr IntVar EXIERR = vars::intVar(":EXIERR");
constexpr LogVar ISTOP = vars::logVar(":ISTOP");
constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar INKA = vars::intVar("INCITER:INKA");
constexpr IntVar INKB = vars::intVar("INCITER:INKB");
constexpr IntVar AKBLO = vars::intVar("INCITER:AKBLO");
constexpr IntVar NEWSTA = vars::intVar(":NEWSTA");
constexpr LogVar WEITER = vars::logVar("INCITER:WEITER");
constexpr RealVar INBZEI = vars::realVar("INCITER:INBZEI");
constexpr RealVar RABKR = vars::realVar("INCITER:RABKR");
constexpr IntVar REDUMP = vars::intVar("RESTART:REDUMP");
constexpr IntVar REZFLG = vars::intVar("REZONING:REZFLG");
constexpr LogVar SKIPRZ = vars::logVar("REZONING:SKIPRZ");
constexpr LogVar LREZO = vars::logVar("REZONING:LREZO");
constexpr LogVar BMFLAG = vars::logVar("MEMBRAN:BMFLAG");
constexpr RealVar BMDTOL = vars::realVar("MEMBRAN:BMDTOL");
constexpr RealVar RABKRB = vars::realVar("MEMBRAN:RABKRB");
constexpr RealVar RABKRM = vars::realVar("MEMBRAN:RABKRM");
constexpr IntVar BEDEVE = vars::intVar("GLSTEUR:BEDEVE");
constexpr IntVar MEMBRN = vars::intVar("ELEMTYP:MEMBRN");

const std::string kControl =
    "ITERATION CONTROL\n    2   30\nFORCE\nRELATIVE\n0.01\nNEWTON\nWITHOUT LINE SEARCH\n-\n";

std::string block(int increments, const std::string& extra = "") {
  return "NUMBER OF INCREMENTS, " + std::to_string(increments) + "\n-\n" + extra + "TIME STEP, 0.1\n-\n-\n";
}

// Increment routines that follow a script and write down the calls made.
struct Script {
  std::deque<int32_t> cps01Out;  // code CPS01 hands back (unchanged when empty)
  std::deque<bool> cps02Fails;   // CPS02 sets ISTOP
  std::deque<int32_t> cps04Out;  // code of the end of the increment
  bool abortAtEnd = false;       // CPS04 leaves an error pending
  bool skipRezoning = false;     // CPS01 sets SKIPRZ
  bool cps01Fails = false;       // a trimming or rezoning step of CPS01 sets ISTOP
  std::vector<std::string> calls;

  IncrementRoutines routines() {
    IncrementRoutines r;
    r.cps01 = [this](int32_t& inki, int32_t& inkcod) {
      calls.push_back("01:" + std::to_string(inki) + ":" + std::to_string(inkcod));
      ISTOP = false;  // a repetition starts from the restored start state
      SKIPRZ = skipRezoning;
      if (cps01Fails) ISTOP = true;
      if (!cps01Out.empty()) {
        inkcod = cps01Out.front();
        cps01Out.pop_front();
      }
    };
    r.cps02 = [this](int32_t*, int32_t n, int32_t& inkcod) {
      calls.push_back("02:" + std::to_string(inkcod));
      EXPECT_EQ(n, 15);
      if (!cps02Fails.empty()) {
        ISTOP = cps02Fails.front();
        cps02Fails.pop_front();
      }
    };
    r.cps04 = [this](int32_t& inki, int32_t& inkcod) {
      calls.push_back("04:" + std::to_string(inki));
      inkcod = cps04Out.empty() ? -6 : cps04Out.front();
      if (!cps04Out.empty()) cps04Out.pop_front();
      if (abortAtEnd) Dms::word(hdr::AbortFlag) = 1;
    };
    r.wklast = [this](bool accepted) { calls.push_back(accepted ? "W1" : "W0"); };
    r.blkrue = [this] { calls.push_back("RUE"); };
    r.blkvor = [this] { calls.push_back("VOR"); };
    return r;
  }
};

class Driver : public LoadStepTest {
 protected:
  void SetUp() override {
    LoadStepTest::SetUp();
    progressFile.reset();
    progressFile = std::make_unique<UnitFile>(19, "tim", "t.tim");
    WEITER = true;
  }
  int run(Script& s) {
    IncrementRoutines r = s.routines();
    return stopStatusOf([&r] { DRIVER(r); });
  }
  std::string progress() const { return progressFile->text(); }
  std::unique_ptr<UnitFile> progressFile;
};

TEST_F(Driver, NoBlockEndsAtOnce) {
  job("$ nothing but comments\n\n");
  Script s;
  ASSERT_EQ(run(s), -1);
  EXPECT_TRUE(s.calls.empty());
  EXPECT_EQ(progress(), "ENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n");
  EXPECT_EQ(EXIERR.get(), 0);
  const std::string l = listing();
  const std::string label = " GESAMTE LAUFZEIT (IN HH:MM:SS)" + std::string(10, ' ');
  const size_t at = l.find("\n" + label);
  ASSERT_NE(at, std::string::npos) << l;
  EXPECT_EQ(l.substr(at + 1 + 41 + 11, 7), ":00:00\n");  // hours in 11 columns, then minutes and seconds
  EXPECT_EQ(l.substr(l.size() - 2), "\n\n");
}

TEST_F(Driver, CheckModeReadsEveryBlockAndComputesNothing) {
  ANALYS = 0;
  // No increment runs, so every block is a first block and needs its iteration control.
  job(block(2, kControl) + block(3, kControl) + block(4, kControl));
  Script s;
  ASSERT_EQ(run(s), -1) << messages();
  EXPECT_TRUE(s.calls.empty());
  const std::string l = listing();
  EXPECT_TRUE(contains(l, " BLOCK-NAME : BLOCK_0001\n"));
  EXPECT_TRUE(contains(l, " BLOCK-NAME : BLOCK_0002\n"));
  EXPECT_TRUE(contains(l, " BLOCK-NAME : BLOCK_0003\n"));
  EXPECT_EQ(progress(), "ENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n");
  EXPECT_EQ(EXIERR.get(), 0);
}

TEST_F(Driver, IncrementCodesChooseTheCalls) {
  struct Case {
    const char* what;
    int32_t rezflg;
    bool skiprz;
    std::deque<int32_t> cps01Out;
    std::deque<bool> cps02Fails;
    std::deque<int32_t> cps04Out;
    std::vector<std::string> calls;
    const char* progress;  // first line of the progress file, "" for none
    int32_t exierr;
  };
  const Case cases[] = {
      {"look-ahead pass, then repetition with -1", 1, false, {1, -1}, {}, {-6},
       {"01:1:1", "02:1", "W0", "01:1:-1", "02:-1", "W1", "04:1"}, "ENDE  0", 0},
      {"failed look-ahead pass, repetition from the saved start", 1, false, {1, -2}, {true, false}, {-4},
       {"01:1:1", "02:1", "01:1:-2", "02:-2", "W1", "04:1"}, "ENDE  0", 0},
      {"look-ahead pass with rezoning skipped", 1, true, {1, -2}, {}, {-6},
       {"01:1:1", "02:1", "01:1:-2", "02:-2", "W1", "04:1"}, "ENDE  0", 0},
      {"increments of the block one after another", 0, false, {}, {}, {0, 0, -6},
       {"01:1:0", "02:0", "W1", "04:1", "01:2:0", "02:0", "W1", "04:2", "01:3:0", "02:0", "W1", "04:3"}, "ENDE  0", 0},
      {"given up", 0, false, {}, {}, {1}, {"01:1:0", "02:0", "W1", "04:1"}, "", 0},
      {"user stop", 0, false, {}, {}, {0, 3}, {"01:1:0", "02:0", "W1", "04:1", "01:2:0", "02:0", "W1", "04:2"}, "", 0},
      {"all increments before the target time", 0, false, {}, {}, {5}, {"01:1:0", "02:0", "W1", "04:1"}, "", 0},
      {"failure in a normal pass", 0, false, {}, {true}, {}, {"01:1:0", "02:0"}, "ENDE  5", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    REZFLG = c.rezflg;
    job(block(3, kControl));
    Script s;
    s.cps01Out = c.cps01Out;
    s.cps02Fails = c.cps02Fails;
    s.cps04Out = c.cps04Out;
    s.skipRezoning = c.skiprz;
    ASSERT_EQ(run(s), -1) << messages();
    EXPECT_EQ(s.calls, c.calls);
    const std::string p = progress();
    EXPECT_EQ(p.substr(0, p.find('\n')), c.progress) << p;
    EXPECT_EQ(EXIERR.get(), c.exierr);
  }
}

TEST_F(Driver, AFailedIncrementStartEndsTheRunWithStatusFive) {
  job(block(3, kControl));
  Script s;
  s.cps01Fails = true;
  ASSERT_EQ(run(s), -1);
  EXPECT_EQ(s.calls, (std::vector<std::string>{"01:1:0"}));
  EXPECT_EQ(progress().substr(0, 7), "ENDE  5");
  EXPECT_EQ(EXIERR.get(), 5);
}

TEST_F(Driver, FailureTextsOfTheEndStatus) {
  job(block(3, kControl));
  Script s;
  s.cps02Fails = {true};
  ASSERT_EQ(run(s), -1);
  EXPECT_EQ(progress(), "ENDE  5\n\n DIE ANALYSE WIRD AUFGRUND EINES FEHLERS BEENDET !\n\n"
                        " Die \".inf\"-Datei enthaelt weitere Informationen.\n");
  SetUp();
  job(block(3, kControl));
  Script t;
  t.abortAtEnd = true;
  t.cps04Out = {0};
  ASSERT_EQ(run(t), -1);
  EXPECT_EQ(t.calls, (std::vector<std::string>{"01:1:0", "02:0", "W1", "04:1"}));
  EXPECT_EQ(progress(), "ENDE  4\n\n DIE ANALYSE WIRD AUFGRUND EINES NICHT AUSREICHENDEN \n\nSPEICHERS BEENDET !\n");
  EXPECT_EQ(EXIERR.get(), 4);
}

TEST_F(Driver, EmptyBlockAndBlockModes) {
  job(block(0, kControl) + "BLOCKNAME  backward +Z\n-\n" + kControl + "TIME STEP, 0.1\n-\n-\n" +
      "BLOCKNAME  forward\n-\nTIME STEP, 0.1\n-\n-\n");
  Script s;
  s.cps04Out = {-6, -6};
  ASSERT_EQ(run(s), -1) << messages();
  // Block 1 has no increment: INKI stays 0, block 2 starts at increment 1 (and needs its
  // iteration control), block 3 at increment 2.
  EXPECT_EQ(s.calls, (std::vector<std::string>{"RUE", "01:1:0", "02:0", "W1", "04:1", "VOR", "01:2:0", "02:0",
                                               "W1", "04:2"}));
  EXPECT_EQ(AKBLO.get(), 3);
}

TEST_F(Driver, FirstBlockAfterRestartContinuesTheOldBlock) {
  REDUMP = 0;
  NEWSTA = 0;
  INKI = 7;
  INKB = 4;
  AKBLO = 2;
  INBZEI = 0.5;
  job(block(3));
  Script s;
  ASSERT_EQ(run(s), -1) << messages();
  EXPECT_EQ(s.calls.front(), "01:8:0");
  EXPECT_EQ(AKBLO.get(), 2);  // not advanced for the first block
  EXPECT_EQ(INKA.get(), 4);
  EXPECT_EQ(INKB.get(), 4);
  EXPECT_EQ(REDUMP.get(), 1);
  EXPECT_EQ(NEWSTA.get(), 1);
  EXPECT_EQ(INBZEI.get(), 0.5);
}

TEST_F(Driver, BlockCheckRefusesTyingsWithRezonedMembranes) {
  BEDEVE = 1;
  LREZO = true;
  MEMBRN = 1;
  EXPECT_EQ(stopStatusOf([] { INKCHK(); }), 6);
  EXPECT_TRUE(contains(messages(), " REZONING <TYING CONDITIONS> combined with MEMBRAN")) << messages();
  MEMBRN = 0;
  EXPECT_EQ(stopStatusOf([] { INKCHK(); }), -1);
}

TEST_F(Driver, BlockCheckAsksForNewAddressListsAtTheRestartIncrement) {
  struct Case {
    int32_t inki, neures;
    bool loeneu, rebuilt;
  };
  const Case cases[] = {{7, 7, false, true}, {7, 3, true, true}, {7, 3, false, false}};
  for (const Case& c : cases) {
    SetUp();
    INKI = c.inki;
    vars::intVar(":NEURES").set(c.neures);
    vars::logVar("GLSTEUR:LOENEU").set(c.loeneu);
    ASSERT_EQ(stopStatusOf([] { INKCHK(); }), -1);
    EXPECT_EQ(vars::logVar("GLSTEUR:LBADRL").get(), c.rebuilt) << c.neures << c.loeneu;
    EXPECT_EQ(vars::logVar("GLSTEUR:LGETAD").get(), c.rebuilt);
  }
}

TEST_F(Driver, BendingToleranceHook) {
  RABKR = 0.05;
  BMDTOL = 0.01;
  BMDRIV("ABBRUCHTOLERANZEN BESTIMMEN");
  EXPECT_EQ(RABKRB.get(), 0.0);  // BMFLAG off
  BMFLAG = true;
  BMDRIV("ANDERE PHASE");
  EXPECT_EQ(RABKRM.get(), 0.0);
  BMDRIV("ABBRUCHTOLERANZEN BESTIMMEN   ");
  EXPECT_EQ(RABKRB.get(), 0.05 * 0.01);
  EXPECT_EQ(RABKRM.get(), 0.05);
}

}  // namespace
}  // namespace kovran::test
