// Restart points that cannot lie: the example job's user point (block.t30) damaged or
// crafted, then restarted. A record that fails its check sum and a point of the older
// image revision are refused naming the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/point_file.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

const fs::path kExample = fs::path(KOVRAN_SOURCE_DIR) / "examples" / "block";

std::string fileText(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

// The restart job: USER, 5 and one increment of block 2.
std::string restartJob() {
  std::string job = fileText(kExample / "block.dat");
  job.replace(job.find("NEWSTART"), 8, "RESTART\nUSER, 5");
  const size_t first = job.find("NUMBER OF INCREMENTS");
  job.erase(first, job.find("NUMBER OF INCREMENTS", first + 1) - first);
  job.replace(job.find("NUMBER OF INCREMENTS, 5"), 23, "NUMBER OF INCREMENTS, 1");
  return job;
}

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
    write("b.dat", restartJob());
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

}  // namespace
}  // namespace kovran::test
