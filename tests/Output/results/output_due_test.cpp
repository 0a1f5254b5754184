#include <gtest/gtest.h>

#include <string>

#include "Driver/increment/increment_end.h"
#include "startup/variable_blocks.h"

namespace kovran::test {
namespace {

constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar INKE = vars::intVar("INCITER:INKE");
constexpr IntVar IZEITS = vars::intVar("INCITER:IZEITS");
constexpr RealVar GZEIT = vars::realVar("INCITER:GZEIT");
constexpr RealVar DZEIT = vars::realVar("INCITER:DZEIT");
constexpr RealVar ZIEZEI = vars::realVar("INCITER:ZIEZEI");
constexpr LogVar BESFLA = vars::logVar("BESCHNIT:BESFLA");
constexpr IntVar INKREZ = vars::intVar("REZONING:INKREZ");
constexpr RealVar FNKREZ = vars::realVar("REZONING:FNKREZ");
constexpr RealVar RNKREZ = vars::realVar("REZONING:RNKREZ");
constexpr IntVar NINKPO = vars::intVar("DATPOST:NINKPO");
constexpr RealVar RINKPO = vars::realVar("DATPOST:RINKPO");
constexpr RealVar FINKPO = vars::realVar("DATPOST:FINKPO");
constexpr RealVar RINKAK = vars::realVar("DATPOST:RINKAK");
constexpr RealVar FINKAK = vars::realVar("DATPOST:FINKAK");
constexpr IntVar NBCKRS = vars::intVar("RESTART:NBCKRS");
constexpr IntVar FINKRB = vars::intVar("RESTART:FINKRB");
constexpr IntVar NINKRE = vars::intVar("RESTART:NINKRE");
constexpr LogVar KNOAUS = vars::logVar("SETINFO:KNOAUS");
constexpr IntVar INKKAU = vars::intVar("SETINFO:INKKAU");
constexpr LogVar ELEAUS = vars::logVar("SETINFO:ELEAUS");
constexpr IntVar FNKEAU = vars::intVar("SETINFO:FNKEAU");

class OutputDue : public ::testing::Test {
 protected:
  void SetUp() override {
    startupDataBase();
    INKE = 1000;
    ZIEZEI = 100.0;
  }
  // Increment INKI ending at process time G after a step D.
  static void at(int32_t inki, double g, double d) {
    INKI = inki;
    GZEIT = g;
    DZEIT = d;
  }
};

TEST_F(OutputDue, IncrementIntervalCountsOverTheRunNeverTheBlockEnd) {
  INKREZ = 5;
  FNKREZ = 1.0;
  RNKREZ = 0.0;
  for (int32_t inki = 1; inki <= 16; ++inki) {
    at(inki, 0.1 * inki, 0.1);
    EXPECT_EQ(AUSFAE("INKR", 0), inki % 5 == 0) << inki;
  }
  at(7, 0.7, 0.1);
  INKE = 7;
  EXPECT_FALSE(AUSFAE("INKR", 0));  // the block end does not make it due
  IZEITS = 1;
  ZIEZEI = 0.7;
  EXPECT_FALSE(AUSFAE("INKR", 0));
}

TEST_F(OutputDue, PackedFinerIntervalNearTheBlockEnd) {
  RINKPO = 1.0;
  struct Case {
    double finkpo, ziezei, g, d;
    bool due;
  };
  const Case cases[] = {
      {3.25, 100.0, 50.0, 1.0, true},   // far from the end: every 1.0
      {3.25, 77.0, 76.5, 1.0, false},   // within 3 of the end: every 25.0, none passed
      {3.25, 77.0, 75.0, 1.0, true},    // 75 is a multiple of 25
      {3.25, 78.0, 75.0, 1.0, true},    // exactly 3 before the end
      {3.0, 77.0, 76.5, 1.0, true},     // no finer interval: stays 1.0
      {3.25, 200.0, 76.5, 1.0, true},   // window not reached
      {3.25, 77.0, 76.4, 0.3, false},
  };
  for (const Case& c : cases) {
    FINKPO = c.finkpo;
    ZIEZEI = c.ziezei;
    at(3, c.g, c.d);
    EXPECT_EQ(AUSFAE("FORT", 0), c.due) << c.finkpo << " " << c.ziezei << " " << c.g;
  }
  // The block end through the whole packed value (trunc = 3).
  RINKPO = 0.0;
  FINKPO = 3.0;
  at(9, 1.0, 0.5);
  EXPECT_FALSE(AUSFAE("FORT", 0));
  INKE = 9;
  EXPECT_TRUE(AUSFAE("FORT", 0));
}

TEST_F(OutputDue, TrimmingIncrementMakesResultsDueInModeOne) {
  FINKPO = 0.5;
  at(3, 1.0, 0.5);
  BESFLA = true;
  EXPECT_TRUE(AUSFAE("FORT", 1));
  EXPECT_FALSE(AUSFAE("FORT", 0));
  FINKAK = 0.5;
  EXPECT_TRUE(AUSFAE("AKTU", 1));
  FINKPO = 0.0;
  EXPECT_FALSE(AUSFAE("FORT", 1));
}

TEST_F(OutputDue, CurrentStateFinerIntervalMustBePositive) {
  RINKAK = 1.0;
  FINKAK = 3.25;
  ZIEZEI = 77.0;
  at(3, 76.5, 1.0);
  EXPECT_FALSE(AUSFAE("AKTU", 0));
  FINKAK = 3.0;
  EXPECT_TRUE(AUSFAE("AKTU", 0));
}

TEST_F(OutputDue, SwitchesKeysAndTheBlockEnd) {
  at(10, 1.0, 0.1);
  INKKAU = 5;
  EXPECT_FALSE(AUSFAE("NODE", 0));  // switch off
  KNOAUS = true;
  EXPECT_TRUE(AUSFAE("NODES", 0));  // only four characters count
  INKE = 10;
  FNKEAU = 1;
  EXPECT_FALSE(AUSFAE("ELEM", 0));
  ELEAUS = true;
  EXPECT_TRUE(AUSFAE("ELEM", 0));

  FINKRB = 1;
  EXPECT_FALSE(AUSFAE("BACK", 1));  // no back-up restart files
  NBCKRS = 2;
  EXPECT_TRUE(AUSFAE("BACK", 1));
  EXPECT_FALSE(AUSFAE("BACK", 0));  // mode 0 never at the block end
  NINKRE = 4;
  at(12, 1.2, 0.1);
  EXPECT_TRUE(AUSFAE("USER", 0));
  EXPECT_FALSE(AUSFAE("POST", 0));
  EXPECT_FALSE(AUSFAE("", 0));
}

TEST_F(OutputDue, OnlyTheBlockEndWithoutIntervals) {
  FNKEAU = 2;
  ELEAUS = true;
  at(4, 0.4, 0.1);
  EXPECT_FALSE(AUSFAE("ELEM", 0));
  INKE = 4;
  EXPECT_TRUE(AUSFAE("ELEM", 0));
  INKE = 10;
  IZEITS = 1;
  ZIEZEI = 0.4;
  EXPECT_TRUE(AUSFAE("ELEM", 0));  // the target time ends the block
}

}  // namespace
}  // namespace kovran::test
