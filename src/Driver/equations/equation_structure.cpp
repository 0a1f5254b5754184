// Placeholder until the equation structure lands: nothing is set up.
#include "Driver/equations/equation_structure.h"

namespace kovran {

void KEUST1() {}
void KEUST2(int32_t) {}

}  // namespace kovran
