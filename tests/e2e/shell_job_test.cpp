// Whole jobs of sheets of every shell and membrane kind (IQSHL1, ITSHL1, ITSHL2, ITRIA1)
// against closed forms computed here: the patch test, the clamped strip under a tip force
// and an end couple, the simply supported plate under a uniform load, the plastic strip in
// uniaxial tension (the isotropic law of STEEL4) with its thinning section, the strip
// rolled into a ring. Then the same result files at 1 and 8 threads, the restart after
// block 1, the input and initialisation stops, failed increments, and examples/shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "support/body_file.h"
#include "support/card_input.h"
#include "support/result_reading.h"
#include "support/run_binary.h"
#include "support/sheet_body.h"
#include "support/steel_law.h"
#include "support/strip_cards.h"

namespace kovran::test {
namespace {

struct Kind {
  const char* name;
  int type, model;
  bool faces() const { return type != kMembraneType; }
};
const Kind kQuad{"IQSHL1", kQuadShellType, 1}, kTriangle{"ITSHL1", kTriangleShellType, 4},
    kGeneral{"ITSHL2", kGeneralTriangleType, 4}, kMembrane{"ITRIA1", kMembraneType, 1};

constexpr double kE = 210000.0, kT = 1.0;
constexpr double kOpen = std::numeric_limits<double>::quiet_NaN();

std::string num(double v) { return cardNumber(v); }

// Hooke's E and NU with a flow stress of 1e9: models 1 and 2 from SA1 = 1, SA3 = 0, ZSNULL
// = 1e18 (r-values 1; model 1 without back stress, model 2 with the default kinematic
// constants), model 4 as (1e18 + 0 phi)^0.5.
std::string elasticLibrary(int model, double nu) {
  const std::string head = "MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n" + num(kE) +
                           ", " + num(nu) + "\n";
  const std::string law =
      model == 4   ? "ISOTROPIC MODEL WITH HARDENING ACCORDING TO FUNCTION [4]\n1.E18, 0., 0.5\n"
      : model == 2 ? "HILL-MODEL WITH VARIABLE KINEMATIC HARDENING [2]\n1., 1., 0., 1.E18, 0.\n"
                     "23.08, 17.93, 372.6, 239.0\n1., 1., -0.5, 1.5\n"
                   : "HILL-MODEL WITH CONSTANT KINEMATIC HARDENING [1]\n1., 1., 0., 1.E18, 0.\n0., 0., 1., 1., -0.5, 1.5\n";
  return head + law + "END SIMULATION\n";
}

// The shells take the example's analysis card; the membrane runs coupled.
std::string control(const Kind& k, const std::string& post = "") {
  return std::string("TITLE\nsheet job\n--------------------\nTYPE OF ANALYSIS") + (k.faces() ? "" : ", 0") +
         "\nANALYSIS\nNEWSTART\nWITHOUT CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n"
         "--------------------\nMATERIAL LIBRARY, 1\n    1, MAT\n------\nPOST DATA, -2, 9\n" +
         post + "------\n--------------------\n";
}

std::string block(int increments, double step, const std::string& cards) {
  return "NUMBER OF INCREMENTS, " + std::to_string(increments) +
         "\n---\nEQUATION SOLVER\nCHOLESKY,1\nCOMPACT,2\nCONDITION NUMBER\nWITHOUT ITERATIVE METHOD,1\n---\n"
         "ITERATION CONTROL\n    1   30\nFORCE\nRELATIVE\n1.E-8\nNEWTON\nWITHOUT LINE SEARCH\n---\n" +
         cards + "POST INCREMENT, 0, 0., 1., 1\n---\nTIME STEP, " + num(step) + "\n---\n------\n";
}

RunResult run(const TempDir& dir, const Kind& k, const FlatSheet& s, const std::string& job,
              const std::string& library, int threads = 1) {
  dir.write("t.dat", job);
  const std::vector<std::pair<std::string, std::string>> sections =
      k.faces() ? std::vector<std::pair<std::string, std::string>>{} : std::vector{std::pair{std::string("SHEET"), "       " + num(kT)}};
  dir.write("t.t51", bodyFile({sheetBody(s, k.type, kT)}, {{"SHEET", "    " + std::to_string(k.model) + "    1"}}, sections));
  std::filesystem::create_directories(dir / "matlib");
  dir.write("matlib/MAT.mbl", library);
  return runKovran(dir.path(), {"-j", "t", "-mab", "matlib", "-c", std::to_string(threads)},
                   {{"OMP_NUM_THREADS", std::to_string(threads)}, {"OMP_WAIT_POLICY", "passive"}});
}

const std::string kSuccess = "\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n";

// ---- patch test --------------------------------------------------------------------------

// Five distorted quadrilaterals in a 24 x 12 rectangle (four corners on the boundary), as
// ten triangles for the triangle kinds; every face node of the corners on u = a + B x in
// the plane, the first face held in z, the thickness free (the membrane held in z).
TEST(ShellJob, PatchTestOfEveryKindGivesOneStressState) {
  const FlatSheet s = cellSheet({{0, 0, 0}, {24, 0, 0}, {24, 12, 0}, {0, 12, 0}, {4, 2, 0}, {18, 3, 0}, {16, 8, 0}, {8, 8, 0}},
                                {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}});
  const double a[2] = {2e-3, -1e-3}, B[2][2] = {{1e-4, 0.3e-4}, {-0.2e-4, -0.5e-4}}, nu = 0.3;
  auto field = [&](const Point3& x, int i) { return a[i] + B[i][0] * x[0] + B[i][1] * x[1]; };
  // Plane stress of the small strain sym(B) (the rotation and the finite strain differ by
  // about 1e-4 relative).
  const double e11 = B[0][0], e22 = B[1][1], g12 = B[0][1] + B[1][0], c = kE / (1 - nu * nu);
  const double closed[3] = {c * (e11 + nu * e22), c * (e22 + nu * e11), kE / (2 * (1 + nu)) * g12};
  const char* items[3] = {"STRESS11-S1", "STRESS22-S1", "STRESS12-S1"};
  for (const Kind& k : {kQuad, kTriangle, kGeneral, kMembrane}) {
    SCOPED_TRACE(k.name);
    std::vector<std::string> g;
    if (!k.faces()) g.push_back(nodesAt(kOpen, kOpen, 0.0) + ",,R\n0., 0., 0.\n");
    for (int n = 0; n < 4; ++n) {
      const Point3& x = s.nodes[size_t(n)];
      const std::string u = num(field(x, 0)) + ", " + num(field(x, 1));
      if (k.faces()) {
        g.push_back(nodesAt(x[0], x[1], -kT / 2) + "R,R,R\n" + u + ", 0.\n");
        g.push_back(nodesAt(x[0], x[1], kT / 2) + "R,R\n" + u + "\n");
      } else {
        g.push_back(nodesAt(x[0], x[1]) + "R,R\n" + u + "\n");
      }
    }
    TempDir dir;
    const RunResult r = run(dir, k, s,
                            control(k, "SCALAR, 3\nSTRESS11,S1\nSTRESS22,S1\nSTRESS12,S1\n") +
                                block(1, 1.0, groupCard("BOUNDARY CONDITIONS", g)),
                            elasticLibrary(k.model, nu));
    ASSERT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
    EXPECT_TRUE(dir.read("t.tim").ends_with(kSuccess));
    const auto u = displacements(dir / incrementFile(1, ".bgz"));
    const size_t n = s.nodes.size();
    ASSERT_EQ(u.size(), k.faces() ? 2 * n : n);
    const double scale = std::hypot(field({24, 12, 0}, 0), field({24, 12, 0}, 1));
    for (size_t m = 0; m < u.size(); ++m)
      for (int i = 0; i < 2; ++i) EXPECT_NEAR(u[m][size_t(i)], field(s.nodes[m % n], i), 1e-8 * scale) << m << " " << i;
    const std::string bytes = resultBytes(dir / incrementFile(1, ".bgz"));
    for (int i = 0; i < 3; ++i) {
      const std::vector<double> v = scalarSection(bytes, items[i]);
      ASSERT_FALSE(v.empty()) << items[i];
      for (double x : v) EXPECT_NEAR(x, v[0], 1e-8 * std::fabs(closed[0])) << items[i];
      EXPECT_NEAR(v[0], closed[i], 1e-3 * std::fabs(closed[0])) << items[i];
    }
    // The membrane's first iteration lands on the field; the face-node kinds correct the
    // thickness once (its stretch is not linear in the load) and end at rounding level.
    const auto q = incrementRatios(dir.read("t.out"));
    ASSERT_EQ(q.size(), 1u);
    ASSERT_FALSE(q[0].empty());
    EXPECT_LE(q[0].size(), k.faces() ? 2u : 1u);
    EXPECT_LT(q[0].back(), 1e-10);
  }
}

// ---- the clamped strip ---------------------------------------------------------------------

constexpr double kL = 100.0, kB = 10.0;

struct Strip {
  int nx, ny;
  FlatSheet sheet() const { return gridSheet(nx, ny, kL / nx, kB / ny); }
  // The consistent share of the tip edge's node j.
  double share(int j) const { return (j == 0 || j == ny ? 0.5 : 1.0) / ny; }
};

// The root face nodes held; P along z on the tip, half on each face; or the couple M as
// the face forces -+M/t along x (the first face pulled, the second pushed: the tip rises).
std::string stripCards(const Strip& s, double P, double M) {
  std::vector<std::string> loads;
  for (int j = 0; j <= s.ny; ++j) {
    const double y = j * kB / s.ny;
    if (P != 0.0) loads.push_back(nodesAt(kL, y) + ",,K\n0., 0., " + num(P * s.share(j) / 2) + "\n");
    if (M != 0.0)
      for (double z : {-kT / 2, kT / 2}) loads.push_back(nodesAt(kL, y, z) + "K\n" + num(-(z / kT) * 2 * M / kT * s.share(j)) + "\n");
  }
  return groupCard("BOUNDARY CONDITIONS", {nodesAt(0.0, kOpen) + "R,R,R\n0., 0., 0.\n"}) + groupCard("NODAL LOAD", loads);
}

struct Tip {
  double deflection, rotation;  // mean over the tip's mid-surface, rotation about -y
};
Tip tipOf(const std::vector<std::array<double, 3>>& u, const Strip& s) {
  const size_t n = size_t(s.nx + 1) * size_t(s.ny + 1);
  Tip t{0.0, 0.0};
  for (int j = 0; j <= s.ny; ++j) {
    const size_t k = size_t(s.nx + (s.nx + 1) * j);
    t.deflection += (u[k][2] + u[k + n][2]) / 2 / (s.ny + 1);
    t.rotation += (u[k][0] - u[k + n][0]) / kT / (s.ny + 1);
  }
  return t;
}

Tip runStrip(const Kind& k, const Strip& s, double P, double M, const std::string& library) {
  TempDir dir;
  const RunResult r = run(dir, k, s.sheet(), control(k) + block(1, 1.0, stripCards(s, P, M)), library);
  EXPECT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
  if (r.status != 0) return {0.0, 0.0};
  EXPECT_TRUE(dir.read("t.tim").ends_with(kSuccess));
  const auto u = displacements(dir / incrementFile(1, ".bgz"));
  EXPECT_EQ(u.size(), 2 * size_t(s.nx + 1) * size_t(s.ny + 1));
  return u.empty() ? Tip{0.0, 0.0} : tipOf(u, s);
}

// nu = 0, 20 x 2 cells. ITSHL1 runs on 320 x 2: its transverse shear of the centre values
// locks in thin bending (at 20 x 2 the tip force gives 0.47 of the closed form, at 40 x 2
// 0.86, at 320 x 2 0.998).
TEST(ShellJob, ClampedStripUnderTipForceAndEndCouple) {
  const double EI = kE * kB * kT * kT * kT / 12.0, P = 0.1, M = 10.0;
  struct Row {
    Kind kind;
    Strip strip;
  };
  for (const Row& row : {Row{kQuad, {20, 2}}, Row{kGeneral, {20, 2}}, Row{kTriangle, {320, 2}}}) {
    SCOPED_TRACE(row.kind.name);
    const std::string library = elasticLibrary(row.kind.model, 0.0);
    const Tip force = runStrip(row.kind, row.strip, P, 0.0, library);
    EXPECT_NEAR(force.deflection / (P * kL * kL * kL / (3 * EI)), 1.0, 0.02);
    const Tip couple = runStrip(row.kind, row.strip, 0.0, M, library);
    EXPECT_NEAR(couple.rotation / (M * kL / EI), 1.0, 0.02);
    EXPECT_NEAR(couple.deflection / (M * kL * kL / (2 * EI)), 1.0, 0.02);
  }
}

// IQSHL1 at nu = 0.3 (models 1 and 2 alike): the thickness normal stress that cannot relax
// stiffens the strip, at most by (1 - nu)^2 / (1 - 2 nu), the plate-bending factor.
TEST(ShellJob, QuadShellStripAtPoissonPointThreeIsStifferWithinThePlateFactor) {
  const double nu = 0.3, EI = kE * kB * kT * kT * kT / 12.0, P = 0.1, closed = P * kL * kL * kL / (3 * EI);
  const Tip one = runStrip(kQuad, {20, 2}, P, 0.0, elasticLibrary(1, nu));
  Kind model2 = kQuad;
  model2.model = 2;
  const Tip two = runStrip(model2, {20, 2}, P, 0.0, elasticLibrary(2, nu));
  const double ratio = one.deflection / closed;
  RecordProperty("DeflectionOverClosedForm", std::to_string(ratio));
  EXPECT_NEAR(two.deflection / closed, ratio, 1e-9);
  EXPECT_LT(ratio, 1.0);
  EXPECT_GT(ratio, (1 - 2 * nu) / ((1 - nu) * (1 - nu)));
}

// ---- the simply supported plate ------------------------------------------------------------

// The centre deflection of the Kirchhoff plate under q, as w = factor q a^4 / D.
double naviersFactor() {
  double s = 0.0;
  for (int m = 1; m < 200; m += 2)
    for (int n = 1; n < 200; n += 2)
      s += ((((m + n) / 2 - 1) % 2) ? -1.0 : 1.0) / (m * n * std::pow(double(m * m + n * n), 2));
  return 16.0 / std::pow(M_PI, 6) * s;
}

// a = 100, 16 x 16 cells, uz = 0 on both faces of the edges, the corners (0, 0) and (a, 0)
// held in the plane, q h^2 at the inner nodes (half on each face; the edge nodes' shares go
// to the supports). ITSHL1 is left out: its transverse shear locks (16 x 16 gives 0.11 of
// the closed form, 64 x 64 0.61).
constexpr int kPlateCells = 16;
constexpr double kPlateSide = 100.0, kPlateLoad = 0.001;

std::string plateCards() {
  constexpr double a = kPlateSide, h = a / kPlateCells;
  std::vector<std::string> supports;
  for (const std::string& edge : {nodesAt(0.0, kOpen), nodesAt(a, kOpen), nodesAt(kOpen, 0.0), nodesAt(kOpen, a)})
    supports.push_back(edge + ",,R\n0., 0., 0.\n");
  supports.push_back(nodesAt(0.0, 0.0) + "R,R,R\n0., 0., 0.\n");
  supports.push_back(nodesAt(a, 0.0) + ",R,R\n0., 0., 0.\n");
  std::vector<std::string> loads;
  for (int j = 1; j < kPlateCells; ++j)
    for (int i = 1; i < kPlateCells; ++i)
      loads.push_back(nodesAt(i * h, j * h) + ",,K\n0., 0., " + num(kPlateLoad * h * h / 2) + "\n");
  return groupCard("BOUNDARY CONDITIONS", supports) + groupCard("NODAL LOAD", loads);
}

FlatSheet plateSheet() { return gridSheet(kPlateCells, kPlateCells, kPlateSide / kPlateCells, kPlateSide / kPlateCells); }

TEST(ShellJob, SimplySupportedPlateUnderUniformLoad) {
  EXPECT_NEAR(naviersFactor(), 0.0040624, 1e-7);
  constexpr int kN = kPlateCells;
  constexpr double a = kPlateSide, q = kPlateLoad;
  const std::string cards = plateCards();
  for (const auto& [k, nu] : {std::pair{kQuad, 0.0}, std::pair{kGeneral, 0.3}}) {
    SCOPED_TRACE(k.name);
    const FlatSheet s = plateSheet();
    TempDir dir;
    const RunResult r = run(dir, k, s, control(k) + block(1, 1.0, cards), elasticLibrary(k.model, nu));
    ASSERT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
    const auto u = displacements(dir / incrementFile(1, ".bgz"));
    ASSERT_EQ(u.size(), 2 * s.nodes.size());
    const size_t c = size_t(s.grid(kN / 2, kN / 2));
    const double w = (u[c][2] + u[c + s.nodes.size()][2]) / 2;
    const double D = kE * kT * kT * kT / (12 * (1 - nu * nu));
    EXPECT_NEAR(w / (naviersFactor() * q * a * a * a * a / D), 1.0, 0.03);
  }
}

// ---- the plastic strip ------------------------------------------------------------------

// STEEL4 (E 210000, nu 0.3): model 4 as the library gives it; model 1 with r-values 1, no
// back stress and the plastic work over ZSNULL = 1 as its hardening variable, so that
// sqrt(ZSNULL (SA1 + SA2 W)^-SA3) is the same curve (A1 + A2 phi)^A3.
std::string steelLibrary(int model) {
  const double a3 = kSteelA3;
  const std::string law =
      model == 4 ? "ISOTROPIC MODEL WITH HARDENING ACCORDING TO FUNCTION [4]\n" + num(kSteelA1) + ", " + num(kSteelA2) +
                       ", " + num(a3) + "\n"
                 : "HILL-MODEL WITH CONSTANT KINEMATIC HARDENING [1]\n" + num(std::pow(kSteelA1, 1 + a3)) + ", " +
                       num(kSteelA2 * (1 + a3)) + ", " + num(-2 * a3 / (1 + a3)) + ", 1., 0.\n0., 0., 1., 1., -0.5, 1.5\n";
  return "MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n210000., 0.3\n" + law +
         "END SIMULATION\n";
}

// One cell along the strip: past the load maximum (lambda 1.2) a longer mesh may neck.
const Strip kTension{1, 1};
constexpr double kStretch[3] = {1.1, 1.2, 1.5};
constexpr int kStretchIncrement[3] = {20, 40, 80};

// The root held along x, its first face along z, its corner (0, 0) along y (the membrane
// held along z everywhere); the tip drawn at 10 per unit time: block 1 to 1.1 (20
// increments), block 2 to 1.2 (20), block 3 to 1.5 (40). With RESTART a restart point at
// the end of block 1. The thickness and the reactions in the result files.
std::string plasticJob(const Kind& k, bool restart = false) {
  const std::string supports =
      k.faces() ? stripSupports(kL, 10.0, -kT / 2, "SHEET")
                : groupCard("BOUNDARY CONDITIONS", {nodesAt(kOpen, kOpen, 0.0) + ",,R\n0., 0., 0.\n", nodesAt(0.0, kOpen) + "R\n0.\n",
                                                 nodesAt(0.0, 0.0) + ",R\n0., 0.\n", nodesAt(kL, kOpen) + "R\n10.\n"});
  const std::string material = "MATERIAL, 1.0E-10, 1, 1.0, 5.0\n---\n";
  std::string first = block(20, 0.05, material + supports);
  if (restart)
    first.replace(first.find("TIME STEP"), 0, "RESTART INCREMENT, 0, 0., 1, 0, 0., 1\n---\n");
  std::string c = control(k, "SCALAR, 1\nDDICK\nVECTOR, 1\nREACTION FORCE\n");
  if (restart) c.replace(c.rfind("--------------------\n"), 0, "RESTART DATA, 2\n---\n");
  return c + first + block(20, 0.05, material) + block(40, 0.075, material);
}

// The nominal stress of the closed form from the root's reactions, the width and the
// thickness of the tip's face nodes (IQSHL1, ITSHL1: the face-node distance is the
// stretch; ITSHL2's linear thickness stretch 1 + 2 (n.d - N.D) makes its face distance
// (lambda_t^2 + 1) / 2), the thinning section 100 (lambda_t - 1) in every element. Model 4
// follows the closed form's law (1e-4); model 1 differs in its elastic part (0.5 %).
TEST(ShellJob, PlasticStripFollowsTheUniaxialClosedForm) {
  const FlatSheet s = kTension.sheet();
  const size_t n = s.nodes.size();
  for (const Kind& k : {kQuad, kTriangle, kGeneral, kMembrane}) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    const RunResult r = run(dir, k, s, plasticJob(k), steelLibrary(k.model));
    ASSERT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
    EXPECT_TRUE(dir.read("t.tim").ends_with(kSuccess));
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(kStretch[i]);
      const Uniaxial c = uniaxialSteel(kStretch[i]);
      const std::string bytes = resultBytes(dir / incrementFile(kStretchIncrement[i], ".bgz"));
      const auto u = displacements(dir / incrementFile(kStretchIncrement[i], ".bgz"));
      const std::vector<double> reaction = scalarSection(bytes, "REAKTIONSKRAFT");
      ASSERT_EQ(u.size(), k.faces() ? 2 * n : n);
      ASSERT_EQ(reaction.size(), 3 * u.size());
      const size_t tip = size_t(s.grid(kTension.nx, 0)), side = size_t(s.grid(kTension.nx, kTension.ny));
      EXPECT_NEAR(1 + u[tip][0] / kL, kStretch[i], 1e-12);
      double force = 0.0;
      for (size_t m = 0; m < u.size(); ++m)
        if (s.nodes[m % n][0] == 0.0) force -= reaction[3 * m];
      EXPECT_NEAR(force / (kB * kT) / c.nominal, 1.0, k.model == 4 ? 1e-4 : 5e-3);
      EXPECT_NEAR((kB + u[side][1] - u[tip][1]) / kB / c.lateral, 1.0, 1e-4);
      if (k.faces()) {
        const double face = (kT + u[tip + n][2] - u[tip][2]) / kT;
        const double want = k.type == kGeneralTriangleType ? (c.lateral * c.lateral + 1) / 2 : c.lateral;
        EXPECT_NEAR(face / want, 1.0, 1e-4);
      }
      const std::vector<double> thin = scalarSection(bytes, "THINNING [%]");
      ASSERT_FALSE(thin.empty());
      for (double v : thin) EXPECT_NEAR(v / (100 * (c.lateral - 1)), 1.0, 1e-4);
    }
  }
}

