// Placeholder bodies until the material library lands.
#include "Input/material_library.h"

namespace kovran {

void MBLNEU(int32_t) {}
void MBLRST(int32_t) {}

}  // namespace kovran
