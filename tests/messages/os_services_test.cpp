#include "messages/os_services.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "messages/deflate.h"
#include "messages/gzip_corpus.h"
#include "support/run_binary.h"

using namespace kovran;
namespace fs = std::filesystem;

namespace {

// A caller's fixed-length text: the name, its mark, blank padding.
std::string text(const fs::path& p, char mark, size_t width = 300) {
  std::string s = p.string() + mark;
  s.resize(width, ' ');
  return s;
}
char markOf(const std::string& s, const fs::path& p) { return s[p.string().size()]; }

std::time_t g_now = 0;
std::time_t frozen() { return g_now; }

struct ClockGuard {
  WallClock old;
  ClockGuard() : old(setWallClock(frozen)) {
    setenv("TZ", "UTC", 1);
    tzset();
  }
  ~ClockGuard() { setWallClock(old); }
};

TEST(OsServices, DateAndTimeTexts) {
  ClockGuard g;
  g_now = 1797035628;  // Sat Dec 12 00:33:48 2026 UTC
  char c[25];
  CTIMET(c);
  EXPECT_EQ(std::string(c), "Sat Dec 12 00:33:48 2026");
  std::string d(20, '#');
  DATTXT(d);
  EXPECT_EQ(d, "Sat,Dec 12 2026     ");
  g_now -= 7 * 86400;  // the day in two columns
  CTIMET(c);
  EXPECT_EQ(std::string(c), "Sat Dec  5 00:33:48 2026");
  DATTXT(d);
  EXPECT_EQ(d, "Sat,Dec  5 2026     ");
  std::string t(10, '#');
  TIMTXT(t);
  EXPECT_EQ(t, "00:33:48  ");
  double m = 0;
  UHRMIN(m);
  EXPECT_DOUBLE_EQ(m, 33 + 48 / 60.0);
}

TEST(OsServices, ElapsedTime) {
  ClockGuard g;
  char buf[18] = "0";
  g_now = 1000;
  ELAPST(buf);
  struct {
    long secs;
    const char* want;
  } rows[] = {{12 * 3600 + 3, "         12:00:03"}, {3600 + 5 * 60 + 9, "         01:05:09"},
              {100 * 3600, "        100:00:00"}, {0, "         00:00:00"}};
  for (const auto& r : rows) {
    g_now = 1000 + r.secs;
    buf[0] = '1';
    ELAPST(buf);
    EXPECT_EQ(std::string(buf), r.want);
  }
}

TEST(OsServices, AccessMkdirUnlinkAndMarks) {
  test::TempDir dir("os");
  dir.write("f.txt", "x");
  auto t = text(dir / "f.txt", '$');
  ACCESF(t);
  EXPECT_EQ(markOf(t, dir / "f.txt"), '%');
  t = text(dir / "missing", '$');
  ACCESF(t);
  EXPECT_EQ(markOf(t, dir / "missing"), '\0');
  t = text(dir / "sub", '$');
  MKDIRF(t);
  EXPECT_TRUE(fs::is_directory(dir / "sub"));
  t = text(dir / "sub", '$');
  MKDIRF(t);  // exists already: ignored
  t = text(dir / "f.txt", '$');
  UNLNKF(t);
  EXPECT_FALSE(dir.has("f.txt"));
}

TEST(OsServices, DeleteDirectoryFlipsTheMark) {
  test::TempDir dir("os");
  fs::create_directories(dir / "d");
  dir.write("d/a", "1");
  dir.write("d/b", "2");
  auto t = text(dir / "d", '%');
  DELDIR(t);
  EXPECT_EQ(markOf(t, dir / "d"), '$');
  EXPECT_TRUE(fs::is_directory(dir / "d"));
  EXPECT_TRUE(fs::is_empty(dir / "d"));
  t = text(dir / "d", '%');
  DELDIR(t);
  EXPECT_EQ(markOf(t, dir / "d"), '\0');
  dir.write("d/c", "3");
  t = text(dir / "d", '$');
  DELDIR(t);
  EXPECT_EQ(markOf(t, dir / "d"), '%');
  EXPECT_FALSE(fs::exists(dir / "d"));
}

TEST(OsServices, EnvironmentAndMaterialDirectory) {
  std::string s = "MP_STACK_OVERFLOW:OFF$   ";
  SETENF(s);
  ASSERT_NE(std::getenv("MP_STACK_OVERFLOW"), nullptr);
  EXPECT_STREQ(std::getenv("MP_STACK_OVERFLOW"), "OFF");
  unsetenv("KOVRANMAT");
  setenv("KOVRAN_PATH", "/opt/k", 1);
  std::string d(20, 'x');
  MATPFD(d);
  EXPECT_EQ(d, "/opt/k\\matlib       ");
  setenv("KOVRANMAT", "/mat", 1);
  MATPFD(d);
  EXPECT_EQ(d, "/mat                ");
  unsetenv("KOVRANMAT");
  unsetenv("KOVRAN_PATH");
  std::string keep = "unchanged";
  MATPFD(keep);
  EXPECT_EQ(keep, "unchanged");
}

TEST(OsServices, CopyFile) {
  test::TempDir dir("os");
  auto data = test::randomBytes(250000, 1);
  dir.write("a.t50", std::string(data.begin(), data.end()));
  auto f = text(dir / "a.t50", '$'), t = text(dir / "input.bin", '$');
  EXPECT_TRUE(CPYFIL(f, t));
  EXPECT_EQ(dir.read("input.bin"), dir.read("a.t50"));
  testing::internal::CaptureStderr();
  f = text(dir / "none", '$');
  t = text(dir / "x", '$');
  EXPECT_FALSE(CPYFIL(f, t));
  f = text(dir / "a.t50", '$');
  t = text(dir / "no/such/dir", '$');
  EXPECT_FALSE(CPYFIL(f, t));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Error opening file " + (dir / "none").string() + " for reading."), std::string::npos);
  EXPECT_NE(err.find("Error opening file " + (dir / "no/such/dir").string() + " for writing."), std::string::npos);
}

TEST(OsServices, TargetNames) {
  struct Row {
    int mode;
    const char* name;
    const char* target;
  } rows[] = {{1, "r.asc", "r.agz"},  {1, "r.bin", "r.bgz"},  {1, "r.tar", "r.tgz"}, {1, "r.out", "r.out.gz"},
              {1, "abc", "abc.gz"},   {1, "r.gz", ""},        {1, "r.TGZ", ""},       {-1, "r.agz", "r.asc"},
              {-1, "r.bgz", "r.bin"}, {-1, "r.tgz", "r.tar"}, {-1, "r.taz", "r.tar"}, {-1, "r.out.gz", "r.out"},
              {-1, "r.xgz", ""}};
  for (const auto& r : rows) EXPECT_EQ(gzTargetName(r.mode, r.name), r.target) << r.name;
}

// Compress and uncompress by GZFILE with each pair of names; the plain file comes
// back exactly and each step deletes its source only when the target is complete.
TEST(OsServices, CompressAndUncompressFiles) {
  test::TempDir dir("os");
  auto data = test::resultText(300000, 2);
  std::string plain(data.begin(), data.end());
  for (auto [p, z] : {std::pair{"res.asc", "res.agz"}, {"res.bin", "res.bgz"}, {"a.tar", "a.tgz"},
                      {"run.out", "run.out.gz"}}) {
    SCOPED_TRACE(p);
    dir.write(p, plain);
    auto t = text(dir / p, '$');
    GZFILE(t);
    EXPECT_FALSE(dir.has(p));
    ASSERT_TRUE(dir.has(z));
    EXPECT_EQ(std::system(("gzip -t '" + (dir / z).string() + "'").c_str()), 0);
    t = text(dir / z, '%');
    GZFILE(t);
    EXPECT_FALSE(dir.has(z));
    ASSERT_TRUE(dir.has(p));
    EXPECT_EQ(dir.read(p), plain);
  }
}

TEST(OsServices, NamesLeftAlone) {
  test::TempDir dir("os");
  fs::current_path(dir.path());
  dir.write("a.gz", "x");
  std::string t = "a.gz$   ";
  GZFILE(t);  // four characters: too short to uncompress, compressed suffix
  EXPECT_EQ(dir.files(), std::vector<std::string>{"a.gz"});
  dir.write("flcdat.asc", "y");
  t = text(dir / "flcdat.asc", '$');
  GZFILE(t);
  EXPECT_TRUE(dir.has("flcdat.asc"));
  EXPECT_FALSE(dir.has("flcdat.agz"));
  dir.write("b.asc", "plain");
  dir.write("b.agz", "other");
  testing::internal::CaptureStderr();
  t = text(dir / "b.asc", '$');
  GZFILE(t);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "File already exist --- " + (dir / "b.agz").string() + "\n");
  EXPECT_EQ(dir.read("b.asc"), "plain");
  EXPECT_EQ(dir.read("b.agz"), "other");
  testing::internal::CaptureStderr();
  EXPECT_EQ(GZCONV(1, (dir / "nothere").string()), -1);
  EXPECT_EQ(GZCONV(1, dir.path().string()), -1);
  EXPECT_EQ(GZCONV(-1, "a"), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("File not exist --- "), std::string::npos);
  EXPECT_NE(err.find(" is a directory --- ignored"), std::string::npos);
  EXPECT_NE(err.find("a: file name too short"), std::string::npos);
  fs::current_path("/");
}

