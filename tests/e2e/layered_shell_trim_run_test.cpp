// A layered shell cantilever (Mindlin ITSHL4, Kirchhoff ITSHL5; perfectly plastic Hill48
// of r = 1) bent plastically in a first block, then set up again at the start of the second:
// by a cut that takes an unloaded flap behind the clamped root, by the rebuild of the
// equation structure when the block switches the ordered parallel assembly on, or by a
// rezoning that refines the bent mesh. The bent elements go on as without it (their frames,
// thickness, volume and point states kept, not taken again from the bent shape; the
// children of a refined element start with their parent's).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "support/body_file.h"
#include "support/result_reading.h"
#include "support/run_binary.h"
#include "support/sheet_body.h"
#include "support/strip_cards.h"

namespace kovran::test {
namespace {

constexpr double kL = 10.0, kFlap = 2.0, kB = 1.0, kT = 0.78, kStep = 0.05;
constexpr double kOpen = std::numeric_limits<double>::quiet_NaN();
constexpr int kCells = 24, kBent = 20, kBlock = 5;
// The slope of the yield curve in the rezoning runs.
constexpr double kHardening = 5000.0;

// The library with the yield curve 200 + SLOPE strain (perfectly plastic by default).
std::string library(double slope = 0.0) {
  return "MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n206000., 0.3\n"
         "HILL48-MODEL WITH ISOTROPIC HARDENING [7]\nR-VALUES\n0., 1., 1., 1.\nMIDDLE YIELD CURVE\nLINEAR, " +
         cardNumber(slope) + ", 200.\nEND SIMULATION\n";
}

// The cut: everything left of x = -1.25 (the flap's first three cells) at increment 6.
const char* kTrimLines =
    "GEOMETRY OF PROJECTED LINES\nBEGIN TRIM\nCOORDINATES\n4\nLISTED\n1 -10. -1. 0.\n2 -1.25 -1. 0.\n"
    "3 -1.25 2. 0.\n4 -10. 2. 0.\nCONNECTIVITIES\n4\nLISTED\n1 0 1 2\n2 0 2 3\n3 0 3 4\n4 0 4 1\nEND\n";

std::string solverCard(int assembly) {
  return "EQUATION SOLVER\nCHOLESKY,1\nCOMPACT," + std::to_string(assembly) +
         "\nCONDITION NUMBER\nWITHOUT ITERATIVE METHOD,1\n---\n";
}

// The second block with the cut (TRIM), with the ordered parallel assembly switched on
// (REBUILD: the equation structure is built again while the block is read) or with the
// refinement by the mesh curvature (REZONE: 1 degree, edges down to 0.1, checked at the
// block's fifth increment; the results written right after the step).
struct Second {
  bool trim = false, rebuild = false, rezone = false;
};

const char* kRezoningCard = "REZONING, 1, 5, 0., 1., 0, 1\n0.25, 0, 1, 0, 0, 1\n0, 0, 0, 1\nSHEET\n1, 1., 0.1\n---\n";

std::string block(const std::string& cards, bool first, Second second) {
  std::string s = "NUMBER OF INCREMENTS, " + std::to_string(kBlock) + "\n---\n";
  if (first)
    s += solverCard(second.rebuild ? 1 : 2) +
         "ITERATION CONTROL\n    1   40\nFORCE\nRELATIVE\n1.E-8\nNEWTON\nWITHOUT LINE SEARCH\n---\n"
         "MATERIAL, 1.0E-12, 1, 1.0, 0.0\n---\n";
  else if (second.rebuild)
    s += solverCard(2);
  s += cards;
  if (!first && second.trim)
    s += "TRIMMING OPERATION, 1, 0, 1\nTRIM\n0., 0., 1.\n" + std::to_string(kBlock + 1) + ", 0., 0, 0, 0, 0, 1.0\n---\n";
  if (!first && second.rezone) s += kRezoningCard;
  return s + "POST INCREMENT, 0, 0., 1., 1\n---\nTIME STEP, " + cardNumber(kStep) + "\n---\n";
}

std::string job(int type, const std::string& cards, Second second) {
  return "TITLE\nlayered shell cantilever, trimmed\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\n"
         "WITHOUT CONTACT\nWITH PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\n"
         "ELEMENT INTEGRATION, 1, , , 2\n   " +
         std::to_string(type) +
         "    7    7\nGAUSS\n------\nMATERIAL LIBRARY, 1\n    1, MAT\n------\nPOST DATA, -2, 9\nSCALAR, 1\nDDICK\n"
         "VECTOR, 1\nREACTION FORCE\n------\n--------------------\n" +
         block(cards, true, second) + "-\n" + block(cards, false, second) + "------\n";
}

// The z forces of a result file's reactions at the tip and at the clamped root. The tip
// nodes, the old ones and any made on the tip's edge, share its prescribed deflection, the
// lowest of the sheet; the root's do not move.
std::array<double, 2> tipAndRoot(const std::filesystem::path& file) {
  const std::vector<double> f = scalarSection(resultBytes(file), "REAKTIONSKRAFT");
  const auto u = displacements(file);
  const size_t n = u.size(), per = n ? f.size() / n : 0;
  double low = 0.0, tip = 0.0, root = 0.0;
  for (const auto& d : u) low = std::min(low, d[2]);
  for (size_t m = 0; m < n && per >= 3; ++m) {
    if (std::fabs(u[m][2] - low) <= 1e-12 * std::fabs(low)) tip += f[per * m + 2];
    if (u[m][0] == 0.0 && u[m][1] == 0.0 && u[m][2] == 0.0) root += f[per * m + 2];
  }
  return {tip, root};
}

struct Bent {
  std::array<double, 2> afterStep{};       // the tip's and the root's z force right after a rezoning step
  std::vector<double> tipForce;            // per increment, the z reaction of the tip
  std::vector<double> thinning;            // last increment, the bent elements' values
  std::vector<std::array<double, 3>> tip;  // last increment, the tip nodes' displacements
};

// The values of the last N of NEL elements (the bent ones come last in both meshes).
std::vector<double> last(const std::vector<double>& v, size_t nel, size_t n) {
  const size_t per = v.size() / nel;
  return v.size() != per * nel || nel < n ? std::vector<double>{} : std::vector<double>(v.end() - ptrdiff_t(per * n), v.end());
}

Bent bentRun(int type, Second second, int threads = 1, double slope = 0.0) {
  const bool trim = second.trim;
  FlatSheet s = gridSheet(kCells, 1, (kL + kFlap) / kCells, kB);
  s.map({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {-kFlap, 0.0, 0.0});
  const std::string cards = groupCard("BOUNDARY CONDITIONS", {nodesAt(kOpen, kOpen, 0.0) + ",R\n0., 0.\n",
                                                              nodesAt(0.0, kOpen) + "R,R,R,R,R\n0., 0., 0., 0., 0.\n",
                                                              nodesAt(kL, kOpen) + ",,R\n0., 0., -2.\n"});
  TempDir dir;
  dir.write("t.dat", job(type, cards, second));
  dir.write("t.t51", bodyFile({sheetBody(s, type, kT)}, {{"SHEET", "    7    1"}}, {{"SHEET", cardNumber(kT)}}));
  dir.write("t.t53", kTrimLines);
  std::filesystem::create_directories(dir / "matlib");
  dir.write("matlib/MAT.mbl", library(slope));
  const std::string n = std::to_string(threads);
  const RunResult r = runKovran(dir.path(), {"-j", "t", "-mab", "matlib", "-c", n},
                                {{"OMP_NUM_THREADS", n}, {"OMP_WAIT_POLICY", "passive"}});
  const std::string out = dir.read("t.out");
  Bent res;
  EXPECT_EQ(r.status, 0) << out.substr(out.size() > 6000 ? out.size() - 6000 : 0) << dir.read("t.inf");
  if (second.rebuild)
    EXPECT_NE(out.find("\n DIE ELEMENT-SORTIERUNG FUER DIE AUFBAUPHASE WIRD AUSGESCHALTET.\n"), std::string::npos);
  if (second.rezone) EXPECT_NE(out.find("\n ELEMENTANZAHL VOR / NACH DER NETZANPASSUNG           10 :       48/"), std::string::npos);
  if (trim) {
    EXPECT_NE(out.find("\n ANZAHL ELEMENTE VOR  DEM BESCHNITT                      :            48\n"), std::string::npos);
    EXPECT_NE(out.find("\n ANZAHL ELEMENTE NACH DEM BESCHNITT                      :            44\n"), std::string::npos);
  }
  if (second.rezone) res.afterStep = tipAndRoot(dir / "t.erg/inkaktl.bgz");
  for (int i = 1; i <= 2 * kBlock && std::filesystem::exists(dir / incrementFile(i, ".bgz")); ++i) {
    const std::string bytes = resultBytes(dir / incrementFile(i, ".bgz"));
    const auto u = displacements(dir / incrementFile(i, ".bgz"));
    res.tipForce.push_back(tipAndRoot(dir / incrementFile(i, ".bgz"))[0]);
    // The cut's increment is one more, without load: the plain run's last but one is its last.
    if (!second.rezone && i == 2 * kBlock - (trim ? 0 : 1)) {
      const size_t nel = trim ? 44 : 48;
      res.thinning = last(scalarSection(bytes, "THINNING [%]"), nel, 2 * kBent);
      res.tip = {u[u.size() / 2 - 1], u.back()};
    }
  }
  return res;
}

// Before, the Kirchhoff shell took the turned node frames as its reference directors at the
// set-up after the cut: the cantilever sprang back to no load (tip force +0.09 for -3.32)
// and diverged three increments later.
TEST(LayeredShellTrim, BentElementsGoOnThroughACut) {
  for (int type : {kMindlinShellType, kKirchhoffShellType}) {
    SCOPED_TRACE(type);
    const Bent plain = bentRun(type, {}), cut = bentRun(type, {.trim = true});
    ASSERT_EQ(plain.tipForce.size(), size_t(2 * kBlock));
    ASSERT_EQ(cut.tipForce.size(), size_t(2 * kBlock));
    // The same up to the cut; the cut's increment holds the force; then each of the cut
    // run's increments is the plain run's one before.
    for (int i = 0; i < kBlock; ++i) EXPECT_EQ(cut.tipForce[size_t(i)], plain.tipForce[size_t(i)]) << i + 1;
    EXPECT_NEAR(cut.tipForce[kBlock] / plain.tipForce[kBlock - 1], 1.0, 1e-3);
    for (int i = kBlock + 1; i < 2 * kBlock; ++i)
      EXPECT_NEAR(cut.tipForce[size_t(i)] / plain.tipForce[size_t(i - 1)], 1.0, 1e-6) << i + 1;
    ASSERT_GE(plain.thinning.size(), size_t(2 * kBent));  // per element or per corner
    ASSERT_EQ(cut.thinning.size(), plain.thinning.size());
    for (size_t k = 0; k < plain.thinning.size(); ++k) EXPECT_NEAR(cut.thinning[k], plain.thinning[k], 1e-5) << k;
    ASSERT_EQ(plain.tip.size(), 2u);
    ASSERT_EQ(cut.tip.size(), 2u);
    for (size_t n = 0; n < 2; ++n)
      for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(cut.tip[n][c], plain.tip[n][c], 1e-7) << n << " " << c;
  }
}

// The rebuild of the equation structure in the second block (four threads, the ordered
// assembly switched on there) sets the element groups up again: the bent cantilever goes
// on as on one thread.
TEST(LayeredShellTrim, BentElementsGoOnThroughARebuild) {
  for (int type : {kMindlinShellType, kKirchhoffShellType}) {
    SCOPED_TRACE(type);
    const Bent one = bentRun(type, {}), four = bentRun(type, {.rebuild = true}, 4);
    ASSERT_EQ(one.tipForce.size(), size_t(2 * kBlock));
    ASSERT_EQ(four.tipForce.size(), size_t(2 * kBlock));
    for (size_t i = 0; i < one.tipForce.size(); ++i)
      EXPECT_NEAR(four.tipForce[i] / one.tipForce[i], 1.0, 1e-9) << i + 1;
    ASSERT_EQ(four.thinning.size(), one.thinning.size());
    for (size_t k = 0; k < one.thinning.size(); ++k) EXPECT_NEAR(four.thinning[k], one.thinning[k], 1e-9) << k;
  }
}

// A rezoning at the end of the second block refines the bent part near the root (48
// elements to 65; a hardening law: under perfect plasticity the refined Mindlin mesh does
// not converge even when it is the mesh from the start). The children start with their
// parent's state, their new corners on the surface of the old ones' directors: right after
// the step the clamped root still holds the tip's load in its sense (for the Mindlin shell;
// the new corners on the chord left it 7.6 times the tip's force, the children askew to
// their corners' directors), and the next increment carries the unrefined run's load.
TEST(LayeredShellRezoning, ChildrenGoOnWithTheirParentsState) {
  for (int type : {kMindlinShellType, kKirchhoffShellType}) {
    SCOPED_TRACE(type);
    const Bent plain = bentRun(type, {}, 1, kHardening), rezoned = bentRun(type, {.rezone = true}, 1, kHardening);
    ASSERT_EQ(plain.tipForce.size(), size_t(2 * kBlock));
    ASSERT_EQ(rezoned.tipForce.size(), size_t(2 * kBlock));
    for (int i = 0; i < 2 * kBlock - 1; ++i) EXPECT_EQ(rezoned.tipForce[size_t(i)], plain.tipForce[size_t(i)]) << i + 1;
    EXPECT_NEAR(rezoned.tipForce.back() / plain.tipForce.back(), 1.0, 0.02);
    const auto [tip, root] = rezoned.afterStep;
    EXPECT_EQ(tip, plain.tipForce[2 * kBlock - 2]);
    if (type == kMindlinShellType) {
      EXPECT_GT(root, 0.0);
      EXPECT_LT(root, -2.0 * tip);
    }
  }
}

}  // namespace
}  // namespace kovran::test
