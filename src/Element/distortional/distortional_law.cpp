// Distortional-hardening law (material model 3): not available yet.
#include "Element/distortional/distortional_law.h"

#include "messages/error_catalogue.h"

namespace kovran {

void VEPALA(int32_t) { notInThisBuild("VEPALA", MissingFeature::Model3Laws); }
void VALMGA(int32_t) { notInThisBuild("VALMGA", MissingFeature::Model3Laws); }

}  // namespace kovran
