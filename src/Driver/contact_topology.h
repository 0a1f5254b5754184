// Contact topology called by the INPUT phase.
//   NUKGE2  contact data fields and contact topology of the deformable bodies; may
//           set ISTOP
//   NUKGEA  contact topology of the deformable bodies and the tools (new start, after
//           the element groups)
#pragma once

namespace kovran {

void NUKGE2();
void NUKGEA();

}  // namespace kovran
