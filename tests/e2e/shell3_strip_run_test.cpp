// Whole runs of sheets of ITSHL1 triangles: one increment without load leaves flat,
// tilted and inclined sheets and a group of two thicknesses at rest and free of stress; a
// strip under an elastic end force against its closed form (displacement and stresses,
// one and three in-plane points); a plastic stretch whose Newton iterations
// converge at a quadratic rate with the element's stiffness.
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

constexpr double kE = 210000.0;

std::string num(double v) { return cardNumber(v); }

// The control part with NGAUS in-plane points; the stresses of the first layer in the
// result files.
std::string control(int ngaus = 1) {
  return "TITLE\ntriangle sheet\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\nWITHOUT CONTACT\n"
         "WITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\nELEMENT INTEGRATION, 0, " +
         std::to_string(ngaus) +
         "\n------\nMATERIAL LIBRARY, 1\n    1, POLY5\n------\nPOST DATA, -2, 9\nSCALAR, 6\nSTRESS11,S1\n"
         "STRESS22,S1\nSTRESS33,S1\nSTRESS12,S1\nSTRESS13,S1\nSTRESS23,S1\n------\n--------------------\n";
}
const std::string kControl = control();
const char* const kStressItems[6] = {"STRESS11-S1", "STRESS22-S1", "STRESS33-S1",
                                     "STRESS12-S1", "STRESS13-S1", "STRESS23-S1"};

// The six stress sections of increment INC's result file (empty when one is missing).
std::vector<std::vector<double>> stresses(const TempDir& dir, int inc) {
  const std::string bytes = resultBytes(dir / incrementFile(inc, ".bgz"));
  std::vector<std::vector<double>> s;
  for (const char* item : kStressItems) s.push_back(scalarSection(bytes, item));
  return s;
}

std::string block(int increments, double step, const std::string& cards) {
  return "NUMBER OF INCREMENTS, " + std::to_string(increments) +
         "\n---\nITERATION CONTROL\n    1   30\nFORCE\nRELATIVE\n1.E-8\nNEWTON\nWITHOUT LINE SEARCH\n---\n"
         "MATERIAL, 1.0E-12, 1, 1.0, 5.0\n---\n" +
         cards + "POST INCREMENT, 0, 0., 1., 1\n---\nTIME STEP, " + num(step) + "\n---\n------\n";
}

RunResult run(const TempDir& dir, const std::string& job, const std::string& bodies, int threads = 1) {
  dir.write("t.dat", job);
  dir.write("t.t51", bodies);
  std::filesystem::create_directories(dir / "matlib");
  dir.write("matlib/POLY5.mbl",
            "MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n210000., 0.3\n"
            "MIDDLE YIELD CURVE\n4\n0., 300.\n0.1, 420.\n0.3, 520.\n5.0, 700.\nEND SIMULATION\n");
  return runKovran(dir.path(), {"-j", "t", "-mab", "matlib", "-c", std::to_string(threads)},
                   {{"OMP_NUM_THREADS", std::to_string(threads)}, {"OMP_WAIT_POLICY", "passive"}});
}

