// The trimming driver: the due list, the operation's parameters, the secant-angle limit
// of the retries, and whole passes on the point of a stretched sheet's job.
#include "Driver/trimming/trim_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "Driver/increment/time_step.h"
#include "Driver/trimming/trimming_fixture.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/inciter.h"

namespace kovran::trim {
namespace {

const arrays::IntArray kBesch{arrays::arrayAt("BESCHNIT:BESCH")}, kBesend{arrays::arrayAt("BESCHNIT:BESEND")},
    kBesink{arrays::arrayAt("BESCHNIT:BESINK")}, kBeop{arrays::arrayAt("BESCHNIT:BEOP")},
    kTopsik{arrays::arrayAt("SETINFO:TOPSIK")};
const arrays::RealArray kBesze{arrays::arrayAt("BESCHNIT:BESZE")}, kBeshp{arrays::arrayAt("BESCHNIT:BESHP")},
    kNdirv{arrays::arrayAt("BESCHNIT:NDIRV")};

class TrimDriver : public test::TrimmingTest {};

TEST_F(TrimDriver, CutDirectionAndItsPerpendiculars) {
  const arrays::RealArray n{arrays::arrayAt("BESCHNIT:NDIR")}, n1{arrays::arrayAt("BESCHNIT:NDIR1")},
      n2{arrays::arrayAt("BESCHNIT:NDIR2")};
  const double dirs[][3] = {{0, 0, -2}, {0, 0, 3}, {1, 2, 2}, {-1, 0.5, -0.25}};
  for (const auto& d : dirs) {
    for (int k = 1; k <= 3; ++k) kNdirv.set(1, k, d[k - 1]);
    kNdirv.set(1, 4, 7.5);
    BESPAR(1);
    EXPECT_EQ(var::CUTDST.get(), 7.5);
    const double a[3] = {n1.get(1), n1.get(2), n1.get(3)}, b[3] = {n2.get(1), n2.get(2), n2.get(3)};
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[k], n.get(k + 1), 1e-15) << d[0] << d[1] << d[2];
    const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(n.get(k + 1), d[k] / l, 1e-15);
  }
}

TEST_F(TrimDriver, SecantAngleOfTheAttempts) {
  const test::UnitFile listing(96, "trimout", "listing.out");
  const std::vector<int32_t> due{1};
  for (int32_t k = 0; k <= 3; ++k) {
    kBeshp.set(1, 2, 150.0);  // the dump brings back the input value
    SEKWIN(due, k);
  }
  const std::vector<std::string> out = test::linesOf(listing.text());
  ASSERT_EQ(out.size(), 8u);
  const char* want[] = {" 1.500000E+02", " 1.200000E+02", " 1.350000E+02", " 1.550000E+02"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(out[size_t(2 * k)], "");
    EXPECT_EQ(out[size_t(2 * k + 1)].substr(0, 50), " MAXIMALER ZULAESSIGER WINKEL IM SEKANTEN-ELEMMENT");
    EXPECT_EQ(out[size_t(2 * k + 1)].substr(57), std::string(": ") + want[k]);
  }
  struct Case {
    double input;
    int32_t k;
    double want;
  } cases[] = {{160, 2, 140}, {100, 3, 130}, {125, 1, 120}, {120, 1, 125}, {130, 0, 130}};
  for (const Case& c : cases) {
    kBeshp.set(1, 2, c.input);
    SEKWIN(due, c.k);
    EXPECT_EQ(kBeshp.get(1, 2), c.want) << c.input << " " << c.k;
  }
}

TEST_F(TrimDriver, WorkSizesAndDueTests) {
  kTopsik(1, 2) = 5, kTopsik(1, 4) = 4, kTopsik(2, 2) = 7, kTopsik(2, 4) = 6;
  kBeop(1, 1) = 1, kBeop(1, 3) = 0, kBeop(2, 1) = 2, kBeop(2, 3) = 2;
  EXPECT_EQ(BESDIM(std::vector<int32_t>{1, 0}), (std::array<int32_t, 2>{5, 4}));
  EXPECT_EQ(BESDIM(std::vector<int32_t>{1, 2}), (std::array<int32_t, 2>{14, 14})) << "a relief cut counts twice";
  // Counted back from the block end: increment 1 is the block's last.
  var::NAKBES = 1;
  kBesch(1) = 1, kBesend(1) = 0, kBesink(1) = 1;
  kBesze.set(1, -1.0);
  var::INKE = 10;
  var::ZIEZEI = 1e9;
  var::GZEIT = 0.0, var::DZEIT = 1.0;
  var::INKI = 9;
  EXPECT_EQ(BESFAL(1), 0);
  var::INKI = 10;
  EXPECT_EQ(BESFAL(1), 2);
  kBesch(1) = 0;
  EXPECT_EQ(BESFAL(1), 0) << "done already";
  kBesch(1) = 1, kBesend(1) = 1, kBesink(1) = 10;
  EXPECT_EQ(BESFAL(1), 1);
}

TEST_F(TrimDriver, NothingDueDoesNothing) {
  const test::UnitFile listing(96, "trimout", "listing.out");
  var::NAKBES = 1;
  kBesch(1) = 1, kBesend(1) = 1, kBesink(1) = 50;
  kBesze.set(1, -1.0);
  var::INKI = 3;
  int dumps = 0, recoveries = 0;
  STBEOP(0, {[&] { ++recoveries; }, [&](int32_t) { ++dumps; }, [] {}});
  EXPECT_EQ(dumps, 0);
  EXPECT_EQ(recoveries, 0);
  EXPECT_EQ(listing.text(), "");
  EXPECT_FALSE(var::BESFLA.get());
}

TEST_F(TrimDriver, TrimLineWorkArraysThatCannotBeHadStop) {
  var::NAKBES = 1;
  kBesch(1) = 1, kBesend(1) = 1, kBesink(1) = 3;
  var::INKI = 3;
  test::StopCapture capture;
  setTrimLineWorkFailure(true);
  const int status = test::stopStatusOf([] { STBEOP(0, {[] {}, [](int32_t) {}, [] {}}); });
  setTrimLineWorkFailure(false);
  EXPECT_GT(status, 0);
  EXPECT_NE(messages().find(" Die Datenbasis ist inconsistent! PROGRAMM BEENDET !"), std::string::npos);
}

}  // namespace
}  // namespace kovran::trim
