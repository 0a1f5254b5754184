// A check run of a sheet of four-node shells: the element groups are initialised; a sheet
// that does not lie in the x-y plane stops at the initialisation with its element and set.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/body_file.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

const std::string kJob =
    "$ job\nTITLE\nshell sheet\n--------------------\nTYPE OF ANALYSIS\nCHECK\nNEWSTART\n"
    "WITHOUT CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\n"
    "--------------------\n"
    "NUMBER OF INCREMENTS, 1\n---\nITERATION CONTROL\n    1   20\nFORCE\nRELATIVE\n0.01\nNEWTON\n"
    "WITHOUT LINE SEARCH\n---\nTIME STEP, 0.1\n---\n------\n";

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

RunResult run(const TempDir& dir, double tilt) {
  dir.write("t.dat", kJob);
  dir.write("t.t51", bodyFile({shellBody(3, 2, "SHEET", tilt)}, {{"SHEET", "    1    1"}}));
  std::filesystem::create_directories(dir / "matlib");
  return runKovran(dir.path(), {"-j", "t", "-mab", "matlib"}, {{"OMP_NUM_THREADS", "2"}});
}

TEST(ShellCheckRun, FlatSheetEndsWithSuccess) {
  TempDir dir;
  RunResult r = run(dir, 0.0);
  EXPECT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
  EXPECT_TRUE(contains(dir.read("t.out"), " VIERECK-SCHALENELEMENT")) << dir.read("t.out");
  EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n"));
}

TEST(ShellCheckRun, TiltedSheetStopsNamingElementAndSet) {
  TempDir dir;
  RunResult r = run(dir, 10.0);
  EXPECT_EQ(r.status, 6) << r.out << r.err;
  const std::string inf = dir.read("t.inf");
  EXPECT_TRUE(contains(inf, " ERROR REPORTED BY SUBROUTINE <ELMIQ4> :")) << inf;
  EXPECT_TRUE(contains(inf, " The shell element        1 does not lie in the x-y plane\n")) << inf;
  EXPECT_TRUE(contains(inf, " with its thickness along z. Setname = SHEET\n")) << inf;
}

}  // namespace
}  // namespace kovran::test
