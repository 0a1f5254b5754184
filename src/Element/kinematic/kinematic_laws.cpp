// Stress updates of the kinematic-hardening laws (material models 1 and 2): not available yet.
#include "Element/kinematic/kinematic_laws.h"

#include "messages/error_catalogue.h"

namespace kovran {

void VST14A(int32_t) { notInThisBuild("VST14A", MissingFeature::Model1Laws); }
void VZ340A(int32_t) { notInThisBuild("VZ340A", MissingFeature::Model2Laws); }

}  // namespace kovran
