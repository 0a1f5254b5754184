// Least body until its subsystem is built.
#include "Output/restart_points.h"

namespace kovran {

void RESTOU(int32_t) {}

}  // namespace kovran
