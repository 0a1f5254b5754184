// Placeholder until the main program lands.
#include "startup/main_program.h"

#include "datamanagement/stop_routine.h"

namespace kovran {
int mainProgram(int, char**) { PRGEND("Goodbye from Vorlat"); }
}  // namespace kovran
