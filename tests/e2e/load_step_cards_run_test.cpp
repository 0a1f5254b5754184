// Whole runs whose blocks give the solver, boundary-condition, load and output cards.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <vector>
#include <string>

#include "support/body_file.h"
#include "support/result_reading.h"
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

// The top face of the standard body (nodes 10-18 at z = 1) as four quadrilaterals whose
// corner order gives the outward normal +z.
const std::string kTopFace =
    "GEOMETRY OF PRESSURE LOAD ELEMENTS\nBEGIN BLANK_TOP\nCONNECTIVITIES\n4\nLISTED\n"
    "1, 2, 10, 11, 14, 13\n2, 2, 11, 12, 15, 14\n3, 2, 13, 14, 17, 16\n4, 2, 14, 15, 18, 17\nEND\n";

TEST(LoadStepCardsRun, PressureLoadsNeedTheirElements) {
  TempDir dir;
  RunResult r = run(dir, kControlPart + kControl + "PRESSURE LOAD, 1\n---\nTIME STEP, 0.1\n---\n------\n");
  EXPECT_EQ(r.status, 6);
  // Without pressure-load elements the card itself is refused.
  const std::string inf = dir.read("t.inf");
  EXPECT_TRUE(contains(inf, " ERROR REPORTED BY SUBROUTINE DRUCKP")) << inf;
  EXPECT_TRUE(contains(inf, " The connectivities describing pressure load patches are missing.")) << inf;
}

// The three sums of a force line in the last force table of the increment summaries.
std::vector<double> forceLine(const std::string& out, const std::string& label) {
  const size_t table = out.rfind("\n REAKTIONSKRAFT IN FESSELN");
  const size_t at = table == std::string::npos ? table : out.find("\n " + label, table);
  if (at == std::string::npos) return {};
  const size_t from = at + 2 + label.size();
  std::istringstream in(out.substr(from, out.find('\n', from) - from));
  std::vector<double> v(3);
  for (double& x : v) in >> x;
  return v;
}

TEST(LoadStepCardsRun, VolumeLoadOnABlockHeldAtItsBase) {
  TempDir dir;
  const std::string block = "NUMBER OF INCREMENTS, 2\n---\n" + kControl + standardSupports() +
                            "VOLUME LOAD, 1, 0\nBLANK\n,,V\n0.,0.,-2.0\n---\nTIME STEP, 0.1\n---\n------\n";
  RunResult r = run(dir, kControlPart + block);
  ASSERT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
  const std::string out = dir.read("t.out");
  // The rate times the process time times the volume of the four unit cubes, split equally
  // over the nodes: the listing sums the free unknowns, the top half of the nodes, and the
  // held base balances them.
  const std::vector<double> load = forceLine(out, "VOLUMENLASTEN"), reaction = forceLine(out, "REAKTIONSKRAFT IN FESSELN");
  ASSERT_EQ(load.size(), 3u) << out;
  ASSERT_EQ(reaction.size(), 3u) << out;
  EXPECT_NEAR(load[2], -0.5 * 2.0 * 0.2 * 4.0, 1e-9) << out;
  EXPECT_NEAR(reaction[2], -load[2], 1e-6) << out;
  EXPECT_NEAR(load[0], 0.0, 1e-12);
  EXPECT_NEAR(reaction[0], 0.0, 1e-6);
}

TEST(LoadStepCardsRun, PressureOnTheTopOfABlockHeldAtItsBase) {
  TempDir dir;
  dir.write("t.t54", kTopFace);
  const std::string block = "NUMBER OF INCREMENTS, 2\n---\n" + kControl + standardSupports() +
                            "PRESSURE LOAD, 1, 1\nBLANK\n-2.0\n---\nTIME STEP, 0.1\n---\n------\n";
  RunResult r = run(dir, kControlPart + block);
  ASSERT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
  const std::string out = dir.read("t.out");
  EXPECT_TRUE(contains(out, " DRUCKLASTEN MIT LASTSTEUERUNG.")) << out;
  // p = rate * GZEIT = -2 * 0.2 on the area 4 along +z, all of it on free unknowns; the
  // held base balances it. The area is that of the increment's start: the compressed top
  // has widened by a few 1e-7 (Poisson), and the iteration stops at its tolerance.
  const std::vector<double> load = forceLine(out, "DRUCKLASTEN"), reaction = forceLine(out, "REAKTIONSKRAFT IN FESSELN");
  ASSERT_EQ(load.size(), 3u) << out;
  ASSERT_EQ(reaction.size(), 3u) << out;
  EXPECT_NEAR(load[2], -2.0 * 0.2 * 4.0, 1e-5) << out;
  EXPECT_NEAR(reaction[2], -load[2], 1e-5) << out;
  EXPECT_NEAR(load[0], 0.0, 1e-12);
  EXPECT_NEAR(reaction[0], 0.0, 1e-6);
  EXPECT_TRUE(contains(out, " AKTUELLE DRUCKBEAUFSCHLAGTE FLAECHE          4.000000E+00 ( 100.00000% )")) << out;
}

