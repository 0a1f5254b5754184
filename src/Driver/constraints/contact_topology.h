// Contact topology called by the INPUT phase.
//   NUKGE1  contact geometry of the tools (patches, patch prisms and their fields) from
//           the tool geometry; MODE is the tool-input mode, above 1 the data of the
//           earlier tools are carried over. Not in this build: stops with contact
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
