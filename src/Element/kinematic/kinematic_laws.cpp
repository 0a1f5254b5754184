// Kinematic-hardening laws (material models 1 and 2): not available yet.
#include "Element/kinematic/kinematic_laws.h"

#include "messages/error_catalogue.h"

namespace kovran {

void VEP14A(int32_t) { notInThisBuild("VEP14A", "material model 1 for this element"); }
void VEP34A(int32_t) { notInThisBuild("VEP34A", "material model 2 for this element"); }
void VST14A(int32_t) { notInThisBuild("VST14A", "material model 1 for this element"); }
void VZ340A(int32_t) { notInThisBuild("VZ340A", "material model 2 for this element"); }

}  // namespace kovran