// ---- the ring job ---------------------------------------------------------------------------

// The strip (nu 0, 40 x 2) rolled up: STEPS blocks of one increment move the tip's face nodes
// to the section turned by theta = 10, 20, ... degrees on the circle of radius L / theta
// through the root, the root's face nodes held (nodes named by number: the ring passes the
// root's plane); the reactions in the result files.
const Strip kRing{40, 2};

std::string ringJob(const Kind& k, int steps) {
  const FlatSheet s = kRing.sheet();
  const int n = int(s.nodes.size());
  auto section = [&](double theta, double y, double z) -> Point3 {
    if (theta == 0.0) return {kL, y, z};
    const double R = kL / theta;
    return {R * std::sin(theta) - z * std::sin(theta), y, R * (1 - std::cos(theta)) + z * std::cos(theta)};
  };
  auto number = [&](int i, int j, int face) { return std::to_string(s.grid(i, j) + 1 + face * n); };
  std::string root;
  for (int face = 0; face < 2; ++face)
    for (int j = 0; j <= kRing.ny; ++j) root += (root.empty() ? "" : ", ") + number(0, j, face);
  std::string job = control(k, "VECTOR, 1\nREACTION FORCE\n");
  for (int step = 1; step <= steps; ++step) {
    std::vector<std::string> g = {"SHEET (" + root + ")\nR,R,R\n0., 0., 0.\n"};
    const double from = (step - 1) * M_PI / 18, to = step * M_PI / 18;
    for (int j = 0; j <= kRing.ny; ++j)
      for (int face = 0; face < 2; ++face) {
        const double y = j * kB / kRing.ny, z = face ? kT / 2 : -kT / 2;
        const Point3 a = section(from, y, z), b = section(to, y, z);
        g.push_back("SHEET (" + number(kRing.nx, j, face) + ")\nR,R,R\n" + num(b[0] - a[0]) + ", 0., " + num(b[2] - a[2]) + "\n");
      }
    job += block(1, 1.0, groupCard("BOUNDARY CONDITIONS", g));
  }
  return job;
}

