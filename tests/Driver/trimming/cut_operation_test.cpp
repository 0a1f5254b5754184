// The cut operation on the data base: a straight cut through a 100 x 100 plate of
// membranes, a line that crosses nothing, and the stop of the debug deck.
#include "Driver/trimming/cut_operation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "Driver/trimming/cut_analysis.h"
#include "Driver/trimming/mid_surface.h"
#include "Driver/trimming/trimming_fixture.h"

using namespace kovran;
using namespace kovran::trim;

namespace {

class CutOperation : public test::TrimmingTest {
 protected:
  void SetUp() override {
    TrimmingTest::SetUp();
    const arrays::RealArray beshp{arrays::arrayAt("BESCHNIT:BESHP")};
    beshp.set(1, 2, 150.0);
    beshp.set(1, 3, 4.0);
    load(test::gridSheet(10, 10, 10, 10), false);
    BAUMF2();
    BAUMF3();
  }
  double keptArea() const {
    double sum = 0.0;
    for (int32_t e = 1; e <= var::NEL3; ++e) {
      if (intField(ifld::TrimI204)(e) == 0) continue;
      auto p = [&](int c, int k) { return realField(rfld::TrimR193)(intField(ifld::TrimI203)(e, c), k); };
      sum += 0.5 * ((p(2, 1) - p(1, 1)) * (p(3, 2) - p(1, 2)) - (p(3, 1) - p(1, 1)) * (p(2, 2) - p(1, 2)));
    }
    return sum;
  }
  static std::vector<std::string> lines(const std::string& t) {
    std::vector<std::string> out;
    std::istringstream in(t);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

}  // namespace

TEST_F(CutOperation, StraightCutKeepsTheRightPart) {
  const test::UnitFile listing(96, "trimout", "listing.out");
  const int32_t steps = BESOPE(polygon({{-10, -10, 0}, {32, -10, 0}, {32, 110, 0}, {-10, 110, 0}}), 1);
  ASSERT_GE(steps, 1);
  EXPECT_NEAR(keptArea(), 6800.0, 6800.0 * 1e-9);
  int32_t moved = 0;
  for (int32_t n = 1; n <= var::NKN3; ++n) {
    const int32_t k = intField(ifld::TrimI205)(n);
    if (k == 0) continue;
    EXPECT_GE(realField(rfld::TrimR193)(n, 1), 32.0 - 1e-9) << n;
    if (k != -1) continue;
    ++moved;
    EXPECT_NEAR(realField(rfld::TrimR193)(n, 1), 32.0, 1e-9) << n;
    EXPECT_NE(intField(ifld::TrimI208)(n), 0) << n;
  }
  EXPECT_EQ(moved, 11);
  const std::vector<std::string> out = lines(listing.text());
  ASSERT_GE(out.size(), size_t(2 * steps + 2));
  for (int32_t s = 1; s <= steps; ++s) {
    std::ostringstream want;
    want << " NETZ-UEBERPRUEFUNGSSCHRITT : " << std::string(4 - std::to_string(s).size(), ' ') << s;
    EXPECT_NE(std::find(out.begin(), out.end(), want.str()), out.end()) << s;
  }
  EXPECT_EQ(out.back(), " NETZ-UEBERPRUEFUNG BEENDET.");
}

TEST_F(CutOperation, LineCrossingNothingEndsInStepOne) {
  const test::UnitFile listing(96, "trimout", "listing.out");
  EXPECT_EQ(BESOPE(polygon({{-10, -10, 0}, {-5, -10, 0}, {-5, 110, 0}, {-10, 110, 0}}), 1), 1);
  for (int32_t n = 1; n <= var::NKN3; ++n) {
    EXPECT_EQ(intField(ifld::TrimI205)(n), 1) << n;
    EXPECT_EQ(realField(rfld::TrimR193)(n, 1), realField(rfld::TrimR191)(n, 1)) << n;
  }
  const std::vector<std::string> out = lines(listing.text());
  ASSERT_EQ(out.size(), size_t(4));
  EXPECT_EQ(out[1], " NETZ-UEBERPRUEFUNGSSCHRITT :    1");
  EXPECT_EQ(out[3], " NETZ-UEBERPRUEFUNG BEENDET.");
}

TEST_F(CutOperation, DebugDeckIsNotInThisBuild) {
  var::CUTOUT = 1;
  test::StopCapture capture;
  EXPECT_GT(test::stopStatusOf([&] { BESOPE(polygon({{-10, -10, 0}, {32, -10, 0}, {32, 110, 0}}), 1); }), 0);
  EXPECT_NE(messages().find("is not available in this build"), std::string::npos);
  var::CUTOUT = 0;
}
