// Check runs of a sheet of triangular membranes (model 1, blocks of two elements): the
// element groups are initialised; a degenerate element stops the run, an element in a
// vertical plane is warned of and the run goes on. The listing does not depend on the
// thread count.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "support/body_file.h"
#include "support/run_binary.h"
#include "support/shell_mesh.h"

namespace kovran::test {
namespace {

const std::string kJob =
    "$ job\nTITLE\nmembrane sheet\n--------------------\nTYPE OF ANALYSIS\nCHECK\nNEWSTART\n"
    "WITHOUT CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\n"
    "BLOCK LENGTH, 1\n    8    1    2\n------\nMATERIAL LIBRARY, 1\n    1, HILL1\n------\n--------------------\n"
    "NUMBER OF INCREMENTS, 1\n---\nITERATION CONTROL\n    1   20\nFORCE\nRELATIVE\n0.01\nNEWTON\n"
    "WITHOUT LINE SEARCH\n---\nTIME STEP, 0.1\n---\n------\n";

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

// A sheet of 3 x 2 cells (12 triangles); BAD 'b' does both of these: 'd' makes element 5 collinear (its node 4,
// in no other element, moved onto the line of the other two), 'v' turns element 3 into a
// vertical plane (through an extra node above the x axis).
RunResult run(const TempDir& dir, char bad, int threads) {
  FlatSheet s = gridSheet(3, 2, 10.0, 10.0);
  if (bad == 'd' || bad == 'b') s.nodes[3] = {25.0, 5.0, 0.0};
  if (bad == 'v' || bad == 'b') {
    s.nodes.push_back({5.0, 0.0, 10.0});
    s.triangles[2] = {0, 1, int(s.nodes.size()) - 1};
  }
  dir.write("t.dat", kJob);
  dir.write("t.t51", bodyFile({sheetBody(s, kMembraneType, 0.0)}, {{"SHEET", "    1    1"}},
                              {{"SHEET", "       0.8"}}));
  std::filesystem::create_directories(dir / "matlib");
  dir.write("matlib/HILL1.mbl", hillModel1Library());
  return runKovran(dir.path(), {"-j", "t", "-mab", "matlib", "-c", std::to_string(threads)},
                   {{"OMP_NUM_THREADS", std::to_string(threads)}, {"OMP_WAIT_POLICY", "passive"}});
}

TEST(MembraneCheckRun, SoundSheetEndsWithSuccess) {
  TempDir dir;
  RunResult r = run(dir, ' ', 1);
  EXPECT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
  EXPECT_TRUE(contains(dir.read("t.out"), " DREIECK-MEMBRANELEMENT")) << dir.read("t.out");
  EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n")) << dir.read("t.tim");
}

TEST(MembraneCheckRun, DegenerateElementStops) {
  for (int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    TempDir dir;
    RunResult r = run(dir, 'd', threads);
    EXPECT_EQ(r.status, 6) << r.out << r.err;
    const std::string inf = dir.read("t.inf");
    EXPECT_TRUE(contains(inf, " ERROR REPORTED BY SUBROUTINE <ELMIDM> :")) << inf;
    EXPECT_TRUE(contains(inf, " The element        5 is degenerated.")) << inf;
    EXPECT_TRUE(contains(dir.read("t.tim"), " DIE ANALYSE WIRD AUFGRUND EINES FEHLERS BEENDET !")) << dir.read("t.tim");
    EXPECT_TRUE(contains(r.out, " An error occurred. Please see \".inf\" file.")) << r.out;
  }
}

// The warning of element 3 comes in the message file whatever the thread count, once.
TEST(MembraneCheckRun, VerticalElementIsWarnedOf) {
  std::string first;
  for (int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    TempDir dir;
    RunResult r = run(dir, 'v', threads);
    EXPECT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
    const std::string inf = dir.read("t.inf");
    const size_t at = inf.find(" WARNUNG AUS DER SUBROUTINE ELMIDM");
    ASSERT_NE(at, std::string::npos) << inf;
    EXPECT_EQ(inf.find(" WARNUNG AUS DER SUBROUTINE ELMIDM", at + 1), std::string::npos) << inf;
    EXPECT_TRUE(contains(inf, " The element        3 lies perpendicular to the XY-plane.\n"
                              " ==> Rolling direction is chosen to be from node 1 to 2!")) << inf;
    EXPECT_TRUE(contains(dir.read("t.out"), " DREIECK-MEMBRANELEMENT"));
    const std::string warning = inf.substr(at, inf.find("node 1 to 2!", at) - at);
    if (first.empty()) first = warning;
    EXPECT_EQ(warning, first);
  }
}

// Both: the warning of element 3 comes before the error of element 5, at every thread count.
TEST(MembraneCheckRun, WarningBeforeTheErrorInElementOrder) {
  for (int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    TempDir dir;
    RunResult r = run(dir, 'b', threads);
    EXPECT_EQ(r.status, 6) << r.out << r.err;
    const std::string inf = dir.read("t.inf");
    const size_t w = inf.find(" The element        3 lies perpendicular to the XY-plane.");
    const size_t e = inf.find(" The element        5 is degenerated.");
    ASSERT_NE(w, std::string::npos) << inf;
    ASSERT_NE(e, std::string::npos) << inf;
    EXPECT_LT(w, e);
  }
}

}  // namespace
}  // namespace kovran::test
