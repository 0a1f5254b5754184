// Step description file of a load-step block (step_NNNN.asc in the result directory).
//   STPDSC  called once per block after all keyword readers
#pragma once

namespace kovran {

void STPDSC();

}  // namespace kovran
