// Placeholder until the step description file lands: no file is written.
#include "Input/load_steps/step_description.h"

namespace kovran {

void STPDSC() {}

}  // namespace kovran
