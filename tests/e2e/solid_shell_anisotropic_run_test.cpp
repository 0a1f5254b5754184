// Whole runs of solid-shell strips (ITSHL3, 5 layers) of the anisotropic models 7-9 pulled
// by 0.6 %, along x with the rolling direction at 0, 45 and 90 degrees to it and along 45
// degrees with the rolling direction along x: the yield stress of the direction (the
// stress less the hardening of the nearly flat flow curve) and the plastic
// width/thickness ratio against the yield loci of the identified parameters; 1 and 4
// threads the same bits.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "support/body_file.h"
#include "support/result_reading.h"
#include "support/run_binary.h"
#include "support/sheet_body.h"
#include "support/strip_cards.h"

namespace kovran::test {
namespace {

constexpr int kSolidShellType = 9, kLayers = 5, kPointValues = 23, kIncrements = 1;
constexpr double kL = 40.0, kB = 10.0, kT = 1.0, kE = 210000.0, kNu = 0.3;
// The flow curve: 300 + 3 * plastic strain.
constexpr double kSigma0 = 300.0, kSlope = 3.0;
// The stretch of the strip, in one increment: the return of every point follows the
// one direction of the uniaxial stress.
constexpr double kStretch = 0.006;

std::string control(int model) {
  return "TITLE\nanisotropic solid shell strip\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\n"
         "WITHOUT CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\n"
         "ELEMENT INTEGRATION, 1, , , 2\n    9    " +
         std::to_string(model) + "    " + std::to_string(kLayers) +
         "\nGAUSS\n------\nMATERIAL LIBRARY, 1\n    1, ANISO\n------\nPOST DATA, -2, 9\n------\n"
         "RESTART DATA, 2\n---\n--------------------\n";
}

std::string block() {
  return "NUMBER OF INCREMENTS, " + std::to_string(kIncrements) +
         "\n---\nEQUATION SOLVER\nCHOLESKY,1\nCOMPACT,2\nCONDITION NUMBER\nWITHOUT ITERATIVE METHOD,1\n---\n"
         "ITERATION CONTROL\n    1   30\nFORCE\nRELATIVE\n1.E-6\nNEWTON\nWITHOUT LINE SEARCH\n---\n"
         "MATERIAL, 1.0E-12, 1, 1.0, 0.0\n---\n" +
         stripSupports(kL, kStretch * kL, -kT / 2) +
         "POST INCREMENT, 0, 0., 1., 1\n---\nRESTART INCREMENT, 0, 0., 1, 0, 0., 1\n---\nTIME STEP, 1.0\n---\n------\n";
}

std::string materialFile(const std::string& law) {
  return "MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n" + cardNumber(kE) + ", " +
         cardNumber(kNu) + "\n" + law + "MIDDLE YIELD CURVE\nLINEAR, " + cardNumber(kSlope) + ", " +
         cardNumber(kSigma0) + "\nEND SIMULATION\n";
}

struct Law {
  const char* name;
  int model;
  std::string card;  // the law's cards with the rolling angle as {}
  double sigma[3], r[3];  // at 0, 45, 90 degrees: yield stress / sigma0, r-value
};

std::string withAngle(std::string card, double angle) {
  card.replace(card.find("{}"), 2, cardNumber(angle));
  return card;
}

// The supports of stripSupports on the strip of 4 x 1 cells turned by TURN degrees about
// z (nodes 1-10 the lower face, 11-20 the upper): every node in the frame of the strip's
// axis, the ends and faces named by their node numbers.
std::string turnedStripSupports(double turn, double rate) {
  const double c = std::cos(turn * M_PI / 180.0), s = std::sin(turn * M_PI / 180.0);
  return "NODAL TRANSFORMATIONS, 1\nSTRIP\n" + cardNumber(c) + ", " + cardNumber(s) + ", 0., " + cardNumber(-s) + ", " +
         cardNumber(c) + ", 0.\n---\nBOUNDARY CONDITIONS, 4\nSTRIP (1 6 11 16)\nR,\n0.\nSTRIP (1 6)\n,,R,\n0., 0., 0.\n"
         "STRIP (1)\n,R,\n0., 0.\nSTRIP (5 10 15 20)\nR,\n" + cardNumber(rate) + "\n---\n";
}

// The strip of LAW along TURN degrees to x, the rolling direction at ANGLE, at 1 and 4
// threads: the yield stress SIGMA / sigma0 and the r-value R of its direction.
void checkStrip(const Law& law, double angle, double turn, double sigma, double r) {
  SCOPED_TRACE(std::string(law.name) + " at " + std::to_string(int(angle)) + ", the strip along " + std::to_string(int(turn)));
  FlatSheet s = gridSheet(4, 1, kL / 4, kB);
  const double c = std::cos((turn - angle) * M_PI / 180.0), sn = std::sin((turn - angle) * M_PI / 180.0);
  // The strip's axis and its width direction in global components.
  const double ca = std::cos(turn * M_PI / 180.0), sa = std::sin(turn * M_PI / 180.0);
  s.map({{{ca, -sa, 0.0}, {sa, ca, 0.0}, {0.0, 0.0, 1.0}}}, {0.0, 0.0, 0.0});
  std::string cards = block();
  if (turn != 0.0) {
    const std::string plain = stripSupports(kL, kStretch * kL, -kT / 2);
    cards.replace(cards.find(plain), plain.size(), turnedStripSupports(turn, kStretch * kL));
  }
  const size_t n = s.nodes.size();
  std::vector<double> first;
  for (int threads : {1, 4}) {
    TempDir dir;
    dir.write("t.dat", control(law.model) + cards);
    dir.write("t.t51", bodyFile({sheetBody(s, kSolidShellType, kT, "STRIP")},
                                {{"STRIP", "    " + std::to_string(law.model) + "    1"}}));
    std::filesystem::create_directories(dir / "matlib");
    dir.write("matlib/ANISO.mbl", materialFile(withAngle(law.card, angle)));
    const JobRun run = runJob(dir, threads);
    if (run.status != 0) {
      ADD_FAILURE() << "status " << run.status << "\n" << run.out << run.inf;
      return;
    }
    EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n"));
    ASSERT_TRUE(run.loaded);
    // The axial stress of every layer point (the strip is uniform), its components in
    // the material frame: axis 1 the rolling direction at ANGLE to x, the strip's axis at
    // TURN - ANGLE to it.
    const FieldView<double> se = realField(rfld::ElemGroupState);
    const int32_t nel = intField(ifld::ElemNodes).rows();
    ASSERT_GE(se.size(), int64_t(nel) * kLayers * kPointValues);
    std::vector<double> all;
    double sxx = 0.0;
    for (int32_t e = 1; e <= nel; ++e)
      for (int layer = 1; layer <= kLayers; ++layer) {
        const int64_t at = (int64_t(e) - 1) * kLayers * kPointValues + (layer - 1) * kPointValues;
        for (int v = 1; v <= kPointValues; ++v) all.push_back(se(at + v));
        sxx += c * c * se(at + 1) + sn * sn * se(at + 2) + 2 * c * sn * se(at + 4);
      }
    sxx /= nel * kLayers;
    // The plastic width and thickness strains of the middle section (node column 2):
    // the log strains less the elastic contraction nu sxx / E of the uniaxial stress.
    const auto u = displacements(dir / incrementFile(1, ".bgz"));
    ASSERT_EQ(u.size(), 2 * n);
    const size_t lo0 = size_t(s.grid(2, 0)), lo1 = size_t(s.grid(2, 1));
    const double elastic = kNu * sxx / kE;
    const double width = -sa * (u[lo1][0] - u[lo0][0]) + ca * (u[lo1][1] - u[lo0][1]);
    const double pw = std::log((kB + width) / kB) + elastic;
    const double pt = std::log((kT + u[lo0 + n][2] - u[lo0][2]) / kT) + elastic;
    EXPECT_NEAR(pw / pt / r, 1.0, 0.01) << pw / pt;
    // sxx = ratio * (sigma0 + slope * equivalent plastic strain), the equivalent
    // plastic strain ratio * axial plastic strain (the plastic work).
    const double ep = std::log(1.0 + kIncrements * kStretch) - sxx / kE;
    double ratio = sxx / kSigma0;
    for (int it = 0; it < 3; ++it) ratio = sxx / (kSigma0 + kSlope * ratio * ep);
    EXPECT_NEAR(ratio / sigma, 1.0, 0.005) << ratio;
    if (first.empty())
      first = all;
    else
      EXPECT_EQ(all, first);
  }
}

// The strips of LAW along x at 0, 45 and 90 degrees, and along 45 degrees at 0: the
// direction of the load to the rolling direction counts, not to the axes.
void checkStrips(const Law& law) {
  for (int k = 0; k < 3; ++k) checkStrip(law, 45.0 * k, 0.0, law.sigma[k], law.r[k]);
  checkStrip(law, 0.0, 45.0, law.sigma[1], law.r[1]);
}

TEST(SolidShellAnisotropicRun, Hill48StripsHaveTheYieldStressAndRValueOfTheirDirection) {
  checkStrips({"Hill48", 7, "HILL48-MODEL WITH ISOTROPIC HARDENING [7]\nR-VALUES\n{}, 1.79, 1.51, 2.27\n",
               {1.0, 1.114885, 1.040195}, {1.79, 1.51, 2.27}});
}

TEST(SolidShellAnisotropicRun, Barlat89AndBbc2003StripsHaveTheYieldStressAndRValueOfTheirDirection) {
  checkStrips({"Barlat89", 8, "BARLAT89-MODEL WITH ISOTROPIC HARDENING [8]\n{}, 1.8, 1.5, 2.2, 6.\n",
               {1.0, 1.078152, 1.034139}, {1.8, 1.5, 2.2}});
  checkStrips({"BBC2003", 9,
               "BANABIC2003-MODEL WITH ISOTROPIC HARDENING [9]\n{}, 1.8, 1.5, 2.2, 1.05, 8.\n300., 290., 295., 310.\n",
               {1.0, 290.0 / 300.0, 295.0 / 300.0}, {1.8, 1.5, 2.2}});
}

}  // namespace
}  // namespace kovran::test
