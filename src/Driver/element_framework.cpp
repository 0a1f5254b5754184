// Placeholder bodies until the element framework lands.
#include "Driver/element_framework.h"

namespace kovran {

void ELTABI() {}
void INIEL(int32_t) {}

}  // namespace kovran
