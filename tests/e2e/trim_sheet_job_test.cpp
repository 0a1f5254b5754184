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

// The first attempt after the cut fails in its solve (TIMES attempts in a row): the
// increment is cut again from the dump, damped by the stabilisation runs from their first
// start stage.
RunResult failedAfterTheCut(const TempDir& dir, int times) {
  dir.copyFrom(fixtureDir("trim_sheet") / "input");
  std::filesystem::remove(dir / "t.sig");
  return runProgram(KOVRAN_FAULTS_BINARY, dir.path(), {"-j", "t", "-c", "1"},
                    {{"OMP_NUM_THREADS", "1"}, {"KOVRAN_TEST_FAULT", "solve:2:" + std::to_string(times)}});
}

size_t count(const std::string& text, const std::string& line) {
  size_t n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

TEST(TrimSheetJob, AFailureAfterTheCutCutsAgainFromTheDump) {
  TempDir once("trimsheetf"), plain("trimsheetp"), always("trimsheet4");
  plain.copyFrom(fixtureDir("trim_sheet") / "input");
  std::filesystem::remove(plain / "t.sig");
  ASSERT_EQ(runKovran(plain.path(), {"-j", "t", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}}).status, 0);
  ASSERT_EQ(failedAfterTheCut(once, 1).status, 0) << once.read("t.inf");
  const std::string out = once.read("t.out");
  EXPECT_EQ(count(out, "\n DAS INKREMENT    2 WIRD MIT VERAENDERTEN BESCHNITT-PARAMETERN WIEDERHOLT.\n"), 1u);
  EXPECT_EQ(count(out, "\n ANZAHL ELEMENTE NACH DEM BESCHNITT                      :           280\n"), 2u);
  EXPECT_NE(out.find("\n DER    3 BESCHNITT-STABILISIERUNGSLAUF IST ABGESCHLOSSEN.\n"), std::string::npos);
  // The mesh of one cut, pulled as without the failure.
  const std::vector<double> thin = scalarSection(resultBytes(once / incrementFile(3, ".bgz")), "THINNING [%]"),
                            ref = scalarSection(resultBytes(plain / incrementFile(3, ".bgz")), "THINNING [%]");
  ASSERT_EQ(thin.size(), 280u);
  ASSERT_EQ(ref.size(), 280u);
  for (size_t e = 0; e < thin.size(); ++e) EXPECT_NEAR(1.0 + thin[e] / 100.0, 1.0 + ref[e] / 100.0, 1e-6) << e;
  // Four failures in a row: the run ends with status 5.
  EXPECT_EQ(failedAfterTheCut(always, 4).status, 5) << always.read("t.inf");
}

}  // namespace
