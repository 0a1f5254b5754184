// Command-line rules: sizes, names, limits and the pool lengths that follow from them.
#include "startup/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "startup/main_program.h"
#include "support/stop_capture.h"

namespace kovran {
namespace {

struct Argv {
  std::vector<std::string> s;
  std::vector<char*> p;
  explicit Argv(std::vector<std::string> args) : s(std::move(args)) {
    s.insert(s.begin(), "kovran");
    for (auto& a : s) p.push_back(a.data());
    p.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(s.size()); }
  char** argv() { return p.data(); }
};

struct Parsed {
  RunNames names;
  RunOptions options;
  int status = -1;  // -1: KOMZEI returned
};

Parsed parse(std::vector<std::string> args) {
  Parsed r;
  Argv a(std::move(args));
  r.status = test::stopStatusOf([&] { KOMZEI(a.argc(), a.argv(), r.names, r.options); });
  return r;
}

class EnvGuard {
 public:
  EnvGuard(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value) setenv(name, value, 1); else unsetenv(name);
  }
  ~EnvGuard() {
    if (had_) setenv(name_, old_.c_str(), 1); else unsetenv(name_);
  }
 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(Sizes, ReadableForms) {
  struct Case {
    const char* text;
    int64_t value;
  };
  const Case cases[] = {
      {"2500", 2500},          {"0.0021G", 2100000}, {"2.1M", 2100000}, {"2100T", 2100000},
      {"2M100T", 2100000},     {"2M1T", 2001000},    {"1.5T", 1500},    {"2147483647", 2147483647},
  };
  for (const auto& c : cases) {
    int64_t v = -1;
    EXPECT_TRUE(parseSize(c.text, v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(Sizes, UnreadableForms) {
  for (const char* t : {"2MT", "100k", "2147483648", "3G", "T5", "M", "G1", "1.5", "abc", "2M3G",
                        "-2147483649", "2.2G"}) {
    int64_t v = 0;
    EXPECT_FALSE(parseSize(t, v)) << t;
  }
}

TEST(Sizes, RoundedDownAndPoolLengths) {
  Parsed p = parse({"-j", "job", "-szl", "2500", "-szi", "5000", "-szr", "10000", "-szt", "6999"});
  ASSERT_EQ(p.status, -1);
  EXPECT_EQ(p.options.SizeL, 2000);
  EXPECT_EQ(p.options.SizeI, 5000);
  EXPECT_EQ(p.options.SizeR, 10000);
  EXPECT_EQ(p.options.SizeT, 6000);
  PoolLengths l = poolLengths(p.options);
  EXPECT_EQ(l.size[0], 200000);  // 2,000 is not above 2,000
  EXPECT_EQ(l.size[1], 5000);
  EXPECT_EQ(l.size[2], 20000);   // twice the real values
  EXPECT_EQ(l.size[3], 6000000);
  EXPECT_EQ(l.min[2], 20000);

  Parsed d = parse({"-j", "job"});
  PoolLengths dl = poolLengths(d.options);
  EXPECT_EQ(dl.size[0], 200000);
  EXPECT_EQ(dl.size[1], 2000000);
  EXPECT_EQ(dl.size[2], 8000000);
  EXPECT_EQ(dl.size[3], 6000000);
  EXPECT_EQ(dl.min[0], 1000);

  EXPECT_EQ(parse({"-j", "job", "-szl", "3000"}).options.SizeL, 3000);
}

TEST(Names, CutsAndDefaults) {
  struct Case {
    std::vector<std::string> args;
    std::string job, out, restart;
  };
  const Case cases[] = {
      {{"-j", "job.dat."}, "job", "job", ""},
      {{"-j", "job.data"}, "job", "job", ""},
      {{"-j", "a.b"}, "a.b", "a.b", ""},
      {{"-j", "job", "-o", "out."}, "job", "out", ""},
      {{"-j", "job", "-r", "res.t73"}, "job", "job", "res"},
      {{"-j", "job", "-r", "res.t31"}, "job", "job", "res"},
      {{"-j", "job", "-r", "res.t40"}, "job", "job", "res"},
      {{"-j", "job", "-r", "res.t50"}, "job", "job", "res.t50"},
      {{"-j", "first", "-j", "second"}, "second", "second", ""},  // the later pair wins
      {{"-j", "job", "-o", " "}, "job", "job", ""},               // a blank value is ignored
  };
  for (const auto& c : cases) {
    Parsed p = parse(c.args);
    ASSERT_EQ(p.status, -1) << c.args[1];
    EXPECT_EQ(p.names.job, c.job) << c.args[1];
    EXPECT_EQ(p.names.out, c.out) << c.args[1];
    EXPECT_EQ(p.names.restart, c.restart) << c.args[1];
    EXPECT_EQ(p.names.machine, "LINUX");
  }
}

TEST(Names, MaterialDirectory) {
  {
    EnvGuard a("KOVRANMAT", nullptr), b("KOVRAN_PATH", nullptr);
    EXPECT_EQ(parse({"-j", "j"}).names.matdir, "./matlib");
    EXPECT_EQ(parse({"-j", "j", "-mab", "/m/dir/"}).names.matdir, "/m/dir");
    EXPECT_EQ(parse({"-j", "j", "-mab", "c:\\m\\"}).names.matdir, "c:\\m");
    EXPECT_EQ(parse({"-j", "j", "-mab", "d//"}).names.matdir, "d/");  // only one is removed
  }
  {
    EnvGuard a("KOVRANMAT", nullptr), b("KOVRAN_PATH", "/opt/k");
    EXPECT_EQ(parse({"-j", "j"}).names.matdir, "/opt/k/matlib");
  }
  {
    EnvGuard a("KOVRANMAT", "/mat/"), b("KOVRAN_PATH", "/opt/k");
    EXPECT_EQ(parse({"-j", "j"}).names.matdir, "/mat/");  // taken unchanged
  }
}

TEST(Options, IntegersAndLimits) {
  struct Case {
    std::vector<std::string> args;
    int32_t zip, debug, level, tb, tv, threads;
  };
  const Case cases[] = {
      {{"-j", "j"}, 0, 0, 10, -1, 0, 1},
      {{"-j", "j", "-kg", "7"}, 3, 0, 10, -1, 0, 1},
      {{"-j", "j", "-kg", "-1"}, 0, 0, 10, -1, 0, 1},
      {{"-j", "j", "-kg", "x"}, 0, 0, 10, -1, 0, 1},  // unreadable: the default stays
      {{"-j", "j", "-dbg", "-3", "-lev", "0"}, 0, 0, 1, -1, 0, 1},
      {{"-j", "j", "-tb", "5", "-tv", "12"}, 0, 0, 10, 5, 12, 1},
      {{"-j", "j", "-cpu", "3"}, 0, 0, 10, -1, 0, 3},  // any word beginning with -c
      {{"-j", "j", "-lm", "5", "-lt", "4"}, 0, 0, 10, -1, 0, 1},  // no options here
  };
  for (const auto& c : cases) {
    Parsed p = parse(c.args);
    ASSERT_EQ(p.status, -1);
    EXPECT_EQ(p.options.ZipLevel, c.zip);
    EXPECT_EQ(p.options.DebugLevel, c.debug);
    EXPECT_EQ(p.options.TraceLevel, c.level);
    EXPECT_EQ(p.options.TraceBlocks, c.tb);
    EXPECT_EQ(p.options.TraceVars, c.tv);
    EXPECT_EQ(p.options.Threads, c.threads);
    EXPECT_EQ(p.options.VectorRegs, 128);
  }
}

TEST(Options, VersionRequestStopsReading) {
  Parsed p = parse({"-c", "4", "-v", "x", "-j", "job"});
  ASSERT_EQ(p.status, -1);
  EXPECT_EQ(p.options.Threads, -4);
  EXPECT_TRUE(p.names.job.empty());
}

TEST(Options, EarlyEnds) {
  EXPECT_EQ(parse({"-j", "j", "-szl", "2MT"}).status, 20);
  EXPECT_EQ(parse({"-c", "x", "-h"}).status, 20);  // -c is read before everything else
  EXPECT_EQ(parse({"-j", "j", "-o", "sub/"}).status, 20);  // a folder, no output name
  EXPECT_EQ(parse({"-j", "j", "-c", "4x"}).status, 20);
  EXPECT_EQ(parse({"-j", "j", "-c"}).status, 20);
  EXPECT_EQ(parse({"-j", ".dat"}).status, 0);
  EXPECT_EQ(parse({"-j", "j", "-h"}).status, 0);
}

// A refused or limited value is named on standard error.
TEST(Options, BadValuesAreNamed) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* text;
  };
  const Case cases[] = {
      {{"-j", "j", "-szi", "99999999999"}, 20, " Option -szi: the pool length \"99999999999\" is not a valid length\n"},
      {{"-j", "j", "-szi", "2X"}, 20, " Option -szi: the pool length \"2X\" is not a valid length\n"},
      {{"-j", "j", "-kg", "99"}, -1, " Option -kg: the compression level \"99\" is not within -3 to 3; 3 is used\n"},
      {{"-j", "j", "-kg", "-4"}, -1, " Option -kg: the compression level \"-4\" is not within -3 to 3; 0 is used\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    const Parsed p = parse(c.args);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(p.status, c.status) << c.args[3];
    EXPECT_NE(err.find(c.text), std::string::npos) << err;
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(parse({"-j", "j", "-kg", "-3"}).status, -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ListDirected, Integers) {
  int64_t v = 0;
  EXPECT_TRUE(readListInteger(" 42", v));
  EXPECT_EQ(v, 42);
  EXPECT_TRUE(readListInteger("-7,3", v));
  EXPECT_EQ(v, -7);
  EXPECT_TRUE(readListInteger("8 9", v));
  EXPECT_EQ(v, 8);
  for (const char* bad : {"", " ", "1.5", "12abc", "+", "99999999999"}) EXPECT_FALSE(readListInteger(bad, v)) << bad;
}

}  // namespace
}  // namespace kovran
