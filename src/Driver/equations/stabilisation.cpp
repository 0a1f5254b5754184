// Placeholder until the stabilisation lands: no stabilisation is chosen.
#include "Driver/equations/stabilisation.h"

namespace kovran {

void STBWAH() {}

}  // namespace kovran
