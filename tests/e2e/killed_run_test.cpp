// Runs of the strip example killed at any moment (SIGKILL: no handler runs) and restarted
// from the newest back-up point under their own name: every increment's result file is
// there afterwards and is the uninterrupted run's.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/point_file.h"
#include "support/result_reading.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kExample = fs::path(KOVRAN_SOURCE_DIR) / "examples" / "strip";
const std::map<std::string, std::string> kEnv = {{"OMP_NUM_THREADS", "1"}};
const std::vector<std::string> kRun = {"-j", "strip", "-c", "1"};

// The increment files by name, the names of other result files they mention masked.
std::map<std::string, std::string> results(const fs::path& erg) {
  static const std::regex other("(?:ndf|nst)[0-9]{4}\\.bgz");
  std::map<std::string, std::string> r;
  for (auto& [name, bytes] : incrementResults(erg)) r[name] = std::regex_replace(bytes, other, "<masked>");
  return r;
}

// The newest increment among the back-up points (0 when there is none).
int32_t newestPoint(const TempDir& dir) {
  int32_t newest = 0;
  for (const char* f : {"strip.t31", "strip.t32"}) {
    const auto p = PointFile::read((dir / f).string());
    if (!p || p->records.empty() || p->records[0].size() < 4) continue;
    int32_t n = 0;
    std::memcpy(&n, p->records[0].data(), 4);
    newest = std::max(newest, n);
  }
  return newest;
}

// The restart from the back-up point of increment M, going on in block 2 to its end at
// increment LAST.
std::string restartJob(const std::string& newStart, int32_t m, int32_t last) {
  std::string job = newStart;
  job.replace(job.find("NEWSTART"), 8, "RESTART\nBACK, -" + std::to_string(m));
  const std::string card = "NUMBER OF INCREMENTS";
  const size_t first = job.find(card), second = job.find(card, first + 1);
  job.erase(first, second - first);
  const size_t count = first + card.size(), end = job.find('\n', count);
  return job.replace(count, end - count, ", " + std::to_string(last - m));
}

bool listsIncrement(const TempDir& dir, int32_t n) {
  const std::string res = dir.has("strip.res") ? dir.read("strip.res") : std::string();
  char row[32];
  std::snprintf(row, sizeof row, "%8d  ", n);
  return res.find(row) != std::string::npos;
}

// The example with a back-up point after every increment of block 2.
std::string everyIncrement(const std::string& job) {
  const std::string card = "NUMBER OF INCREMENTS, 40\n---\n";
  std::string j = job;
  return j.insert(j.find(card) + card.size(), "RESTART INCREMENT, 1, 0., 1, 0, 0., 0\n---\n");
}

struct StripDir : TempDir {
  explicit StripDir(const std::string& name) : TempDir(name) {
    copyFrom(kExample);
    write("strip.dat", everyIncrement(read("strip.dat")));
  }
};

TEST(KilledRun, EveryResultFileComesBackAfterARestartFromTheNewestPoint) {
  StripDir whole("kovran-whole");
  const auto t0 = Clock::now();
  ASSERT_EQ(runKovran(whole.path(), kRun, kEnv).status, 0) << whole.read("strip.inf");
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  const auto want = results(whole / "strip.erg");
  ASSERT_FALSE(want.empty());
  ASSERT_GE(want.size(), size_t(40));
  const int32_t last = std::stoi(want.rbegin()->first.substr(3, 4));

  // Kills the moment the restart list names an increment's point, and at times drawn
  // over the run.
  struct Kill {
    int32_t listed;  // 0: after DELAY seconds
    double delay;
  };
  std::vector<Kill> kills = {{6, 0}, {23, 0}};
  std::mt19937 draw(101);
  std::uniform_real_distribution<double> share(0.3, 0.8);
  for (int k = 0; k < 2; ++k) kills.push_back({0, share(draw) * seconds});
  int restarted = 0;
  for (const Kill& kill : kills) {
    StripDir dir("kovran-killed");
    const pid_t pid = startKovran(dir.path(), kRun, kEnv, 300);
    const auto start = Clock::now();
    for (;;) {
      if (kill.listed > 0 ? listsIncrement(dir, kill.listed)
                          : std::chrono::duration<double>(Clock::now() - start).count() >= kill.delay)
        break;
      if (std::chrono::duration<double>(Clock::now() - start).count() > 2 * seconds + 60) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(pid, SIGKILL);
    const RunResult killed = finishKovran(pid, dir.path());
    const int32_t m = newestPoint(dir);
    SCOPED_TRACE("killed with status " + std::to_string(killed.status) + ", newest point " + std::to_string(m));
    if (killed.status == 0 || m < 3) continue;  // ended before, or still in block 1
    dir.write("r.dat", restartJob(dir.read("strip.dat"), m, last));
    const RunResult r = runKovran(dir.path(), {"-j", "r", "-r", "strip", "-o", "strip", "-c", "1"}, kEnv);
    ASSERT_EQ(r.status, 0) << r.out << dir.read("strip.inf");
    ++restarted;
    const auto got = results(dir / "strip.erg");
    for (const auto& [name, bytes] : want) {
      const auto it = got.find(name);
      ASSERT_NE(it, got.end()) << name << " lost";
      EXPECT_TRUE(it->second == bytes) << name;
    }
  }
  EXPECT_GE(restarted, 2);
}

}  // namespace
}  // namespace kovran::test
