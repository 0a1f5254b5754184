// The maintenance options -del, -rem and -zip, the compression at the end of a run
// and the model companion file.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "support/body_file.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::string> kOneThread = {{"OMP_NUM_THREADS", "1"}};

std::string bytes(unsigned seed, size_t n) {
  std::mt19937 g(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(g() % 7 == 0 ? 'a' : g());
  return s;
}

void writeJob(const TempDir& dir) {
  dir.write("t.dat", kNewStartJob);
  dir.write("t.t51", standardBodyFile());
  fs::create_directories(dir / "matlib");
}

TEST(Maintenance, DeleteEverythingOfAnOutputName) {
  TempDir dir;
  for (const char* f : {"t.out", "t.pro", "t.inf.gz", "t.t23", "t.erg/a.bin", "t.dat", "u.out"})
    dir.write(f, "x");
  RunResult r = runKovran(dir.path(), {"-del", "t"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            " DIE ALTEN AUSGABE-DATEIEN \"t.*\" WURDEN GELOESCHT !\n"
            " DIE ALTEN POST-DATEIEN IN \"t.erg\" WURDEN GELOESCHT !\n");
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"t.dat", "u.out"}));
}

TEST(Maintenance, RemoveOnlyTheWorkFiles) {
  TempDir dir;
  for (const char* f : {"t.t23", "t.t63.Z", "t.out", "t.t30", "t.erg/a.bin"}) dir.write(f, "x");
  RunResult r = runKovran(dir.path(), {"-rem", "t"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, " DIE TEMP. AUSGABE-DATEIEN \"t.*\" WURDEN GELOESCHT !\n");
  EXPECT_FALSE(dir.has("t.t23"));
  EXPECT_FALSE(dir.has("t.t63.Z"));
  EXPECT_TRUE(dir.has("t.out"));
  EXPECT_TRUE(dir.has("t.t30"));
  EXPECT_TRUE(dir.has("t.erg/a.bin"));
}

TEST(Maintenance, ZipCompressesAndRestoresEveryByte) {
  TempDir dir;
  const std::vector<std::string> files = {"t.out", "t.inf", "t.t30", "t.t71", "t.his",
                                          "t.erg/a.bin", "t.erg/res.asc", "t.erg/x"};
  for (size_t i = 0; i < files.size(); ++i) dir.write(files[i], bytes(i + 1, 3000 + 977 * i));
  dir.write("t.erg/flcdat.asc", "flc\n");

  RunResult r = runKovran(dir.path(), {"-zip", "t", "-kg", "3"});
  EXPECT_EQ(r.status, 0);
  for (const char* f : {"t.out.gz", "t.inf.gz", "t.t30.gz", "t.t71.gz", "t.his.gz", "t.erg/a.bgz",
                        "t.erg/res.agz", "t.erg/x.gz"})
    EXPECT_TRUE(dir.has(f)) << f;
  for (const auto& f : files) EXPECT_FALSE(dir.has(f)) << f;
  EXPECT_TRUE(dir.has("t.erg/flcdat.asc"));
  EXPECT_NE(r.out.find(" Compressing the directory t.erg ..."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" Compressing the files t.inf ..."), std::string::npos);

  r = runKovran(dir.path(), {"-zip", "t", "-kg", "-3"});
  EXPECT_EQ(r.status, 0);
  for (size_t i = 0; i < files.size(); ++i)
    EXPECT_EQ(dir.read(files[i]), bytes(i + 1, 3000 + 977 * i)) << files[i];
  EXPECT_NE(r.out.find(" Uncompressing the files t.out.gz ..."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" Uncompressing the directory t.erg ..."), std::string::npos);
}

TEST(Maintenance, ZipLevelsSelectTheFiles) {
  struct Case {
    std::string level;
    std::vector<std::string> compressed, plain;
  };
  const Case cases[] = {
      {"0", {}, {"t.out", "t.t30", "t.erg/x"}},
      {"1", {"t.erg/x.gz"}, {"t.out", "t.t30"}},
      {"2", {"t.erg/x.gz", "t.t30.gz"}, {"t.out"}},
      {"7", {"t.erg/x.gz", "t.t30.gz", "t.out.gz"}, {}},  // above 3 acts as 3
  };
  for (const auto& c : cases) {
    TempDir dir;
    for (const char* f : {"t.out", "t.t30", "t.erg/x"}) dir.write(f, bytes(3, 500));
    RunResult r = runKovran(dir.path(), {"-zip", "t", "-kg", c.level});
    EXPECT_EQ(r.status, 0);
    for (const auto& f : c.compressed) EXPECT_TRUE(dir.has(f)) << c.level << " " << f;
    for (const auto& f : c.plain) EXPECT_TRUE(dir.has(f)) << c.level << " " << f;
  }
}

TEST(Maintenance, UnzipLevelsSelectTheFiles) {
  struct Case {
    std::string level;
    std::vector<std::string> plain, compressed;
  };
  const Case cases[] = {
      {"-1", {"t.out"}, {"t.t30.gz", "t.erg/x.gz"}},
      {"-2", {"t.out", "t.t30"}, {"t.erg/x.gz"}},
      {"-9", {"t.out", "t.t30", "t.erg/x"}, {}},  // below -3 acts as -3
  };
  for (const auto& c : cases) {
    TempDir dir;
    for (const char* f : {"t.out", "t.t30", "t.erg/x"}) dir.write(f, bytes(4, 700));
    ASSERT_EQ(runKovran(dir.path(), {"-zip", "t", "-kg", "3"}).status, 0);
    RunResult r = runKovran(dir.path(), {"-zip", "t", "-kg", c.level});
    EXPECT_EQ(r.status, 0);
    for (const auto& f : c.plain) EXPECT_EQ(dir.read(f), bytes(4, 700)) << c.level << " " << f;
    for (const auto& f : c.compressed) EXPECT_TRUE(dir.has(f)) << c.level << " " << f;
  }
}

TEST(EndOfRun, CompressionLevels) {
  struct Case {
    std::string level;
    bool ergCompressed, outCompressed;
  };
  const Case cases[] = {{"0", false, false}, {"1", true, false}, {"2", true, false}, {"3", true, true}};
  for (const auto& c : cases) {
    TempDir dir;
    writeJob(dir);
    dir.write("t.t50", bytes(9, 4000));  // the model companion file becomes input.bin
    RunResult r = runKovran(dir.path(), {"-j", "t", "-kg", c.level, "-mab", "matlib"}, kOneThread);
    EXPECT_EQ(r.status, 0) << c.level;
    EXPECT_EQ(dir.has("t.erg/input.bgz"), c.ergCompressed) << c.level;
    EXPECT_EQ(dir.has("t.erg/input.bin"), !c.ergCompressed) << c.level;
    EXPECT_EQ(dir.has("t.out.gz"), c.outCompressed) << c.level;
    EXPECT_EQ(dir.has("t.inf.gz"), c.outCompressed) << c.level;
    EXPECT_EQ(dir.has("t.inf"), !c.outCompressed) << c.level;
    EXPECT_TRUE(dir.has("t.dat"));
  }
}

TEST(EndOfRun, CompressedMessageFileIsComplete) {
  TempDir dir;
  writeJob(dir);
  ASSERT_EQ(runKovran(dir.path(), {"-j", "t", "-kg", "3", "-mab", "matlib"}, kOneThread).status, 0);
  ASSERT_EQ(runKovran(dir.path(), {"-zip", "t", "-kg", "-1"}).status, 0);
  std::string inf = dir.read("t.inf");
  EXPECT_NE(inf.find(" Ende  der Berechnung am : "), std::string::npos) << inf;
  EXPECT_NE(inf.find(" Compressing the files t.out ..."), std::string::npos);
  EXPECT_NE(inf.find(" Compressing the files t.inf ..."), std::string::npos);
}

TEST(EndOfRun, ModelCompanionFileCopied) {
  TempDir dir;
  writeJob(dir);
  dir.write("t.t50", bytes(5, 1234));
  ASSERT_EQ(runKovran(dir.path(), {"-j", "t", "-o", "o", "-mab", "matlib"}, kOneThread).status, 0);
  EXPECT_EQ(dir.read("o.erg/input.bin"), bytes(5, 1234));

  TempDir none;
  writeJob(none);
  ASSERT_EQ(runKovran(none.path(), {"-j", "t", "-mab", "matlib"}, kOneThread).status, 0);
  EXPECT_FALSE(none.has("t.erg/input.bin"));
}

}  // namespace
}  // namespace kovran::test
