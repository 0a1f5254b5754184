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

std::string job(bool full) {
  const double f = kE * kEps * 1.0 * 1.0 / 4.0;  // four nodes at the loaded end
  char load[64];
  std::snprintf(load, sizeof load, "%.10g", f);
  return "TITLE\nstrip of triangles\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\n"
         "WITHOUT CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\n"
         "MATERIAL LIBRARY, 1\n    1, ELASTIC4\n------\nPOST DATA, -2, 9\n------\n--------------------\n"
         "NUMBER OF INCREMENTS, 1\n---\nEQUATION SOLVER\n" +
         std::string(full ? "GAUSS/UNSYM\nCOMPACT,2\nCONDITION NUMBER\n"
                          : "CHOLESKY,1\nCOMPACT,2\nCONDITION NUMBER\nWITHOUT ITERATIVE METHOD,1\n") +
         "---\nITERATION CONTROL\n    1   20\nFORCE\nRELATIVE\n1.E-10\nNEWTON\nWITHOUT LINE SEARCH\n---\n"
         "BOUNDARY CONDITIONS, 1\nSHEET (0., , )\nR,R,R\n0., 0., 0.\n---\n"
         "NODAL LOAD, 1\nSHEET (10., , )\nK\n" +
         std::string(load) + "\n---\nPOST INCREMENT, 0, 0., 1., 1\n---\nTIME STEP, 1.0\n---\n------\n";
}

TEST(Shell3Strip, AnInclinedStripInTensionStretchesByTheClosedForm) {
  std::vector<std::vector<std::array<double, 3>>> solutions;
  for (bool full : {false, true}) {
    SCOPED_TRACE(full);
    TempDir dir;
    dir.write("t.dat", job(full));
    dir.write("t.t51", bodyFile({triangleBody(10, 1, "SHEET", 3, 30.0)}, {{"SHEET", "    4    1"}}));
    std::filesystem::create_directories(dir / "matlib");
    dir.write("matlib/ELASTIC4.mbl",
              "MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n210000., 0.\n"
              "ISOTROPIC MODEL WITH HARDENING ACCORDING TO FUNCTION [4]\n1.E30, 0., 0.5\nEND SIMULATION\n");
    const RunResult r = runKovran(dir.path(), {"-j", "t", "-c", "2"}, {{"OMP_NUM_THREADS", "2"}});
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

}  // namespace
}  // namespace kovran::test
