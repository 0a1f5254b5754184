// Check runs of sheets of face-node triangular shells: the element groups are
// initialised, in the x-y plane and in general position; an orthotropy direction along
// the sheet's normal stops at the initialisation naming element and set.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/body_file.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

const std::string kJob =
    "$ job\nTITLE\ntriangle sheet\n--------------------\nTYPE OF ANALYSIS\nCHECK\nNEWSTART\n"
    "WITHOUT CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\n"
    "--------------------\n"
    "NUMBER OF INCREMENTS, 1\n---\nITERATION CONTROL\n    1   20\nFORCE\nRELATIVE\n0.01\nNEWTON\n"
    "WITHOUT LINE SEARCH\n---\nTIME STEP, 0.1\n---\n------\n";

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

RunResult run(const TempDir& dir, int type, double tilt, std::array<double, 3> axis = {1, 0, 0}) {
  dir.write("t.dat", kJob);
  dir.write("t.t51", bodyFile({triangleBody(3, 2, "SHEET", type, tilt, axis)}, {{"SHEET", "    4"}}));
  std::filesystem::create_directories(dir / "matlib");
  return runKovran(dir.path(), {"-j", "t", "-mab", "matlib"}, {{"OMP_NUM_THREADS", "2"}});
}

TEST(Shell3CheckRun, SheetsOfBothTypesEndWithSuccess) {
  struct Case {
    int type;
    double tilt;
    const char* listed;
  };
  for (const Case& c : {Case{4, 0.0, " DREIECK-SCHALENELEMENT MIT EINEM ZUSAETZLICHEN FREIWERT"},
                        Case{3, 0.0, " DREIECK-SCHALENELEMENT MIT ALLGEMEINER INITIALLAGE"},
                        Case{4, 30.0, " DREIECK-SCHALENELEMENT MIT EINEM ZUSAETZLICHEN FREIWERT"},
                        Case{3, 30.0, " DREIECK-SCHALENELEMENT MIT ALLGEMEINER INITIALLAGE"}}) {
    TempDir dir;
    RunResult r = run(dir, c.type, c.tilt);
    EXPECT_EQ(r.status, 0) << c.type << " " << c.tilt << r.out << r.err << dir.read("t.inf");
    EXPECT_TRUE(contains(dir.read("t.out"), c.listed)) << dir.read("t.out");
    EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n"));
  }
}

TEST(Shell3CheckRun, DirectionAlongTheNormalStopsNamingElementAndSet) {
  TempDir dir;
  RunResult r = run(dir, 4, 30.0, {0, 0, 1});
  EXPECT_EQ(r.status, 6) << r.out << r.err;
  const std::string inf = dir.read("t.inf");
  EXPECT_TRUE(contains(inf, " Element       1  Setname = SHEET\n")) << inf;
  EXPECT_TRUE(contains(inf, " ERROR REPORTED BY SUBROUTINE <ELMID2> :\n Orthotropic direction is perpendicular to element.\n"))
      << inf;
}

}  // namespace
}  // namespace kovran::test
