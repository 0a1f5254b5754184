// Stress updates of the kinematic-hardening laws (material models 1 and 2) for the full
// stress state (their tangents: kinematic_tangent.h):
//   VST14A / VZ340A  stress update of model 1 / model 2
// Not available yet: each stops the run with a message naming the model.
#pragma once
#include <cstdint>

namespace kovran {

void VST14A(int32_t iel1);
void VZ340A(int32_t iel1);

}  // namespace kovran
