// Whole runs of the quadrilaterals against the Lame solution of a thick cylinder
// (a = 10, b = 20, inner pressure 1, axial strain 0, E 210000, nu 0.3).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "support/result_reading.h"
#include "support/run_binary.h"

using namespace kovran::test;

namespace {

constexpr double kA = 10.0, kB = 20.0, kUa = 9.0794e-5;
constexpr double kRatio = 7.0 / 11.0;  // u(b) / u(a) of the closed form

std::string withOption(std::string job, int option) {
  const std::string key = "ELEMENT INTEGRATION, 0, , 0";
  job.replace(job.find(key), key.size(), "ELEMENT INTEGRATION, 0, , " + std::to_string(option));
  return job;
}

RunResult runCylinder(const TempDir& dir, int option, int threads = 1) {
  dir.copyFrom(fixtureDir("quad_thick_cylinder") / "input");
  dir.write("cyl.dat", withOption(dir.read("cyl.dat"), option));
  return runKovran(dir.path(), {"-j", "cyl", "-c", std::to_string(threads)},
                   {{"OMP_NUM_THREADS", std::to_string(threads)}});
}

// The quarter annulus of 16 x 16 IQUAD1 (thickness 1): symmetry on both cut faces, the
// inner nodes moved radially by u(a).
void writeQuarter(const TempDir& dir, int option) {
  constexpr int n = 16;
  auto id = [](int i, int j) { return 1 + i + (n + 1) * j; };
  std::ostringstream g;
  g << "GEOMETRY OF DEFORMABLE BODIES\nELEMENT GROUPS, 1\nBLOCK\n    4    1\nCROSS SECTION, 1\nBLOCK\n  1.000000\n"
    << "BEGIN BLOCK\nCOORDINATES\n" << (n + 1) * (n + 1) << ",\nLISTED\n";
  char line[160];
  double x[(n + 1) * (n + 1)], y[(n + 1) * (n + 1)];
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const double r = kA + (kB - kA) * i / n, t = 2.0 * std::atan(1.0) * j / n;
      const int k = id(i, j) - 1;
      x[k] = j == n ? 0.0 : r * std::cos(t);
      y[k] = j == 0 ? 0.0 : r * std::sin(t);
      std::snprintf(line, sizeof line, "%d %.9f %.9f 0.0\n", k + 1, x[k], y[k]);
      g << line;
    }
  g << "CONNECTIVITIES\n" << n * n << ",\nLISTED\n";
  for (int j = 0, e = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      g << ++e << " 5 " << id(i, j) << ' ' << id(i + 1, j) << ' ' << id(i + 1, j + 1) << ' ' << id(i, j + 1) << '\n';
  g << "END\n";
  dir.write("cyl.t51", g.str());
  std::string job = withOption(dir.read("cyl.dat"), option);
  std::ostringstream bc;
  bc << "BOUNDARY CONDITIONS, " << n + 3 << "\nBLOCK (, 0., )\n,R\n0., 0.\nBLOCK (0., , )\nR\n0.\n";
  for (int j = 0; j <= n; ++j) {
    const int k = id(0, j) - 1;
    std::snprintf(line, sizeof line, "BLOCK (%.9f, %.9f, )\nR,R\n%.9E, %.9E\n", x[k], y[k], kUa * x[k] / kA,
                  kUa * y[k] / kA);
    bc << line;
  }
  bc << "---\n";
  const size_t from = job.find("BOUNDARY CONDITIONS"), to = job.find("---\n", from) + 4;
  job.replace(from, to - from, bc.str());
  dir.write("cyl.dat", job);
}

}  // namespace

class QuadCylinder : public ::testing::TestWithParam<int> {};

