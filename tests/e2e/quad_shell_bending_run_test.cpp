// Whole jobs of an IQSHL1 strip in plane strain with perfectly plastic laws (models 1 and 2
// at 200, r-values 1, 7 Gauss layers): pulled against its flow stress, bent as a cantilever
// against the plane-strain collapse load.
#include <gtest/gtest.h>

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

constexpr double kE = 206000.0, kNu = 0.3, kYield = 200.0;
constexpr double kOpen = std::numeric_limits<double>::quiet_NaN();

std::string num(double v) { return cardNumber(v); }

std::string library(int model) {
  const std::string law =
      model == 2 ? "HILL-MODEL WITH VARIABLE KINEMATIC HARDENING [2]\n1.0, 0.0, -2.0, " + num(kYield * kYield) +
                       ", 0.\n0., 0., 0., 1.\n1., 1., -0.5, 1.5\n"
                 : "HILL-MODEL WITH CONSTANT KINEMATIC HARDENING [1]\n1.0, 0.0, -2.0, " + num(kYield * kYield) +
                       ", 0.\n0., 0., 1., 1., -0.5, 1.5\n";
  return "MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n" + num(kE) + ", " + num(kNu) +
         "\n" + law + "END SIMULATION\n";
}

std::string job(int model, int layers, int increments, const std::string& cards) {
  return "TITLE\nplastic bending\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\nWITHOUT CONTACT\n"
         "WITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\nELEMENT INTEGRATION, 1\n    1" +
         std::string(model == 2 ? "    2" : "    1") + "    " + std::to_string(layers) +
         "\nGAUSS\n------\nMATERIAL LIBRARY, 1\n    1, MAT\n------\nPOST DATA, -2, 9\nVECTOR, 1\nREACTION FORCE\n"
         "------\n--------------------\nNUMBER OF INCREMENTS, " +
         std::to_string(increments) +
         "\n---\nEQUATION SOLVER\nCHOLESKY,1\nCOMPACT,2\nCONDITION NUMBER\nWITHOUT ITERATIVE METHOD,1\n---\n"
         "ITERATION CONTROL\n    1   40\nFORCE\nRELATIVE\n1.E-8\nNEWTON\nWITHOUT LINE SEARCH\n---\n" +
         cards + "POST INCREMENT, 0, 0., 1., 1\n---\nTIME STEP, " + num(1.0 / increments) + "\n---\n------\n";
}

struct BendRun {
  int status = -1;
  std::string out;
  std::vector<std::vector<double>> reactions;  // per increment: x, y, z of every node
};

BendRun run(int model, const FlatSheet& s, double t, int layers, int increments, const std::string& cards) {
  TempDir dir;
  dir.write("t.dat", job(model, layers, increments, cards));
  dir.write("t.t51", bodyFile({sheetBody(s, kQuadShellType, t)}, {{"SHEET", "    " + std::to_string(model) + "    1"}}));
  std::filesystem::create_directories(dir / "matlib");
  dir.write("matlib/MAT.mbl", library(model));
  const RunResult r = runKovran(dir.path(), {"-j", "t", "-mab", "matlib", "-c", "1"},
                                {{"OMP_NUM_THREADS", "1"}, {"OMP_WAIT_POLICY", "passive"}});
  BendRun o;
  o.status = r.status;
  o.out = dir.read("t.out") + dir.read("t.inf");
  if (r.status != 0) return o;
  for (int i = 1; i <= increments; ++i) {
    o.reactions.push_back(scalarSection(resultBytes(dir / incrementFile(i, ".bgz")), "REAKTIONSKRAFT"));
  }
  return o;
}

constexpr double kL = 10.0, kB = 1.0, kT = 0.78;

// 20 x 1 cells of 10 x 1 x 0.78 with y held everywhere (plane strain) and the root's face
// nodes held.
FlatSheet strip() { return gridSheet(20, 1, kL / 20, kB); }
std::vector<std::string> planeStrain() {
  return {nodesAt(kOpen, 0.0) + ",R\n0., 0.\n", nodesAt(kOpen, kB) + ",R\n0., 0.\n"};
}