// Damaged compressed files: an error comes back (the process goes on), the partial
// target is deleted and the compressed source is kept.
TEST(OsServices, DamagedCompressedFileKeepsTheSource) {
  test::TempDir dir("os");
  auto data = test::resultText(200000, 3);
  auto gz = gzipCompress(data.data(), data.size(), 6);
  std::string good(gz.begin(), gz.end());
  struct Row {
    const char* what;
    std::string bytes;
    const char* message;
  } rows[] = {{"truncated", good.substr(0, good.size() / 2), "Unexpected end of file !"},
              {"no trailer", good.substr(0, good.size() - 8), "Unexpected end of file !"},
              {"bad crc", good.substr(0, good.size() - 8) + std::string(4, 'x') + good.substr(good.size() - 4),
               "Invalid compressed data---crc error !"},
              {"not gzip", "plain text, not compressed", "Not a gzip file: "}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    dir.write("r.agz", r.bytes);
    testing::internal::CaptureStderr();
    EXPECT_EQ(GZCONV(-1, (dir / "r.agz").string()), -1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(r.message), std::string::npos) << err;
    EXPECT_EQ(dir.read("r.agz"), r.bytes);
    EXPECT_FALSE(dir.has("r.asc"));
  }
}

TEST(OsServices, SeveralMembersAreUncompressedWhole) {
  test::TempDir dir("os");
  auto a = test::resultText(70000, 1), b = test::randomBytes(50000, 2);
  dir.write("a", std::string(a.begin(), a.end()));
  dir.write("b", std::string(b.begin(), b.end()));
  auto q = [&](const char* f) { return std::string("'").append((dir / f).string()).append("'"); };
  ASSERT_EQ(std::system(("gzip -c " + q("a") + " > " + q("x.gz") + " && gzip -c " + q("b") + " >> " + q("x.gz")).c_str()), 0);
  EXPECT_EQ(GZCONV(-1, (dir / "x.gz").string()), 0);
  EXPECT_EQ(dir.read("x"), dir.read("a") + dir.read("b"));
  EXPECT_FALSE(dir.has("x.gz"));
}

