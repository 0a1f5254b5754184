// The table of the derived steps, the folder's own functions by default.
#include "Output/derived/derived_steps.h"

#include "Output/derived/log_strains.h"
#include "Output/derived/principal_values.h"
#include "Output/derived/stress_transformation.h"
#include "Output/derived/thinning_values.h"
#include "Output/derived/yield_stress.h"

namespace kovran {

namespace {

DerivedSteps& current() {
  static DerivedSteps table{POSDIC, TRASIG, POSFLC, TLNEPS, POSHWC};
  return table;
}

}  // namespace

const DerivedSteps& derivedSteps() { return current(); }

DerivedStepsGuard::DerivedStepsGuard(const DerivedSteps& table) : TableGuard(current(), table) {}

}  // namespace kovran
