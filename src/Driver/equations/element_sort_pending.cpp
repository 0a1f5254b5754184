// Least body until its subsystem is built.
#include "Driver/equations/element_sort.h"

namespace kovran {

void VSOREL1() {}
void RSOREL1() {}

}  // namespace kovran
