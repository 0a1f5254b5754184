// Routine trace (DMSTRC) and the per-routine CPU-time table.
#pragma once
#include <string_view>

namespace kovran {
void DMSTRC(std::string_view name);
// Time evaluation report of the CPU-time table; nothing while it is disabled.
void VERAUS();
}  // namespace kovran