TEST_P(QuadCylinder, AxisymmetricRingMeetsTheLameSolution) {
  TempDir dir;
  const RunResult r = runCylinder(dir, GetParam());
  ASSERT_EQ(r.status, 0) << dir.read("cyl.inf");
  EXPECT_NE(dir.read("cyl.tim").find(" DIE ANALYSE ENDET ERFOLGREICH."), std::string::npos);
  const auto u = displacements(dir / "cyl.erg/ink0001.bgz");
  ASSERT_EQ(u.size(), 34u);
  EXPECT_NEAR(u[0][0], kUa, 1e-12);
  EXPECT_NEAR(u[16][0] / u[0][0], kRatio, 1e-3 * kRatio);
  EXPECT_NEAR(u[33][0] / u[0][0], kRatio, 1e-3 * kRatio);
  // The inner radial reactions carry the pressure over the inner face: 2 pi a h p.
  const std::string out = dir.read("cyl.out");
  const auto reaction = listingValues(out, " REAKTIONSKRAFT IN FESSELN");
  ASSERT_FALSE(reaction.empty());
  const double force = 2.0 * M_PI * kA;
  EXPECT_NEAR(reaction[0], force, 2e-3 * force);
  // The axial stress (y is the axis) sigma_z = 2 nu A, the hoop stress A + B / a^2 at the
  // inner face, with A = p a^2 / (b^2 - a^2), B = A b^2.
  const std::string bytes = resultBytes(dir / "cyl.erg/ink0001.bgz");
  const auto sz = scalarSection(bytes, "STRESS22-S1"), sh = scalarSection(bytes, "STRESS33-S1");
  // Four point values per element, element after element.
  ASSERT_EQ(sz.size(), 64u);
  ASSERT_EQ(sh.size(), 64u);
  const double meanZ = (sz[0] + sz[1] + sz[2] + sz[3]) / 4, meanHoop = (sh[0] + sh[1] + sh[2] + sh[3]) / 4;
  EXPECT_NEAR(meanZ, 0.2, 0.01 * 0.2);
  const double A = kA * kA / (kB * kB - kA * kA), r1 = kA + (kB - kA) / 32;
  const double hoop = A + A * kB * kB / (r1 * r1);
  EXPECT_NEAR(meanHoop, hoop, 0.01 * hoop);
}

TEST_P(QuadCylinder, PlaneStrainQuarterMeetsTheLameSolution) {
  TempDir dir;
  dir.copyFrom(fixtureDir("quad_thick_cylinder") / "input");
  writeQuarter(dir, GetParam());
  const RunResult r = runKovran(dir.path(), {"-j", "cyl", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}});
  ASSERT_EQ(r.status, 0) << dir.read("cyl.inf");
  const auto u = displacements(dir / "cyl.erg/ink0001.bgz");
  ASSERT_EQ(u.size(), 17u * 17u);
  // Along both cut faces: node (16, 0) on the x axis, (16, 16) on the y axis.
  EXPECT_NEAR(u[0][0], kUa, 1e-12);
  EXPECT_NEAR(u[16][0] / kUa, kRatio, 1e-3 * kRatio);
  EXPECT_NEAR(u[17 * 16 + 16][1] / kUa, kRatio, 1e-3 * kRatio);
}

INSTANTIATE_TEST_SUITE_P(Options, QuadCylinder, ::testing::Values(0, 1, 2, 3));

TEST(QuadJob, MixedAxisymmetricAndPlaneStrainElementsAreRefused) {
  TempDir dir;
  dir.copyFrom(fixtureDir("quad_thick_cylinder") / "input");
  std::string body = dir.read("cyl.t51");
  const std::string last = "16 2 ";
  body.replace(body.find(last), last.size(), "16 5 ");
  const std::string section = "CROSS SECTION, 0\n";
  body.replace(body.find(section), section.size(), "CROSS SECTION, 1\nBLOCK (16)\n  1.000000\n");
  dir.write("cyl.t51", body);
  const RunResult r = runKovran(dir.path(), {"-j", "cyl", "-c", "1"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(dir.read("cyl.inf").find(" Axisymmetric elements (type 2) and plane-strain elements (type 5)"),
            std::string::npos)
      << dir.read("cyl.inf");
}

TEST(QuadJob, AGroupOfModelSixIsRefusedAtInput) {
  TempDir dir;
  dir.copyFrom(fixtureDir("quad_thick_cylinder") / "input");
  std::string body = dir.read("cyl.t51");
  const std::string group = "BLOCK\n    4    1\n";
  body.replace(body.find(group), group.size(), "BLOCK\n    6    1\n");
  dir.write("cyl.t51", body);
  const RunResult r = runKovran(dir.path(), {"-j", "cyl", "-c", "1"});
  EXPECT_NE(r.status, 0);
  const std::string inf = dir.read("cyl.inf");
  EXPECT_NE(inf.find(" ELEMENT TYPE=       2  MATERIAL MODEL=       6"), std::string::npos) << inf;
  EXPECT_NE(inf.find("        26"), std::string::npos);
}
