// Placeholder bodies until the restart points land.
#include "Output/restart_points.h"

namespace kovran {

void INPRES(int32_t) {}
void STWAUS(int32_t) {}
void RESTOU(int32_t) {}

}  // namespace kovran
