// A strip of general-position triangles (ITSHL2), 10 x 1 x 1, turned 30 degrees about x,
// clamped at x = 0 and pulled along x at x = 10 by F = E eps b t (elastic, nu 0): every
// node of the loaded end moves by eps L, in packed (symmetric solver) and in full element storage (unsymmetric solver) alike.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/body_file.h"
#include "support/result_reading.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

constexpr double kE = 210000.0, kEps = 1e-4, kLength = 10.0;

std::string job(bool full, const std::string& material = "") {
  const double f = kE * kEps * 1.0 * 1.0 / 4.0;  // four nodes at the loaded end
  char load[64];
  std::snprintf(load, sizeof load, "%.10g", f);
  return "TITLE\nstrip of triangles\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\n"
         "WITHOUT CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\n"
         "MATERIAL LIBRARY, 1\n    1, ELASTIC4\n------\nPOST DATA, -2, 9\n------\n--------------------\n"
         "NUMBER OF INCREMENTS, 1\n---\n" + material + "EQUATION SOLVER\n" +
         std::string(full ? "GAUSS/UNSYM\nCOMPACT,2\nCONDITION NUMBER\n"
                          : "CHOLESKY,1\nCOMPACT,2\nCONDITION NUMBER\nWITHOUT ITERATIVE METHOD,1\n") +
         "---\nITERATION CONTROL\n    1   20\nFORCE\nRELATIVE\n1.E-10\nNEWTON\nWITHOUT LINE SEARCH\n---\n"
         "BOUNDARY CONDITIONS, 1\nSHEET (0., , )\nR,R,R\n0., 0., 0.\n---\n"
         "NODAL LOAD, 1\nSHEET (10., , )\nK\n" +
         std::string(load) + "\n---\nPOST INCREMENT, 0, 0., 1., 1\n---\nTIME STEP, 1.0\n---\n------\n";
}

const std::string kElastic =
    "MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n210000., 0.\n"
    "ISOTROPIC MODEL WITH HARDENING ACCORDING TO FUNCTION [4]\n1.E30, 0., 0.5\nEND SIMULATION\n";

// The job TEXT on a strip of 10 x 1 triangles turned by TILT, material model MODEL of the
// library file NAME.mbl holding LIBRARY, in DIR.
RunResult runStrip(const TempDir& dir, const std::string& text, double tilt, const std::string& group,
                   const std::string& name, const std::string& library) {
  dir.write("t.dat", text);
  dir.write("t.t51", bodyFile({triangleBody(10, 1, "SHEET", 3, tilt)}, {{"SHEET", group}}));
  std::filesystem::create_directories(dir / "matlib");
  dir.write("matlib/" + name + ".mbl", library);
  return runKovran(dir.path(), {"-j", "t", "-c", "2"}, {{"OMP_NUM_THREADS", "2"}});
}

TEST(Shell3Strip, AnInclinedStripInTensionStretchesByTheClosedForm) {
  std::vector<std::vector<std::array<double, 3>>> solutions;
  for (bool full : {false, true}) {
    SCOPED_TRACE(full);
    TempDir dir;
    const RunResult r = runStrip(dir, job(full), 30.0, "    4    1", "ELASTIC4", kElastic);
    ASSERT_EQ(r.status, 0) << r.err << dir.read("t.inf") << dir.read("t.out").substr(0, 20000);
    EXPECT_NE(dir.read("t.out").find(" DREIECK-SCHALENELEMENT MIT ALLGEMEINER INITIALLAGE"), std::string::npos);
    const auto u = displacements(dir / incrementFile(1, ".bgz"));
    ASSERT_EQ(u.size(), 44u);
    // Nodes 11 and 22 (first face), 33 and 44 (second face) lie at x = 10.
    for (int n : {11, 22, 33, 44}) EXPECT_NEAR(u[size_t(n - 1)][0], kEps * kLength, 1e-3 * kEps * kLength) << n;
    solutions.push_back(u);
  }
  for (size_t n = 0; n < solutions[0].size(); ++n)
    for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(solutions[1][n][c], solutions[0][n][c], 1e-12) << n << " " << c;
}