// ---- threads, restart, failures -----------------------------------------------------------

struct Job {
  std::string what;
  Kind kind;
  FlatSheet sheet;
  std::string text, library;
};

std::vector<Job> jobs() {
  std::vector<Job> j;
  const Strip strip{20, 2};
  j.push_back({"IQSHL1 tip force", kQuad, strip.sheet(), control(kQuad) + block(1, 1.0, stripCards(strip, 0.1, 0.0)),
               elasticLibrary(1, 0.0)});
  for (const auto& [k, nu] : {std::pair{kQuad, 0.0}, std::pair{kGeneral, 0.3}, std::pair{kTriangle, 0.3}})
    j.push_back({std::string(k.name) + " plate", k, plateSheet(), control(k) + block(1, 1.0, plateCards()),
                 elasticLibrary(k.model, nu)});
  for (const Kind& k : {kQuad, kTriangle, kGeneral, kMembrane})
    j.push_back({std::string(k.name) + " plastic strip", k, kTension.sheet(), plasticJob(k), steelLibrary(k.model)});
  return j;
}

// The job without its solver card: the default solver path.
std::string defaultSolver(std::string job) {
  for (size_t at = job.find("EQUATION SOLVER\n"); at != std::string::npos; at = job.find("EQUATION SOLVER\n", at))
    job.erase(at, job.find("---\n", at) + 4 - at);
  return job;
}

