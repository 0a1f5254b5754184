// The routine trace of a whole run, by the -dbg and -lev options.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/body_file.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

std::string runWith(const TempDir& dir, const std::string& dbg) {
  dir.write("t.dat",
            "$ job\nTITLE\nexample\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\n"
            "WITHOUT CONTACT\nWITHOUT PROJECTED LINES\n--------------------\n--------------------\n");
  dir.write("t.t51", standardBodyFile());
  std::filesystem::create_directories(dir / "matlib");
  RunResult r = runKovran(dir.path(), {"-j", "t", "-mab", "matlib", "-dbg", dbg}, {{"OMP_NUM_THREADS", "1"}});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  return dir.read("t.inf");
}

}  // namespace

TEST(RoutineTraceRun, DebugOptionChoosesLinesAndTimeTable) {
  struct Case {
    const char* dbg;
    bool lines, table;
  };
  const Case cases[] = {{"0", false, false}, {"1", true, false}, {"2", false, true}, {"3", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dbg);
    TempDir dir;
    std::string inf = runWith(dir, c.dbg);
    EXPECT_EQ(contains(inf, "\nLEVEL= 1--- START: MAIN\n"), c.lines) << inf;
    EXPECT_EQ(contains(inf, "\nLEVEL= 1----- END: MAIN\n"), c.lines);
    EXPECT_EQ(contains(inf, " Z E I T A U S W E R T U N G\n"), c.table);
    // MAIN's row, at whatever rank the traced input routines leave it.
    if (c.table) EXPECT_TRUE(contains(inf, "  MAIN             1         0      1.000 "));
    EXPECT_TRUE(contains(inf, "\n Ende  der Berechnung am : "));
  }
}

}  // namespace kovran::test
