// Least body until its subsystem is built.
#include "Output/results/result_output.h"

namespace kovran {

void AUSGAB() {}
void AKTABR(int32_t) {}

}  // namespace kovran
