// Distortional-hardening law (material model 3) for the full stress state:
//   VEPALA  tangent;  VALMGA  stress update
// Not available yet: each stops the run with a message naming the model.
#pragma once
#include <cstdint>

namespace kovran {

void VEPALA(int32_t iel1);
void VALMGA(int32_t iel1);

}  // namespace kovran
