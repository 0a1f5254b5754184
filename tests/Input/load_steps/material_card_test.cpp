// The material card of a load step: the return-mapping tolerance.
#include <gtest/gtest.h>

#include <string>

#include "Input/load_steps/load_step_fixture.h"
#include "Input/load_steps/load_step_readers.h"
#include "datamanagement/named_arrays.h"

namespace kovran::test {
namespace {

constexpr RealVar FTOL = vars::realVar("STOFFGB:FTOL");

class MaterialCard : public LoadStepTest {
 protected:
  int read(const std::string& cards) {
    job(cards);
    return stopStatusOf([] { MATERP(96, 1); });
  }
};

// A tolerance of a few rounding units is taken, with a warning that the return mapping
// may not reach it; one that double precision reaches gets none; 0 is input error 191.
TEST_F(MaterialCard, ToleranceBelowDoublePrecisionIsWarnedOf) {
  struct Case {
    const char* card;
    int status;
    bool warned;
  };
  const Case cases[] = {
      {"MATERIAL, 1.0E-14\n", -1, true},
      {"MATERIAL, 1.0E-12, 1, 1.0, 0.0\n", -1, false},
      {"MATERIAL\n", -1, false},
      {"MATERIAL, -1.0\n", 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    SetUp();
    EXPECT_EQ(read(c.card), c.status) << messages();
    EXPECT_EQ(contains(messages(), " is below what double"), c.warned) << messages();
    if (c.warned) {
      EXPECT_EQ(FTOL.get(), 1e-14);
      EXPECT_TRUE(contains(messages(), " precision reaches ( 1.421085E-14): the return mapping may not converge."))
          << messages();
    }
  }
}

// The direction is normalised into DIR1 and into the card's own copy, which the group
// set-up puts back after a layered group; a short one is (1, 0, 0).
TEST_F(MaterialCard, DirectionKeptApart) {
  const arrays::RealArray dir1{arrays::arrayAt("STOFFGB:DIR1")};
  const arrays::RealArray card{arrays::arrayAt("ZUSTAND:CARDIR")};
  const struct {
    const char* card;
    double d[3];
  } cases[] = {
      {"MATERIAL, 1.0E-5, 1, 0.5, 5.0, 0.0, 3.0, 4.0\n", {0.0, 0.6, 0.8}},
      {"MATERIAL, 1.0E-5, 1, 0.5, 5.0, 0.0, 0.0, 1.0E-6\n", {1.0, 0.0, 0.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    SetUp();
    ASSERT_EQ(read(c.card), -1) << messages();
    for (int k = 1; k <= 3; ++k) {
      EXPECT_DOUBLE_EQ(dir1.get(k), c.d[k - 1]);
      EXPECT_EQ(card.get(k), dir1.get(k));
    }
  }
}

}  // namespace
}  // namespace kovran::test
