// Constraints and equation numbering of a contact iteration.
//   NEUTRA  DofEqnNo := DofI18 over NSYSFR unknowns (1 free, 0 prescribed); the
//           contact constraints, multipliers and friction relations come with the
//           constraint set-up
#pragma once

namespace kovran {

void NEUTRA();

}  // namespace kovran
