// A whole mandrel bending run: the mandrel, a plate in z = 0 over x in [-50, 60], bends
// with its core line (along x to the origin, then a quarter turn of radius 10 about the y
// axis through (0, 0, 10), then along z) over 90 increments; a strip of four-node shells
// (t 1, x in [-20, 40], y in [-5, 5]) lies on it, held on x <= -10, on the bend's inner
// side. The plate's points follow the core line: a point at x = s > 0 lies on the arc at
// the angle s / 10 (up to the quarter), beyond it on the last straight part.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "support/body_file.h"
#include "support/result_reading.h"
#include "support/point_text.h"
#include "support/run_binary.h"
#include "support/sheet_body.h"

namespace kovran::test {
namespace {

constexpr double kE = 210000.0, kT = 1.0;
constexpr int kIncrements = 90;

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }
std::string num(double v) { return cardNumber(v); }

const std::string kBendFile =
    "         2\n"
    "     -50.0       0.0       0.0       0.0       0.0       0.0       3.0      45.0\n"
    "      10.0       0.0      10.0      10.0       0.0      60.0\n";

// The strip's steel (the four-node shell strip's case): it yields where the bend turns it.
std::string library() {
  return "MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n" + num(kE) +
         ", 0.3\nHILL-MODEL WITH CONSTANT KINEMATIC HARDENING [1]\n609092993574., 994456246511., -0.370767939078, 1., 0.\n0., 0., 1., 1., -0.5, "
         "1.5\nEND SIMULATION\n";
}

// The mandrel plate over [-50, 60] x [-10, 10] in z = 0, the normal +z: cells of 1 x 5,
// each two triangles, so that it bends with the core line.
std::string tools() {
  const int nx = 110, ny = 4;
  auto id = [](int i, int j) { return 1 + i + (nx + 1) * j; };
  std::string s = "GEOMETRY OF RIGID BODIES\nBEGIN PLATE\nCOORDINATES\n" + std::to_string((nx + 1) * (ny + 1)) +
                  "\nLISTED\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i)
      s += std::to_string(id(i, j)) + " " + std::to_string(i - 50) + " " + std::to_string(5 * j - 10) + " 0\n";
  s += "CONNECTIVITIES\n" + std::to_string(2 * nx * ny) + "\nLISTED\n";
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
      s += std::to_string(++e) + " 1 " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + "\n";
      s += std::to_string(++e) + " 1 " + std::to_string(a) + " " + std::to_string(c) + " " + std::to_string(d) + "\n";
    }
  return s + "END\n";
}

