// The decoupled membrane sheet refined in its second block and coarsened back in its third
// (the regression case rezone_sheet) against the same job without the rezoning: the steps'
// listing; the post files written after a step hold the thickness and stress of the
// increment before it (the children copy their parent; the sheet's state is uniform); at
// the end the thickness is uniform and that of the job without rezoning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/result_reading.h"
#include "support/run_binary.h"

using namespace kovran::test;

namespace {

// The rezoning cards of JOB with the look-ahead procedure (REZFLG 1), with LBREAK when asked.
std::string withLookAhead(std::string job, bool lbreak) {
  const std::string card = "REZONING, 1, 1, 0., 1., 0, 1\n";
  const std::string to = std::string("REZONING, 1, 1, 0., 1., ") + (lbreak ? "1" : "0") + ", 1, 1\n";
  for (size_t at = job.find(card); at != std::string::npos; at = job.find(card, at)) job.replace(at, card.size(), to);
  return job;
}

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
  // The job with the look-ahead procedure (REZFLG 1) in both rezoning blocks.
  std::filesystem::path lookAhead() const { return lookAhead_ / "t.erg"; }
  int lookAheadStatus = -1;
  std::string lookAheadOut, lookAheadProgress;

 private:
  SheetJobs() {
    for (TempDir* d : {&rezoned_, &plain_, &twoBlocks_, &lookAhead_}) {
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
    lookAhead_.write("t.dat", withLookAhead(lookAhead_.read("t.dat"), false));
    lookAheadStatus = runKovran(lookAhead_.path(), {"-j", "t", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}}).status;
    lookAheadOut = lookAhead_.read("t.out");
    lookAheadProgress = lookAhead_.read("t.log");
    status = runKovran(rezoned_.path(), {"-j", "t", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}}).status;
    twoBlocksStatus = runKovran(twoBlocks_.path(), {"-j", "t", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}}).status;
    plainStatus = runKovran(plain_.path(), {"-j", "t", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}}).status;
    out = rezoned_.read("t.out");
  }
  TempDir rezoned_{"rezsheet"}, plain_{"rezsheet0"}, twoBlocks_{"rezsheet2"}, lookAhead_{"rezsheetl"};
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

