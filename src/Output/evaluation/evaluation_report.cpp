// Placeholder until the evaluation report lands: nothing is written.
#include "Output/evaluation/evaluation_report.h"

namespace kovran {

void EVLREP(int32_t) {}

}  // namespace kovran
