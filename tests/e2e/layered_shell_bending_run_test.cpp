// The layered shells (Mindlin ITSHL4, Kirchhoff ITSHL5) in plastic bending: a cantilever
// in plane strain of a perfectly plastic Hill48 law with r = 1 (von Mises) reaches the
// plane-strain collapse load, where the four-node shell with its one thickness stretch per
// fibre does not (quad_shell_bending_run_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

constexpr double kYield = 200.0, kL = 10.0, kB = 1.0, kT = 0.78;
constexpr double kOpen = std::numeric_limits<double>::quiet_NaN();
constexpr int kIncrements = 20;

const char* kLibrary =
    "MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n206000., 0.3\n"
    "HILL48-MODEL WITH ISOTROPIC HARDENING [7]\nR-VALUES\n0., 1., 1., 1.\nMIDDLE YIELD CURVE\nLINEAR, 0., 200.\n"
    "END SIMULATION\n";

std::string job(int type, const std::string& cards) {
  return "TITLE\nlayered shell cantilever\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\n"
         "WITHOUT CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\n"
         "ELEMENT INTEGRATION, 1, , , 2\n   " +
         std::to_string(type) +
         "    7    7\nGAUSS\n------\nMATERIAL LIBRARY, 1\n    1, MAT\n------\nPOST DATA, -2, 9\nVECTOR, 1\n"
         "REACTION FORCE\n------\n--------------------\nNUMBER OF INCREMENTS, " +
         std::to_string(kIncrements) +
         "\n---\nEQUATION SOLVER\nCHOLESKY,1\nCOMPACT,2\nCONDITION NUMBER\nWITHOUT ITERATIVE METHOD,1\n---\n"
         "ITERATION CONTROL\n    1   40\nFORCE\nRELATIVE\n1.E-8\nNEWTON\nWITHOUT LINE SEARCH\n---\n"
         "MATERIAL, 1.0E-12, 1, 1.0, 0.0\n---\n" +
         cards + "POST INCREMENT, 0, 0., 1., 1\n---\nTIME STEP, " + cardNumber(1.0 / kIncrements) + "\n---\n------\n";
}

// 20 x 1 cells of 10 x 1 x 0.78 (two triangles each), y held everywhere, the root
// clamped, the tip pushed down 2 in 20 increments: the tip force against the collapse load
// sigma_y t^2 / (4 L) b 2 / sqrt(3) = 3.51 times 0.9705, the share of the fully plastic
// moment that seven Gauss layers integrate (sum of w |zeta| over the points).
TEST(LayeredShellBending, CantileverReachesThePlaneStrainCollapseLoad) {
  const FlatSheet s = gridSheet(20, 1, kL / 20, kB);
  const std::string cards = groupCard("BOUNDARY CONDITIONS", {nodesAt(kOpen, kOpen, 0.0) + ",R\n0., 0.\n",
                                                              nodesAt(0.0, kOpen) + "R,R,R,R,R\n0., 0., 0., 0., 0.\n",
                                                              nodesAt(kL, kOpen) + ",,R\n0., 0., -2.\n"});
  const double collapse = kYield * kT * kT / (4 * kL) * kB * 2 / std::sqrt(3.0) * 0.9705387;
  for (int type : {kMindlinShellType, kKirchhoffShellType}) {
    SCOPED_TRACE(type);
    TempDir dir;
    dir.write("t.dat", job(type, cards));
    dir.write("t.t51", bodyFile({sheetBody(s, type, kT)}, {{"SHEET", "    7    1"}}, {{"SHEET", cardNumber(kT)}}));
    std::filesystem::create_directories(dir / "matlib");
    dir.write("matlib/MAT.mbl", kLibrary);
    const RunResult r = runKovran(dir.path(), {"-j", "t", "-mab", "matlib", "-c", "1"},
                                  {{"OMP_NUM_THREADS", "1"}, {"OMP_WAIT_POLICY", "passive"}});
    const std::string out = dir.read("t.out") + dir.read("t.inf");
    ASSERT_EQ(r.status, 0) << out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    std::vector<double> ratio;
    for (int i = 1; i <= kIncrements; ++i)
      ratio.push_back(-reactionAt(s, scalarSection(resultBytes(dir / incrementFile(i, ".bgz")), "REAKTIONSKRAFT"),
                                  kL, 2) /
                      collapse);
    // Elastic at 0.1; from 1 to 2 the force stays within 5 % of the collapse load,
    // rising a little with the turn of the tip.
    EXPECT_LT(ratio[0], 1.0);
    for (int i = 9; i < kIncrements; ++i) EXPECT_NEAR(ratio[size_t(i)], 1.0, 0.05) << i + 1;
    EXPECT_LT(ratio[kIncrements - 1] - ratio[9], 0.03);
    std::printf("type %d: tip force / collapse load at 0.5, 1, 1.5, 2: %.3f %.3f %.3f %.3f\n", type, ratio[4],
                ratio[9], ratio[14], ratio[19]);
  }
}

}  // namespace
}  // namespace kovran::test
