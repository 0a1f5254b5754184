// Placeholder bodies of the geometry files: nothing is read.
// INPTIT and CTRINP: analysis_control.cpp; INPCTR: control_blocks.cpp.
#include "Input/job/job_input.h"

namespace kovran {

// No mesh is read yet: the membrane settings are those of a mesh without membranes.
void INPGEO(int32_t) { noMembraneSettings(); }
void INPRIG(int32_t, int32_t) {}
void INPPRJ(int32_t, int32_t) {}
void INPT56() {}

}  // namespace kovran
