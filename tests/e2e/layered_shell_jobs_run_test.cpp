// Whole runs of the Mindlin and Kirchhoff shells against closed forms, on the jobs of the
// regression cases mindlin_rollup and kirchhoff_strips:
// - the strip of 12 x 1 x 0.1 (E I = 100) clamped at x = 0 and rolled up by end moments
//   M = lambda 2 pi E I / L in 40 increments, Mindlin (model 6) and Kirchhoff (Hill48 of
//   r = 1 with a flow stress of 1e9): at lambda 0.5 the tip is at u = L (sin t / t - 1) = -12,
//   w = L (1 - cos t) / t = 7.6394 (t = pi), at lambda 1 back at the clamped end (a closed
//   circle), both within 1 % of L; 1 and 4 threads the same bits;
// - Kirchhoff strips of Hill48 (r 1.79, 1.51, 2.27) pulled along x with the rolling
//   direction at 0, 45 and 90 degrees: the yield stress of the direction and the r-value
//   of the plastic width and thickness strains, the thickness from "THINNING [%]".
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "support/result_reading.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

std::string replaced(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

constexpr double kLength = 12.0;

// The tip nodes of the 48 x 2 strip (x = 12 at y = 0, 0.5, 1).
constexpr int kTip[3] = {49, 98, 147};

void checkRollUp(bool kirchhoff) {
  SCOPED_TRACE(kirchhoff ? "Kirchhoff" : "Mindlin");
  const std::filesystem::path in = fixtureDir("mindlin_rollup") / "input";
  std::string job = fileText(in / "t.dat"), mesh = fileText(in / "t.t51");
  std::string library;
  if (kirchhoff) {
    job = replaced(job, "   10    6    5", "   11    7    5");
    job = replaced(job, "    1, NO_MBL_6\n1200000., 0.\n", "    1, ROLL\n");
    mesh = replaced(mesh, "    6    1\n", "    7    1\n");
    const size_t conn = mesh.find("CONNECTIVITIES");
    mesh = mesh.substr(0, conn) + std::regex_replace(mesh.substr(conn), std::regex("\n([0-9]+) 10 "), "\n$1 11 ");
    library = "MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n1200000., 0.\n"
              "HILL48-MODEL WITH ISOTROPIC HARDENING [7]\nR-VALUES\n0., 1., 1., 1.\n"
              "MIDDLE YIELD CURVE\nLINEAR, 1000., 1.E9\nEND SIMULATION\n";
  }
  std::vector<std::string> first;
  for (int threads : {1, 4}) {
    if (!kirchhoff && threads > 1) break;  // the regression case holds the Mindlin run at 4 threads
    SCOPED_TRACE(testing::Message() << "threads " << threads);
    TempDir dir;
    dir.write("t.dat", job);
    dir.write("t.t51", mesh);
    if (!library.empty()) {
      std::filesystem::create_directories(dir / "matlib");
      dir.write("matlib/ROLL.mbl", library);
    }
    const RunResult r = runKovran(dir.path(), {"-j", "t", "-c", std::to_string(threads)});
    ASSERT_EQ(r.status, 0) << r.out << dir.read("t.inf");
    EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n"));
    const auto half = displacements(dir / incrementFile(20, ".bgz"));
    const auto full = displacements(dir / incrementFile(40, ".bgz"));
    ASSERT_EQ(half.size(), 147u);
    ASSERT_EQ(full.size(), 147u);
    const double w = kLength * 2.0 / M_PI;
    for (int node : kTip) {
      const auto& h = half[size_t(node - 1)];
      EXPECT_NEAR(h[0], -kLength, 0.01 * kLength) << node;
      EXPECT_NEAR(h[2], w, 0.01 * kLength) << node;
      const auto& f = full[size_t(node - 1)];
      EXPECT_LT(std::hypot(kLength + f[0], f[1], f[2]), 0.01 * kLength) << node;
    }
    expectSameAsFirst(dir / "t.erg", first);
  }
}

TEST(LayeredShellJobs, StripsRollUpIntoACircle) {
  checkRollUp(false);
  checkRollUp(true);
}

constexpr double kE = 210000.0, kNu = 0.3, kSigma0 = 300.0, kSlope = 3.0, kStretch = 0.006, kWidth = 10.0;
constexpr int kLayers = 5, kPointValues = 23;

// The strip with the rolling direction at ANGLE: the yield stress SIGMA / sigma0 and the
// r-value R of the x direction.
void checkStrip(int angle, double sigma, double r) {
  SCOPED_TRACE(testing::Message() << "rolling direction at " << angle);
  const std::filesystem::path in = fixtureDir("kirchhoff_strips") / "input";
  const std::string name = "s" + std::to_string(angle), law = "HILL" + std::to_string(angle) + ".mbl";
  TempDir dir;
  dir.write("t.dat", fileText(in / (name + ".dat")));
  dir.write("t.t51", fileText(in / (name + ".t51")));
  std::filesystem::create_directories(dir / "matlib");
  dir.write("matlib/" + law, fileText(in / "matlib" / law));
  const JobRun run = runJob(dir, 1);
  ASSERT_EQ(run.status, 0) << run.out << run.inf;
  EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n"));
  ASSERT_TRUE(run.loaded);
  // The axial stress of every point of every layer (the strip is uniform), from its
  // components in the material frame: axis 1 at ANGLE to x.
  const double c = std::cos(angle * M_PI / 180.0), s = -std::sin(angle * M_PI / 180.0);
  const FieldView<double> se = realField(rfld::ElemGroupState);
  const int32_t nel = intField(ifld::ElemNodes).rows();
  const int points = 3 * kLayers;
  ASSERT_GE(se.size(), int64_t(nel) * points * kPointValues);
  double sxx = 0.0;
  for (int64_t p = 0; p < int64_t(nel) * points; ++p) {
    const int64_t at = p * kPointValues;
    sxx += c * c * se(at + 1) + s * s * se(at + 2) + 2 * c * s * se(at + 4);
  }
  sxx /= double(nel) * points;
  // The plastic width strain from the width of the middle section (nodes 3 and 8), the
  // plastic thickness strain from the thickness change of the cells beside it; both less the elastic
  // contraction nu sxx / E of the uniaxial stress.
  const std::string bytes = resultBytes(dir / incrementFile(1, ".bgz"));
  const std::vector<double> thin = scalarSection(bytes, "THINNING [%]");
  ASSERT_EQ(thin.size(), size_t(3 * nel));
  // Along a material axis the strip is uniform; at 45 degrees its held ends keep it from
  // shearing freely, and the middle cells (elements 3-6) are taken.
  if (angle != 45)
    for (double v : thin) EXPECT_NEAR(v, thin[0], 1e-9 * std::fabs(thin[0]));
  double middle = 0.0;
  for (size_t k = 6; k < 18; ++k) middle += thin[k] / 12.0;
  for (const char* record : {"1.HAUPTSPANNUNG-S1", "1.HAUPTVERZERRUNG-S1", "STRESS11-S1", "STRAIN12-S1"})
    EXPECT_NE(bytes.find(record), std::string::npos) << record;
  const auto u = displacements(dir / incrementFile(1, ".bgz"));
  ASSERT_EQ(u.size(), 10u);
  const double elastic = kNu * sxx / kE;
  const double pw = std::log((kWidth + u[7][1] - u[2][1]) / kWidth) + elastic;
  const double pt = std::log1p(middle / 100.0) + elastic;
  EXPECT_NEAR(pw / pt / r, 1.0, 0.01) << pw / pt;
  // sxx = ratio (sigma0 + slope ratio ep), ep the axial plastic strain.
  const double ep = std::log1p(kStretch) - sxx / kE;
  double ratio = sxx / kSigma0;
  for (int it = 0; it < 3; ++it) ratio = sxx / (kSigma0 + kSlope * ratio * ep);
  EXPECT_NEAR(ratio / sigma, 1.0, 0.005) << ratio;
}

TEST(LayeredShellJobs, KirchhoffStripsHaveTheYieldStressAndRValueOfTheirDirection) {
  checkStrip(0, 1.0, 1.79);
  checkStrip(45, 1.114885, 1.51);
  checkStrip(90, 1.040195, 2.27);
}

}  // namespace
}  // namespace kovran::test