// The volume swept by the top face of the standard body under the displacements U: each
// unit quadrilateral's mean rise (the volume control's measure, to first order).
double sweptVolume(const std::vector<std::array<double, 3>>& u) {
  const int quads[4][4] = {{10, 11, 14, 13}, {11, 12, 15, 14}, {13, 14, 17, 16}, {14, 15, 18, 17}};
  double v = 0.0;
  for (const auto& q : quads)
    for (int n : q) v += 0.25 * u[size_t(n - 1)][2];
  return v;
}

TEST(LoadStepCardsRun, VolumeControlledPressureFindsItsLevel) {
  TempDir dir;
  dir.write("t.t54", kTopFace);
  // The top swept up by 0.5 per unit of time: the level is the pressure on it (a
  // distribution of 1), and the held base carries the level times the area.
  std::string control = kControlPart;
  control.insert(control.rfind("--------------------\n"), "POST DATA, 2\n------\n");
  const std::string block = "NUMBER OF INCREMENTS, 2\n---\n" + kControl + standardSupports() +
                            "PRESSURE LOAD, 1, 1, 1, 0.5\nBLANK\n1.0\n---\nPOST INCREMENT, 0, 0., 1., 1\n---\n"
                            "TIME STEP, 0.1\n---\n------\n";
  RunResult r = run(dir, control + block);
  ASSERT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
  const std::string out = dir.read("t.out");
  EXPECT_TRUE(contains(out, " DRUCKLASTEN MIT VOLUMENSTEUERUNG.")) << out;
  EXPECT_TRUE(contains(out, "\n VOLUMENSTEUERUNG:\n")) << out;
  const size_t at = out.rfind(" WERT GESAMTE / INKREMENTELLE DRUCKLAST");
  ASSERT_NE(at, std::string::npos) << out;
  const size_t areaAt = out.rfind(" AKTUELLE DRUCKBEAUFSCHLAGTE FLAECHE");
  ASSERT_NE(areaAt, std::string::npos) << out;
  const double level = std::stod(out.substr(at + 46, 13)), area = std::stod(out.substr(areaAt + 46, 13));
  EXPECT_GT(level, 0.0);
  // The top has narrowed as it rose: the area of the last increment's start.
  EXPECT_LT(area, 4.0);
  EXPECT_GT(area, 3.8);
  const std::vector<double> load = forceLine(out, "DRUCKLASTEN"), reaction = forceLine(out, "REAKTIONSKRAFT IN FESSELN");
  ASSERT_EQ(load.size(), 3u) << out;
  EXPECT_NEAR(load[2], area * level, 1e-5 * load[2]) << out;
  EXPECT_NEAR(reaction[2], -load[2], 2e-3 * load[2]) << out;
  // The top swept 0.5 * DZEIT in each increment: exactly so in the first (the measure at
  // the start positions), to first order in the second (the top has narrowed).
  for (int inc : {1, 2}) {
    const auto u = displacements(dir / incrementFile(inc));
    ASSERT_EQ(u.size(), 18u);
    EXPECT_NEAR(sweptVolume(u), 0.05 * inc, inc == 1 ? 1e-12 : 1e-3) << inc;
  }
}

