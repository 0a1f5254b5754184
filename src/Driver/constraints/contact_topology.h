// Contact topology called by the INPUT phase.
//   NUKGE1  contact set-up of the tools: the prisms (smoothed for NCONTP >= 0), the set
//           of every patch, DIST, RLMAX and the per-tool control data reset; nothing
//           without contact. MODE is the tool-input mode; 2 and 3 (tools carried over
//           from the restart point) are not in this build: error 41
//   NUKGE2  contact data fields and contact topology of the deformable bodies; may
//           set ISTOP
//   NUKGEA  contact topology of the deformable bodies and the tools (new start, after
//           the element groups)
#pragma once

#include <cstdint>

namespace kovran {

void NUKGE1(int32_t mode);
void NUKGE2();
void NUKGEA();

}  // namespace kovran
