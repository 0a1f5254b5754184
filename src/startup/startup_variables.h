// Named start-up variables read by the stop routine.
#pragma once
#include <cstdint>

namespace kovran {
// EXIERR: the exit status of the normal end. Before the variable exists the value
// is kept aside and moved into it when it is defined.
int32_t exitStatus();
void setExitStatus(int32_t status);
}  // namespace kovran