// The MATERIAL card's direction along the inclined strip's normal: error 163 from the
// first phase, the element and its body named ahead of it.
TEST(Shell3Strip, ADirectionAlongTheNormalStopsNamingElementAndSet) {
  TempDir dir;
  const RunResult r = runStrip(dir, job(false, "MATERIAL,1.0E-5,1,0.5,5.0,0.,-0.5,0.8660254\n---\n"), 30.0,
                               "    4    1", "ELASTIC4", kElastic);
  EXPECT_EQ(r.status, 6) << r.out << r.err;
  const std::string inf = dir.read("t.inf");
  EXPECT_NE(inf.find(" Element       1  Setname = SHEET\n"), std::string::npos) << inf;
  EXPECT_NE(inf.find(" Orthotropic direction is perpendicular to element.\n"), std::string::npos) << inf;
  EXPECT_NE(r.out.find(" An error occurred. Please see \".inf\" file."), std::string::npos) << r.out;
}

// The flat strip of model 5 (nu 0.3, the polygon 200 + 1000 eps_p) held only against rigid
// motions at x = 0 and pulled at x = 10 by a force that stretches it by about 10 % (the
// full plastic tangent from the first iteration): the true stress F L / (A0 L0) follows
// the polygon at the logarithmic plastic strain.
TEST(Shell3Strip, APlasticStripFollowsTheFlowCurve) {
  constexpr double kForce = 267.0, kSteps = 20;
  char load[64];
  std::snprintf(load, sizeof load, "%.10g", kForce / 4.0 / kSteps);
  const std::string text =
      "TITLE\nplastic strip\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\n"
      "WITHOUT CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\n"
      "MATERIAL LIBRARY, 1\n    1, POLY5\n------\nPOST DATA, -2, 9\n------\n--------------------\n"
      "NUMBER OF INCREMENTS, 20\n---\nMATERIAL,1.0E-10,1,1.0,5.0\n---\nITERATION CONTROL\n    1   40\nFORCE\nRELATIVE\n1.E-8\nNEWTON\n"
      "WITHOUT LINE SEARCH\n---\nBOUNDARY CONDITIONS, 2\nSHEET (0., , )\nR\n0.\nSHEET (0., 0., 0.)\n,R,R\n0., 0., 0.\n"
      "---\nNODAL LOAD, 1\nSHEET (10., , )\nK\n" + std::string(load) +
      "\n---\nPOST INCREMENT, 0, 0., 1., 1\n---\nTIME STEP, 1.0\n---\n------\n";
  TempDir dir;
  const RunResult r = runStrip(dir, text, 0.0, "    5    1", "POLY5",
                               "MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n210000., 0.3\n"
                               "MIDDLE YIELD CURVE\n2\n0.0, 200.\n0.5, 700.\nEND SIMULATION\n");
  const std::string out = dir.read("t.out");
  ASSERT_EQ(r.status, 0) << r.err << dir.read("t.inf") << out.substr(out.size() > 20000 ? out.size() - 20000 : 0);
  const auto u = displacements(dir / incrementFile(20, ".bgz"));
  ASSERT_EQ(u.size(), 44u);
  const double stretch = 1.0 + u[10][0] / kLength, strain = std::log(stretch);
  const double stress = kForce * stretch / 1.0;  // A0 = 1, volume kept
  const double plastic = strain - stress / kE;
  EXPECT_GT(strain, 0.08);
  EXPECT_NEAR(stress, 200.0 + 1000.0 * plastic, 0.01 * stress);
  for (int n : {22, 33, 44}) EXPECT_NEAR(u[size_t(n - 1)][0], u[10][0], 1e-6) << n;
}

}  // namespace
}  // namespace kovran::test
