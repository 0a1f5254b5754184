// The decoupled membrane sheet refined in its second block and coarsened back in its third
// (the regression case rezone_sheet) against the same job without the rezoning: the steps'
// listing; the post files written after a step hold the thickness and stress of the
// increment before it (the children copy their parent; the sheet's state is uniform); at
// the end the thickness is uniform and that of the job without rezoning.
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

class SheetJobs {
 public:
  static SheetJobs& get() {
    static SheetJobs jobs;
    return jobs;
  }
  int status = -1, plainStatus = -1;
  std::string out;
  std::filesystem::path erg(bool rezoned) const { return (rezoned ? rezoned_ : plain_) / "t.erg"; }
  // The job ended after block 2: the post files of its refinement step stay.
  std::filesystem::path firstStep() const { return twoBlocks_ / "t.erg"; }
  int twoBlocksStatus = -1;

 private:
  SheetJobs() {
    for (TempDir* d : {&rezoned_, &plain_, &twoBlocks_}) {
      d->copyFrom(fixtureDir("membrane_biaxial") / "input");
      d->copyFrom(fixtureDir("rezone_sheet") / "input");
    }
    std::string job = plain_.read("t.dat");
    for (size_t at = job.find("REZONING, 1"); at != std::string::npos; at = job.find("REZONING, 1", at)) {
      const size_t end = job.find("---\n", at);
      job.replace(at, end - at, "REZONING, 0\n");
    }
    plain_.write("t.dat", job);
    std::string two = twoBlocks_.read("t.dat");
    two.resize(two.find("$ Block 3"));
    twoBlocks_.write("t.dat", two);
    status = runKovran(rezoned_.path(), {"-j", "t", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}}).status;
    twoBlocksStatus = runKovran(twoBlocks_.path(), {"-j", "t", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}}).status;
    plainStatus = runKovran(plain_.path(), {"-j", "t", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}}).status;
    out = rezoned_.read("t.out");
  }
  TempDir rezoned_{"rezsheet"}, plain_{"rezsheet0"}, twoBlocks_{"rezsheet2"};
};

std::vector<double> section(const std::filesystem::path& f, const char* name) {
  return scalarSection(resultBytes(f), name);
}

TEST(RezoneSheetJob, TheStepsListing) {
  const SheetJobs& j = SheetJobs::get();
  ASSERT_EQ(j.status, 0) << j.out.substr(j.out.size() > 3000 ? j.out.size() - 3000 : 0);
  for (const char* line : {" REZONINGSCHRITT :     1 (IM     2-TEN INKREMENTBLOCK)",
                           " AKTUELLE ANZAHL GETEILTER ELEMENTE IM INKREMENT       4 :            32",
                           " ELEMENTANZAHL VOR / NACH DER NETZANPASSUNG            4 :       32/      64 ( 2.00)",
                           " KNOTENANZAHL  VOR / NACH DER NETZANPASSUNG            4 :       25/      41 ( 1.64)",
                           " REZONINGSCHRITT :     2 (IM     3-TEN INKREMENTBLOCK)",
                           " AKTUELLE ANZAHL AUFGELOESTER KNOTEN IM INKREMENT      6 :            16",
                           " ELEMENTANZAHL VOR / NACH DER NETZANPASSUNG            6 :       64/      32 ( 0.50)",
                           " KNOTENANZAHL  VOR / NACH DER NETZANPASSUNG            6 :       41/      25 ( 0.61)"})
    EXPECT_NE(j.out.find(std::string("\n") + line + "\n"), std::string::npos) << line;
}

