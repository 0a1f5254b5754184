// Test support: the matrix structure of the model in the data fields.
#pragma once

#include <cstdint>

#include "Dafeld/data_fields.h"
#include "Solver/Zelmar_PKesto/matrix_structure.h"
#include "SystemArrays/solver_arrays.h"
#include "startup/variable_blocks.h"

namespace kovran::test {

// The structure steps of the equation set-up (node graph, pattern, SYSMKB sized),
// without the solver's analysis.
inline void buildMatrixStructure() {
  OPKINI();
  SOLMEM(0);
  const int32_t nakkn = vars::intVar("NAKKN").get();
  int32_t total = 0;
  PTRBLD(total, nakkn, intField(ifld::NodeI21).span().data(), intField(ifld::NodeI22).span().data(),
         smemInts(smem::SXADJ).data());
  IDAFL(0, ifld::FieldI23, total + nakkn, 1);
  OPKBEL(total, vars::intVar("NSYSFR").get(), nakkn);
}

}  // namespace kovran::test
