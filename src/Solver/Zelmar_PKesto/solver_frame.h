// Frame of the own sparse solver: work arrays, phases.
#pragma once
#include <cstdint>

namespace kovran {
// (Re)allocate the integer work arrays for N equations; N = 0 only releases them.
void KOMINI(int32_t n);
}  // namespace kovran
