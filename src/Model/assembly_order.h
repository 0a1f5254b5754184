// Whether the element matrices are assembled in the same order on every thread count:
// the equation-solver card asked for it (OPTASS 2), the run has more than one thread
// and the mesh has no degenerate elements (LKVOLL, LDEVOL). The card and a restart on
// another thread count decide ASSINO by it.
#pragma once

#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran {

inline bool orderedParallelAssembly() {
  using namespace kovran::var;
  return OPTASS.get() == 2 && ANZPRZ.get() > 1 && !LKVOLL.get() && !LDEVOL.get();
}

}  // namespace kovran
