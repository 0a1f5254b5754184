#include "datamanagement/routine_trace.h"

#include <gtest/gtest.h>

#include "datamanagement/record_io.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

using test::MessageFile;

// Options as start-up sets them from -dbg and -lev.
void options(word_t dbg, word_t lev) {
  Dms::clear();
  Dms::word(hdr::MSGDEV) = 7;
  Dms::word(hdr::ParallelSwitch) = 1;
  TRCINI(7);
  DMOSET("LEVEL", lev);
  DMOSET("DEBUG", dbg);
  DMOSET("TRACE", dbg);
  RTMINI(7, dbg > 1 ? 1 : 0);
}

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

}  // namespace

TEST(RoutineTrace, StartAndEndLinesIndentedByLevel) {
  MessageFile msg{"trace"};
  options(1, 10);
  DMSTRC("MAIN");
  DMSTRC("INPUT");
  DMSTRC("QUIT");
  DMSTRC("QUIT");
  EXPECT_EQ(msg.text(),
            "LEVEL= 1--- START: MAIN\n"
            "  LEVEL= 2--- START: INPUT\n"
            "  LEVEL= 2----- END: INPUT\n"
            "LEVEL= 1----- END: MAIN\n");
  EXPECT_EQ(traceDepth(), 0);
}

TEST(RoutineTrace, OptionsDecideWhatIsTraced) {
  {
    MessageFile msg{"trace"};
    options(1, 1);  // LEVEL 1: only level-1 lines
    DMSTRC("MAIN");
    DMSTRC("INPUT");
    DMSTRC("QUIT");
    DMSTRC("QUIT");
    EXPECT_EQ(msg.text(), "LEVEL= 1--- START: MAIN\nLEVEL= 1----- END: MAIN\n");
  }
  {
    MessageFile msg{"trace"};
    options(0, 10);  // TRACE 0: nothing, not even the stack
    DMSTRC("MAIN");
    EXPECT_EQ(traceDepth(), 0);
    VERAUS();
    EXPECT_EQ(msg.text(), "");
  }
  {
    MessageFile msg{"trace"};
    options(2, 10);  // no lines, but the time table
    DMSTRC("MAIN");
    DMSTRC("QUIT");
    VERAUS();
    std::string t = msg.text();
    EXPECT_FALSE(contains(t, "LEVEL="));
    EXPECT_TRUE(contains(t, " Z E I T A U S W E R T U N G\n"));
    EXPECT_TRUE(contains(t, "    1  MAIN             1         0      1.000 ")) << t;
  }
  {
    MessageFile msg{"trace"};
    options(3, 10);
    Dms::word(hdr::ParallelSwitch) = 4;  // inside a parallel region nothing happens
    DMSTRC("WORKER");
    EXPECT_EQ(traceDepth(), 0);
    Dms::word(hdr::ParallelSwitch) = 1;
    EXPECT_EQ(msg.text(), "");
  }
}

TEST(RoutineTrace, SecondEntryOfAnActiveRoutineStops) {
  MessageFile msg{"trace"};
  options(2, 10);
  DMSTRC("MAIN");
  DMSTRC("SOLVE");
  EXPECT_EQ(test::stopStatusOf([] { DMSTRC("SOLVE"); }), 6);
  std::string t = msg.text();
  EXPECT_TRUE(contains(t, "\nFEHLERMELDUNG VOM PROGRAMM VERFOL\nDIE ROUTINE WIRD MEHRFACH GERUFEN -> SOLVE   \n"))
      << t;
  EXPECT_TRUE(contains(t, " VERFOL\n"));
}

TEST(RoutineTrace, TooManyQuitsStop) {
  MessageFile msg{"trace"};
  options(1, 10);
  EXPECT_EQ(test::stopStatusOf([] { DMSTRC("QUIT"); }), 6);
  EXPECT_TRUE(contains(msg.text(), " TOO MANY >QUIT< - CHECK CALLS TO DMSTRC\n"));
}

TEST(RoutineTrace, StackOverflowIsReportedWithTheCallSequence) {
  MessageFile msg{"trace"};
  options(0, 10);
  DMOSET("TRACE", 1);
  for (int i = 0; i < 60; ++i) DMSTRC(std::string("R").append(std::to_string(i)));
  EXPECT_EQ(test::stopStatusOf([] { DMSTRC("DEEP"); }), 6);
  std::string t = msg.text();
  EXPECT_TRUE(contains(t, " DMSTRC : STORAGE EXCEEDED\n"));
  EXPECT_TRUE(contains(t, " ACTUAL PROGRAM:R59     \n    CALLED FROM:R58     \n"));
  EXPECT_TRUE(contains(t, "    CALLED FROM:R0      \n"));
  EXPECT_TRUE(contains(t, " DEEP\n"));
}

TEST(RoutineTrace, DeepLevelsCapTheIndentation) {
  MessageFile msg{"trace"};
  options(1, 60);
  for (int i = 0; i < 40; ++i) DMSTRC(std::string("R").append(std::to_string(i)));
  std::string t = msg.text();
  EXPECT_TRUE(contains(t, "\n" + std::string(60, ' ') + "LEVEL=40--- START: R39\n")) << t;
  // A long name is cut to the 13 characters the trace line holds.
  DMSTRC("AVERYLONGROUTINENAME");
  EXPECT_TRUE(contains(msg.text(), "LEVEL=41--- START: AVERYLONGROUT\n"));
}