// 1 and 8 threads give the same result files under CHOLESKY,1 and COMPACT,2; the default
// solver path the same displacements to 1e-10 of the largest.
TEST(ShellJob, ThreadsGiveTheSameResultFiles) {
  for (const Job& j : jobs()) {
    SCOPED_TRACE(j.what);
    TempDir one, eight, other;
    ASSERT_EQ(run(one, j.kind, j.sheet, j.text, j.library, 1).status, 0) << one.read("t.inf");
    ASSERT_EQ(run(eight, j.kind, j.sheet, j.text, j.library, 8).status, 0) << eight.read("t.inf");
    ASSERT_EQ(run(other, j.kind, j.sheet, defaultSolver(j.text), j.library, 8).status, 0) << other.read("t.inf");
    const auto a = incrementResults(one / "t.erg"), b = incrementResults(eight / "t.erg");
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].first, b[i].first);
      EXPECT_TRUE(a[i].second == b[i].second) << a[i].first;
    }
    const std::string last = a.back().first;
    const auto u = displacements(one / "t.erg" / last), v = displacements(other / "t.erg" / last);
    ASSERT_EQ(u.size(), v.size());
    double largest = 0.0;
    for (const auto& x : u)
      for (double c : x) largest = std::max(largest, std::fabs(c));
    for (size_t m = 0; m < u.size(); ++m)
      for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(v[m][c], u[m][c], 1e-10 * largest) << m << " " << c;
  }
}