// With the look-ahead procedure a rezoning increment is computed on the old mesh, taken
// as the start of the step and brought to equilibrium on the new one: its loads count
// once and its time advances once, so the thickness is that of the job without rezoning.
TEST(RezoneSheetJob, TheLookAheadProcedureLoadsTheIncrementOnce) {
  const SheetJobs& j = SheetJobs::get();
  ASSERT_EQ(j.lookAheadStatus, 0) << j.lookAheadOut.substr(j.lookAheadOut.size() > 3000 ? j.lookAheadOut.size() - 3000 : 0);
  ASSERT_EQ(j.plainStatus, 0);
  const std::string& out = j.lookAheadOut;
  EXPECT_NE(out.find(" EINE ROBUSTE VORAUSSCHAUENDE REZONINGPROZEDUR IST EINGESCHALTET."), std::string::npos);
  for (const char* line : {" AKTUELLE ANZAHL GETEILTER ELEMENTE IM INKREMENT       4 :            32",
                           " AKTUELLE ANZAHL AUFGELOESTER KNOTEN IM INKREMENT      6 :            16"})
    EXPECT_NE(out.find(std::string("\n") + line + "\n"), std::string::npos) << line;
  // Each increment opens once and ends once; the time of increment 4 is that of its end.
  for (int inc = 1; inc <= 6; ++inc) {
    std::string banner = " S T A R T    D E S    I N K R E M E N T E S";
    banner.resize(57, ' ');
    banner += ": " + std::string(5, ' ') + std::string(7, ' ') + std::to_string(inc) + "\n";
    size_t n = 0;
    for (size_t at = out.find(banner); at != std::string::npos; at = out.find(banner, at + 1)) ++n;
    EXPECT_EQ(n, 1u) << "increment " << inc;
  }
  EXPECT_NE(out.find(" VERSTRICHENE PROZESSZEIT NACH INKR.     4 :  2.000000E+00"), std::string::npos);
  EXPECT_NE(out.find(" VERSTRICHENE PROZESSZEIT NACH INKR.     6 :  3.000000E+00"), std::string::npos);
  for (const int inc : {4, 6}) {
    char name[16];
    std::snprintf(name, sizeof name, "ink%04d.bgz", inc);
    const std::vector<double> ahead = section(j.lookAhead() / name, "THINNING [%]"),
                              plain = section(j.erg(false) / name, "THINNING [%]");
    ASSERT_FALSE(ahead.empty()) << name;
    ASSERT_FALSE(plain.empty()) << name;
    for (const double v : ahead) EXPECT_NEAR(1.0 + v / 100.0, 1.0 + plain[0] / 100.0, 1e-7) << name;
  }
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

// The sheet job with the look-ahead procedure in both rezoning blocks, block 2's list
// marking nothing when MARKS is false and LBREAK set when asked, run in DIR by the program
// with the fault FAULT ("" for none).
RunResult lookAheadJob(const TempDir& dir, bool marks, bool lbreak, const std::string& fault) {
  dir.copyFrom(fixtureDir("membrane_biaxial") / "input");
  dir.copyFrom(fixtureDir("rezone_sheet") / "input");
  std::string job = withLookAhead(dir.read("t.dat"), lbreak);
  if (!marks) job.replace(job.find("2, 0.9, 25."), 11, "2, 0.1, 25.");
  dir.write("t.dat", job);
  std::map<std::string, std::string> env{{"OMP_NUM_THREADS", "1"}};
  if (!fault.empty()) env["KOVRAN_TEST_FAULT"] = fault;
  return runProgram(KOVRAN_FAULTS_BINARY, dir.path(), {"-j", "t", "-c", "1"}, env);
}

TEST(RezoneSheetJob, ALookAheadStepThatChangesNothingKeepsTheResults) {
  const SheetJobs& j = SheetJobs::get();
  ASSERT_EQ(j.plainStatus, 0);
  TempDir dir("rezsheetn");
  const RunResult r = lookAheadJob(dir, false, false, "");
  ASSERT_EQ(r.status, 0) << dir.read("t.inf");
  const std::string out = dir.read("t.out");
  EXPECT_NE(out.find("\n EIN REZONINGSCHRITT IST NICHT NOETIG.\n"), std::string::npos);
  EXPECT_NE(out.find(" VERSTRICHENE PROZESSZEIT NACH INKR.     4 :  2.000000E+00"), std::string::npos);
  // The pass after the look-ahead pass starts in equilibrium on the same mesh.
  const std::vector<double> ahead = section(dir / "t.erg" / "ink0004.bgz", "THINNING [%]"),
                            plain = section(j.erg(false) / "ink0004.bgz", "THINNING [%]");
  ASSERT_EQ(ahead.size(), plain.size());
  for (size_t i = 0; i < ahead.size(); ++i) EXPECT_NEAR(1.0 + ahead[i] / 100.0, 1.0 + plain[i] / 100.0, 1e-9);
  // That pass failed once: repeated from the same start with the same step.
  TempDir failed("rezsheets");
  ASSERT_EQ(lookAheadJob(failed, false, false, "settle:4").status, 0) << failed.read("t.inf");
  EXPECT_NE(failed.read("t.out").find("\n DAS INKREMENT    4 WIRD MIT VERAENDERTEN INTERNEN PARAMETERN WIEDERHOLT.\n"),
            std::string::npos);
  for (const char* f : {"ink0004.bgz", "ink0006.bgz"})
    EXPECT_EQ(resultBytes(failed / "t.erg" / f), resultBytes(dir / "t.erg" / f)) << f;
}

TEST(RezoneSheetJob, AFailedLookAheadPassIsRepeatedFromTheIncrementStart) {
  const SheetJobs& j = SheetJobs::get();
  ASSERT_EQ(j.status, 0);
  TempDir dir("rezsheetx");
  const RunResult r = lookAheadJob(dir, true, false, "lookahead:4");
  ASSERT_EQ(r.status, 0) << dir.read("t.inf");
  const std::string out = dir.read("t.out");
  EXPECT_NE(out.find(" AKTUELLE ANZAHL GETEILTER ELEMENTE IM INKREMENT       4 :            32"), std::string::npos);
  // From the dump of its start the increment is the one of the job without the look-ahead.
  EXPECT_EQ(resultBytes(dir / "t.erg" / "ink0004.bgz"), resultBytes(j.erg(true) / "ink0004.bgz"));
}

TEST(RezoneSheetJob, NoMemoryAfterARefinementSwitchesItOffForTheBlock) {
  TempDir dir("rezsheetm"), breaking("rezsheetb");
  const RunResult r = lookAheadJob(dir, true, false, "memory:4");
  ASSERT_EQ(r.status, 0) << dir.read("t.inf");
  const std::string out = dir.read("t.out");
  for (const char* line : {" DER SPEICHER REICHT FUER WEITERE VERFEINERUNGSSCHRITTE NICHT MEHR AUS!",
                           " DIE NETZVERFEINERUNG WIRD FUER DEN REST DES AKTUELLEN INKREMENTBLOCKS AUSGESCHALTET.",
                           " DAS INKREMENT     4 WIRD OHNE REZONING WIEDERHOLT."})
    EXPECT_NE(out.find(std::string("\n") + line + "\n"), std::string::npos) << line;
  EXPECT_NE(out.find(" VERSTRICHENE PROZESSZEIT NACH INKR.     6 :  3.000000E+00"), std::string::npos);
  // With LBREAK the run ends for want of memory.
  EXPECT_EQ(lookAheadJob(breaking, true, true, "memory:4").status, 4) << breaking.read("t.inf");
  EXPECT_NE(breaking.read("t.out").find(" DIE ANALYSE WIRD BEENDET, DA DER VERFUEGBARE SPEICHER NICHT MEHR AUSREICHT."),
            std::string::npos);
}

}  // namespace
