// The control part of a job read by the binary: title and analysis control in the
// listing, an input error in the analysis control as an error stop.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/body_file.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

const std::map<std::string, std::string> kOneThread = {{"OMP_NUM_THREADS", "1"}};

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

std::string job(const std::string& type, const std::string& core = "") {
  return "TITLE\nDeep drawing\n%PAGE1\n--------------------\n" + type +
         "\nANALYSIS\nNEWSTART\nMIT KONTAKT_DEF1, 0, 5\nWITHOUT PROJECTED LINES\n" + core +
         "--------------------\n--------------------\n";
}

TEST(JobControl, ListingOfTheControlPart) {
  TempDir dir;
  dir.write("t.dat", job("TYPE OF ANALYSIS"));
  dir.write("t.t51", standardBodyFile());
  dir.write("t.t52", toolFile());  // a job with contact reads its tools
  std::filesystem::create_directories(dir / "matlib");
  RunResult r = runKovran(dir.path(), {"-j", "t", "-mab", "matlib"}, kOneThread);
  // The control part is listed in full and the contact set-up of the tools passes.
  EXPECT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
  EXPECT_FALSE(contains(dir.read("t.inf"), "is not available")) << dir.read("t.inf");
  const std::string out = dir.read("t.out");
  EXPECT_TRUE(contains(out, " TITEL\n -----\n\n Deep drawing\n %PAGE1\n")) << out;
  EXPECT_TRUE(contains(out, " ANALYSE MIT KONTAKT (STARRE/DEFORMIERBARE KOERPER).\n")) << out;
  EXPECT_TRUE(contains(out, " MAXIMALE ANZAHL DER UNTERTEILUNGEN")) << out;
  EXPECT_FALSE(contains(dir.read("t.inf"), "closing card"));
}

TEST(JobControl, InputErrorsStopTheRun) {
  struct Case {
    std::string job;
    std::vector<std::string> args;
    const char* text;
  };
  const Case cases[] = {
      {job("TYPE OF ANALYSIS, 4"), {}, "ERROR NUMBER --->         9"},
      {job("TYPE OF ANALYSIS", "ELEMENT VARIABLES OUT-OF-CORE\n"), {"-c", "2"}, "ERROR NUMBER --->        15"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("t.dat", c.job);
    dir.write("t.t51", standardBodyFile());
    std::filesystem::create_directories(dir / "matlib");
    std::vector<std::string> args = {"-j", "t", "-mab", "matlib"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = runKovran(dir.path(), args, {{"OMP_NUM_THREADS", "2"}});
    EXPECT_EQ(r.status, 6) << c.text;
    const std::string inf = dir.read("t.inf");
    EXPECT_TRUE(contains(inf, c.text)) << inf;
  }
  TempDir dir;
  dir.write("t.dat", job("TYPE OF ANALYSIS, 4"));
  dir.write("t.t51", standardBodyFile());
  std::filesystem::create_directories(dir / "matlib");
  runKovran(dir.path(), {"-j", "t", "-mab", "matlib"}, kOneThread);
  EXPECT_TRUE(contains(dir.read("t.inf"), " The parameter <BMENTK> used to control an uncoupled membrane run,"));
}

}  // namespace
}  // namespace kovran::test
