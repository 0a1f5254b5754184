// The derived steps the result writers call, as one table. By default it holds the
// functions of this folder (nothing to install); a writer's test puts doubles in for
// the lifetime of a DerivedStepsGuard.
//   thinningValues(M)     POSDIC: the thickness change of every element into VRTMP
//   stressTransformation()  TRASIG: the stresses of OELGT pushed forward in place
//   yieldStresses(U)      POSFLC: the equivalent stress of every point of layer U
//   logStrains()          TLNEPS: the strains of OELGT replaced by 1/2 ln A in place
//   principalValues(KIND, U, COLUMNS, VECTOR, LOG, MARKS)  POSHWC
#pragma once

#include <cstdint>
#include <functional>

#include "datamanagement/routine_table.h"

namespace kovran {

struct DerivedSteps {
  std::function<void(int32_t m)> thinningValues;
  std::function<void()> stressTransformation;
  std::function<void(int32_t layer)> yieldStresses;
  std::function<void()> logStrains;
  std::function<void(int32_t kind, int32_t layer, int32_t columns, bool vector, bool logarithmic, int32_t* marks)>
      principalValues;
};

const DerivedSteps& derivedSteps();

class DerivedStepsGuard : public TableGuard<DerivedSteps> {
 public:
  explicit DerivedStepsGuard(const DerivedSteps& table);
};

}  // namespace kovran
