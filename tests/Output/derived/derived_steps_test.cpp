// The writers' table of derived steps holds this folder's functions until a test puts
// doubles in, and gets them back when the guard ends.
#include "Output/derived/derived_steps.h"

#include <gtest/gtest.h>

#include "Output/derived/log_strains.h"
#include "Output/derived/principal_values.h"
#include "Output/derived/stress_transformation.h"
#include "Output/derived/thinning_values.h"
#include "Output/derived/yield_stress.h"

namespace kovran {
namespace {

template <class F, class P>
bool holds(const std::function<F>& f, P fn) {
  const auto* target = f.template target<P>();
  return target != nullptr && *target == fn;
}

void expectDefaults() {
  const DerivedSteps& d = derivedSteps();
  EXPECT_TRUE(holds(d.thinningValues, &POSDIC));
  EXPECT_TRUE(holds(d.stressTransformation, &TRASIG));
  EXPECT_TRUE(holds(d.yieldStresses, &POSFLC));
  EXPECT_TRUE(holds(d.logStrains, &TLNEPS));
  EXPECT_TRUE(holds(d.principalValues, &POSHWC));
}

TEST(DerivedSteps, TheFolderFunctionsWithoutInstallingAndAfterADouble) {
  expectDefaults();
  int calls = 0;
  {
    DerivedSteps doubles = derivedSteps();
    doubles.logStrains = [&calls] { ++calls; };
    DerivedStepsGuard guard(doubles);
    derivedSteps().logStrains();
    EXPECT_TRUE(holds(derivedSteps().thinningValues, &POSDIC));
  }
  EXPECT_EQ(calls, 1);
  expectDefaults();
}

}  // namespace
}  // namespace kovran
