// A whole run of the Mindlin shell (ITSHL4, model 6, nu 0) through large turns: the
// clamped plate of the regression case under a tip load of P L^2 / (E I) = 2 in twenty
// increments. The stiffness holds the change of the transfer with the frames, so every
// increment converges in at most 5 iterations (without it 4 to 15, more as the tip turns),
// its last step a hundredfold at least (not quadratically: the strain operator leaves out
// the transverse shears' dependence on the in-plane unknowns, and the initial stress takes
// only the stress's positive part); the tip moves as the elastica's (v/L 0.4935, u/L
// 0.1606 by Bisshopp and Drucker); 1 and 4 threads the same bits.
#include <gtest/gtest.h>

#include <cmath>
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

TEST(MindlinBendingRun, LargeDeflectionConvergesFastToTheElastica) {
  const std::filesystem::path in = fixtureDir("mindlin_cantilever") / "input";
  std::string job = fileText(in / "t.dat");
  // E I = 210000 * 100 / 12 = 1.75e6 and L = 100: P = 350 on the five tip nodes.
  job = replaced(job, "0., 0., 0.0025", "0., 0., 43.75");
  job = replaced(job, "0., 0., 0.005", "0., 0., 87.5");
  job = replaced(job, "NUMBER OF INCREMENTS, 2", "NUMBER OF INCREMENTS, 20");
  job = replaced(job, "TIME STEP, 0.5", "TIME STEP, 0.05");
  std::vector<std::string> first;
  for (int threads : {1, 4}) {
    SCOPED_TRACE(testing::Message() << "threads " << threads);
    TempDir dir;
    dir.write("t.dat", job);
    dir.write("t.t51", fileText(in / "t.t51"));
    const RunResult r = runKovran(dir.path(), {"-j", "t", "-c", std::to_string(threads)});
    ASSERT_EQ(r.status, 0) << r.out << dir.read("t.inf");
    EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n"));
    const auto ratios = incrementRatios(dir.read("t.out"));
    ASSERT_EQ(ratios.size(), 20u);
    for (size_t i = 0; i < ratios.size(); ++i) {
      const auto& q = ratios[i];
      ASSERT_GE(q.size(), 3u);
      EXPECT_LE(q.size(), 5u) << i + 1 << ::testing::PrintToString(q);
      EXPECT_LT(q.back(), 1e-2 * q[q.size() - 2]) << i + 1 << ::testing::PrintToString(q);
    }
    const auto u = displacements(dir / incrementFile(20, ".bgz"));
    ASSERT_EQ(u.size(), 25u);
    for (int node : {5, 10, 15, 20, 25}) {
      const auto& t = u[size_t(node - 1)];
      EXPECT_NEAR(t[2] / 100.0, 0.4935, 0.01) << node;
      EXPECT_NEAR(-t[0] / 100.0, 0.1606, 0.01) << node;
    }
    expectSameAsFirst(dir / "t.erg", first);
  }
}

}  // namespace
}  // namespace kovran::test
