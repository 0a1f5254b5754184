// Placeholder body of the element-group set-up. ELTABI: element_tables.cpp.
#include "Driver/assembly/element_framework.h"

namespace kovran {

void INIEL(int32_t) {}

}  // namespace kovran
