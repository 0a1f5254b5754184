// Whole runs of the Kirchhoff shell (ITSHL5, 5 layers of three in-plane points) on the
// square plate of the Mindlin regression case: elastic (Hill48 with a flow stress of 1e9)
// it moves as the Mindlin shell with Hooke's law does (1e-5 of the largest displacement);
// pulled into plastic flow with Hill48, Barlat89 and BBC2003 (models 7, 8, 9, linear
// hardening 1000) in ten increments each increment converges in at most 5 iterations, the
// plastic one faster than linearly; 1 and 4 threads the same bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/result_reading.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

std::string replaced(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

struct Job {
  std::string dat, mesh, library;
};

// The plate job of element type TYPE and model MODEL; CARD the law's card of the library
// ANISO (none: the job's own Hooke material), YIELD its flow stress.
Job plate(int type, int model, const std::string& card, const std::string& yield, bool plastic) {
  const std::filesystem::path in = fixtureDir("mindlin_plate_tension") / "input";
  Job j;
  const std::string m = "    " + std::to_string(model);
  j.dat = replaced(fileText(in / "t.dat"), "   10    6    5", "   " + std::to_string(type) + m + "    5");
  j.mesh = fileText(in / "t.t51");
  j.mesh.replace(j.mesh.find("    6    1"), 10, m + "    1");
  const size_t conn = j.mesh.find("CONNECTIVITIES");
  j.mesh = j.mesh.substr(0, conn) +
           std::regex_replace(j.mesh.substr(conn), std::regex("\n([0-9]+) 10 "), "\n$1 " + std::to_string(type) + " ");
  if (card.empty()) return j;
  j.dat = replaced(j.dat, "    1, NO_MBL_6\n210000., 0.3\n", "    1, ANISO\n");
  j.library = "MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n210000., 0.3\n" + card +
              "MIDDLE YIELD CURVE\nLINEAR, 1000., " + yield + "\nEND SIMULATION\n";
  if (plastic) {
    j.dat = replaced(j.dat, "NUMBER OF INCREMENTS, 2", "NUMBER OF INCREMENTS, 10");
    j.dat = replaced(j.dat, "TIME STEP, 0.5", "TIME STEP, 0.1");
    j.dat = replaced(j.dat, "EQUATION SOLVER", "MATERIAL, 1.0E-12, 1, 1.0, 0.0\n---\nEQUATION SOLVER");
    // The edge load of a mean stress of 330 against the initial yield stress 300.
    j.dat = replaced(replaced(j.dat, "K\n2.5\n", "K\n4125.\n"), "K\n5.\n", "K\n8250.\n");
  }
  return j;
}

RunResult run(TempDir& dir, const Job& j, int threads) {
  dir.write("t.dat", j.dat);
  dir.write("t.t51", j.mesh);
  if (!j.library.empty()) {
    std::filesystem::create_directories(dir / "matlib");
    dir.write("matlib/ANISO.mbl", j.library);
  }
  return runKovran(dir.path(), {"-j", "t", "-c", std::to_string(threads)});
}

const char* const kHill = "HILL48-MODEL WITH ISOTROPIC HARDENING [7]\nR-VALUES\n0., 1.79, 1.51, 2.27\n";

TEST(KirchhoffRun, ElasticPlateMovesAsTheMindlinShells) {
  TempDir a, b;
  ASSERT_EQ(run(a, plate(11, 7, kHill, "1.E9", false), 1).status, 0) << a.read("t.inf");
  ASSERT_EQ(run(b, plate(10, 6, "", "", false), 1).status, 0) << b.read("t.inf");
  const auto u = displacements(a / incrementFile(2, ".bgz")), v = displacements(b / incrementFile(2, ".bgz"));
  ASSERT_EQ(u.size(), 25u);
  ASSERT_EQ(v.size(), u.size());
  double umax = 0.0;
  for (const auto& p : v) umax = std::max({umax, std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])});
  ASSERT_GT(umax, 9e-5);
  for (size_t n = 0; n < u.size(); ++n)
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(u[n][size_t(i)], v[n][size_t(i)], 1e-5 * umax) << n << " " << i;
}

TEST(KirchhoffRun, PlasticPlatesConverge) {
  const struct {
    int model;
    const char* card;
  } laws[] = {{7, kHill},
              {8, "BARLAT89-MODEL WITH ISOTROPIC HARDENING [8]\n0., 1.8, 1.5, 2.2, 6.\n"},
              {9, "BANABIC2003-MODEL WITH ISOTROPIC HARDENING [9]\n0., 1.8, 1.5, 2.2, 1.05, 8.\n300., 290., 295., 310.\n"}};
  for (const auto& law : laws) {
    const Job job = plate(11, law.model, law.card, "300.", true);
    std::vector<std::string> first;
    for (int threads : {1, 4}) {
      SCOPED_TRACE(testing::Message() << "model " << law.model << ", threads " << threads);
      TempDir dir;
      const RunResult r = run(dir, job, threads);
      ASSERT_EQ(r.status, 0) << r.out << dir.read("t.inf");
      EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n"));
      const auto ratios = incrementRatios(dir.read("t.out"));
      ASSERT_EQ(ratios.size(), 10u);
      expectQuadratic(ratios, 5, 1e-2, std::to_string(law.model), 1.4);
      expectSameAsFirst(dir / "t.erg", first);
    }
  }
}

}  // namespace
}  // namespace kovran::test
