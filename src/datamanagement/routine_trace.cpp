// Placeholder bodies until the routine trace lands.
#include "datamanagement/routine_trace.h"

namespace kovran {
void DMSTRC(std::string_view) {}
void VERAUS() {}
}  // namespace kovran
