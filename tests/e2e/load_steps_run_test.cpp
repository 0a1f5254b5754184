// Whole runs with load-step blocks: the blocks are read, the increments pass through the
// increment routines, and the end record and the run time are written; a bad block ends
// the run with its input error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/body_file.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

// Title, analysis control and the closing card of the control part of a new start.
const std::string kControlPart =
    "$ job\nTITLE\nload steps\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\n"
    "WITHOUT CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\n"
    "--------------------\n";

const std::string kFirstBlock =
    "NUMBER OF INCREMENTS, 2\n---\nITERATION CONTROL\n    1   20\nFORCE\nRELATIVE\n0.01\nNEWTON\n"
    "WITHOUT LINE SEARCH\n---\nTIME STEP, 0.1\n---\n------\n";

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

RunResult run(const TempDir& dir, const std::string& job) {
  dir.write("t.dat", job);
  dir.write("t.t51", test::standardBodyFile());
  std::filesystem::create_directories(dir / "matlib");
  return runKovran(dir.path(), {"-j", "t", "-mab", "matlib"}, {{"OMP_NUM_THREADS", "1"}});
}

// The increments of an analysis need the element stiffness and the supports of the
// blank; until the job can give them, the blocks are read in check mode.
TEST(LoadStepsRun, BlocksAreReadAndEndWithSuccess) {
  TempDir dir;
  std::string job = kControlPart;
  job.replace(job.find("\nANALYSIS\n"), 10, "\nCHECK\n");
  // Check mode asks every block for its own iteration control.
  RunResult r = run(dir, job + kFirstBlock +
                             "BLOCKNAME  Second Block\n-\nITERATION CONTROL\n    1   20\nFORCE\nRELATIVE\n0.01\nNEWTON\n"
                             "WITHOUT LINE SEARCH\n-\nTIME STEP, 0.2\n-\n-\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
  const std::string tim = dir.read("t.tim");
  EXPECT_TRUE(tim.ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n")) << tim;
  const std::string out = dir.read("t.out");
  EXPECT_TRUE(contains(out, "\n BLOCK-NAME : BLOCK_0001\n")) << out;
  EXPECT_TRUE(contains(out, "\n BLOCK-NAME : Second Block\n"));
  EXPECT_TRUE(contains(out, "\n GESAMTE LAUFZEIT (IN HH:MM:SS)          "));
}

TEST(LoadStepsRun, CheckModeEchoesEveryBlock) {
  TempDir dir;
  std::string job = kControlPart;
  job.replace(job.find("\nANALYSIS\n"), 10, "\nCHECK\n");
  RunResult r = run(dir, job + kFirstBlock + kFirstBlock + kFirstBlock);
  EXPECT_EQ(r.status, 0) << dir.read("t.inf");
  const std::string out = dir.read("t.out");
  for (const char* name : {"BLOCK_0001", "BLOCK_0002", "BLOCK_0003"})
    EXPECT_TRUE(contains(out, std::string("\n BLOCK-NAME : ") + name + "\n")) << name;
  EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n"));
}

TEST(LoadStepsRun, UnknownCardEndsWithItsInputError) {
  TempDir dir;
  RunResult r = run(dir, kControlPart + "NUMBER OF INCREMENTS, 2\n-\nWHAT IS THIS\n-\n-\n");
  EXPECT_EQ(r.status, 6);
  const std::string inf = dir.read("t.inf");
  EXPECT_TRUE(contains(inf, " ERROR REPORTED BY SUBROUTINE EININK")) << inf;
  EXPECT_TRUE(contains(inf, " ---> WHAT IS THIS"));
  EXPECT_TRUE(contains(dir.read("t.tim"), "ENDE  6"));
}

}  // namespace
}  // namespace kovran::test
