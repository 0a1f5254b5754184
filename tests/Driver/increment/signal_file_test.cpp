#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Driver/increment/increment_end.h"
#include "Driver/increment/increment_fixture.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_store.h"

namespace kovran::test {
namespace {

constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar NEURES = vars::intVar(":NEURES");
constexpr IntVar NINKPO = vars::intVar("DATPOST:NINKPO");

std::vector<int32_t> g_restarts, g_outputs;

class SignalFile : public IncrementTest {
 protected:
  void SetUp() override {
    IncrementTest::SetUp();
    arrays::TextArray(arrays::arrayAt("JOBINFO:OUTNAM")).set(1, (dir.path() / "job").string());
    g_restarts.clear();
    g_outputs.clear();
    saved = signalFileActions();
    signalFileActions() = {[](int32_t m) { g_restarts.push_back(m); }, [](int32_t m) { g_outputs.push_back(m); }};
  }
  void TearDown() override {
    signalFileActions() = saved;
    IncrementTest::TearDown();
  }
  int32_t after(int32_t inki) {
    INKI = inki;
    int32_t ans = -1;
    EXPECT_EQ(stopStatusOf([&] { USRCTR(ans); }), -1) << messages();
    return ans;
  }
  bool present() const { return dir.has("job.sig"); }
  std::string text() const { return dir.read("job.sig"); }

  TempDir dir{"signal"};
  SignalFileActions saved{};
};

TEST_F(SignalFile, StopAtALaterIncrementKeepsTheFile) {
  dir.write("job.sig", "STOP 20\n");
  EXPECT_EQ(after(12), 0);
  EXPECT_TRUE(present());
  EXPECT_EQ(text(), "STOP 20\n");
  EXPECT_EQ(after(19), 0);
  EXPECT_EQ(after(20), 2);
  EXPECT_FALSE(present());
}

TEST_F(SignalFile, EachCommandActsAtItsOwnIncrementOnce) {
  dir.write("job.sig", "STOP 30\nSAVE 10\n");
  EXPECT_EQ(after(15), 0);  // the save is due, the stop is not
  EXPECT_EQ(g_restarts, std::vector<int32_t>{4});
  EXPECT_EQ(text(), "STOP 30\n");
  EXPECT_EQ(after(16), 0);
  EXPECT_EQ(g_restarts.size(), 1u);  // not repeated
  EXPECT_EQ(after(30), 2);
  EXPECT_FALSE(present());
  EXPECT_EQ(g_restarts.size(), 1u);
}

TEST_F(SignalFile, CommandsAndTheirEffects) {
  struct Case {
    const char* what;
    const char* file;
    int32_t neures;
    int32_t ans;
    std::vector<int32_t> restarts, outputs;
  };
  const std::vector<Case> cases = {
      {"empty file", "", 0, 0, {}, {}},
      {"stop now", "STOP\n", 0, 2, {}, {}},
      {"stop anywhere in the line", "please STOP\n", 0, 2, {}, {}},
      {"stop of a past increment", "STOP 3\n", 0, 2, {}, {}},
      {"unreadable number skips the line", "STOP soon\n", 0, 0, {}, {}},
      {"quit", "QUIT 5\n", 0, 2, {4}, {}},
      {"save", "SAVE\n", 0, 0, {4}, {}},
      {"save with a restart point of this increment", "SAVE\n", 5, 0, {}, {}},
      {"output", "OUTPUT\n", 0, 0, {}, {3}},
      {"commands are upper case", "stop\nsave\n", 0, 0, {}, {}},
      {"stop wins the line", "SAVE AND STOP\n", 0, 2, {}, {}},
      {"blank lines and text", "\n   \nhello\n", 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    NEURES = c.neures;
    dir.write("job.sig", c.file);
    EXPECT_EQ(after(5), c.ans);
    EXPECT_EQ(g_restarts, c.restarts);
    EXPECT_EQ(g_outputs, c.outputs);
    EXPECT_FALSE(present());
  }
}

TEST_F(SignalFile, OutputWhenResultsAreDueAnywayIsWrittenOnce) {
  fill(rfld::DofIncrDisp, 1.0);
  NINKPO = 5;
  dir.write("job.sig", "OUTPUT\n");
  after(10);
  EXPECT_TRUE(g_outputs.empty());
  EXPECT_EQ(values(rfld::DofIncrDisp)[1], 1.125);
  NINKPO = 0;
  dir.write("job.sig", "OUTPUT\n");
  after(11);
  EXPECT_EQ(g_outputs, std::vector<int32_t>{3});
  EXPECT_EQ(values(rfld::DofIncrDisp), std::vector<double>(kDofs, 0.0));
}

TEST_F(SignalFile, TraceSwitchesActAtOnceAndUnknownNamesAreReported) {
  auto traced = [](std::string_view name) {
    return Dms::word(VMIDIR(name) + vme::TRACE) != 0;
  };
  dir.write("job.sig", "BTRACE ON: INCITER NOSUCH\nVTRACE ON: KONTAKT:DIST\nSTOP 9\n");
  EXPECT_EQ(after(5), 0);
  EXPECT_TRUE(traced("INCITER:GZEIT"));
  EXPECT_TRUE(traced("KONTAKT:DIST"));
  EXPECT_FALSE(traced("KONTAKT:AKVOL"));
  EXPECT_TRUE(contains(listing(), "NOSUCH")) << listing();
  EXPECT_EQ(text(), "STOP 9\n");  // the trace commands do not run again
  dir.write("job.sig", "BTRACE OFF: INCITER\nVTRACE OFF: KONTAKT:DIST\n");
  after(6);
  EXPECT_FALSE(traced("INCITER:GZEIT"));
  EXPECT_FALSE(traced("KONTAKT:DIST"));
  EXPECT_FALSE(present());
}

TEST_F(SignalFile, ReportsRestoreTheDebugLevel) {
  DMOSET("DEBUG", 2);
  dir.write("job.sig", "PRINT\nMEMORY\n");
  after(5);
  word_t level = 0;
  DMOGET("DEBUG", level);
  EXPECT_EQ(level, 2);
  EXPECT_FALSE(present());
}

TEST_F(SignalFile, SignalInTheWorkingDirectoryComesFirst) {
  const std::filesystem::path here = std::filesystem::current_path();
  TempDir work{"work"};
  std::filesystem::current_path(work.path());
  work.write("SIGNAL", "STOP\n");
  dir.write("job.sig", "SAVE\n");
  const int32_t ans = after(5);
  std::filesystem::current_path(here);
  EXPECT_EQ(ans, 2);
  EXPECT_FALSE(work.has("SIGNAL"));
  EXPECT_TRUE(present());
  EXPECT_TRUE(g_restarts.empty());
}

TEST_F(SignalFile, NoFileDoesNothing) {
  EXPECT_EQ(after(5), 0);
  EXPECT_TRUE(g_restarts.empty());
  EXPECT_TRUE(dir.files().empty());
}

}  // namespace
}  // namespace kovran::test