TEST(Shell3SheetRun, OneIncrementWithoutLoadLeavesEverySheetAtRest) {
  struct Case {
    const char* what;
    std::string bodies;
    std::string supports;
    double t;
  };
  const std::string edge = "BOUNDARY CONDITIONS, 1\nSHEET (, 0., )\nR,R,R\n0., 0., 0.\n---\n";
  const Case cases[] = {
      {"flat", bodyFile({triangleBody(4, 2, "SHEET", 4)}, {{"SHEET", "    5    1    1"}}), edge, 1.0},
      {"tilted 5 degrees about y",
       bodyFile({triangleBody(4, 2, "SHEET", 4, 0.0, {1, 0, 0}, 1.0, 1.0, 1.0, 5.0)}, {{"SHEET", "    5    1    1"}}),
       edge, 1.0},
      {"inclined 25 degrees about y",
       bodyFile({triangleBody(4, 2, "SHEET", 4, 0.0, {1, 0, 0}, 1.0, 1.0, 1.0, 25.0)}, {{"SHEET", "    5    1    1"}}),
       edge, 1.0},
      {"two thicknesses in one group",
       bodyFile({triangleBody(4, 2, "SHEET", 4, 0.0, {1, 0, 0}, 1.0, 1.0, 1.0),
                 triangleBody(4, 2, "THICK", 4, 0.0, {1, 0, 0}, 1.0, 1.0, 1.2, 0.0, 3.0)},
                {{"SHEET", "    5    1    1"}, {"THICK", "    5    1    1"}}),
       "BOUNDARY CONDITIONS, 2\nSHEET (, 0., )\nR,R,R\n0., 0., 0.\nTHICK (, 3., )\nR,R,R\n0., 0., 0.\n---\n", 1.0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    RunResult r = run(dir, kControl + block(1, 1.0, c.supports), c.bodies);
    ASSERT_EQ(r.status, 0) << c.what << r.out << r.err << dir.read("t.inf");
    EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n")) << c.what;
    const auto u = displacements(dir / incrementFile(1, ".bgz"));
    ASSERT_FALSE(u.empty());
    for (size_t k = 0; k < u.size(); ++k)
      for (int i = 0; i < 3; ++i) EXPECT_LE(std::fabs(u[k][size_t(i)]), 1e-10 * c.t) << c.what << " node " << k + 1;
    const auto s = stresses(dir, 1);
    for (int i = 0; i < 6; ++i) {
      ASSERT_FALSE(s[size_t(i)].empty()) << c.what << " " << kStressItems[i];
      for (double v : s[size_t(i)]) EXPECT_LE(std::fabs(v), 1e-8 * kE) << c.what << " " << kStressItems[i];
    }
  }
}

// ---- a strip 100 x 10 x 1 of 10 x 2 cells -------------------------------------------

constexpr int kNx = 10, kNy = 2;
constexpr double kL = 100.0, kB = 10.0, kT = 1.0;

std::string stripBodies(int type = kTriangleShellType, int model = 5) {
  return bodyFile({sheetBody(gridSheet(kNx, kNy, kL / kNx, kB / kNy), type, kT, "STRIP")},
                  {{"STRIP", "    " + std::to_string(model) + "    1    1"}});
}



// Nodes: first face, x fastest; the second face follows.
size_t node(int i, int j, int face) { return size_t(i + (kNx + 1) * j + face * (kNx + 1) * (kNy + 1)); }

// With one and with three in-plane points: F L / (E b t) = 0.001 at every node of the
// end, and in every element the uniaxial stress F / (b t) = 2.1, the others nought.
TEST(Shell3StripRun, ElasticEndForceGivesTheClosedFormDisplacement) {
  for (int ngaus : {1, 3}) {
    SCOPED_TRACE(ngaus);
    TempDir dir;
    RunResult r = run(dir, control(ngaus) + block(1, 1.0, stripSupports(kL, 0.0, -kT / 2) + stripEndForce(21.0, kL, kB, kNy)),
                      stripBodies());
    ASSERT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
    EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n"));
    const std::string out = dir.read("t.out");
    const size_t rule = out.find(" ANZAHL INTEGRATIONSPUNKTE FUER DAS SCHALENELEMENT VOM TYPE 3 AND 4");
    ASSERT_NE(rule, std::string::npos);
    EXPECT_EQ(out.substr(rule, out.find('\n', rule) - rule).back(), char('0' + ngaus));
    const auto u = displacements(dir / incrementFile(1, ".bgz"));
    ASSERT_EQ(u.size(), node(kNx, kNy, 1) + 1);
    for (int j = 0; j <= kNy; ++j)
      for (int face = 0; face < 2; ++face) EXPECT_NEAR(u[node(kNx, j, face)][0] / 0.001, 1.0, 1e-4) << j << face;
    const auto s = stresses(dir, 1);
    const double closed = 21.0 / (kB * kT);
    for (int i = 0; i < 6; ++i) {
      ASSERT_FALSE(s[size_t(i)].empty()) << kStressItems[i];
      for (double v : s[size_t(i)]) EXPECT_NEAR(v, i == 0 ? closed : 0.0, 1e-4 * closed) << kStressItems[i];
    }
  }
}

TEST(Shell3StripRun, PlasticStretchConvergesQuadratically) {
  TempDir dir;
  RunResult r = run(dir, kControl + block(4, 0.25, stripSupports(kL, 0.2 * kL, -kT / 2)), stripBodies());
  ASSERT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
  const auto u = displacements(dir / incrementFile(4, ".bgz"));
  ASSERT_EQ(u.size(), node(kNx, kNy, 1) + 1);
  EXPECT_NEAR(u[node(kNx, 0, 0)][0], 0.2 * kL, 1e-9);
  // Once r_k < 1e-2, log r_(k+1) / log r_k >= 1.8 while r_(k+1) lies above the rounding
  // floor.
  int increments = 0;
  for (const std::vector<double>& q : incrementRatios(dir.read("t.out"))) {
    ++increments;
    std::string seen;
    for (double v : q) seen += " " + num(v);
    int checked = 0;
    for (size_t k = 0; k + 1 < q.size(); ++k)
      if (q[k] < 1e-2 && q[k + 1] > 1e-13) {
        EXPECT_GE(std::log(q[k + 1]) / std::log(q[k]), 1.8) << "increment " << increments << ":" << seen;
        ++checked;
      }
    EXPECT_GE(checked, 1) << "increment " << increments << ":" << seen;
    EXPECT_LT(q.back(), 1e-8) << seen;
  }
  EXPECT_EQ(increments, 4);
  // Plastic: the sheet has thinned.
  EXPECT_LT(kT + u[node(kNx / 2, 1, 1)][2] - u[node(kNx / 2, 1, 0)][2], 0.95 * kT);
  // Three threads: the same bits.
  TempDir three;
  ASSERT_EQ(run(three, kControl + block(4, 0.25, stripSupports(kL, 0.2 * kL, -kT / 2)), stripBodies(), 3).status, 0);
  const auto u3 = displacements(three / incrementFile(4, ".bgz"));
  ASSERT_EQ(u3.size(), u.size());
  for (size_t k = 0; k < u.size(); ++k)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(u3[k][size_t(c)], u[k][size_t(c)]) << k << " " << c;
}

// The strip of both triangles with the default materials of the kinematic-hardening
// models (St14, ZStE340), stretched 20 % in four increments, GAUSS/UNSYM (the whole
// tangent): status 0, the force ratio falls quadratically (the residual and the tangent of
// the laws agree), the sheet thins, and three threads give the same bits.
TEST(Shell3StripRun, KinematicHardeningStripsConvergeQuadratically) {
  std::string control = kControl;
  control.replace(control.find("    1, POLY5"), 12, "    1, STANDARD");
  const std::string job = control + block(4, 0.25,
                                          "EQUATION SOLVER\nGAUSS/UNSYM\nCOMPACT,2\nCONDITION NUMBER\n---\n" +
                                              stripSupports(kL, 0.2 * kL, -kT / 2));
  for (int type : {kTriangleShellType, kGeneralTriangleType})
    for (int model : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "type " << type << ", model " << model);
      TempDir dir;
      RunResult r = run(dir, job, stripBodies(type, model));
      ASSERT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
      EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n"));
      const auto ratios = incrementRatios(dir.read("t.out"));
      EXPECT_EQ(ratios.size(), 4u);
      for (const std::vector<double>& q : ratios) {
        EXPECT_LE(q.size(), 8u) << ::testing::PrintToString(q);
        // Above the rounding floor of these strips (about 1e-11).
        for (size_t k = 0; k + 1 < q.size(); ++k)
          if (q[k] < 1e-2 && q[k + 1] > 1e-10)
            EXPECT_GE(std::log(q[k + 1]) / std::log(q[k]), 1.7) << ::testing::PrintToString(q);
      }
      const auto u = displacements(dir / incrementFile(4, ".bgz"));
      ASSERT_EQ(u.size(), node(kNx, kNy, 1) + 1);
      EXPECT_NEAR(u[node(kNx, 0, 0)][0], 0.2 * kL, 1e-9);
      EXPECT_LT(kT + u[node(kNx / 2, 1, 1)][2] - u[node(kNx / 2, 1, 0)][2], 0.95 * kT);
      TempDir three;
      ASSERT_EQ(run(three, job, stripBodies(type, model), 3).status, 0);
      const auto u3 = displacements(three / incrementFile(4, ".bgz"));
      ASSERT_EQ(u3.size(), u.size());
      EXPECT_TRUE(std::memcmp(u3.data(), u.data(), u.size() * 24) == 0);
    }
}

}  // namespace
}  // namespace kovran::test
