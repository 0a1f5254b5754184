// Whole runs through the increment end: the end banner of every increment, the block end
// and the signal file that stops a running job.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/body_file.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

const std::string kControlPart =
    "$ job\nTITLE\nincrement end\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\n"
    "WITHOUT CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\n"
    "--------------------\n";

std::string block(int increments) {
  return "NUMBER OF INCREMENTS, " + std::to_string(increments) +
         "\n---\nITERATION CONTROL\n    1   20\nFORCE\nRELATIVE\n0.01\nNEWTON\n"
         "WITHOUT LINE SEARCH\n---\n" + standardSupports() + "TIME STEP, 0.1\n---\n------\n";
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

RunResult run(const TempDir& dir, const std::string& job) {
  dir.write("t.dat", job);
  dir.write("t.t51", standardBodyFile());
  std::filesystem::create_directories(dir / "matlib");
  return runKovran(dir.path(), {"-j", "t", "-mab", "matlib"}, {{"OMP_NUM_THREADS", "1"}});
}

const std::string kBanner = "\n E N D E    D E S    I N K R E M E N T E S";

TEST(IncrementEndRun, EveryIncrementEndsWithItsBannerAndTheBlockWithItsMessage) {
  TempDir dir;
  RunResult r = run(dir, kControlPart + block(5));
  EXPECT_EQ(r.status, 0) << r.err << dir.read("t.inf");
  const std::string out = dir.read("t.out");
  EXPECT_EQ(count(out, kBanner), 5) << out;
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(count(out, "\n CPU-ZEIT AM ENDE DES INKREMENTES " + std::string(7, ' ') + std::to_string(i) + " :"), 1);
  EXPECT_EQ(count(out, "\n DER INKREMENTBLOCK  1 WIRD BEENDET, DA ALLE INKREMENTE ABGEARBEITET SIND.\n"), 1);
  EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n"));
}

TEST(IncrementEndRun, SignalFileStopsTheRunAtItsIncrement) {
  TempDir dir;
  dir.write("t.sig", "STOP 2\n");
  RunResult r = run(dir, kControlPart + block(5));
  EXPECT_EQ(r.status, 2) << r.err << dir.read("t.inf");
  const std::string out = dir.read("t.out");
  EXPECT_EQ(count(out, kBanner), 2) << out;
  const std::string stop = "\n DIE ANALYSE WIRD BEENDET, DA \"USER-STOP\" = 2.\n";
  EXPECT_TRUE(out.find(stop) != std::string::npos) << out;
  EXPECT_TRUE(dir.read("t.inf").find(stop) != std::string::npos);
  const std::string tim = dir.read("t.tim");
  EXPECT_TRUE(tim.find("\nENDE  2\n") != std::string::npos) << tim;
  EXPECT_EQ(tim.find("ENDE  0"), std::string::npos) << tim;
  EXPECT_FALSE(dir.has("t.sig"));
}

}  // namespace
}  // namespace kovran::test
