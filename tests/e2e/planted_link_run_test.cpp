// Links planted in the run directory under the names the run writes: the temporary name
// of a restart point, the uncompressed copy of a compressed point read back and the result
// folder. The run goes on under names of its own; what the links point to stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/run_binary.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

const fs::path kExample = fs::path(KOVRAN_SOURCE_DIR) / "examples" / "block";
const std::map<std::string, std::string> kEnv = {{"OMP_NUM_THREADS", "1"}};
const std::string kVictim = "left alone\n";

struct LinkDir : TempDir {
  LinkDir() : TempDir("kovran-link") {
    copyFrom(kExample);
    write("victim", kVictim);
  }
  void plant(const std::string& name) const { fs::create_symlink("victim", path() / name); }
  bool regular(const std::string& name) const { return fs::is_regular_file(fs::symlink_status(path() / name)); }
};

TEST(PlantedLink, TheTemporaryNameOfARestartPointIsNotFollowed) {
  LinkDir dir;
  dir.plant("block.t31.tmp");
  RunResult r = runKovran(dir.path(), {"-j", "block", "-c", "1"}, kEnv);
  ASSERT_EQ(r.status, 0) << r.out << dir.read("block.inf");
  EXPECT_EQ(dir.read("victim"), kVictim);
  EXPECT_TRUE(dir.regular("block.t31"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "block.t31.tmp")));
}

TEST(PlantedLink, TheCopyOfACompressedRestartPointIsNotFollowed) {
  LinkDir dir;
  ASSERT_EQ(runKovran(dir.path(), {"-j", "block", "-c", "1", "-kg", "2"}, kEnv).status, 0);
  ASSERT_TRUE(dir.has("block.t30.gz"));
  std::string job = dir.read("block.dat");
  job.replace(job.find("NEWSTART"), 8, "RESTART\nUSER, 5");
  const size_t first = job.find("NUMBER OF INCREMENTS"), second = job.find("NUMBER OF INCREMENTS", first + 1);
  job.erase(first, second - first);
  dir.write("b.dat", job);
  dir.plant("B.rin.t30");
  RunResult r = runKovran(dir.path(), {"-j", "b", "-r", "block", "-o", "B", "-c", "1"}, kEnv);
  ASSERT_EQ(r.status, 0) << r.out << dir.read("B.inf");
  EXPECT_EQ(dir.read("victim"), kVictim);
  EXPECT_TRUE(dir.has("B.erg/ink0010.bgz")) << ::testing::PrintToString(dir.files());
}

TEST(PlantedLink, ALinkedResultFolderIsReplacedNotEmptied) {
  LinkDir dir;
  fs::create_directory(dir / "elsewhere");
  dir.write("elsewhere/keep.bgz", kVictim);
  fs::create_directory_symlink("elsewhere", dir / "block.erg");
  RunResult r = runKovran(dir.path(), {"-j", "block", "-c", "1"}, kEnv);
  ASSERT_EQ(r.status, 0) << r.out << dir.read("block.inf");
  EXPECT_EQ(dir.read("elsewhere/keep.bgz"), kVictim);
  EXPECT_EQ(fs::directory_iterator(dir / "elsewhere")->path().filename(), "keep.bgz");
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(dir / "block.erg")));
  EXPECT_TRUE(dir.has("block.erg/ink0001.bgz"));
}

}  // namespace
}  // namespace kovran::test