// The plastic strip of every kind with a restart point after block 1, run again from it
// with blocks 2 and 3: the same result files and progress lines. The thinning section
// holds what the thickness (ElemThickness as the initialisation rewrote it, IQSHL1's
// reference thickness of its output) gives after the restart.
TEST(ShellJob, RestartAfterBlockOneGivesTheSameResults) {
  for (const Kind& k : {kQuad, kTriangle, kGeneral, kMembrane}) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    const std::string job = plasticJob(k, true);
    ASSERT_EQ(run(dir, k, kTension.sheet(), job, steelLibrary(k.model)).status, 0) << dir.read("t.inf");
    ASSERT_TRUE(dir.has("t.t30"));
    std::string b = job;
    b.replace(b.find("NEWSTART"), 8, "RESTART\nUSER, 20");
    const size_t first = b.find("NUMBER OF INCREMENTS"), second = b.find("NUMBER OF INCREMENTS", first + 1);
    b.erase(first, second - first);
    dir.write("b.dat", b);
    const RunResult r = runKovran(dir.path(), {"-j", "b", "-r", "t", "-o", "B", "-mab", "matlib", "-c", "1"},
                                  {{"OMP_NUM_THREADS", "1"}});
    ASSERT_EQ(r.status, 0) << r.out << dir.read("B.inf");
    const auto a = incrementResults(dir / "t.erg"), got = incrementResults(dir / "B.erg");
    ASSERT_EQ(got.size(), 60u);
    for (const auto& [name, bytes] : got) {
      const auto it = std::find_if(a.begin(), a.end(), [&](const auto& x) { return x.first == name; });
      ASSERT_NE(it, a.end()) << name;
      EXPECT_TRUE(it->second == bytes) << name;
    }
    const auto want = progressLines(fromIncrement(dir.read("t.out"), 21));
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(progressLines(dir.read("B.out")), want);
  }
}

