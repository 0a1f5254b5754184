// Element framework called by the INPUT phase.
//   ELTABI  element-type property tables of a new start
//   INIEL   element groups (data fields, solver vectors, element loop); the INPUT
//           phase of a new start calls it with 2. Takes part in the after-call check.
#pragma once

#include <cstdint>

namespace kovran {

void ELTABI();
void INIEL(int32_t n);

}  // namespace kovran
