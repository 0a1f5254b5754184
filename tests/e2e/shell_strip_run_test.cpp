// Whole runs of a strip of four-node shells (100 x 10 x 1, model 1): an elastic end force
// against its closed form, and a plastic stretch whose Newton iterations converge at a
// quadratic rate with the shell's stiffness.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/body_file.h"
#include "support/result_reading.h"
#include "support/run_binary.h"
#include "support/sheet_body.h"
#include "support/strip_cards.h"

namespace kovran::test {
namespace {

constexpr int kNx = 10, kNy = 2;
constexpr double kL = 100.0, kB = 10.0, kT = 1.0, kE = 210000.0;

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

std::string num(double v) { return cardNumber(v); }

const std::string kControl =
    "TITLE\nshell strip\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\nWITHOUT CONTACT\n"
    "WITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\nMATERIAL LIBRARY, 1\n    1, HILL1\n"
    "------\nPOST DATA, -2, 9\n------\n--------------------\n";

// The tolerance of the material card 1e-12, the plastic tangent at full weight.
std::string block(int increments, double step, const std::string& cards, const std::string& ftol = "1.0E-12") {
  return "NUMBER OF INCREMENTS, " + std::to_string(increments) +
         "\n---\nITERATION CONTROL\n    1   30\nFORCE\nRELATIVE\n1.E-8\nNEWTON\nWITHOUT LINE SEARCH\n---\n"
         "MATERIAL, " + ftol + ", 1, 1.0, 5.0\n---\n" +
         cards + "POST INCREMENT, 0, 0., 1., 1\n---\nTIME STEP, " + num(step) + "\n---\n------\n";
}

std::string supports(double rate = 0.0) { return stripSupports(kL, rate, -kT / 2); }

std::string endForce(double f) { return stripEndForce(f, kL, kB, kNy); }

RunResult run(const TempDir& dir, const std::string& job, int threads = 1) {
  dir.write("t.dat", job);
  dir.write("t.t51", bodyFile({sheetBody(gridSheet(kNx, kNy, kL / kNx, kB / kNy), kQuadShellType, kT, "STRIP")},
                              {{"STRIP", "    1    1"}}));
  std::filesystem::create_directories(dir / "matlib");
  dir.write("matlib/HILL1.mbl", hillModel1Library());
  return runKovran(dir.path(), {"-j", "t", "-mab", "matlib", "-c", std::to_string(threads)},
                   {{"OMP_NUM_THREADS", std::to_string(threads)}, {"OMP_WAIT_POLICY", "passive"}});
}

// Nodes: lower face first, x fastest; the upper face follows.
size_t node(int i, int j, int face) { return size_t(i + (kNx + 1) * j + face * (kNx + 1) * (kNy + 1)); }

TEST(ShellStripRun, ElasticEndForceGivesTheClosedFormDisplacement) {
  TempDir dir;
  RunResult r = run(dir, kControl + block(1, 1.0, supports() + endForce(21.0)));
  ASSERT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
  EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n"));
  const auto u = displacements(dir / incrementFile(1, ".bgz"));
  ASSERT_EQ(u.size(), node(kNx, kNy, 1) + 1);
  // F L / (E b t) = 0.001 at every node of the end.
  for (int j = 0; j <= kNy; ++j)
    for (int face = 0; face < 2; ++face) EXPECT_NEAR(u[node(kNx, j, face)][0] / 0.001, 1.0, 1e-4) << j << face;
}

// The values of "THINNING [%]" of a binary result file, element by element.
std::vector<double> thinningSection(const std::string& bytes) { return scalarSection(bytes, "THINNING [%]"); }

TEST(ShellStripRun, PlasticStretchConvergesQuadratically) {
  TempDir dir;
  // 20 % in four increments, the thickness in the result files.
  std::string control = kControl;
  control.replace(control.find("POST DATA, -2, 9\n"), 17, "POST DATA, -2, 9\nSCALAR, 1\nDDICK\n");
  RunResult r = run(dir, control + block(4, 0.25, supports(0.2 * kL)));
  ASSERT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
  const std::string out = dir.read("t.out");
  const auto u = displacements(dir / incrementFile(4, ".bgz"));
  ASSERT_EQ(u.size(), node(kNx, kNy, 1) + 1);
  EXPECT_NEAR(u[node(kNx, 0, 0)][0], 0.2 * kL, 1e-9);
  // Uniaxial and isotropic: the sheet thins as much as it narrows (about 1.2^-1/2).
  for (int i = 0; i <= kNx; ++i) {
    const double width = (kB + u[node(i, kNy, 0)][1] - u[node(i, 0, 0)][1]) / kB;
    for (int j = 0; j <= kNy; ++j) {
      const double thick = (kT + u[node(i, j, 1)][2] - u[node(i, j, 0)][2]) / kT;
      EXPECT_NEAR(thick / width, 1.0, 1e-6) << i << " " << j;
      EXPECT_NEAR(thick, 1.0 / std::sqrt(1.2), 2e-3) << i << " " << j;
    }
  }
  // The thinning section at every corner: 100 (t_now / t - 1) of its face nodes' distance.
  const std::vector<double> thin = thinningSection(resultBytes(dir / incrementFile(4, ".bgz")));
  ASSERT_EQ(thin.size(), size_t(4 * kNx * kNy));
  for (int j = 0; j < kNy; ++j)
    for (int i = 0; i < kNx; ++i) {
      const int corner[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
      for (int n = 0; n < 4; ++n) {
        const size_t lo = node(corner[n][0], corner[n][1], 0), hi = node(corner[n][0], corner[n][1], 1);
        double d = 0.0;
        for (int c = 0; c < 3; ++c) {
          const double x = (c == 2 ? kT : 0.0) + u[hi][size_t(c)] - u[lo][size_t(c)];
          d += x * x;
        }
        EXPECT_NEAR(thin[size_t(4 * (i + kNx * j) + n)], 100.0 * (std::sqrt(d) / kT - 1.0), 1e-6) << i << " " << j << " " << n;
      }
    }
  // Per increment the ratios r_k of the iteration reports: once r_k < 1e-2, log r_(k+1) /
  // log r_k >= 1.8 while r_(k+1) lies above the rounding floor (1e-13; the plastic
  // iterations here go 0.3, 6e-6, 5e-12).
  int increments = 0;
  for (const std::vector<double>& r : incrementRatios(out)) {
    int checked = 0;
    for (size_t k = 0; k + 1 < r.size(); ++k)
      if (r[k] < 1e-2 && r[k + 1] > 1e-13) {
        EXPECT_GE(std::log(r[k + 1]) / std::log(r[k]), 1.8) << "increment " << increments + 1 << " " << k;
        ++checked;
      }
    std::string seen;
    for (double v : r) {
      char b[32];
      std::snprintf(b, sizeof b, " %.3g", v);
      seen += b;
    }
    EXPECT_GE(checked, 1) << "increment " << increments + 1 << ":" << seen;
    EXPECT_LT(r.back(), 1e-8);
    ++increments;
  }
  EXPECT_EQ(increments, 4);
  // Three threads: the same bits.
  TempDir three;
  ASSERT_EQ(run(three, control + block(4, 0.25, supports(0.2 * kL)), 3).status, 0);
  const auto u3 = displacements(three / incrementFile(4, ".bgz"));
  ASSERT_EQ(u3.size(), u.size());
  for (size_t k = 0; k < u.size(); ++k)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(u3[k][size_t(c)], u[k][size_t(c)]) << k << " " << c;
}

// A tolerance the return mapping cannot meet: the law's warning in the message file and the
// listing, the increment tried again, the analysis given up with the law's stop pending
// (status 5).
TEST(ShellStripRun, UnreachableLawToleranceEndsTheAnalysis) {
  TempDir dir;
  RunResult r = run(dir, kControl + block(4, 0.25, supports(0.2 * kL), "1.0E-300"));
  EXPECT_EQ(r.status, 5) << r.out << r.err;
  for (const char* f : {"t.inf", "t.out"}) {
    const std::string t = dir.read(f);
    const std::string w = " WARNUNG: AUS DER SUBROUTINE VST14B IM INKREMENT       1";
    EXPECT_TRUE(contains(t, w)) << f;
    EXPECT_NE(t.find(w, t.find(w) + 1), std::string::npos) << f << ": one attempt only";
    EXPECT_TRUE(contains(t, " STOFFGESETZ-ITERATION NICHT KONVERGENT.")) << f;
  }
  EXPECT_TRUE(contains(dir.read("t.tim"), " DIE ANALYSE WIRD")) << dir.read("t.tim");
}


// Stretched by 20 % in block 1 (four increments), then in a block of one increment the
// stretched end held where it is now (x = 1.2 L), with or without a rigid turn by 90
// degrees about z, with stress components selected (Cauchy stresses, pushed forward into
// the points' current frames).
struct TurnedStrip {
  std::vector<double> s11, s22, t11, t22;  // "STRESS11-S1", "STRESS22-S1" before and after block 2
};
TurnedStrip turnedStrip(bool turn = true) {
  const std::string rigid = "RIGID BODY TRANSFORMATIONS, 1\nTRANSLATE_ROTATE\n0,0,0\n0,0,0\n0,0,1\n90\n---\n";
  TempDir dir;
  std::string control = kControl;
  control.replace(control.find("POST DATA, -2, 9\n"), 17, "POST DATA, -2, 9\nSCALAR, 2\nSTRESS11,S1\nSTRESS22,S1\n");
  std::string held = supports(1.0);
  const std::string end = "STRIP (" + num(kL) + ", , )\nR\n1.\n";
  held.replace(held.rfind(end), end.size(), "STRIP (" + num(1.2 * kL) + ", , )\nR\n0.\n");
  RunResult r = run(dir, control + block(4, 0.25, supports(0.2 * kL)) + block(1, 0.25, held + (turn ? rigid : "")));
  EXPECT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
  const std::string inc4 = resultBytes(dir / incrementFile(4, ".bgz")), inc5 = resultBytes(dir / incrementFile(5, ".bgz"));
  TurnedStrip t{scalarSection(inc4, "STRESS11-S1"), scalarSection(inc4, "STRESS22-S1"),
                scalarSection(inc5, "STRESS11-S1"), scalarSection(inc5, "STRESS22-S1")};
  // The body has stayed or turned as a whole: the far end's first corner at (120, 0) or
  // turned to (0, 120).
  const auto u5 = displacements(dir / incrementFile(5, ".bgz"));
  EXPECT_NEAR(u5[node(kNx, 0, 0)][0], turn ? -kL : 0.2 * kL, 1e-9);
  EXPECT_NEAR(u5[node(kNx, 0, 0)][1], turn ? 1.2 * kL : 0.0, 1e-9);
  return t;
}

TEST(ShellStripRun, CauchyStressOfTheStretchedStripIsUniaxial) {
  const TurnedStrip t = turnedStrip();
  ASSERT_EQ(t.s11.size(), size_t(4 * kNx * kNy));
  ASSERT_EQ(t.s22.size(), t.s11.size());
  for (size_t k = 0; k < t.s11.size(); ++k) {
    EXPECT_NEAR(t.s11[k] / t.s11[0], 1.0, 1e-10) << k;
    EXPECT_NEAR(t.s22[k] / t.s11[0], 0.0, 1e-10) << k;
  }
  EXPECT_GT(t.s11[0], 500.0);
}

// Block 2 only holds the stretched end or turns the strip as a whole: the Cauchy stresses
// stay as they were.
TEST(ShellStripRun, HoldingTheStretchedEndLeavesTheCauchyStressesAsTheyWere) {
  const TurnedStrip t = turnedStrip(false);
  ASSERT_EQ(t.t11.size(), t.s11.size());
  for (size_t k = 0; k < t.s11.size(); ++k) {
    EXPECT_NEAR(t.t11[k] / t.s11[k], 1.0, 1e-6) << k;
    EXPECT_NEAR(t.t22[k] / t.s11[k], 0.0, 1e-6) << k;
  }
}

TEST(ShellStripRun, RigidTurnLeavesTheCauchyStressesAsTheyWere) {
  const TurnedStrip t = turnedStrip();
  ASSERT_EQ(t.t11.size(), t.s11.size());
  for (size_t k = 0; k < t.s11.size(); ++k) {
    EXPECT_NEAR(t.t11[k] / t.s11[k], 1.0, 1e-6) << k;
    EXPECT_NEAR(t.t22[k] / t.s11[k], t.s22[k] / t.s11[k], 1e-6) << k;
  }
}

}  // namespace
}  // namespace kovran::test
