// The INPUT phase: everything of a job before the first load-step block.
//   EINGAB  the readers in their fixed order (title, analysis control, geometry or
//           restart point, five control blocks, materials, checks and report, new
//           tools, contact topology at a restart, projected lines, polygons, model
//           companion file)
//   INPHAS  EINGAB, then WEITER, field sizes, element groups of a new start and the
//           increment-control values
// The readers stop the run themselves through the catalogues; the phase takes no part
// in the after-call check. A contact topology that fails at a restart ("Eingab-ECKWIN")
// is an error stop (status 6).
#pragma once

#include <cstdint>

namespace kovran {

// Step of EINGAB at a continued run: when the analysis control gave a contact kind
// MKDEF (remembered before the restart point was read) other than the restored one,
// it is taken; kind 1 rebuilds the contact topology of the deformable bodies.
void restartContactKind(int32_t mkdef);
void EINGAB();
void INPHAS();

}  // namespace kovran
