// Initialisation checks of the shells whose reference sheet lies in the x-y plane with
// its thickness along z (face nodes n and n + NC, NC corners).
//   sheetFault       of one element from its reference coordinates x, y, z (2 NC each):
//                    171 when t = |z(NC + 1) - z(1)| is not positive and finite, 170 when a
//                    fibre is off +-z or the mid-surface corners are off one z-plane by
//                    more than 1e-6 of the longest edge; 0 when sound (NaN is a fault)
//   sheetFailure     the error for element IEL (internal number): the text of 170 and 171
//                    (element number in its set, set name) or of 45 with CORNER
//   elementSetName   the name of the deformable body holding IEL (trimmed; empty when
//                    none) and IEL's number in it (IEL when none)
//   layoutFailure    error 112 of ROUTINE for element IEL: HAVE and NEED, 8 characters each
//   recordFailure    F into the block's *INITFAIL, or raised at once (its note first)
//                    when the caller keeps none
//   namedFailure     error NR of ROUTINE for element IEL with a note naming its set:
//                    49 gives the element's number in its set as its text, any other
//                    number the text " " and the element in the note
//   volumeFailure    input error NR of ROUTINE for element IEL as namedFailure, ordered
//                    by the element's set and number in it (not by the thread count)
//   elementOrderKey  that order key (set, number in the set) of IEL, which the element
//                    sort of a threaded run does not change (InitFailure::key)
// The checks read the element's coordinates only; sheetFailure reads the set tables
// (any thread). The caller raises the error after its region (InitFailure).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Element/element_block.h"

namespace kovran {

int32_t sheetFault(const double* x, const double* y, const double* z, int32_t nc);

std::string elementSetName(int32_t iel, int32_t& user);

InitFailure layoutFailure(std::string_view routine, int32_t iel, int64_t have, int64_t need);

void recordFailure(const ElementBlock& b, const InitFailure& f);

InitFailure sheetFailure(int32_t nr, std::string_view routine, int32_t iel, int32_t corner = 0);

InitFailure namedFailure(int32_t nr, std::string_view routine, int32_t iel);

InitFailure volumeFailure(int32_t nr, std::string_view routine, int32_t iel);

int64_t elementOrderKey(int32_t iel);

}  // namespace kovran
