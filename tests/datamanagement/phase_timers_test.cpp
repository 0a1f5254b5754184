#include "datamanagement/phase_timers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "datamanagement/record_io.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/run_binary.h"

using namespace kovran;

namespace {
double g_now = 0.0;
double fakeClock() { return g_now; }
double g_wall = 0.0;
double fakeWallClock() { return g_wall; }

class PhaseTimers : public ::testing::Test {
 protected:
  void SetUp() override {
    startupDataBase();
    JOBBLK("j", "o", "r", "m");
    ARRBLK();
    setPhaseClock(fakeClock);
    g_now = 0.0;
    PHZEIT("MAIN", 0, 0);
  }
  void TearDown() override {
    setPhaseClock(nullptr);
    setPhaseWallClock(nullptr);
    rio::close(20);
  }
  // The fake wall clock at 0, the sums cleared, the output phase started.
  void startOutputPhaseOnTheWallClock() {
    setPhaseWallClock(fakeWallClock);
    g_wall = 0.0;
    PHZEIT("MAIN", 0, 0);
    PHZEIT("AUSGAB", phase::ResultOutput, 0);
  }
  std::string report(bool wall = false) {
    std::string f = (dir / "run.dbg").string();
    rio::OpenSpec spec{20, f, rio::Status::Replace, rio::Form::Formatted};
    EXPECT_EQ(rio::open(spec), 0);
    PHZEIT("DRIVER", 0, 3);
    if (wall) phaseWallReport();
    rio::close(20);
    std::ifstream in(f);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  test::TempDir dir{"phases"};
};
}  // namespace

TEST_F(PhaseTimers, NestedPhasesGoToTheOutermostStop) {
  PHZEIT("A", phase::Assembly, 0);
  g_now = 1.0;
  PHZEIT("B", phase::Contact, 0);
  g_now = 3.0;
  PHZEIT("B", phase::Contact, 1);
  g_now = 4.5;
  PHZEIT("A", phase::Assembly, 1);
  EXPECT_EQ(phaseSum(phase::Assembly, 1), 4.5);
  EXPECT_EQ(phaseSum(phase::Assembly, 2), 4.5);
  EXPECT_EQ(phaseSum(phase::Contact, 2), 0.0);
  // The sums live in CTIMES of DmsArea.
  EXPECT_EQ(Dms::real(arrays::arrayAt("CPUTIME:CTIMES").first), 4.5);
  PHZEIT("MAIN", 0, 0);
  EXPECT_EQ(phaseSum(phase::Assembly, 2), 0.0);
}

TEST_F(PhaseTimers, ResetOfTheNestingCounterOnly) {
  PHZEIT("A", phase::Solution, 0);
  PHZEIT("DRIVER", 0, -1);  // counter to 0, sums kept
  g_now = 2.0;
  PHZEIT("A", phase::Solution, 0);
  g_now = 5.0;
  PHZEIT("A", phase::Solution, 1);
  EXPECT_EQ(phaseSum(phase::Solution, 2), 3.0);
}

TEST_F(PhaseTimers, Report) {
  const struct {
    int32_t slot;
    double t;
  } phases[] = {{phase::Assembly, 2.0}, {phase::Solution, 6.0}, {phase::Trimming, 0.002}};
  for (const auto& p : phases) {
    PHZEIT("X", p.slot, 0);
    g_now += p.t;
    PHZEIT("X", p.slot, 1);
  }
  g_now = 16.0;
  std::string want = "\n GESAMTDAUER DER RELEVANTEN PHASEN        :     50.01%                8.00\n\n"
                     " GESAMTDAUER DER AUFBAUPHASE              :     24.99%\n"
                     " GESAMTDAUER DER LOESUNGSPHASE            :     74.98%\n";
  EXPECT_EQ(report(), want);
}

TEST_F(PhaseTimers, NothingToReport) {
  EXPECT_EQ(report(), "");
  PHZEIT("X", phase::Recovery, 0);
  g_now = 0.004;
  PHZEIT("X", phase::Recovery, 1);
  g_now = 10.0;
  std::string r = report();
  EXPECT_NE(r.find(" GESAMTDAUER DER RELEVANTEN PHASEN"), std::string::npos);
  EXPECT_EQ(r.find("NACHLAUF"), std::string::npos) << "shares of 0.01 s or less are not listed";
}

// The wall clock of a phase is its own: a phase that waits shows its wall time whatever the
// CPU time, and the report of the wall sums follows the CPU report.
TEST_F(PhaseTimers, WallClockOfThePhases) {
  PHZEIT("X", phase::Solution, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  PHZEIT("X", phase::Solution, 1);
  EXPECT_EQ(phaseSum(phase::Solution, 2), 0.0);
  EXPECT_GE(phaseWallSum(phase::Solution), 0.04);
  EXPECT_LE(phaseWallSum(phase::Solution), processWallSeconds());

  setPhaseWallClock(fakeWallClock);
  PHZEIT("MAIN", 0, 0);
  EXPECT_EQ(phaseWallSum(phase::Solution), 0.0);
  const struct {
    int32_t slot;
    double cpu, wall;
  } phases[] = {{phase::Assembly, 1.0, 3.0}, {phase::Solution, 6.0, 7.5}, {phase::ResultOutput, 0.5, 0.005}};
  for (const auto& p : phases) {
    PHZEIT("X", p.slot, 0);
    PHZEIT("Y", phase::Contact, 0);  // nested: counts to the outer slot
    g_now += p.cpu;
    g_wall += p.wall;
    PHZEIT("Y", phase::Contact, 1);
    PHZEIT("X", p.slot, 1);
  }
  EXPECT_EQ(phaseWallSum(phase::Contact), 0.0);
  g_now = 10.0;
  g_wall = 21.0;
  std::string want = "\n GESAMTDAUER DER RELEVANTEN PHASEN        :     75.00%                7.50\n\n"
                     " GESAMTDAUER DER AUFBAUPHASE              :     13.33%\n"
                     " GESAMTDAUER DER LOESUNGSPHASE            :     80.00%\n"
                     " GESAMTDAUER DER AUSGABE                  :      6.67%\n"
                     " GESAMTDAUER DER PHASEN NACH DER WANDUHR  :     50.02%               10.51               21.00\n"
                     " GESAMTDAUER DER AUFBAUPHASE              :      3.00 S\n"
                     " GESAMTDAUER DER LOESUNGSPHASE            :      7.50 S\n";
  EXPECT_EQ(report(true), want);
}

// The parts of the result output: nested clocks of one part count once, the lines follow
// the phases' wall lines, a part under 0.01 s has none, and a reset clears them.
TEST_F(PhaseTimers, WallClockOfTheOutputParts) {
  startOutputPhaseOnTheWallClock();
  {
    OutputPartClock files(outputPart::Files);
    g_wall += 1.0;
    for (int i = 0; i < 2; ++i) {
      OutputPartClock sections(outputPart::Sections);
      OutputPartClock inner(outputPart::Sections);
      g_wall += 0.25;
    }
    {
      OutputPartClock compression(outputPart::Compression);
      g_wall += 0.004;
    }
  }
  PHZEIT("AUSGAB", phase::ResultOutput, 1);
  g_now = 10.0;
  EXPECT_DOUBLE_EQ(outputPartSeconds(outputPart::Files), 1.504);
  EXPECT_EQ(outputPartSeconds(outputPart::Sections), 0.5);
  g_now = 1.0;
  PHZEIT("X", phase::Solution, 0);
  g_now = 2.0;
  PHZEIT("X", phase::Solution, 1);
  const std::string t = report(true);
  EXPECT_NE(t.find(" GESAMTDAUER DER AUSGABE                  :      1.50 S\n"
                   " GESAMTDAUER DER AUSGABE: ERGEBNISDATEIEN :      1.50 S\n"
                   " GESAMTDAUER DER AUSGABE: ABSCHNITTE      :      0.50 S\n"),
            std::string::npos)
      << t;
  EXPECT_EQ(t.find("KOMPRESSION"), std::string::npos) << t;
  PHZEIT("MAIN", 0, 0);
  EXPECT_EQ(outputPartSeconds(outputPart::Sections), 0.0);
}

// The result writer's compression seconds come added from outside the clocks (summed
// over its threads, so they may exceed the phase), the waits for it have their own
// clock, and the waiting line comes last.
TEST_F(PhaseTimers, TheWritersSecondsAndTheWaitsForIt) {
  startOutputPhaseOnTheWallClock();
  {
    OutputPartClock files(outputPart::Files);
    g_wall += 1.0;
  }
  {
    OutputPartClock waiting(outputPart::Waiting);
    g_wall += 0.25;
  }
  addOutputPartSeconds(outputPart::Compression, 3.5);
  addOutputPartSeconds(outputPart::Compression, -1.0);  // nothing taken away
  PHZEIT("AUSGAB", phase::ResultOutput, 1);
  g_now = 10.0;
  const std::string t = report(true);
  EXPECT_NE(t.find(" GESAMTDAUER DER AUSGABE: ERGEBNISDATEIEN :      1.00 S\n"
                   " GESAMTDAUER DER AUSGABE: KOMPRESSION     :      3.50 S\n"
                   " GESAMTDAUER DER AUSGABE: WARTEN          :      0.25 S\n"),
            std::string::npos)
      << t;
  PHZEIT("MAIN", 0, 0);
  EXPECT_EQ(outputPartSeconds(outputPart::Waiting), 0.0);
}

// The writing leaves out the compression its records set off, nested writing clocks count
// once, and its line follows the compression's.
TEST_F(PhaseTimers, WritingLeavesOutTheCompressionInside) {
  startOutputPhaseOnTheWallClock();
  {
    OutputPartClock files(outputPart::Files);
    for (int i = 0; i < 2; ++i) {
      OutputPartClock writing(outputPart::Writing);
      g_wall += 0.125;
      {
        OutputPartClock inner(outputPart::Writing);
        OutputPartClock compression(outputPart::Compression);
        g_wall += 0.5;
      }
      g_wall += 0.125;
    }
    OutputPartClock compression(outputPart::Compression);
    g_wall += 0.25;
  }
  PHZEIT("AUSGAB", phase::ResultOutput, 1);
  g_now = 10.0;
  EXPECT_DOUBLE_EQ(outputPartSeconds(outputPart::Files), 1.75);
  EXPECT_DOUBLE_EQ(outputPartSeconds(outputPart::Compression), 1.25);
  EXPECT_DOUBLE_EQ(outputPartSeconds(outputPart::Writing), 0.5);
  const std::string t = report(true);
  EXPECT_NE(t.find(" GESAMTDAUER DER AUSGABE: ERGEBNISDATEIEN :      1.75 S\n"
                   " GESAMTDAUER DER AUSGABE: KOMPRESSION     :      1.25 S\n"
                   " GESAMTDAUER DER AUSGABE: SCHREIBEN       :      0.50 S\n"),
            std::string::npos)
      << t;
  PHZEIT("MAIN", 0, 0);
  EXPECT_EQ(outputPartSeconds(outputPart::Writing), 0.0);
}