// Pulled in plane strain by 1 % the strip carries the flow stress 2 / sqrt(3) sigma_y on
// its current section t / 1.01 (the volume kept): in-plane plasticity is right.
TEST(QuadShellBending, StripPulledInPlaneStrainCarriesItsFlowStress) {
  const FlatSheet s = strip();
  std::vector<std::string> g = planeStrain();
  g.push_back(nodesAt(0.0, kOpen) + "R\n0.\n");
  g.push_back(nodesAt(0.0, kOpen, -kT / 2) + ",,R\n0., 0., 0.\n");
  g.push_back(nodesAt(kL, kOpen) + "R\n" + num(0.01 * kL) + "\n");
  for (int model : {1, 2}) {
    SCOPED_TRACE(model);
    const BendRun r = run(model, s, kT, 7, 4, groupCard("BOUNDARY CONDITIONS", g));
    ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 6000 ? r.out.size() - 6000 : 0);
    const double force = -reactionAt(s, r.reactions.back(), 0.0, 0, 2);
    EXPECT_NEAR(force / (2 / std::sqrt(3.0) * kYield * kT / 1.01 * kB), 1.0, 0.01);
  }
}

// The tip's face nodes pushed down 2 in 20 increments, against the plane-strain collapse
// load sigma_y t^2 / (4 L) b 2 / sqrt(3) = 3.51.
//
// Known shortfall: IQSHL1 hardly yields in bending. Its thickness stretch is one per fibre
// (C33 of the fibre at every layer) and the law is the three-dimensional one, so a layer
// that flows at constant volume cannot change its thickness: its volume change is elastic,
// the hydrostatic stress grows with the bulk modulus and the layer's stress with it. The
// tip force keeps rising at about three quarters of the elastic slope (13.5, 25.6, 39.3,
// 54.6 at 0.5, 1, 1.5, 2), the same for models 1 and 2; the face-node triangles and the
// hexahedra reach 4-5.5. The bounds below hold those figures; a mend that lets the layers'
// thickness strain follow their plastic flow turns them into the collapse load within 5 %.
TEST(QuadShellBending, CantileverLocksAboveThePlaneStrainCollapseLoad) {
  const FlatSheet s = strip();
  std::vector<std::string> g = planeStrain();
  g.push_back(nodesAt(0.0, kOpen) + "R,R,R\n0., 0., 0.\n");
  g.push_back(nodesAt(kL, kOpen) + ",,R\n0., 0., -2.\n");
  const double collapse = kYield * kT * kT / (4 * kL) * kB * 2 / std::sqrt(3.0);
  std::vector<double> model1;
  for (int model : {1, 2}) {
    SCOPED_TRACE(model);
    const BendRun r = run(model, s, kT, 7, 20, groupCard("BOUNDARY CONDITIONS", g));
    ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 6000 ? r.out.size() - 6000 : 0);
    ASSERT_EQ(r.reactions.size(), 20u);
    std::vector<double> ratio;
    for (const auto& inc : r.reactions) ratio.push_back(-reactionAt(s, inc, kL, 2, 2) / collapse);
    RecordProperty("TipForceOverCollapseAt2mm_model" + std::to_string(model), std::to_string(ratio.back()));
    // Elastic at 0.1, then no limit: at 2 the force is more than 15 times the collapse load.
    EXPECT_LT(ratio[0], 1.0);
    EXPECT_GT(ratio[19], 15.0);
    for (size_t i = 1; i < ratio.size(); ++i) EXPECT_GT(ratio[i] - ratio[i - 1], 0.5) << i;
    if (model == 1)
      model1 = ratio;
    else
      for (size_t i = 0; i < ratio.size(); ++i) EXPECT_NEAR(ratio[i], model1[i], 1e-3 * model1[i]);
  }
}

}  // namespace
}  // namespace kovran::test
