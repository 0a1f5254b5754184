// The bending geometry file of a mandrel: its echo, the bend data computed from the
// straight parts (radius, centre, angle whatever the file's radius and angle), the errors
// of the file naming it, and one mandrel per run.
#include "Input/load_steps/mandrel_bending.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "datamanagement/named_arrays.h"
#include "datamanagement/run_state.h"
#include "datamanagement/unit_table.h"
#include "support/card_input.h"
#include "support/material_fixture.h"
#include "support/stop_capture.h"

namespace kovran {
namespace {

using test::CardInput;
using test::contains;

constexpr IntVar NDORA = vars::intVar("BIEGOPT:NDORA");
constexpr IntVar DRNSET = vars::intVar("BIEGOPT:DRNSET");
constexpr LogVar POSBIE = vars::logVar("BIEGOPT:POSBIE");
constexpr arrays::RealArray EDSR{arrays::arrayAt("BIEGOPT:EDSR")};
constexpr arrays::RealArray EDSALP{arrays::arrayAt("BIEGOPT:EDSALP")};
constexpr arrays::RealArray EDSM{arrays::arrayAt("BIEGOPT:EDSM")};
constexpr arrays::IntArray TSTAR{arrays::arrayAt("WERKZEUG:TSTAR")};

// Along x to the origin, then along y from (10, 10, 0): a quarter turn of radius 10 about
// (0, 10, 0), the file's radius 3 and angle 45 notwithstanding.
const std::string kQuarter =
    "$ mandrel core line\n         2\n"
    "     -50.0       0.0       0.0       0.0       0.0       0.0       3.0      45.0\n"
    "      10.0      10.0       0.0      10.0      60.0       0.0\n";

class MandrelBending : public ::testing::Test {
 protected:
  void SetUp() override {
    runState().mandrelDefined = false;
    in.read("");
  }
  void TearDown() override { runState().mandrelDefined = false; }
  void file(const std::string& text) const { in.dir().write("t.t55", text); }
  int stopOf(const std::function<void()>& f) const {
    const int s = test::stopStatusOf(f);
    EXPECT_EQ(s, 6);
    UNTCLS("IKBIEG", "KEEP");
    return test::errorNumber(in.messages());
  }
  CardInput in{"mandrel"};
};

TEST_F(MandrelBending, AQuarterTurnFromTheStraightParts) {
  file(kQuarter);
  TSTAR(1) = 1;
  ASSERT_EQ(test::stopStatusOf([] { BIEGEN(CardInput::kListing, 1); }), -1) << in.messages();
  EXPECT_EQ(NDORA.get(), 2);
  EXPECT_EQ(DRNSET.get(), 1);
  EXPECT_EQ(TSTAR(1), 0);
  EXPECT_TRUE(POSBIE.get());
  EXPECT_NEAR(EDSR.get(1), 10.0, 1e-12);
  EXPECT_NEAR(EDSALP.get(1), M_PI / 2, 1e-12);
  EXPECT_NEAR(EDSM.get(1, 1), 0.0, 1e-12);
  EXPECT_NEAR(EDSM.get(2, 1), 10.0, 1e-12);
  const std::string t = in.listing();
  EXPECT_TRUE(contains(t, " ANZAHL DER DORNABSCHNITTE                               :             2\n")) << t;
  EXPECT_TRUE(contains(t, "\n     1 -5.000000E+01  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00"
                          "  0.000000E+00  3.000000E+00  4.500000E+01\n"))
      << t;
  EXPECT_TRUE(contains(t, "\n\n\n KOORDINATEN DER KRUEMMUNGSMITTELPUNKTE UND DER KORRIGIERTEN DATEN\n\n"
                          "             M_X           M_Y           M_Z             R         ALPHA\n\n"
                          "     1  0.000000E+00  1.000000E+01  0.000000E+00  1.000000E+01  9.000000E+01\n"))
      << t;
  // A second mandrel in the run.
  EXPECT_EQ(stopOf([] { BIEGEN(CardInput::kListing, 2); }), 227);
}

TEST_F(MandrelBending, ErrorsOfTheFileAndOfTheCoreLine) {
  const struct {
    std::string text;
    int error;
  } cases[] = {
      {"         1\n      10.0      10.0       0.0      10.0      60.0       0.0\n", 228},
      {"        51\n", 228},
      {"         2\n     -50.0       0.0       0.0       0.0       0.0       0.0       0.0      45.0\n", 229},
      {"         2\n     -50.0       0.0       0.0       0.0       0.0       0.0       3.0       0.0\n", 230},
      // Parallel parts.
      {"         2\n     -50.0       0.0       0.0       0.0       0.0       0.0       3.0      45.0\n"
       "      10.0      10.0       0.0      60.0      10.0       0.0\n",
       75},
      // The last part's points coincide.
      {"         2\n     -50.0       0.0       0.0       0.0       0.0       0.0       3.0      45.0\n"
       "      10.0      10.0       0.0      10.0      10.0       0.0\n",
       74},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SetUp();
    file(c.text);
    EXPECT_EQ(stopOf([] { BIEGEN(CardInput::kListing, 1); }), c.error);
    if (c.error >= 228) EXPECT_TRUE(contains(in.messages(), "t.t55")) << in.messages();
  }
}

}  // namespace
}  // namespace kovran
