// Whole runs of the Mindlin shell (ITSHL4, 5 layers) with Hill48 (model 7): the square
// plate of the regression case pulled by an edge load into plastic flow (linear hardening
// 1000) in ten increments: each increment converges in at most 5 iterations, the plastic
// one faster than linearly (its first plastic iterations cross the yield surface); 1 and 4
// threads the same bits.
#include <gtest/gtest.h>

#include <filesystem>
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

TEST(MindlinAnisotropicRun, PlasticHill48PlateConverges) {
  const std::filesystem::path in = fixtureDir("mindlin_plate_tension") / "input";
  const struct {
    int model;
    const char* card;
  } laws[] = {{7, "HILL48-MODEL WITH ISOTROPIC HARDENING [7]\nR-VALUES\n0., 1.79, 1.51, 2.27\n"},
              {8, "BARLAT89-MODEL WITH ISOTROPIC HARDENING [8]\n0., 1.8, 1.5, 2.2, 6.\n"},
              {9, "BANABIC2003-MODEL WITH ISOTROPIC HARDENING [9]\n0., 1.8, 1.5, 2.2, 1.05, 8.\n300., 290., 295., 310.\n"}};
  for (const auto& law : laws) {
    const std::string m = "    " + std::to_string(law.model);
    std::string job = fileText(in / "t.dat");
    job = replaced(job, "   10    6    5", "   10" + m + "    5");
    job = replaced(job, "    1, NO_MBL_6\n210000., 0.3\n", "    1, ANISO\n");
    job = replaced(job, "NUMBER OF INCREMENTS, 2", "NUMBER OF INCREMENTS, 10");
    job = replaced(job, "TIME STEP, 0.5", "TIME STEP, 0.1");
    job = replaced(job, "EQUATION SOLVER", "MATERIAL, 1.0E-12, 1, 1.0, 0.0\n---\nEQUATION SOLVER");
    // The edge load of a mean stress of 330 against the initial yield stress 300.
    job = replaced(replaced(job, "K\n2.5\n", "K\n4125.\n"), "K\n5.\n", "K\n8250.\n");
    std::string body = fileText(in / "t.t51");
    body.replace(body.find("    6    1"), 10, m + "    1");
    std::vector<std::string> first;
    for (int threads : {1, 4}) {
      SCOPED_TRACE(testing::Message() << "model " << law.model << ", threads " << threads);
      TempDir dir;
      dir.write("t.dat", job);
      dir.write("t.t51", body);
      std::filesystem::create_directories(dir / "matlib");
      dir.write("matlib/ANISO.mbl", std::string("MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n"
                                                "210000., 0.3\n") +
                                        law.card + "MIDDLE YIELD CURVE\nLINEAR, 1000., 300.\nEND SIMULATION\n");
      const RunResult r = runKovran(dir.path(), {"-j", "t", "-c", std::to_string(threads)});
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
