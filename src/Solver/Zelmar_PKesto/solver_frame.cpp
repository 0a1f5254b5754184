// Placeholder bodies until the solver frame lands.
#include "Solver/Zelmar_PKesto/solver_frame.h"

namespace kovran {
void KOMINI(int32_t) {}
}  // namespace kovran
