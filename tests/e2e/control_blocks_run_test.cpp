// Whole runs with control blocks behind the analysis control: the blocks are read and
// listed, and a control part without its closing card is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/body_file.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

// Check mode: the increments of a blank need its stiffness and supports, which these
// jobs do not give.
const std::string kAnalysisControl =
    "$ job\nTITLE\ncontrol blocks\n--------------------\nTYPE OF ANALYSIS\nCHECK\nNEWSTART\n"
    "WITHOUT CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\n";

const std::string kBlocks = "POST DATA, -2, 12\n------\nRESTART DATA, 2\n---\n";
// Post data selecting a vector result section.
const std::string kVectorBlocks =
    "POST DATA, -2, 12\nVECTOR, 1\nINCREMENTAL DISPLACEMENT\n------\nRESTART DATA, 2\n---\n";

const std::string kFirstBlock =
    "NUMBER OF INCREMENTS, 2\n---\nITERATION CONTROL\n    1   20\nFORCE\nRELATIVE\n0.01\nNEWTON\n"
    "WITHOUT LINE SEARCH\n---\nTIME STEP, 0.1\n---\n------\n";

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

RunResult run(const TempDir& dir, const std::string& job) {
  dir.write("t.dat", job);
  dir.write("t.t51", standardBodyFile());
  std::filesystem::create_directories(dir / "matlib");
  return runKovran(dir.path(), {"-j", "t", "-mab", "matlib"}, {{"OMP_NUM_THREADS", "1"}});
}

TEST(ControlBlocksRun, BlocksAreReadAndListed) {
  TempDir dir;
  RunResult r = run(dir, kAnalysisControl + kBlocks + "--------------------\n" + kFirstBlock);
  EXPECT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
  const std::string out = dir.read("t.out");
  EXPECT_TRUE(contains(out, " DIE AUSGABE VON POST-DATEN ERFOLGT IM BINAER-FORMAT (zip-level  9).\n")) << out;
  EXPECT_TRUE(contains(out, "\n RESTART-DATEN\n")) << out;
  EXPECT_TRUE(contains(out, "\n MATERIALBIBLIOTHEK (DEFAULT)\n")) << out;
  EXPECT_TRUE(contains(out, "\n BLOCK-NAME : BLOCK_0001\n")) << out;
  EXPECT_FALSE(contains(dir.read("t.inf"), "closing card"));
}

TEST(ControlBlocksRun, VectorResultSectionIsListedAndTheJobGoesOn) {
  TempDir dir;
  RunResult r = run(dir, kAnalysisControl + kVectorBlocks + "--------------------\n" + kFirstBlock);
  EXPECT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
  const std::string out = dir.read("t.out");
  EXPECT_TRUE(contains(out, "   1: INCREMENTAL DISPLACEMENTS\n")) << out;
  EXPECT_TRUE(contains(out, "\n RESTART-DATEN\n")) << out;
  EXPECT_FALSE(contains(dir.read("t.inf"), "POSVKG (VECTOR NODE DATA)")) << dir.read("t.inf");
  EXPECT_TRUE(contains(out, "\n BLOCK-NAME : BLOCK_0001\n")) << out;
}

TEST(ControlBlocksRun, MissingClosingCardIsReported) {
  TempDir dir;
  run(dir, kAnalysisControl + kBlocks + kFirstBlock);
  const std::string inf = dir.read("t.inf");
  EXPECT_TRUE(contains(inf, " The closing card of the control blocks does not begin with \"-\":\n"
                            " ---> NUMBER OF INCREMENTS, 2\n"))
      << inf;
}

}  // namespace
}  // namespace kovran::test
