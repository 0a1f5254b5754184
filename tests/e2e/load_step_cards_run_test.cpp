// Whole runs whose blocks give the solver, boundary-condition, load and output cards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/body_file.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

const std::string kControlPart =
    "$ job\nTITLE\nload step cards\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\n"
    "WITHOUT CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\n"
    "--------------------\n";

const std::string kControl =
    "ITERATION CONTROL\n    1   20\nFORCE\nRELATIVE\n0.01\nNEWTON\nWITHOUT LINE SEARCH\n---\n";

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

RunResult run(const TempDir& dir, const std::string& job) {
  dir.write("t.dat", job);
  dir.write("t.t51", standardBodyFile());
  std::filesystem::create_directories(dir / "matlib");
  return runKovran(dir.path(), {"-j", "t", "-mab", "matlib"}, {{"OMP_NUM_THREADS", "1"}});
}

TEST(LoadStepCardsRun, SolverAndOutputCardsAreEchoed) {
  TempDir dir;
  const std::string block = "NUMBER OF INCREMENTS, 1\n---\nEQUATION SOLVER\nCHOLESKY,1\nCOMPACT,1\n"
                            "CONDITION NUMBER\nWITHOUT ITERATIVE METHOD,1\n---\n" +
                            kControl +
                            standardSupports() + "NODAL LOAD\n---\nPOST INCREMENT, 1, , 0, 2\n---\n"
                            "RESTART INCREMENT, 0, 0.0, 0\n---\nTIME STEP, 0.1\n---\n------\n";
  RunResult r = run(dir, kControlPart + block + "TIME STEP, 0.1\n-\n-\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
  const std::string out = dir.read("t.out");
  EXPECT_TRUE(contains(out, "\n DIREKTE PARISOL-LOESER ( 1 CPU) VERWENDET.\n")) << out;
  EXPECT_TRUE(contains(out, "\n DIE LOESER-PARAMETER WERDEN NICHT VERAENDERT.\n")) << out;  // second block
  EXPECT_TRUE(contains(out, "\n POST INKREMENT\n")) << out;
  EXPECT_TRUE(contains(out, "\n RESTART INKREMENT\n")) << out;
  EXPECT_TRUE(contains(out, " DIE WERTE FUER \"RANDBEDINGUNGEN\" WERDEN NICHT MODIFIZIERT.")) << out;
}

TEST(LoadStepCardsRun, PressureLoadsStopUntilTheyCanBeApplied) {
  TempDir dir;
  RunResult r = run(dir, kControlPart + kControl + "PRESSURE LOAD, 1\n---\nTIME STEP, 0.1\n---\n------\n");
  EXPECT_EQ(r.status, 6);
  // Without pressure-load elements the card itself is refused first.
  const std::string inf = dir.read("t.inf");
  EXPECT_TRUE(contains(inf, " ERROR REPORTED BY SUBROUTINE DRUCKP")) << inf;
  EXPECT_TRUE(contains(inf, " The connectivities describing pressure load patches are missing.")) << inf;
}

}  // namespace
}  // namespace kovran::test
