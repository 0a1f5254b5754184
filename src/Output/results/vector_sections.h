// The vector sections of a result file: nodal vectors (the list PVEK) and the principal
// vectors of the elements (the list PTRI).
//   POSVKN   every node entry whose data exist: head (1, 3 x the nodes of every body),
//            three values a node; 1 "REAKTIONSKRAFT" DofR41 (less DofR42 at DofI18 = 1),
//            2 "REIBKRAFT" DofR67 in global axes (+ DofR73 with MKDEF), 3 "KONTAKTKRAFT"
//            DofR45 in global axes (+ DofR70 with MKDEF = 2), zeros off contact, 4 DofR42,
//            5 DofTotalDisp, 6 DofPressureLoad and 7 DofVolumeLoad when in use, 8 the tying
//            forces (NVERBE), 9 the draw-bead and 10 the uplift forces BeadR187 (LASTPL);
//            then every principal-vector entry: P passes (vectorPasses) of four values a
//            corner, the vector and its principal value, vector 3 the unit normal of the
//            first two times the third value; rows POSHWC did not write are zeros.
//            TLNEPS once before the first strain entry when POSELE has not run it
//   nodeVector     the three values of output node I of code CODE from the freedom
//                  vector V (NodeDofStart of NodeNumMapA(I))
//   vectorPasses   2 or 3 for KIND over the element blocks in use
//   tyingForces    the tying forces of every condition at its first entry's freedom
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Output/results/result_records.h"

namespace kovran {

int32_t vectorPasses(int32_t kind);
std::vector<double> tyingForces();
void POSVKN(ResultRecords& rec, bool elementDataRan);

}  // namespace kovran
