// Least body until its subsystem is built.
#include "Output/results/result_output.h"

namespace kovran {

void AUSGAB() {}

}  // namespace kovran
