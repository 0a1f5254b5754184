// Restart points that cannot lie: the example job's user point (block.t30) damaged or
// crafted, then restarted. A record that fails its check sum and a point of the older
// image revision are refused naming the file; every integer variable of the point set
// to -1 or to a huge value (with the sums made right again, as a crafted file has them)
// is refused or runs, never a crash or a hang.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/point_file.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

const fs::path kExample = fs::path(KOVRAN_SOURCE_DIR) / "examples" / "block";

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

const std::map<std::string, std::string> kEnv = {{"OMP_NUM_THREADS", "1"}, {"OMP_WAIT_POLICY", "passive"}};
const std::vector<std::string> kRestart = {"-j", "b", "-r", "block", "-o", "B", "-c", "1"};

// The user point of the example job, written once for the whole file.
const PointFile& userPoint() {
  static const PointFile point = [] {
    TempDir dir("kovran-point");
    dir.copyFrom(kExample);
    RunResult r = runKovran(dir.path(), {"-j", "block", "-c", "1"}, kEnv);
    EXPECT_EQ(r.status, 0) << r.out << dir.read("block.inf");
    auto p = PointFile::read((dir / "block.t30").string());
    EXPECT_TRUE(p.has_value());
    return p.value_or(PointFile{});
  }();
  return point;
}

struct RestartDir : TempDir {
  explicit RestartDir(const PointFile& p) : TempDir("kovran-restart") {
    copyFrom(kExample);
    write("b.dat", restartJob(fileText(kExample / "block.dat"), 5));
    p.write((path() / "block.t30").string());
  }
};

TEST(RestartPoint, TheUserPointRestarts) {
  RestartDir dir(userPoint());
  RunResult r = runKovran(dir.path(), kRestart, kEnv);
  EXPECT_EQ(r.status, 0) << r.out << dir.read("B.inf");
}

// Bit flips in every part of the point: the increment record, the image title, the
// header, the named arrays, the variables and the two pools.
TEST(RestartPoint, ARecordThatFailsItsCheckSumRefusesTheFileNamingIt) {
  const PointFile& good = userPoint();
  ASSERT_GT(good.records.size(), 10u);
  struct Damage {
    const char* what;
    size_t record;
    size_t byte;  // from the record's start
  };
  // Records: increment, title, sizes, header, named arrays (7 records), directory and
  // variables, pool sizes, then each pool's counts, control words, data and directory.
  ASSERT_EQ(good.records.size(), 22u);
  const std::vector<Damage> damages = {
      {"increment record", 0, 0},      {"image title", 1, 30},
      {"header", 3, 40},               {"named arrays", 5, 1000},
      {"variables", 11, 30000},        {"integer pool data", 15, 999},
      {"real pool data", 19, 77777},   {"last record's sum", 21, good.records[21].size() - 1},
  };
  for (const Damage& d : damages) {
    PointFile p = good;
    ASSERT_LT(d.byte, p.records[d.record].size()) << d.what;
    p.records[d.record][d.byte] ^= 0x10;
    RestartDir dir(p);
    RunResult r = runKovran(dir.path(), kRestart, kEnv);
    const std::string inf = dir.read("B.inf");
    EXPECT_EQ(r.status, 6) << d.what << "\n" << inf;
    EXPECT_TRUE(contains(inf, " >>> The restart file block.t30 is damaged: a record of ")) << d.what << "\n" << inf;
    EXPECT_TRUE(contains(inf, " fails its check sum.")) << d.what;
    EXPECT_TRUE(contains(inf, " Searched in file : block.t30\n")) << d.what << "\n" << inf;
    EXPECT_TRUE(contains(inf, "ERROR MESSAGE --->        51")) << d.what;
    EXPECT_FALSE(dir.has("B.erg/ink0006.bgz")) << d.what;
  }
}

TEST(RestartPoint, APointOfTheOlderImageRevisionIsRefused) {
  PointFile old = userPoint();
  old.withoutSums();
  RestartDir dir(old);
  RunResult r = runKovran(dir.path(), kRestart, kEnv);
  const std::string inf = dir.read("B.inf");
  EXPECT_EQ(r.status, 6) << inf;
  EXPECT_TRUE(contains(inf, " >>> The restart file block.t30 holds a point of image revision 4.0;"
                            " this program reads revision 4.1 only.\n"))
      << inf;
  EXPECT_TRUE(contains(inf, " Searched in file : block.t30\n")) << inf;
}

// Each integer variable of the point, one at a time, to -1, 65536 and the largest
// integer: the restart is refused (an error stop) or runs to an end status; a signal
// (crash, abort) or a run beyond the time limit (hang) is a fault. Four runs at a time.
TEST(RestartPoint, EveryIntegerVariableToMinusOneOrHugeIsRefusedOrRuns) {
  const PointFile& good = userPoint();
  const auto vars = good.integerVariables();
  ASSERT_GT(vars.size(), 300u);
  struct Run {
    std::string what;
    std::unique_ptr<RestartDir> dir;
    pid_t pid;
  };
  std::vector<std::string> faults;
  std::vector<Run> running;
  int refused = 0, ran = 0;
  auto reap = [&](Run& run) {
    RunResult r = finishKovran(run.pid, run.dir->path());
    if (r.status == 0 || r.status == 1 || r.status == 2 || r.status == 4 || r.status == 5) {
      ++ran;
    } else if (r.status == 6) {
      ++refused;
    } else {
      faults.push_back(run.what + ": status " + std::to_string(r.status) + (r.status == 142 ? " (hang)" : ""));
    }
  };
  for (const auto& v : vars) {
    for (int32_t value : {-1, 65536, 2147483647}) {
      PointFile p = good;
      ASSERT_TRUE(p.setWord(v.word, value)) << v.name;
      Run run{v.name + " = " + std::to_string(value), std::make_unique<RestartDir>(p), 0};
      run.pid = startKovran(run.dir->path(), kRestart, kEnv, 60);
      running.push_back(std::move(run));
      if (running.size() == 4) {
        for (Run& x : running) reap(x);
        running.clear();
      }
    }
  }
  for (Run& x : running) reap(x);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults (" << ran << " ran, " << refused << " refused):\n"
                              << ::testing::PrintToString(faults);
  EXPECT_GT(ran, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace kovran::test
