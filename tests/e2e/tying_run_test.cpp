// Tyings in a whole run of the example cube (uniaxial stretch, block 2): a node tied to
// the middle of the segment of its neighbours on the same edge moves as they do, so
// the run ends as the plain one does; a tying on a degenerate segment ends the run at
// the reading of block 2 with error 60, status 6, and the files of block 1 stay.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_binary.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

const fs::path kExample = fs::path(KOVRAN_SOURCE_DIR) / "examples" / "block";

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

// The example job with CARDS as the first keyword of block 2.
std::string withBlockTwoCards(const std::string& cards) {
  std::string job = fileText(kExample / "block.dat");
  const std::string second = "------\nNUMBER OF INCREMENTS, 5\n---\n";
  const size_t at = job.rfind(second);
  if (at == std::string::npos) return job;
  job.insert(at + second.size(), cards);
  return job;
}

RunResult run(const TempDir& dir) {
  return runKovran(dir.path(), {"-j", "block", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}, {"OMP_WAIT_POLICY", "passive"}});
}

TEST(TyingRun, ANodeTiedToTheMiddleOfItsEdgeRunsThrough) {
  TempDir dir;
  dir.copyFrom(kExample);
  // Nodes 1, 3, 5 at x = 0, 5, 10 on the edge y = z = 0.
  dir.write("block.dat", withBlockTwoCards("TYING CONDITIONS, 1\nTYP2\nBLOCK (3)\nV\nBLOCK (1)\nBLOCK (5)\n---\n"));
  const RunResult r = run(dir);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const std::string out = dir.read("block.out");
  EXPECT_TRUE(contains(out, " TYP2 : GEFESSELT WIRD JEWEILS AUF DIE KANTE AUS DEN LISTEN")) << out;
  EXPECT_TRUE(contains(out, " FREIHEITSGRADE:  1\n"));
  EXPECT_TRUE(contains(dir.read("block.tim"), "\nENDE  0\n"));
}

TEST(TyingRun, ADegenerateSegmentEndsTheRunAndKeepsTheFilesOfBlockOne) {
  TempDir dir;
  dir.copyFrom(kExample);
  dir.write("block.dat", withBlockTwoCards("TYING CONDITIONS, 1\nTYP2\nBLOCK (3)\nV\nBLOCK (1)\nBLOCK (1)\n---\n"));
  const RunResult r = run(dir);
  EXPECT_EQ(r.status, 6) << r.out << r.err;
  const std::string inf = dir.read("block.inf");
  EXPECT_TRUE(contains(inf, "do not define an element side.")) << inf;
  EXPECT_TRUE(contains(inf, "VERTP2")) << inf;
  EXPECT_TRUE(dir.has("block.erg")) << "the result directory of block 1";
  EXPECT_TRUE(fs::exists(dir / "block.erg" / "ink0005.bgz")) << [&] {
    std::string l;
    for (auto& e : fs::directory_iterator(dir / "block.erg")) l += e.path().filename().string() + " ";
    return l;
  }();
  EXPECT_TRUE(contains(dir.read("block.out"), " VERKNUEPFUNGSBEDINGUNGEN"));
}

}  // namespace
}  // namespace kovran::test
