// Increments on the spring model in the order of the increment loop (start, body, commit,
// end) with the real error reaction: one node held, the other moved at a prescribed
// rate, a constant step.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "Driver/increment/increment_end.h"
#include "Driver/increment/increment_steps.h"
#include "Driver/increment/newton_fixture.h"
#include "Driver/increment/progress_lines.h"

namespace kovran::test {
namespace {

using namespace itv;

constexpr IntVar AKBLO = vars::intVar("INCITER:AKBLO");

constexpr double kStep = 0.1, kRate = 2.0;
constexpr int32_t kMoved = 4;  // x of node 2

class IncrementRun : public NewtonTest {
 protected:
  void SetUp() override {
    NewtonTest::SetUp();
    progressFile.reset();
    progressFile = std::make_unique<UnitFile>(19, "tim", "t.tim");
    // The real error reaction in place of the recording double.
    IncrementPhases p = phases();
    p.retter = standardIncrementPhases().retter;
    p.bstend = standardIncrementPhases().bstend;
    guard.reset();
    guard = std::make_unique<PhaseTableGuard>(p);
    arrays::TextArray(arrays::arrayAt("JOBINFO:OUTNAM")).set(1, (dir.path() / "t").string());
    AKBLO = 1;
    INKA = 1;
    INKE = 5;
    IZEITS = 0;
    DZEIT = kStep;
    GZEIT = 0.0;
    MINITE = 1;
    MAXITE = 30;
    ITVERF = 1;
    IABKR1 = 1;
    IABKR2 = 1;
    RABKR = 1e-10;
    ITLIN = 0;
    MAXITK = 1;
    igste.fill(1);
    model(2, 1.0, 0.5, 1.0);
    RDAFL(2, rfld::DofTotalDisp, m.size(), 1);
    for (int32_t i = 1; i <= 3; ++i) prescribe(i, 0.0);
    prescribe(kMoved, kRate);
  }
  // The increments of the block; the last increment code.
  int32_t block(int32_t failAt = 0) {
    int32_t code = 0;
    for (INKI = INKA.get();; INKI += 1) {
      if (INKI.get() == failAt) {
        failPhase = "AUFBAU";
        failTimes = 1;
      }
      code = 0;
      CPS01(INKI.ref(), code);
      CPS02(igste.data(), 15, code);
      if (ISTOP.get()) return 99;
      if (WEITER.get()) WKLAST(true);
      CPS04(INKI.ref(), code);
      if (code != 0) return code;
    }
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  std::string progress() const { return progressFile->text(); }
  std::array<int32_t, 15> igste{};
  std::unique_ptr<UnitFile> progressFile;
  TempDir dir{"run"};
};

TEST_F(IncrementRun, FiveIncrementsCommitTheMotionAndEndTheBlock) {
  int32_t code = 0;
  ASSERT_EQ(stopStatusOf([&] { code = block(); }), -1);
  EXPECT_EQ(code, -6);
  const std::string l = listing();
  EXPECT_EQ(count(l, "\n E N D E    D E S    I N K R E M E N T E S"), 5) << l;
  EXPECT_EQ(count(l, "\n DER INKREMENTBLOCK  1 WIRD BEENDET, DA ALLE INKREMENTE ABGEARBEITET SIND.\n"), 1);
  double time = 0.0, moved = 0.0;
  for (int i = 0; i < 5; ++i) {
    time += kStep;
    moved += kStep * kRate;
  }
  EXPECT_EQ(GZEIT.get(), time);
  EXPECT_EQ(values(rfld::DofR36)[kMoved - 1], moved);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(values(rfld::DofR36)[i - 1], 0.0);
  EXPECT_EQ(values(rfld::DofTotalDisp)[kMoved - 1], kStep * kRate);  // the last increment
  // One progress line per increment (block, increment, time step, block and run shares,
  // the time left), and no end line before the run ends.
  const std::string p = progress();
  EXPECT_TRUE(p.starts_with("  1       1  1.000000E-01   20.000000000   20.000000000  4.000000E-01\n")) << p;
  EXPECT_TRUE(p.ends_with("  1       5  1.000000E-01  100.000000000  100.000000000  0.000000E+00\n")) << p;
  EXPECT_EQ(endLines(p), "");
}

TEST_F(IncrementRun, FailedAssemblyIsRepeatedFromTheSavedStart) {
  ASSERT_EQ(stopStatusOf([&] { block(); }), -1);
  const std::vector<double> reference = values(rfld::DofR36);
  SetUp();
  int32_t code = 0;
  ASSERT_EQ(stopStatusOf([&] { code = block(3); }), -1) << msg->text();
  EXPECT_EQ(code, -6);
  const std::string l = listing();
  EXPECT_EQ(count(l, "\n FATALER FEHLER WAEHREND DER AUFBAUPHASE.\n"), 1) << l;
  EXPECT_EQ(count(l, "\n DAS INKREMENT    3 WIRD MIT VERAENDERTEN INTERNEN PARAMETERN WIEDERHOLT.\n"), 1);
  EXPECT_EQ(count(l, "\n E N D E    D E S    I N K R E M E N T E S"), 5);
  const std::vector<double> now = values(rfld::DofR36);
  EXPECT_EQ(now[kMoved - 1], reference[kMoved - 1]);
  for (size_t i = 0; i < now.size(); ++i) EXPECT_NEAR(now[i], reference[i], 1e-9) << i;
}

TEST_F(IncrementRun, SignalFileStopsAtItsIncrement) {
  dir.write("t.sig", "STOP 2\n");
  int32_t code = 0;
  ASSERT_EQ(stopStatusOf([&] { code = block(); }), -1);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(INKI.get(), 2);
  EXPECT_EQ(vars::intVar(":EXIERR").get(), 2);
  EXPECT_EQ(endLines(progress()), "ENDE  2\n\n DIE ANALYSE WIRD BEENDET, DA \"USER-STOP\" = 2.\n\n");
  EXPECT_FALSE(dir.has("t.sig"));
}

}  // namespace
}  // namespace kovran::test