TEST(RezoneSheetJob, ThePostFilesAfterTheStepsHoldTheStateBeforeThem) {
  const SheetJobs& j = SheetJobs::get();
  ASSERT_EQ(j.status, 0);
  ASSERT_EQ(j.twoBlocksStatus, 0);
  // The refinement at the start of increment 4: every child copies its parent.
  for (const char* name : {"THINNING [%]", "STRESS11-S1 "}) {
    const std::vector<double> before = section(j.firstStep() / "ink0003.bgz", name),
                              after = section(j.firstStep() / "inkaktl.bgz", name);
    ASSERT_EQ(before.size(), 32u) << name;
    ASSERT_EQ(after.size(), 64u) << name;
    for (const double v : after) {
      double nearest = 1e300;
      for (const double u : before) nearest = std::min(nearest, std::fabs(v - u));
      EXPECT_LE(nearest, 1e-12 * std::fabs(v)) << name << " " << v;
    }
  }
  // The file after the last step (the coarsening at the start of increment 6): the new
  // triangles' values come from the values before (through their corners' extrapolated
  // values), within their range widened by its own spread (the state is uniform to the
  // Newton tolerance: 1e-10 of the value).
  for (const char* name : {"THINNING [%]", "STRESS11-S1 "}) {
    const std::vector<double> before = section(j.erg(true) / "ink0005.bgz", name),
                              after = section(j.erg(true) / "inkaktl.bgz", name);
    ASSERT_EQ(before.size(), 64u) << name;
    ASSERT_EQ(after.size(), 32u) << name;
    const auto [lo, hi] = std::minmax_element(before.begin(), before.end());
    const double spread = *hi - *lo;
    EXPECT_LE(spread, 1e-9 * std::fabs(*hi)) << name << ": the state is uniform";
    for (const double v : after) {
      EXPECT_GE(v, *lo - spread) << name;
      EXPECT_LE(v, *hi + spread) << name;
    }
  }
}

TEST(RezoneSheetJob, AtTheEndTheThicknessIsUniformAndThatOfTheJobWithoutRezoning) {
  const SheetJobs& j = SheetJobs::get();
  ASSERT_EQ(j.status, 0);
  ASSERT_EQ(j.plainStatus, 0);
  const std::vector<double> thin = section(j.erg(true) / "ink0006.bgz", "THINNING [%]"),
                            plain = section(j.erg(false) / "ink0006.bgz", "THINNING [%]");
  ASSERT_EQ(thin.size(), 32u);
  ASSERT_EQ(plain.size(), 32u);
  for (const double v : thin) EXPECT_NEAR(1.0 + v / 100.0, 1.0 + thin[0] / 100.0, 1e-9);
  for (const double v : plain) EXPECT_NEAR(1.0 + thin[0] / 100.0, 1.0 + v / 100.0, 1e-7);
  EXPECT_LT(thin[0], -20.0) << "the sheet thinned";
}

// The job with block 2's edges moved 15 instead of 5, its list as given or marking nothing
// (shape quality below 0.1), in DIR.
int stretchedJob(const TempDir& dir, bool marks) {
  dir.copyFrom(fixtureDir("membrane_biaxial") / "input");
  dir.copyFrom(fixtureDir("rezone_sheet") / "input");
  std::string job = dir.read("t.dat");
  const size_t block2 = job.find("$ Block 2");
  for (const char* v : {"\n5.\n", "\n0., 5.\n"}) {
    std::string to(v);
    to.replace(to.find('5'), 1, "15");
    const size_t at = job.find(v, block2);
    job.replace(at, std::string(v).size(), to);
  }
  if (!marks) job.replace(job.find("2, 0.9, 25."), 11, "2, 0.1, 25.");
  dir.write("t.dat", job);
  return runKovran(dir.path(), {"-j", "t", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}}).status;
}

// The result file of increment 4 with the name of the mesh deck it refers to left out.
std::string withoutDeck(const std::filesystem::path& f) {
  std::string b = resultBytes(f);
  for (size_t at = b.find("ndf0"); at != std::string::npos; at = b.find("ndf0", at + 1)) b.replace(at, 7, "ndf....");
  return b;
}

TEST(RezoneSheetJob, AFailureAfterTheStepRepeatsTheIncrementWithoutIt) {
  TempDir failing("rezsheetf"), unmarked("rezsheetg");
  ASSERT_EQ(stretchedJob(failing, true), 0) << failing.read("t.inf");
  ASSERT_EQ(stretchedJob(unmarked, false), 0) << unmarked.read("t.inf");
  const std::string out = failing.read("t.out");
  EXPECT_NE(out.find("\n DAS INKREMENT     4 WIRD OHNE REZONING WIEDERHOLT.\n"), std::string::npos) << out;
  EXPECT_NE(unmarked.read("t.out").find("\n EIN REZONINGSCHRITT IST NICHT NOETIG.\n"), std::string::npos);
  EXPECT_EQ(withoutDeck(failing / "t.erg" / "ink0004.bgz"), withoutDeck(unmarked / "t.erg" / "ink0004.bgz"));
}

}  // namespace
