// Time step of a new increment: the block-end limit, the modes, the displacement limit,
// the reduction near the block end, the trimming instants; divisions by zero leave the
// step unmodified.
#include "Driver/increment/time_step.h"

#include "Driver/increment/newton_fixture.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variables/beschnit_arrays.h"

namespace kovran::test {
namespace {

using namespace itv;

constexpr LogVar LEINML = vars::logVar("RESTART:LEINML");
constexpr arrays::IntArray kItsp{arrays::arrayAt("INCITER:ITSP")};
constexpr arrays::RealArray kZesp{arrays::arrayAt("INCITER:ZESP")};
using var::BESCH;
using var::BESEND;
using var::BESINK;
using var::BESZE;

class TimeStep : public NewtonTest {
 protected:
  void SetUp() override {
    NewtonTest::SetUp();
    INKA = 1;
    INKI = 3;
    INKE = 100;
    IZEITS = 1;
    MINZEI = 0.01;
    MAXZEI = 1.0;
    FAKZEI = 1.5;
    USIZEI = 2;
    OSIZEI = 10;
    ITEI1 = 5;  // between the bounds: mode 1 keeps the step
    GZEIT = 0.0;
    ZIEZEI = 100.0;
    DZEIT = 0.1;
    DZEITA = 0.1;
  }
  double step() {
    bool neu = false, end = false;
    ZEITST(neu, end);
    lastNeu = neu;
    lastEnd = end;
    return DZEIT.get();
  }
  bool lastNeu = false, lastEnd = false;
};

TEST_F(TimeStep, NoStepSmallerThanFortyPercentOfTheRestIsLeft) {
  ZIEZEI = 1.0;
  DZEIT = 0.9;
  EXPECT_DOUBLE_EQ(step(), 0.6);
  EXPECT_TRUE(lastNeu);
  EXPECT_FALSE(lastEnd);
}

TEST_F(TimeStep, AStepCloseToTheTargetEndsExactlyThere) {
  GZEIT = 0.5;
  ZIEZEI = 1.0;
  for (double d : {0.5 - 0.9e-5, 0.5, 0.7}) {
    DZEIT = d;
    EXPECT_EQ(step(), ZIEZEI.get() - GZEIT.get()) << d;
    EXPECT_TRUE(lastEnd);
  }
  DZEIT = 0.5 - 2e-5;  // farther than MINZEI * EPS3: the 60 % rule
  EXPECT_DOUBLE_EQ(step(), 0.3);
  EXPECT_FALSE(lastEnd);
}

TEST_F(TimeStep, FixedStepAndFirstIncrementKeepTheStep) {
  INKE = 3;  // the block's last increment
  IZEITS = 0;
  EXPECT_EQ(step(), 0.1);
  EXPECT_FALSE(lastNeu);
  EXPECT_TRUE(lastEnd);
  IZEITS = 1;
  INKI = 1;
  ZEIFLA = 0;
  ITEI1 = 1;
  EXPECT_EQ(step(), 0.1);
  EXPECT_FALSE(lastNeu);
  ZEIFLA = 1;
  EXPECT_DOUBLE_EQ(step(), 0.15);
  EXPECT_TRUE(lastNeu);
}

TEST_F(TimeStep, ModeOneGrowsAndShrinksByTheIterationCounts) {
  struct Case {
    int32_t mooko, it1, itk;
    double step;
  };
  USAZEI = 2;
  OSAZEI = 4;
  const Case cases[] = {{0, 2, 9, 0.15}, {0, 10, 0, 0.1 / 1.5}, {0, 5, 9, 0.1},
                        {1, 2, 2, 0.15}, {1, 2, 3, 0.1},        {1, 5, 4, 0.1 / 1.5}};
  for (const Case& c : cases) {
    DZEIT = 0.1;
    MOOKO = c.mooko;
    ITEI1 = c.it1;
    ITEIK = c.itk;
    EXPECT_DOUBLE_EQ(step(), c.step) << c.mooko << " " << c.it1 << " " << c.itk;
  }
  DZEIT = 0.9;
  ITEI1 = 1;
  MOOKO = 0;
  EXPECT_DOUBLE_EQ(step(), 1.0);  // bounded by MAXZEI
}

TEST_F(TimeStep, TheDisplacementLimitScalesTheStep) {
  MRXINK = 0.5;
  MAXVSB = 0.25;
  EXPECT_DOUBLE_EQ(step(), 0.05);
  // Without a previous step the rate is unknown: no correction, no Inf.
  DZEIT = 0.1;
  DZEITA = 0.0;
  EXPECT_DOUBLE_EQ(step(), 0.1);
}

TEST_F(TimeStep, ModeTwoWithAnEmptyHistoryGrowsByTenPercent) {
  IZEITS = 2;
  USIZEI = 5;
  ITEI1 = 0;
  ITEIS = 7;
  ITEIK = 1;
  EXPECT_DOUBLE_EQ(step(), 0.11);
  EXPECT_EQ(kZesp.get(1), 0.1);
  EXPECT_EQ(kItsp(1, 2), 7);
  // The history moves on by one entry per increment.
  ITEIS = 8;
  step();
  EXPECT_EQ(kZesp.get(2), 0.1);
  EXPECT_EQ(kItsp(2, 2), 7);
  EXPECT_DOUBLE_EQ(kZesp.get(1), 0.11);
}

TEST_F(TimeStep, ModeTwoFollowsTheMinimumOfTheFittedParabola) {
  // Iterations per unit time 300, 100, 100 at the steps 0.1, 0.2, 0.4: the parabola
  // has its minimum at 0.3, beyond the growth bound of 1.5.
  IZEITS = 2;
  USIZEI = 4;
  const double xs[3] = {0.1, 0.2, 0.4};
  const int32_t counts[3] = {20, 10, 30};  // ITEI1, with ITEIK 10 each
  for (int k = 0; k < 3; ++k) {
    kZesp.set(k + 1, xs[k]);
    kItsp(k + 1, 1) = counts[k];
    kItsp(k + 1, 3) = 10;
  }
  // The new entry (the current step 0.15) carries no count and does not enter the fit.
  DZEIT = 0.15;
  ITEI1 = 0;
  EXPECT_DOUBLE_EQ(step(), 0.15 * 1.5);
  // Minimum inside the bounds.
  SetUp();
  IZEITS = 2;
  USIZEI = 4;
  for (int k = 0; k < 3; ++k) {
    kZesp.set(k + 1, xs[k]);
    kItsp(k + 1, 1) = counts[k];
    kItsp(k + 1, 3) = 10;
  }
  DZEIT = 0.25;
  ITEI1 = 0;
  EXPECT_NEAR(step(), 0.3, 1e-9);
  // Exhausted contact iterations keep the newest step.
  MOOKO = 1;
  MAXITK = 3;
  ITEIK = 3;
  DZEIT = 0.25;
  EXPECT_DOUBLE_EQ(step(), 0.25);
}

TEST_F(TimeStep, ReductionNearTheBlockEndActsOncePerBlock) {
  JRZTIM = 1;
  LEINML = true;
  GZEITA = 0.0;
  ZIEZEI = 10.0;
  GZEIT = 9.7;
  DZEIT = 0.3;
  EXPECT_DOUBLE_EQ(step(), 0.1);
  EXPECT_NEAR(MAXZEI.get(), 1.0 / 6 + (1.0 / 3) * 0.29 / 0.99, 1e-15);
  EXPECT_EQ(FAKZEI.get(), 1.2);
  EXPECT_FALSE(LEINML.get());
  std::string l = " NEUER ZEITSCHRITT";
  l.resize(57, ' ');
  EXPECT_EQ(listing(), "\n" + l + ": " + fmt::PE(0.1, 13, 6) + "\n");
  DZEIT = 0.1;
  step();
  EXPECT_EQ(listing(), "\n" + l + ": " + fmt::PE(0.1, 13, 6) + "\n");
}

TEST_F(TimeStep, ReductionWithTheWholeBlockSpentOnClosingIsSkipped) {
  JRZTIM = 1;
  LEINML = true;
  GZEITA = 0.0;
  ZIEZEI = 10.0;
  INBZEI = 10.0;
  GZEIT = 9.7;
  DZEIT = 1.0;  // REST / DZEIT < 2.6 would ask for the reduction
  ZEITRZ();
  EXPECT_EQ(DZEIT.get(), 1.0);
  EXPECT_EQ(MAXZEI.get(), 1.0);
  EXPECT_TRUE(LEINML.get());
  EXPECT_EQ(listing(), "");
}

TEST_F(TimeStep, ATrimmingInstantInsideTheStepEndsItJustBefore) {
  NAKBES = 1;
  BESCH(1) = 1;
  BESEND(1) = 1;
  GZEIT = 1.0;
  DZEIT = 0.2;
  BESZE.set(1, 1.1);
  BESZTS();
  EXPECT_NEAR(DZEIT.get(), 0.1 - 10 * EPSDS.get(), 1e-15);
  EXPECT_EQ(listing(), "\n ZEITSCHRITT WIRD INFOLGE BESCHNITT MODIFIZIERT.\n");
  // Counted back from the block end, and one below MINZEI, and one done already.
  struct Case {
    int32_t besch, besend;
    double besze, minzei, step;
  };
  ZIEZEI = 2.0;
  const Case cases[] = {{1, 0, 0.9, 0.01, 0.1 - 1e-5}, {1, 1, 1.1, 0.2, 0.2}, {0, 1, 1.1, 0.01, 0.2},
                        {1, 1, 1.3, 0.01, 0.2}};
  for (const Case& c : cases) {
    DZEIT = 0.2;
    BESCH(1) = c.besch;
    BESEND(1) = c.besend;
    BESZE.set(1, c.besze);
    MINZEI = c.minzei;
    BESZTS();
    EXPECT_NEAR(DZEIT.get(), c.step, 1e-15) << c.besch << c.besend << c.besze;
  }
}

TEST_F(TimeStep, TrimmingDueByIncrementOrTime) {
  NAKBES = 2;
  GZEIT = 1.0;
  DZEIT = 0.2;
  ZIEZEI = 2.0;
  INKI = 3;
  INKE = 10;
  struct Case {
    int32_t besch, besend, besink;
    double besze;
    bool due;
  };
  const Case cases[] = {{1, 1, 3, 0.0, true},  {1, 1, 4, 1.1, true},  {1, 1, 4, 1.3, false},
                        {1, 0, 8, 0.0, true},  {1, 0, 2, 0.9, true},  {1, 0, 2, 0.5, false},
                        {0, 1, 3, 1.1, false}};
  for (const Case& c : cases) {
    BESCH(1) = 0;
    BESCH(2) = c.besch;
    BESEND(2) = c.besend;
    BESINK(2) = c.besink;
    BESZE.set(2, c.besze);
    bool due = !c.due;
    BESFAE(due);
    EXPECT_EQ(due, c.due) << c.besch << c.besend << c.besink << " " << c.besze;
  }
}

}  // namespace
}  // namespace kovran::test
