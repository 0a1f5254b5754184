// Whole runs of the example job whose writes fail: every file limited to a size (the
// run's RLIMIT_FSIZE, so a write beyond it fails with EFBIG as on a full disk). The run
// stops with status 6, names the file and the system's reason in the message file (on
// standard error when that file cannot take it), its progress file says the same, and
// what was written before stays.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_binary.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

const fs::path kExample = fs::path(KOVRAN_SOURCE_DIR) / "examples" / "block";
const std::string kReason = std::strerror(EFBIG);
const std::string kErrorEnd =
    "\nENDE  6\n\n DIE ANALYSE WIRD AUFGRUND EINES FEHLERS BEENDET !\n\n Die \".inf\"-Datei enthaelt weitere "
    "Informationen.\n";

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

struct ExampleDir : TempDir {
  ExampleDir() { copyFrom(kExample); }
};

RunResult runLimited(const TempDir& dir, long long limit) {
  return runKovran(dir.path(), {"-j", "block", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}}, limit);
}

// The job without its restart card: backup points at increments 5 and 10, no user point.
std::string jobWithoutRestartCard() {
  std::ifstream f(kExample / "block.dat");
  std::stringstream s;
  s << f.rdbuf();
  std::string job = s.str();
  const std::string card = "RESTART INCREMENT, 0, 0., 1, 0, 0., 1\n---\n";
  job.erase(job.find(card), card.size());
  return job;
}

struct Case {
  const char* what;
  long long limit;
  bool restartCard;
  const char* file;  // the file the messages name
  int increments;    // increments whose result files are left whole
};

// Each limit makes another file the first one too large: the restart points are the
// largest files of the run (about 1 MB), the scratch unit of the system matrix the next
// (about 200 KB, in the first increment).
TEST(FullDisk, AFailedWriteStopsTheRunNamingFileAndReason) {
  const Case cases[] = {
      {"the user restart point of increment 5", 900000, true, "block.t30", 4},
      {"the backup point of increment 5", 900000, false, "block.t31.tmp", 4},
  };
  for (const Case& c : cases) {
    ExampleDir dir;
    if (!c.restartCard) dir.write("block.dat", jobWithoutRestartCard());
    RunResult r = runLimited(dir, c.limit);
    const std::string inf = dir.read("block.inf");
    EXPECT_EQ(r.status, 6) << c.what << r.out << r.err;
    EXPECT_TRUE(contains(inf, c.file)) << c.what << inf;
    EXPECT_TRUE(contains(inf, kReason)) << c.what << inf;
    EXPECT_TRUE(contains(r.out, " An error occurred. Please see \".inf\" file.")) << c.what << r.out;
    EXPECT_TRUE(dir.read("block.tim").ends_with(kErrorEnd)) << c.what << dir.read("block.tim");
    EXPECT_FALSE(contains(dir.read("block.out"), "INKREMENT      5 IN block.t3")) << c.what;
    for (int inc = 1; inc <= c.increments; ++inc) {
      const fs::path p = dir / ("block.erg/ink000" + std::to_string(inc) + ".bgz");
      ASSERT_TRUE(fs::exists(p)) << c.what << " " << inc;
      EXPECT_GT(fs::file_size(p), 100u) << c.what << " " << inc;
    }
    for (const std::string& f : dir.files()) EXPECT_FALSE(f.ends_with(".tmp")) << c.what << " " << f;
  }
}

// The scratch unit fails in the first increment, and its report fills the message file
// as well: the rest of the messages goes to standard error, and standard output says so.
TEST(FullDisk, AFullMessageFileSendsTheRestToStandardError) {
  ExampleDir dir;
  RunResult r = runLimited(dir, 24000);
  EXPECT_EQ(r.status, 6) << r.out << r.err;
  const std::string all = dir.read("block.inf") + r.err;
  EXPECT_TRUE(contains(all, "An error occurred while writing the file (scratch)")) << all;
  EXPECT_TRUE(contains(all, kReason)) << all;
  EXPECT_TRUE(contains(r.err, "ERROR MESSAGE --->")) << r.err;
  EXPECT_TRUE(contains(r.out, "standard error")) << r.out;
  EXPECT_TRUE(dir.read("block.tim").ends_with(kErrorEnd)) << dir.read("block.tim");
}

// Nothing can be written: the messages go to standard error, and standard output says so.
TEST(FullDisk, AMessageFileThatTakesNothingSendsTheMessagesToStandardError) {
  ExampleDir dir;
  RunResult r = runLimited(dir, 0);
  EXPECT_EQ(r.status, 6) << r.out << r.err;
  EXPECT_TRUE(contains(r.err, "An error occurred while writing the file ")) << r.err;
  EXPECT_TRUE(contains(r.err, kReason)) << r.err;
  EXPECT_TRUE(contains(r.out, "standard error")) << r.out;
}

}  // namespace
}  // namespace kovran::test