// The strip: 60 x 2 cells, mid-surface in z = 0.5.
std::string strip() {
  FlatSheet s = gridSheet(60, 2, 1.0, 5.0);
  s.map({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {-20.0, -5.0, 0.5});
  return bodyFile({sheetBody(s, kQuadShellType, kT, "SHEET")}, {{"SHEET", "    1    1"}});
}

std::string job() {
  // Held on x <= -10: the upper face wholly, the lower one (on the plate, its contact)
  // in x and y.
  std::string held = "BOUNDARY CONDITIONS, 22\n";
  for (int x = -20; x <= -10; ++x)
    held += "SHEET (" + num(x) + ", , 1.)\nR,R,R\n0., 0., 0.\nSHEET (" + num(x) + ", , 0.)\nR,R\n0., 0.\n";
  return "TITLE\nmandrel bending\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\nWITH CONTACT\n"
         "WITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\nMATERIAL LIBRARY, 1\n"
         "    1, MAT\n------\nPOST DATA, -2, 9\n------\nRESTART DATA, 2\n---\n--------------------\n"
         "NUMBER OF INCREMENTS, " + std::to_string(kIncrements) +
         "\n---\nEQUATION SOLVER\nCHOLESKY,1\nCOMPACT,2\nCONDITION NUMBER\nWITHOUT ITERATIVE METHOD,1\n---\n"
         "ITERATION CONTROL\n    1   30\nFORCE\nRELATIVE\n1.E-6\nNEWTON\nWITHOUT LINE SEARCH\n---\n"
         "TOOL CONTROL\nUNLOADING, 0\nINITIAL MOVEMENT, 0\nVELOCITY/LOADS, , 1\nPLATE\n6\n---\n" +
         held + "---\nPOST INCREMENT, 0, 0., 1., 1\n---\nRESTART INCREMENT, 0, 0., 1, 0, 0., 1\n---\nTIME STEP, 1.0\n---\n"
         "------\n";
}

struct Outcome {
  int status = -1;
  std::string out, inf, tim;
  std::vector<std::array<double, 3>> tool, strip;  // the plate's points, the strip's nodes
};

void writeInputs(TempDir& dir) {
  dir.write("t.dat", job());
  dir.write("t.t51", strip());
  dir.write("t.t52", tools());
  dir.write("t.t55", kBendFile);
  std::filesystem::create_directories(dir / "matlib");
  dir.write("matlib/MAT.mbl", library());
}

// Runs job NAME of DIR (with ARGS after its name) and reads its output NAME's files and
// end point.
Outcome runIn(TempDir& dir, const std::string& name, std::vector<std::string> args, int threads) {
  std::vector<std::string> all = {"-j", name, "-mab", "matlib", "-c", std::to_string(threads)};
  all.insert(all.end(), args.begin(), args.end());
  const std::string out = args.size() >= 4 && args[2] == "-o" ? args[3] : name;
  const RunResult r = runKovran(dir.path(), all, {{"OMP_NUM_THREADS", std::to_string(threads)}});
  Outcome o;
  o.status = r.status;
  o.out = dir.read(out + ".out");
  o.inf = dir.read(out + ".inf");
  o.tim = dir.read(out + ".tim");
  std::string why;
  if (r.status != 0 || !pointText((dir / (out + ".t30")).string(), why)) return o;
  const FieldView<double> x = realField(rfld::ToolPointCoords);
  for (int64_t i = 1; i <= x.rows(); ++i) o.tool.push_back({x(i, 1), x(i, 2), x(i, 3)});
  o.strip = currentPositions();
  return o;
}

Outcome run(int threads) {
  TempDir dir;
  writeInputs(dir);
  return runIn(dir, "t", {}, threads);
}

TEST(MandrelBendRun, ThePlateFollowsTheCoreLineAndTheStripStaysOutOfIt) {
  const Outcome one = run(1);
  ASSERT_EQ(one.status, 0) << one.inf << one.out.substr(one.out.size() > 6000 ? one.out.size() - 6000 : 0);
  EXPECT_TRUE(contains(one.tim, " DIE ANALYSE ENDET ERFOLGREICH."));
  // The plate's points at x = 5 (on the arc at 0.5 rad) and x = 20, y = 5 (past the
  // quarter, 20 - 5 pi on the last part).
  ASSERT_EQ(one.tool.size(), 555u);
  auto point = [&](int i, int j) { return one.tool[size_t(i + 111 * j)]; };
  const auto p = point(55, 2), q = point(70, 3);
  EXPECT_NEAR(p[0], 10.0 * std::sin(0.5), 1e-9);
  EXPECT_NEAR(p[1], 0.0, 1e-9);
  EXPECT_NEAR(p[2], 10.0 * (1.0 - std::cos(0.5)), 1e-9);
  EXPECT_NEAR(q[0], 10.0, 1e-9);
  EXPECT_NEAR(q[1], 5.0, 1e-9);
  EXPECT_NEAR(q[2], 10.0 + 20.0 - 5.0 * M_PI, 1e-9);
  // The bending table of the tool sums: half way after 45 increments, all of it at the end.
  const size_t half = one.out.find("E N D E    D E S    I N K R E M E N T E S               :            45");
  ASSERT_NE(half, std::string::npos);
  const size_t table = one.out.rfind(" ABSCHNITT   WINKEL        BIEGEGRAD\n", half);
  ASSERT_NE(table, std::string::npos);
  EXPECT_EQ(one.out.find("\n      1        45.00       50.0 %\n", table), one.out.find("\n\n", table + 1) + 1)
      << one.out.substr(table, 200);
  EXPECT_TRUE(contains(one.out.substr(one.out.rfind(" ABSCHNITT   WINKEL")), "\n      1        90.00      100.0 %\n"));
  // The strip lies on the bend's inner side: nothing presses it onto the arc, so it leaves
  // it as a chord, but no node passes through the mandrel (radius 10 about x = 0, z = 10,
  // within the contact tolerance) where the bend has turned past it.
  const size_t faceNodes = 61 * 3;
  ASSERT_EQ(one.strip.size(), 2 * faceNodes);
  for (const auto& a : one.strip)
    if (a[0] > 0.0 && a[2] < 10.0) EXPECT_LE(std::hypot(a[0], a[2] - 10.0), 10.0 + 1e-3) << a[0] << " " << a[2];
  const Outcome four = run(4);
  ASSERT_EQ(four.status, 0) << four.inf;
  EXPECT_EQ(four.strip, one.strip);
  EXPECT_EQ(four.tool, one.tool);
}

// A restart from the user point after increment 45 on the old block (its cards for the
// last 45 increments, the bend card again) keeps the bend's rate and angle: the plate and
// the strip end where the run through ends them, bit for bit.
TEST(MandrelBendRun, ARestartInMidBendEqualsTheRunThrough) {
  TempDir dir;
  writeInputs(dir);
  const std::string every = "RESTART INCREMENT, 0, 0., 1, 0, 0., 1", at45 = "RESTART INCREMENT, 0, 0., 1, 45, 0., 1";
  std::string first = job();
  first.replace(first.find(every), every.size(), at45);
  dir.write("t.dat", first);
  const Outcome whole = runIn(dir, "t", {}, 1);
  ASSERT_EQ(whole.status, 0) << whole.inf;
  std::string again = job();
  again.replace(again.find("NEWSTART"), 8, "RESTART\nUSER, -45");
  const std::string count = "NUMBER OF INCREMENTS, " + std::to_string(kIncrements);
  again.replace(again.find(count), count.size(), "NUMBER OF INCREMENTS, 45");
  dir.write("r.dat", again);
  dir.write("r.t55", kBendFile);
  const Outcome rest = runIn(dir, "r", {"-r", "t", "-o", "R"}, 1);
  ASSERT_EQ(rest.status, 0) << rest.inf << again;
  EXPECT_TRUE(contains(rest.out, " RESTART-ANALYSE STARTED AUF DEM ALTEN BLOCK."));
  EXPECT_TRUE(contains(rest.out.substr(rest.out.rfind(" ABSCHNITT   WINKEL")), "\n      1        90.00      100.0 %\n"));
  EXPECT_EQ(rest.tool, whole.tool);
  EXPECT_EQ(rest.strip, whole.strip);
}

}  // namespace
}  // namespace kovran::test
