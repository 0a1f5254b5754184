// Test support of the solver tests: a fresh data base whose solver matrix arrays are released.
#pragma once

#include "SystemArrays/solver_arrays.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"

namespace kovran::test {

inline void freshSolverDataBase(int64_t poolWords) {
  startupDataBase();
  freshDataFields(poolWords);
  for (int32_t k = 1; k <= 15; ++k)
    if (k <= 7 || k >= 11) SDAFL(k, 0);
  smemControl().clear();
}

}  // namespace kovran::test
