// The sheet of the regression case trim_sheet, cut at the start of its second block and
// pulled on along y to 1.10: the cut's counts, and at the end a uniform thickness and a
// uniaxial stress (the cut edge and the edge x = 0 carry no x stress: the smaller in-plane
// principal stress at most 1e-4 of the larger); status 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/result_reading.h"
#include "support/run_binary.h"

using namespace kovran::test;

namespace {

TEST(TrimSheetJob, AfterTheCutTheStripIsPulledUniaxially) {
  TempDir dir("trimsheet");
  dir.copyFrom(fixtureDir("trim_sheet") / "input");
  std::filesystem::remove(dir / "t.sig");  // the case's signal file stops one of its runs
  const RunResult r = runKovran(dir.path(), {"-j", "t", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}});
  ASSERT_EQ(r.status, 0) << dir.read("t.inf");
  EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n"));
  const std::string out = dir.read("t.out");
  for (const char* line : {" ANZAHL ELEMENTE VOR  DEM BESCHNITT                      :           800",
                           " ANZAHL ELEMENTE NACH DEM BESCHNITT                      :           280",
                           " ANZAHL KNOTEN   NACH DEM BESCHNITT                      :           168"})
    EXPECT_NE(out.find(std::string("\n") + line + "\n"), std::string::npos) << line;
  const std::string bytes = resultBytes(dir / incrementFile(3, ".bgz"));
  const std::vector<double> thin = scalarSection(bytes, "THINNING [%]");
  ASSERT_EQ(thin.size(), 280u);
  for (const double v : thin) EXPECT_NEAR(1.0 + v / 100.0, 1.0 + thin[0] / 100.0, 1e-6);
  EXPECT_LT(thin[0], -1.0) << "the strip thinned";
  // The principal stresses, three values an element: the larger, the smaller, the third.
  int32_t k = 0;
  const std::vector<double> p = componentSection(bytes, "1.HAUPTSPANNUNG-S1", k);
  ASSERT_EQ(k, 3);
  ASSERT_EQ(p.size(), 3 * 280u);
  for (size_t e = 0; e < 280; ++e) {
    ASSERT_GT(p[3 * e], 0.0) << e;
    EXPECT_LE(std::fabs(p[3 * e + 1]), 1e-4 * p[3 * e]) << e;
  }
}

}  // namespace
