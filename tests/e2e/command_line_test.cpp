// The command line of the real binary: help text, version line, size options, -c and
// the default job name.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>

#include "support/run_binary.h"

namespace kovran::test {
namespace {

const char* const kHelp =
    "\n"
    " Valid option:\n"
    "  -j   <name of job file>\n"
    "  -o   <name of output file>\n"
    "  -r   <name of restart file>\n"
    "  -c   <number of processors>\n"
    "  -mab <directory of material library>\n"
    "  -szl <length of logical   named common>\n"
    "  -szi <length of integer   named common>\n"
    "  -szr <length of real      named common>\n"
    "  -szt <length of temporary named common>\n"
    "  -kg  <compression level>\n"
    "        3: compress all output files\n"
    "        2: compress all except .out\n"
    "        1: compress all except .out and .erg/*\n"
    "        0: no compression\n"
    "\n"
    "  -zip <name of output file to (un)compress>\n"
    "  -del <name of output file to delete>\n"
    "  -rem <name of temporary output file to remove>\n"
    "\n"
    "  -v  : display version information\n"
    "  -h  : print this help message\n"
    "\n";

TEST(CommandLine, HelpTextExactlyAndNoFile) {
  TempDir dir;
  RunResult r = runKovran(dir.path(), {"-h"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kHelp);
  EXPECT_TRUE(dir.files().empty());
}

TEST(CommandLine, VersionLine) {
  const std::regex line(
      "Kovran 1\\.0\\.3 \\(German output format\\) #432, Built on LINUX at "
      "[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}, [0-9]{2}:[0-9]{2}:[0-9]{2}\n");
  struct Case {
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {{"-v"}},
      {{"-j", "job", "-c", "0"}},
      {{"-v", "x", "-j", "job"}},   // -v in the first pair: the -j pair is not read
      {{"-j", "job", "-v"}},         // -v as the last argument without a value
      {{"-v", "x", "-szl", "2MT"}},  // nothing after -v is read
  };
  for (const auto& c : cases) {
    TempDir dir;
    RunResult r = runKovran(dir.path(), c.args);
    EXPECT_EQ(r.status, 0) << c.args[0];
    EXPECT_TRUE(std::regex_match(r.out, line)) << r.out;
    EXPECT_TRUE(dir.files().empty());
  }
}

std::string sizeError(const std::string& value) {
  return " " + value + std::string(4096 - value.size(), ' ') +
         "\n\n Maximal integer: 2.147.483.647\n\n Valid digit number format:\n\n"
         "   0.0021G, 2.1M, 2100T, 2M100T\n\n";
}

TEST(CommandLine, UnreadableSizeEndsWithStatus20) {
  struct Case {
    std::vector<std::string> args;
    std::string value;
  };
  const Case cases[] = {
      {{"-szi", "2MT"}, "2MT"},
      {{"-szl", "100k"}, "100k"},
      {{"-szl", "2147483648"}, "2147483648"},
      {{"-szt", "3G"}, "3G"},            // the product does not fit
      {{"-szr", "1100000000"}, "1100000000"},  // twice the value in words does not fit
      {{"-szl", "M5"}, "M5"},
      {{"-szl", "2MT", "-h"}, "2MT"},    // pairs are read in order
  };
  for (const auto& c : cases) {
    TempDir dir;
    RunResult r = runKovran(dir.path(), c.args);
    EXPECT_EQ(r.status, 20) << c.value;
    EXPECT_EQ(r.out, sizeError(c.value)) << c.value;
    EXPECT_TRUE(dir.files().empty());
  }
}

TEST(CommandLine, HelpBeforeAnUnreadableSize) {
  TempDir dir;
  RunResult r = runKovran(dir.path(), {"-h", "x", "-szl", "2MT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kHelp);
}

// A count that is no number, digits with more behind them and a -c without its count end
// the run before it starts: nothing runs under a count it did not ask for.
TEST(CommandLine, ThreadCountThatIsNoNumber) {
  for (std::string v : {"x4", "-2", "+3", "4x", ""}) {
    TempDir dir;
    RunResult r = runKovran(dir.path(), v.empty() ? std::vector<std::string>{"-j", "job", "-c"}
                                                  : std::vector<std::string>{"-c", v, "-j", "job"});
    EXPECT_EQ(r.status, 20) << v;
    EXPECT_NE(r.err.find("-c"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(dir.files().empty());
  }
}

TEST(CommandLine, NoJobGivesTheHelpText) {
  struct Case {
    std::string dirName;
    std::string file;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"a", "a.dat", {}},             // one character is too short
      {"ab", "other.dat", {}},        // no file of the directory's name
      {"ab", "ab.dat", {"-j", ".dat"}},  // nothing is left of the job name
  };
  for (const auto& c : cases) {
    TempDir top;
    auto dir = top.path() / c.dirName;
    std::filesystem::create_directory(dir);
    std::ofstream(dir / c.file) << "title\n";
    RunResult r = runKovran(dir, c.args, {{"PWD", dir.string()}});
    EXPECT_EQ(r.status, 0) << c.dirName;
    EXPECT_EQ(r.out, kHelp) << c.dirName;
  }
}

TEST(CommandLine, JobNameFromTheWorkingDirectory) {
  TempDir top;
  auto dir = top.path() / "ab";
  std::filesystem::create_directory(dir);
  std::ofstream(dir / "ab.dat") << "title\n";
  RunResult r = runKovran(dir, {}, {{"PWD", dir.string()}, {"OMP_NUM_THREADS", "1"}});
  EXPECT_EQ(r.out.find("Valid option"), std::string::npos) << r.out;
  EXPECT_TRUE(std::filesystem::exists(dir / "ab.inf"));
  EXPECT_TRUE(std::filesystem::exists(dir / "ab.tim"));
}

}  // namespace
}  // namespace kovran::test
