// Pressure-load elements of the load-step input.
//   INPDRK  writes " DIE DRUCKLASTELEMENTE WERDEN EINGELESEN"; M = 1 reads the
//           pressure-load element file (.t54, unit IKDL): NAKDE and the topology of the
//           pressure elements. Errors end the run.
#pragma once

#include <cstdint>

namespace kovran {

void INPDRK(int32_t m);

}  // namespace kovran
