// Kinematic-hardening laws (material models 1 and 2): not available yet.
#include "Element/kinematic/kinematic_laws.h"

#include "messages/error_catalogue.h"

namespace kovran {

void VEP14A(int32_t) { FEHMLD(41, "VEP14A", "material model 1 is not available for this element"); }
void VEP34A(int32_t) { FEHMLD(41, "VEP34A", "material model 2 is not available for this element"); }
void VST14A(int32_t) { FEHMLD(41, "VST14A", "material model 1 is not available for this element"); }
void VZ340A(int32_t) { FEHMLD(41, "VZ340A", "material model 2 is not available for this element"); }

}  // namespace kovran