TEST(LoadStepCardsRun, RigidBodyMoveOfTheBlank) {
  const std::string move = "RIGID BODY TRANSFORMATIONS, 1\nTRANSLATE_ROTATE\n1,0,0\n0,0,0\n0,0,1\n90\n---\n";
  {
    TempDir dir;
    const std::string block = "NUMBER OF INCREMENTS, 1\n---\n" + kControl + standardSupports() + move +
                              "TIME STEP, 0.1\n---\n------\nNUMBER OF INCREMENTS, 1\n---\nTIME STEP, 0.1\n---\n------\n";
    RunResult r = run(dir, kControlPart + block);
    ASSERT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
    const std::string out = dir.read("t.out");
    EXPECT_TRUE(contains(out, " TRANSFORMATIONEN MITTELS TRANSLATION UND ROTATION UM EINE ACHSE DEFINIERT.")) << out;
    // A turned and shifted body carries no forces.
    const std::vector<double> reaction = forceLine(out, "REAKTIONSKRAFT IN FESSELN");
    ASSERT_EQ(reaction.size(), 3u) << out;
    for (double f : reaction) EXPECT_NEAR(f, 0.0, 1e-6) << out;
    // The corner (2, 2) shifted to (3, 2) and turned to (-2, 3): the largest move, sqrt 17.
    EXPECT_TRUE(contains(out, " MAXIMALER ABSOLUTWERT DER INKREMENTELLEN VERSCHIEBUNGEN    4.123106E+00\n")) << out;
  }
  {
    TempDir dir;
    const std::string block = "NUMBER OF INCREMENTS, 2\n---\n" + kControl + standardSupports() + move +
                              "TIME STEP, 0.1\n---\n------\n";
    RunResult r = run(dir, kControlPart + block);
    EXPECT_EQ(r.status, 6);
    const std::string inf = dir.read("t.inf");
    EXPECT_TRUE(contains(inf, " ERROR REPORTED BY SUBROUTINE <RIGIDE> :")) << inf;
    EXPECT_TRUE(contains(inf, " in an incremental block with only one increment!")) << inf;
  }
}

// A control part that writes results and restart points.
std::string withOutput(std::string control) {
  control.insert(control.rfind("--------------------\n"), "POST DATA, -2, 9\n------\nRESTART DATA, 2\n---\n");
  return control;
}

TEST(LoadStepCardsRun, ARunStoppedInItsSecondBlockKeepsWhatTheFirstWrote) {
  const std::string first = "NUMBER OF INCREMENTS, 2\n---\n" + kControl + standardSupports() +
                            "POST INCREMENT, 0, 0., 1., 1\n---\nRESTART INCREMENT, 0, 0., 1, 0, 0., 1\n---\n"
                            "TIME STEP, 0.1\n---\n------\n";
  struct Case {
    const char* what;
    std::string second;
    const char* routine;
    int number;
  };
  const Case cases[] = {
      {"bad card", "NUMBER OF INCREMENTS, 2\n---\nWHAT IS THIS\n---\n------\n", "EININK\n", 0},
      {"zero pressure distribution",
       "NUMBER OF INCREMENTS, 2\n---\nPRESSURE LOAD, 1, 1, 1, 0.5\nBLANK\n0.0\n---\nTIME STEP, 0.1\n---\n------\n",
       "<AUFVOL> :", 134},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("t.t54", kTopFace);
    RunResult r = run(dir, withOutput(kControlPart) + first + c.second);
    EXPECT_EQ(r.status, 6) << r.out << r.err;
    const std::string inf = dir.read("t.inf");
    EXPECT_TRUE(contains(inf, std::string(" ERROR REPORTED BY SUBROUTINE ") + c.routine)) << inf;
    if (c.number == 134) {
      EXPECT_TRUE(contains(inf, " The given pressure load spread has a mean value of zero.")) << inf;
      EXPECT_TRUE(contains(inf, "ERROR MESSAGE --->       134")) << inf;
      EXPECT_TRUE(contains(dir.read("t.out"), "S T A R T    D E S    I N K R E M E N T E S             :             3"))
          << "stopped in increment 3";
    }
    EXPECT_TRUE(contains(dir.read("t.tim"), "ENDE  6"));
    // The listing, block 1's results and its restart point stay.
    EXPECT_TRUE(contains(dir.read("t.out"), " BLOCK-NAME : BLOCK_0001"));
    for (const char* f : {"t.erg/ink0001.bgz", "t.erg/ink0002.bgz", "t.erg/ndf0001.bgz", "t.erg/header.bgz", "t.t30"})
      EXPECT_TRUE(std::filesystem::exists(dir / f)) << f;
    if (std::filesystem::exists(dir / "t.t30")) EXPECT_GT(std::filesystem::file_size(dir / "t.t30"), 1000u);
  }
}

}  // namespace
}  // namespace kovran::test
