// Distortional-hardening law (material model 3): not available yet.
#include "Element/distortional/distortional_law.h"

#include "messages/error_catalogue.h"

namespace kovran {

void VEPALA(int32_t) { FEHMLD(41, "VEPALA", "material model 3 is not available for this element"); }
void VALMGA(int32_t) { FEHMLD(41, "VALMGA", "material model 3 is not available for this element"); }

}  // namespace kovran