// An IQSHL1 sheet whose second face lies below the first at the corner of element 1: the
// initialisation stops with error 45 naming corner, element and body, status 6.
TEST(ShellJob, FacesTheWrongWayRoundStopAtTheInitialisation) {
  FlatSheet s = gridSheet(4, 2, 5.0, 5.0);
  s.normals.assign(s.nodes.size(), {0.0, 0.0, 1.0});
  s.normals[0] = {0.0, 0.0, -1.0};
  TempDir dir;
  const RunResult r = run(dir, kQuad, s, control(kQuad) + block(1, 1.0, groupCard("BOUNDARY CONDITIONS", {nodesAt(0.0, kOpen) + "R,R,R\n0., 0., 0.\n"})),
                          elasticLibrary(1, 0.3));
  EXPECT_EQ(r.status, 6) << r.out << r.err;
  EXPECT_NE(r.out.find(" An error occurred. Please see \".inf\" file."), std::string::npos) << r.out;
  const std::string inf = dir.read("t.inf");
  EXPECT_NE(inf.find(" The corner        1 of the element        1 is degenerated.\n Setname = SHEET\n"), std::string::npos) << inf;
  EXPECT_NE(inf.find("ERROR MESSAGE --->        45"), std::string::npos) << inf;
  EXPECT_FALSE(dir.has("t.erg/ink0001.bgz"));
}

// Membranes run alone: a body file of membranes and four-node shells, in either order,
// stops at the input check with error 23, status 6.
TEST(ShellJob, MembranesWithOtherElementsStopAtTheInputCheck) {
  const FlatSheet s = gridSheet(2, 2, 5.0, 5.0);
  const std::string membrane = sheetBody(s, kMembraneType, kT, "SHEET"), quad = sheetBody(s, kQuadShellType, kT, "PLATE");
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first);
    TempDir dir;
    dir.write("t.dat", control(first ? kMembrane : kQuad) +
                           block(1, 1.0, groupCard("BOUNDARY CONDITIONS", {nodesAt(0.0, kOpen) + "R,R,R\n0., 0., 0.\n"})));
    dir.write("t.t51", bodyFile(first ? std::vector{membrane, quad} : std::vector{quad, membrane},
                                {{"SHEET", "    1    1"}, {"PLATE", "    1    1"}}, {{"SHEET", "       1."}}));
    std::filesystem::create_directories(dir / "matlib");
    dir.write("matlib/MAT.mbl", elasticLibrary(1, 0.3));
    const RunResult r = runKovran(dir.path(), {"-j", "t", "-mab", "matlib", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}});
    EXPECT_EQ(r.status, 6) << r.out << r.err;
    const std::string inf = dir.read("t.inf");
    EXPECT_NE(inf.find(" Membrane elements can not be used in combination with other element types.\n"), std::string::npos)
        << inf;
    EXPECT_NE(inf.find("ERROR MESSAGE --->        23"), std::string::npos) << inf;
  }
}

// ITSHL2's strip of five cells necks past the load maximum: its iterations stop
// converging near lambda 1.45 and the increment is tried again until the run gives up.
// Every result file written holds finite values only.
TEST(ShellJob, FailedIncrementsLeaveOnlyFiniteResults) {
  TempDir dir;
  const RunResult r = run(dir, kGeneral, Strip{5, 1}.sheet(), plasticJob(kGeneral), steelLibrary(4));
  EXPECT_NE(r.status, 0) << dir.read("t.inf");
  EXPECT_NE(dir.read("t.out").find("WIRD MIT VERAENDERTEN INTERNEN PARAMETERN WIEDERHOLT."), std::string::npos);
  const auto files = incrementResults(dir / "t.erg");
  EXPECT_GT(files.size(), 40u);
  for (const auto& [name, bytes] : files) {
    for (const char* item : {"THINNING [%]", "REAKTIONSKRAFT"}) {
      const auto values = scalarSection(bytes, item);
      ASSERT_FALSE(values.empty()) << name << " " << item;
      for (double v : values) ASSERT_TRUE(std::isfinite(v)) << name << " " << item;
    }
    const auto u = displacements(dir / "t.erg" / name);
    ASSERT_FALSE(u.empty()) << name;
    for (const auto& node : u)
      for (double c : node) ASSERT_TRUE(std::isfinite(c)) << name;
  }
}

