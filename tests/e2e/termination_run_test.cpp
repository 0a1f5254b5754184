// Whole runs of the example job ended by SIGTERM, as a batch system ends a job at its
// time limit: the first signal ends the run at the next increment end as the signal
// file's QUIT does (a restart point of that increment, the end texts, status 2); a
// second signal ends it at once with the end texts.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/run_binary.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

const fs::path kExample = fs::path(KOVRAN_SOURCE_DIR) / "examples" / "block";
const std::string kUserStop = "\nENDE  2\n\n DIE ANALYSE WIRD BEENDET, DA \"USER-STOP\" = 2.\n";

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

struct ExampleDir : TempDir {
  ExampleDir() { copyFrom(kExample); }
};

// Waits until the progress file holds LINES lines (the header first); false after a minute.
bool progressLines(const TempDir& dir, size_t lines) {
  for (int i = 0; i < 12000; ++i) {
    const std::string t = dir.has("block.tim") ? dir.read("block.tim") : std::string();
    if (size_t(std::count(t.begin(), t.end(), '\n')) >= lines) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(Termination, ASigtermEndsTheRunAtTheNextIncrementEndAsQuitDoes) {
  ExampleDir dir;
  const pid_t pid = startKovran(dir.path(), {"-j", "block", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}});
  ASSERT_TRUE(progressLines(dir, 2));  // the header and the first increment
  kill(pid, SIGTERM);
  const RunResult r = finishKovran(pid, dir.path());
  EXPECT_EQ(r.status, 2) << r.out << r.err;
  const std::string tim = dir.read("block.tim"), out = dir.read("block.out");
  EXPECT_TRUE(contains(tim, kUserStop)) << tim;
  EXPECT_FALSE(contains(tim, "INKREMENT     10")) << tim;
  EXPECT_TRUE(contains(out, " RESTART DATEN   FUER DAS INKREMENT")) << out;
  EXPECT_TRUE(contains(out, " DIE ANALYSE WIRD BEENDET, DA \"USER-STOP\" = 2.")) << out;
  for (const char* f : {"block.t28", "block.t29", "block.ele", "block.nod"}) EXPECT_FALSE(dir.has(f)) << f;
}

TEST(Termination, ASecondSignalEndsTheRunAtOnceWithTheEndTexts) {
  ExampleDir dir;
  const pid_t pid = startKovran(dir.path(), {"-j", "block", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}});
  ASSERT_TRUE(progressLines(dir, 1));  // the header: the run is under way
  kill(pid, SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(pid, SIGINT);
  const RunResult r = finishKovran(pid, dir.path());
  EXPECT_EQ(r.status, 2) << r.out << r.err;
  EXPECT_TRUE(contains(dir.read("block.tim"), kUserStop)) << dir.read("block.tim");
  // The scratch files are not checked here: the at-once end runs on the signal thread
  // while the main thread may still open them (seen under load).
}

}  // namespace
}  // namespace kovran::test
