// Contact topology called by the INPUT phase.
//   NUKGE1  contact set-up of the tools: the prisms (smoothed for NCONTP >= 0), the set
//           of every patch, DIST, RLMAX and the per-tool control data reset; nothing
//           without contact. MODE is the tool-input mode; in modes 2 and 3 (a tool
//           exchange on a restart) the tools carried over keep their planes and control
//           data under their new set numbers by the set map in scratch field I 1
//           (150 x 5: column 1 0 for a tool carried over, column 2 its old set number,
//           column 3 at an old set its first patch), and DIST and RLMAX stay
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
