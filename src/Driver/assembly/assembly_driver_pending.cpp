// Least body until its subsystem is built.
#include "Driver/assembly/assembly_driver.h"

namespace kovran {

void AUFBAU() {}
void NACHLA() {}

}  // namespace kovran