TEST(RoutineTrace, SequenceOfCalledPrograms) {
  MessageFile msg{"trace"};
  options(0, 10);
  TRCPRT("PRINT");  // empty stack: nothing
  EXPECT_EQ(msg.text(), "");
  DMOSET("TRACE", 1);
  DMSTRC("MAIN");
  DMSTRC("INPUT");
  TRCPRT("PRINT");
  EXPECT_EQ(msg.text(),
            "\n\n ----- SEQUENCE OF CALLED PROGRAMS -----\n\n ACTUAL PROGRAM:INPUT   \n    CALLED FROM:MAIN    \n");
  TRCPRT("INIT");
  EXPECT_EQ(traceDepth(), 0);
}

TEST(RoutineTrace, PrintSelectionPatternsSwapTheFlag) {
  options(1, 10);
  struct Case {
    const char* pattern;
    const char* name;
    word_t flag;
  };
  const Case cases[] = {
      {"SOLVE", "SOLVE   ", 0}, {"SOLVE", "SOLVER  ", 1}, {"SOL*", "SOLVER  ", 0},
      {"*LV*", "SOLVER  ", 0},   {"*VER", "SOLVER  ", 0}, {"*VER", "VERSOL  ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
    TRCINI(7);
    word_t add = -1;
    TRCSEL(c.pattern, add);
    word_t flag = 1;
    TRCSEL(c.name, flag);
    EXPECT_EQ(flag, c.flag);
  }
  MessageFile msg{"trace"};
  TRCINI(7);
  for (int i = 0; i < 11; ++i) {
    word_t add = -1;
    TRCSEL(std::string("X").append(std::to_string(i)), add);
  }
  EXPECT_EQ(msg.text(), " ONLY 10 STRING ALLOWED FOR PRINT-TRACE\n CALL IS IGNORED - PROGRAM CONTINUES\n");
}

TEST(RoutineTrace, TimeReportWithZeroTotalPrintsZeroPercentages) {
  MessageFile msg{"trace"};
  options(2, 10);
  VERFOL("MAIN", 1);  // active, never completed: total net time 0
  VERAUS();
  std::string t = msg.text();
  EXPECT_FALSE(contains(t, "nan"));
  EXPECT_FALSE(contains(t, "NaN"));
  EXPECT_TRUE(contains(t, "    1  MAIN             0         1      0.000  0.000E+00  0.000E+00  0.000E+00  0.000E+00"
                          "    0.000       0.000       0.000\n"))
      << t;
  EXPECT_TRUE(contains(t, " AKTUELLE STUFE DER PROGRAMMVERSCHACHTELUNG =      1\n"));
  EXPECT_TRUE(contains(t, " GESAMTE CPU-ZEIT                           =  0.000000E+00\n")) << t;
}

TEST(RoutineTrace, TimeTableErrors) {
  {
    MessageFile msg{"trace"};
    options(2, 10);
    EXPECT_EQ(test::stopStatusOf([] { VERFOL("NEVER", 2); }), 6);
    EXPECT_TRUE(contains(msg.text(), "DER ERSTE AUFRUF VON VERFOL DURCH -> NEVER   \nERFOLGTE UNZULAESSIGERWEISE MIT >QUIT<\n"));
  }
  {
    MessageFile msg{"trace"};
    options(2, 10);
    VERFOL("ONCE", 1);
    VERFOL("ONCE", 2);
    EXPECT_EQ(test::stopStatusOf([] { VERFOL("ONCE", 2); }), 6);
    EXPECT_TRUE(contains(msg.text(), "FEHLERMELDUNG VOM PROGRAMM VERFOL -> ONCE    \nDIE ROUTINE HAT MEHRFACH MIT >QUIT< GERUFEN.\n"));
  }
  {
    MessageFile msg{"trace"};
    options(2, 10);
    for (int i = 0; i < 100; ++i) VERFOL(std::string("R").append(std::to_string(i)), 1);
    EXPECT_EQ(test::stopStatusOf([] { VERFOL("DEEP", 1); }), 6);
    EXPECT_TRUE(contains(msg.text(), "FEHLERMELDUNG VOM PROGRAMM VERFOL -> DEEP    \n"));
  }
}

TEST(RoutineTrace, TimeTableBeyondItsSlotsKeepsRunning) {
  options(2, 10);
  // More distinct names than the table holds, and names without a leading capital.
  for (int i = 0; i < 1100; ++i) {
    std::string n = std::string(i % 2 ? "x" : "A").append(std::to_string(i));
    VERFOL(n, 1);
    VERFOL(n, 2);
  }
  VERFOL("Z", 1);
  VERFOL("Z", 2);
  MessageFile msg{"trace"};
  VERAUS();
  EXPECT_TRUE(contains(msg.text(), "  974  "));
  EXPECT_FALSE(contains(msg.text(), "  975  "));
}

TEST(RoutineTrace, StorageStatisticsOnTheTraceUnit) {
  MessageFile msg{"trace"};
  options(0, 10);
  Dms::word(hdr::MAXC) = 280000;
  Dms::word(hdr::MAXUSE) = 78424;
  TRCTIM("STORAGE");
  EXPECT_EQ(msg.text(),
            "... MAXIMUM STORAGE OF BLANK COMMON DEFINED      MAXC =    280000\n"
            "... MAXIMUM STORAGE OF BLANK COMMON USED       MAXUSE =     78424\n"
            "... MAX. NUMBER OF VARIABLE BLOCKS             MAXBLC =         0\n"
            "... MAX. NUMBER OF VARIABLES                   MAXVAR =         0\n");
}
