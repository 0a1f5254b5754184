// Least body until its subsystem is built.
#include "Driver/equations/element_sort.h"

#include "datamanagement/routine_trace.h"

namespace kovran {

void RSOREL2() { TraceScope trace("RSOREL2"); }
void VSOREL2() { TraceScope trace("VSOREL2"); }

}  // namespace kovran
