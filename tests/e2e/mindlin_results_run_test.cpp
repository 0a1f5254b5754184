// Whole runs of the Mindlin shell (ITSHL4, model 6) with its results: the plate of the
// regression case pulled by an edge stress of 0.2 with the thickness change, the principal
// values and the layer stresses and strains requested. "THINNING [%]" is 100 (exp(-nu s /
// E) - 1) in every element and gives THINNING_MIN and THINNING_MAX; the principal and layer
// records are written; 1 and 4 threads the same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/result_reading.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

TEST(MindlinResultsRun, ThinningOfAPulledPlate) {
  const std::filesystem::path in = fixtureDir("mindlin_plate_tension") / "input";
  std::string job = fileText(in / "t.dat");
  const std::string post = "POST DATA, -2, 9\n";
  job.replace(job.find(post), post.size(), post + "SCALAR, 5\nDDICK\nPSTRESS 1\nPSTRAIN 1\nSTRESS 1\nSTRAIN 1\n");
  const double expected = 100.0 * std::expm1(-0.3 * 0.2 / 210000.0);
  std::vector<std::string> first;
  for (int threads : {1, 4}) {
    SCOPED_TRACE(testing::Message() << "threads " << threads);
    TempDir dir;
    dir.write("t.dat", job);
    dir.write("t.t51", fileText(in / "t.t51"));
    const RunResult r = runKovran(dir.path(), {"-j", "t", "-c", std::to_string(threads)});
    ASSERT_EQ(r.status, 0) << r.out << dir.read("t.inf");
    EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n"));
    const std::string bytes = resultBytes(dir / incrementFile(2, ".bgz"));
    const std::vector<double> thin = scalarSection(bytes, "THINNING [%]");
    ASSERT_EQ(thin.size(), 32u);
    for (double v : thin) EXPECT_NEAR(v, expected, 1e-4 * std::fabs(expected));
    for (const char* name : {"1.HAUPTSPANNUNG-S1", "1.HAUPTVERZERRUNG-S5", "STRESS11-S3", "STRAIN12-S1"})
      EXPECT_NE(bytes.find(name), std::string::npos) << name;
    const std::string eval = dir.read("t.erg/evaluation.asc");
    EXPECT_NE(eval.find("THINNING_MIN"), std::string::npos);
    EXPECT_NE(eval.find("THINNING_MAX"), std::string::npos);
    expectSameAsFirst(dir / "t.erg", first);
  }
}

}  // namespace
}  // namespace kovran::test