// A write that fails (file size limit) deletes the target and keeps the source, for
// both directions.
TEST(OsServices, WriteErrorsDeleteTheTarget) {
  test::TempDir dir("os");
  auto data = test::randomBytes(400000, 4);
  std::string plain(data.begin(), data.end());
  auto gz = gzipCompress(data.data(), data.size(), 6);
  std::string packed(gz.begin(), gz.end());
  dir.write("p.bin", plain);
  dir.write("q.bgz", packed);
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit lim = old;
  lim.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
  testing::internal::CaptureStderr();
  int c = GZCONV(1, (dir / "p.bin").string());
  int u = GZCONV(-1, (dir / "q.bgz").string());
  std::string err = testing::internal::GetCapturedStderr();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(c, -1);
  EXPECT_EQ(u, -1);
  EXPECT_NE(err.find("Can't write file: " + (dir / "p.bgz").string()), std::string::npos) << err;
  EXPECT_NE(err.find("Can't write file: " + (dir / "q.bin").string()), std::string::npos) << err;
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"p.bin", "q.bgz"}));
  EXPECT_EQ(dir.read("p.bin"), plain);
  EXPECT_EQ(dir.read("q.bgz"), packed);
}

TEST(OsServices, AllocationFailureKeepsTheSource) {
  test::TempDir dir("os");
  dir.write("m.asc", "some text\n");
  setCodecAllocFailure(1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(GZCONV(1, (dir / "m.asc").string()), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Insufficient memory 32768 !\n");
  setCodecAllocFailure(0);
  EXPECT_EQ(dir.files(), std::vector<std::string>{"m.asc"});
}

TEST(OsServices, DirectoryCompressionByMode) {
  test::TempDir dir("os");
  fs::create_directories(dir / "erg/sub");
  dir.write("erg/r1.asc", "one\n");
  dir.write("erg/r2.bin", "two");
  dir.write("erg/flcdat.asc", "kept");
  testing::internal::CaptureStderr();  // the subdirectory is reported and ignored
  auto t = text(dir / "erg", '%');
  GZDIR(t);
  EXPECT_TRUE(dir.has("erg/r1.agz"));
  EXPECT_TRUE(dir.has("erg/r2.bgz"));
  EXPECT_TRUE(dir.has("erg/flcdat.asc"));
  EXPECT_FALSE(dir.has("erg/r1.asc"));
  t = text(dir / "erg", '$');
  GZDIR(t);
  EXPECT_EQ(dir.read("erg/r1.asc"), "one\n");
  EXPECT_EQ(dir.read("erg/r2.bin"), "two");
  EXPECT_FALSE(dir.has("erg/r1.agz"));
  // Both directions at once: every file is converted once.
  std::string both = (dir / "erg").string();
  both += '\0';
  GZDIR(both);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("sub is a directory --- ignored"), std::string::npos);
  EXPECT_TRUE(dir.has("erg/r1.agz"));
  EXPECT_TRUE(dir.has("erg/r2.bgz"));
}

}  // namespace
