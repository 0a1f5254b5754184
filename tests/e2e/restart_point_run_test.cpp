// Restart points that cannot lie: the example job's user point (block.t30) damaged or
// crafted, then restarted. A record that fails its check sum and a point of the older
// image revision are refused naming the file; every integer variable of the point set
// to -1 or to a huge value, every real one to NaN or 1e300 (with the sums made right
// again, as a crafted file has them) is refused or runs, never a crash or a hang, and a
// run writes no value that is not a finite number.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/output_compare.h"
#include "support/point_file.h"
#include "support/result_reading.h"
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

// The restart job JOB (empty: the example's own) from the point P.
struct RestartDir : TempDir {
  explicit RestartDir(const PointFile& p, const std::string& job = {}) : TempDir("kovran-restart") {
    copyFrom(kExample);
    write("b.dat", job.empty() ? restartJob(fileText(kExample / "block.dat"), 5) : job);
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
    EXPECT_TRUE(contains(inf, " was found but is damaged.\n Read from file : block.t30\n")) << d.what << "\n" << inf;
    EXPECT_FALSE(contains(inf, "could not be found")) << d.what;
    EXPECT_TRUE(contains(inf, "ERROR MESSAGE --->       172")) << d.what;
    EXPECT_FALSE(dir.has("B.erg/ink0006.bgz")) << d.what;
  }
}

TEST(RestartPoint, APointOfAnOlderImageRevisionIsRefused) {
  // 4.0 without the record sums; 4.2 with them, but without the words of revision 4.3.
  const std::pair<const char*, const char*> cases[] = {{"4.0", "a point of image revision"},
                                                       {"4.2", "an image of revision"}};
  for (const auto& [revision, what] : cases) {
    SCOPED_TRACE(revision);
    PointFile old = userPoint();
    if (std::string_view(revision) == "4.0") {
      old.withoutSums();
    } else {
      std::string& title = old.records[1];
      const size_t at = title.find("4.3 dumped");
      ASSERT_NE(at, std::string::npos);
      title.replace(at, 3, revision);
      old.reseal();
    }
    RestartDir dir(old);
    RunResult r = runKovran(dir.path(), kRestart, kEnv);
    const std::string inf = dir.read("B.inf");
    EXPECT_EQ(r.status, 6) << inf;
    EXPECT_TRUE(contains(inf, std::string(" >>> The restart file block.t30 holds ") + what + " " + revision +
                                  "; this program reads revision 4.3 only.\n"))
        << inf;
    // Without sums the restart input refuses it (error 51); with them the image load.
    EXPECT_EQ(contains(inf, " Searched in file : block.t30\n"), std::string_view(revision) == "4.0") << inf;
  }
}

// N points, each the user point that CRAFT(i, point) damages and names, restarted with
// JOB four at a time, each within 60 s: refused (an error stop) or run to an end status a
// run has, and then CHECK of its directory (a fault's text, empty when none); a signal
// (crash, abort), a run beyond the limit (hang) or another status is a fault.
struct Sweep {
  std::vector<std::string> faults;
  int refused = 0, ran = 0;
};
Sweep restartEach(size_t n, const std::function<std::string(size_t, PointFile&)>& craft, const std::string& job,
                  const std::function<std::string(const RestartDir&)>& check) {
  struct Run {
    std::string what;
    std::unique_ptr<RestartDir> dir;
    pid_t pid;
  };
  Sweep s;
  std::vector<Run> running;
  auto reap = [&](Run& run) {
    RunResult r = finishKovran(run.pid, run.dir->path());
    if (r.status == 0 || r.status == 1 || r.status == 2 || r.status == 4 || r.status == 5) {
      ++s.ran;
      if (std::string f = check ? check(*run.dir) : ""; !f.empty()) s.faults.push_back(run.what + ": " + f);
    } else if (r.status == 6) {
      ++s.refused;
    } else {
      s.faults.push_back(run.what + ": status " + std::to_string(r.status) + (r.status == 142 ? " (hang)" : ""));
    }
  };
  for (size_t i = 0; i < n; ++i) {
    PointFile p = userPoint();
    std::string what = craft(i, p);
    Run run{std::move(what), std::make_unique<RestartDir>(p, job), 0};
    run.pid = startKovran(run.dir->path(), kRestart, kEnv, 60);
    running.push_back(std::move(run));
    if (running.size() == 4) {
      for (Run& x : running) reap(x);
      running.clear();
    }
  }
  for (Run& x : running) reap(x);
  return s;
}

// Each of VARS set to each of VALUES in turn (SET puts a value into a point), restarted
// as restartEach does; the sweep must see refusals and runs, and no fault.
template <class T, size_t N, class Set>
void expectEachRefusedOrRun(const std::vector<PointFile::Variable>& vars, const T (&values)[N], Set set,
                            const std::string& job, const std::function<std::string(const RestartDir&)>& check) {
  const Sweep s = restartEach(
      vars.size() * N,
      [&](size_t i, PointFile& p) {
        const PointFile::Variable& v = vars[i / N];
        EXPECT_TRUE(set(p, v.word, values[i % N])) << v.name;
        return v.name + " = " + std::to_string(values[i % N]);
      },
      job, check);
  EXPECT_TRUE(s.faults.empty()) << s.faults.size() << " faults (" << s.ran << " ran, " << s.refused << " refused):\n"
                                << ::testing::PrintToString(s.faults);
  EXPECT_GT(s.ran, 0);
  EXPECT_GT(s.refused, 0);
}

// Each integer variable of the point, one at a time, to -1, 65536 and the largest
// integer: refused or run.
TEST(RestartPoint, EveryIntegerVariableToMinusOneOrHugeIsRefusedOrRuns) {
  const auto vars = userPoint().integerVariables();
  ASSERT_GT(vars.size(), 300u);
  const int32_t values[] = {-1, 65536, 2147483647};
  expectEachRefusedOrRun(vars, values, [](PointFile& p, int64_t w, int32_t v) { return p.setWord(w, v); }, {}, {});
}

// A result file of the run in DIR with a line that holds a value that is not a finite
// number (the text forms print "nan" and "inf"); empty when none does. Only the lines
// with those letters go through the word test.
std::string nonFiniteResult(const RestartDir& dir) {
  for (const auto& e : fs::recursive_directory_iterator(dir / "B.erg")) {
    if (!e.is_regular_file()) continue;
    const std::string text = resultBytes(e.path());
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* word : {"nan", "inf"})
      for (size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
        const size_t from = text.rfind('\n', at) + 1, to = text.find('\n', at);
        const std::string line = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
        // "fun inf all" is the post-processor's command to show the extrema, no value.
        if (hasNonFinite(line) && line != "fun inf all") return e.path().filename().string() + " holds \"" + line + "\"";
      }
  }
  return {};
}

// Each real variable of the point, one at a time, to NaN and 1e300: refused, or run
// with finite values in every result file (the text form, to read them).
TEST(RestartPoint, EveryRealVariableToNaNOrHugeIsRefusedOrRunsToFiniteResults) {
  const auto vars = userPoint().realVariables();
  ASSERT_GT(vars.size(), 150u);
  const double values[] = {std::nan(""), 1e300};
  std::string job = restartJob(fileText(kExample / "block.dat"), 5);
  job.replace(job.find("POST DATA, -2,"), 14, "POST DATA, -1,");
  expectEachRefusedOrRun(vars, values, [](PointFile& p, int64_t w, double v) { return p.setReal(w, v); }, job,
                         nonFiniteResult);
}

}  // namespace
}  // namespace kovran::test