// ITSHL2's upper face nodes at the tip pushed 2 t down in one increment, the lower ones
// held: the directors there turn through the mid-surface, the set-up warns naming the
// element, its first director turned and its body, the increment is tried again with the same push, and the
// analysis is given up with the warning's stop pending (status 5), as after any law's
// warning.
TEST(ShellJob, DirectorTurnedThroughTheMidSurfaceRepeatsTheIncrement) {
  const Strip strip{1, 1};
  const std::string bc =
      groupCard("BOUNDARY CONDITIONS", {nodesAt(0.0, kOpen) + "R,R,R\n0., 0., 0.\n", nodesAt(kL, kOpen, -kT / 2) + "R,R,R\n0., 0., 0.\n",
                                     nodesAt(kL, kOpen, kT / 2) + "R,R,R\n0., 0., " + num(-2 * kT) + "\n"});
  TempDir dir;
  const RunResult r = run(dir, kGeneral, strip.sheet(), control(kGeneral) + block(1, 1.0, bc), elasticLibrary(4, 0.3));
  EXPECT_EQ(r.status, 5) << r.out << r.err;
  const std::string w = "\n WARNUNG: AUS DER SUBROUTINE SHEINI IM INKREMENT       1\n"
                        " DURCHSCHLAG IM 2.TEN DIREKTOR DES ELEMENTES        1\n IM SET SHEET.\n";
  for (const char* f : {"t.inf", "t.out"}) {
    const std::string t = dir.read(f);
    const size_t first = t.find(w);
    ASSERT_NE(first, std::string::npos) << f << "\n" << t;
    EXPECT_NE(t.find(w, first + 1), std::string::npos) << f << ": the repeated attempt warns again";
  }
  const std::string out = dir.read("t.out");
  EXPECT_TRUE(contains(out, " DAS INKREMENT    1 WIRD MIT VERAENDERTEN INTERNEN PARAMETERN WIEDERHOLT.")) << out;
  EXPECT_TRUE(contains(dir.read("t.tim"), " DIE ANALYSE WIRD AUFGRUND EINES FEHLERS BEENDET !")) << dir.read("t.tim");
  EXPECT_FALSE(dir.has("t.erg/ink0001.bgz"));
}

// ---- the ring ------------------------------------------------------------------------------

// The strip rolled into a ring in 36 increments (to 360 degrees): after every increment
// each mid-surface node lies on the circle (0.5 %), the root reaction is the pure moment
// EI theta / L (2 %, forces within 1e-3 M / t).
TEST(ShellJob, StripRolledIntoARing) {
  const FlatSheet s = kRing.sheet();
  const size_t n = s.nodes.size();
  constexpr int kSteps = 36;
  const double EI = kE * kB * kT * kT * kT / 12.0;
  for (const Kind& k : {kGeneral, kQuad}) {
    SCOPED_TRACE(k.name);
    const std::string job = ringJob(k, kSteps);
    TempDir dir;
    const RunResult r = run(dir, k, s, job, elasticLibrary(k.model, 0.0));
    ASSERT_EQ(r.status, 0) << r.out << dir.read("t.inf");
    EXPECT_TRUE(dir.read("t.tim").ends_with(kSuccess));
    for (int step = 1; step <= kSteps; ++step) {
      SCOPED_TRACE(step);
      const double theta = step * M_PI / 18, R = kL / theta, M = EI * theta / kL;
      const auto u = displacements(dir / incrementFile(step, ".bgz"));
      const std::vector<double> f = scalarSection(resultBytes(dir / incrementFile(step, ".bgz")), "REAKTIONSKRAFT");
      ASSERT_EQ(u.size(), 2 * n);
      ASSERT_EQ(f.size(), 6 * n);
      for (size_t m = 0; m < n; ++m) {
        const double x = s.nodes[m][0] + (u[m][0] + u[m + n][0]) / 2, z = (u[m][2] + u[m + n][2]) / 2;
        EXPECT_NEAR(std::hypot(x, z - R) / R, 1.0, 5e-3) << m;
      }
      double fx = 0.0, fz = 0.0, moment = 0.0;
      for (size_t m = 0; m < 2 * n; ++m)
        if (s.nodes[m % n][0] == 0.0) {
          fx += f[3 * m], fz += f[3 * m + 2];
          moment += (m < n ? -kT / 2 : kT / 2) * f[3 * m];
        }
      EXPECT_NEAR(moment / M, 1.0, 0.02);
      EXPECT_LE(std::fabs(fx), 1e-3 * M / kT);
      EXPECT_LE(std::fabs(fz), 1e-3 * M / kT);
    }
  }
}

// ---- the examples ---------------------------------------------------------------------------

