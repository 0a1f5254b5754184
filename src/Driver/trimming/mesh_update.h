// The blank's mesh after a cut: every node- and element-based field, the system vectors,
// the bodies' table TOPOLO, the node links and the rezoning lists in the numbering of the
// trimmed mesh, the fields sized to the new counts, and the equations, element groups,
// contact topology and loads set up on it.
//   AKTCUT  TOPOLO through ElemI220; AKCUTN; AKTVRB; AKCUTZ; AKCUTF; VSOREL1, VEKBLR,
//           AKCUTL, FLDGR; DofIncrDisp 0; WRTBS2 with CUTERG; INIEL(1); AKCUTK (with
//           MOOKO FieldI62/FieldI63 sized); NUKGE2 (ISTOP left set: error 41
//           "AKTCUT-ECKWIN"); INTSTA with MEMBRN; AKCUTV, AKCUTD (MOODL 1), AKCUTG,
//           AKCUTR
//   AKCUTN  the renumbering core: rezoning lists (LREZO or LDREZO), bodies, NodeI42,
//           coordinates and connectivity from the saved copies, the system vectors
//           (DofR36 and DofTotalDisp from their re-interpolated copies), NodeI5 and
//           NodeDofStart (NSYSFR their sum), the numbering lists, the element data
//   AKCUTZ  the element state of the kept elements one after the other (an element of
//           no state takes no room); returns the new length
//   AKCUTF  the fields sized to NKN5, NEL5, NSYSFR and the state length; NAKKN, NAKEL
// Until AKCUTF the fields keep their sizes before the cut and every stride is theirs.
// Failing requests unwind through TRCBCK. Main thread.
#pragma once

#include <cstdint>
#include <span>

#include "Driver/rezoning/mesh_table.h"
#include "datamanagement/named_arrays.h"

namespace kovran::trim {

// Bodies of TOPOLO (rows 1..NAKSET) after the cut from SAVED, their ranges before it.
void renumberBodies(const arrays::IntArray& topolo, rez::CIntTable saved, int32_t nakset,
                    std::span<const int32_t> nodeNew, std::span<const int32_t> elemNew);

void AKCUTN();
int64_t AKCUTZ();
void AKCUTF(int64_t stateLength);
void AKTCUT();

}  // namespace kovran::trim
