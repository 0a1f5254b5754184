// Assembly and recovery of the Newton iteration.
//   AUFBAU  stiffness matrix (rebuilt only when AUFFLA is set) and right-hand side of the
//           Newton step; a failure of element work sets ISTOP
//   NACHLA  recovery of stresses and internal forces for the state DofIncrDisp: clears
//           and rebuilds DofR41, updates the element states; a failure sets ISTOP.
//           Defines fields: no pointer into a data field survives the call.
#pragma once

namespace kovran {

void AUFBAU();
void NACHLA();

}  // namespace kovran