// examples/shell: the strip of every kind pulled to 1.1 and 1.2 in two blocks runs to the
// end with the closed form's thinning in every element.
TEST(ShellJob, ExamplesOfEveryKindRunToTheEnd) {
  const std::filesystem::path examples = std::filesystem::path(KOVRAN_SOURCE_DIR) / "examples" / "shell";
  for (const char* job : {"shell", "triangle", "general", "membrane"}) {
    SCOPED_TRACE(job);
    TempDir dir;
    dir.copyFrom(examples);
    const RunResult r = runKovran(dir.path(), {"-j", job, "-c", "2"}, {{"OMP_NUM_THREADS", "2"}});
    ASSERT_EQ(r.status, 0) << r.out << dir.read(std::string(job) + ".inf");
    EXPECT_TRUE(dir.read(std::string(job) + ".tim").ends_with(kSuccess));
    for (const auto& [inc, lambda] : {std::pair{5, 1.1}, std::pair{10, 1.2}}) {
      const std::string file = std::string(job) + ".erg/ink00" + (inc < 10 ? "0" : "") + std::to_string(inc) + ".bgz";
      const std::vector<double> thin = scalarSection(resultBytes(dir / file), "THINNING [%]");
      ASSERT_FALSE(thin.empty()) << file;
      for (double v : thin) EXPECT_NEAR(v / (100 * (uniaxialSteel(lambda).lateral - 1)), 1.0, 1e-4) << file;
    }
  }
}


// ---- symmetry edges of the coupled membrane -------------------------------------------------

// A quarter sheet of 4 x 4 membrane cells over [0, 40]^2 (mirrored to x < 0 with MIRROR),
// its symmetry edges x = 0 and y = 0 held normal to them with code CODE ("S" or "R"), the
// far edges stretched by 2 % with uz held everywhere (block 1); then uz free but on the far
// edges and the corner at the origin pressed by 5 (block 2). The displacements of the end.
std::vector<std::array<double, 3>> pressedQuarter(const std::string& code, bool mirror, int threads,
                                                  std::string* listing = nullptr) {
  FlatSheet s = gridSheet(4, 4, 10.0, 10.0);
  const double m = mirror ? -1.0 : 1.0;
  if (mirror) s.map({{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0});
  const std::string first =
      groupCard("BOUNDARY CONDITIONS", {nodesAt(kOpen, kOpen, 0.0) + ",,R\n0., 0., 0.\n", nodesAt(0.0, kOpen) + code + "\n0.\n",
                                     nodesAt(kOpen, 0.0) + "," + code + "\n0., 0.\n", nodesAt(40.0 * m, kOpen) + "R\n" + num(0.8 * m) + "\n",
                                     nodesAt(kOpen, 40.0) + ",R\n0., 0.8\n"});
  std::string second = groupCard("BOUNDARY CONDITIONS", {nodesAt(kOpen, kOpen, 0.0) + ",,-\n0., 0., 0.\n",
                                                      nodesAt(40.0 * m, kOpen) + ",,R\n0., 0., 0.\n",
                                                      nodesAt(kOpen, 40.0) + ",,R\n0., 0., 0.\n"}) +
                       groupCard("NODAL LOAD", {nodesAt(0.0, 0.0) + ",,K\n0., 0., -5.\n"});
  second.replace(second.find("BOUNDARY CONDITIONS, 3"), 22, "BOUNDARY CONDITIONS, 3, 1");
  TempDir dir;
  const RunResult r = run(dir, kMembrane, s, control(kMembrane) + block(1, 1.0, first) + block(4, 0.25, second),
                          elasticLibrary(kMembrane.model, 0.3), threads);
  EXPECT_EQ(r.status, 0) << code << r.err << dir.read("t.inf");
  if (listing) *listing = dir.read("t.out");
  if (r.status != 0) return {};
  return displacements(dir / incrementFile(5, ".bgz"));
}

TEST(ShellJob, SymmetryEdgesOfACoupledMembraneKeepTheSheetFlatAcrossThem) {
  std::string listing;
  const auto s = pressedQuarter("S", false, 1, &listing);
  const auto r = pressedQuarter("R", false, 1);
  ASSERT_EQ(s.size(), 25u);
  ASSERT_EQ(r.size(), 25u);
  EXPECT_TRUE(listing.find(" GEKOPPELTE MEMBRAN: KNOTEN GEHOEREN ZUM SYMMETRIERAND") != std::string::npos);
  EXPECT_TRUE(listing.find(" ANZAHL DER SYMMETRIE-ELEMENTE                           :             8") !=
              std::string::npos)
      << listing.substr(0, 20000);
  EXPECT_TRUE(listing.find(" ALLE SYMMETRIEKNOTEN HABEN SINNVOLLE RANDBEDINGUNGEN.") != std::string::npos);
  // The slope normal to the edge x = 0 at y = 20 (node 11 on it, node 12 next to it).
  const double slopeS = (s[11][2] - s[10][2]) / 10.0, slopeR = (r[11][2] - r[10][2]) / 10.0;
  EXPECT_LT(s[0][2], 0.0);
  EXPECT_LT(std::fabs(slopeS), std::fabs(slopeR)) << slopeS << " " << slopeR;
  // The quarter mirrored to x < 0 gives the mirrored displacements; 4 threads the same bits.
  const auto mirrored = pressedQuarter("S", true, 1);
  ASSERT_EQ(mirrored.size(), 25u);
  for (size_t n = 0; n < 25; ++n) {
    EXPECT_NEAR(mirrored[n][0], -s[n][0], 1e-10) << n;
    EXPECT_NEAR(mirrored[n][1], s[n][1], 1e-10) << n;
    EXPECT_NEAR(mirrored[n][2], s[n][2], 1e-10) << n;
  }
  EXPECT_EQ(pressedQuarter("S", false, 4), s);
}

}  // namespace
}  // namespace kovran::test
