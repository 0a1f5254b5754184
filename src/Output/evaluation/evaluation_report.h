// Evaluation report and post-processor files.
//   EVLREP  writes the evaluation report; MODE 1 at the end of the run
#pragma once

#include <cstdint>

namespace kovran {

void EVLREP(int32_t mode);

}  // namespace kovran
