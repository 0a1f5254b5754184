// Element warnings of the element and material routines.
//   ELWARN  warning NR of routine NAME for element IEL (internal numbering), named by
//           its set and its number within the set, in the message file and the listing:
//             1    snap-through of a shell director              raises DIREK
//                  (DIRECTOR, the element's director, in place of the "?" when given)
//             2    material-law iteration not convergent          raises STOFF
//             3    strains outside the hardening polygon          raises STOFF
//             4-6  time step repeated, iteration not convergent   raises STOFF
//           any other number: an internal-error text in the listing only. ISTOP is
//           raised on every call. The lines of one warning are written under
//           ParallelLock, so warnings of several threads never interleave. Never stops
//           the run: an element in no set is printed with its internal number, counted
//           (elementsWithoutSet) and left to the caller's phase failure.
// LAWWARN  the warning of a layer law whose return did not converge: an empty line,
//           " WARNUNG: AUS DER SUBROUTINE " NAME, " STOFFGESETZ-ITERATION NICHT
//           KONVERGENT.", " ELEMENT:" the element number (I8) ", LAYER:" the layer (I3),
//           in the message file as one record under ParallelLock; raises ISTOP and STOFF
//           (the point fails, the increment is repeated)
// Element and material routines report failure through a logical word: true is all bits
// set, the caller tests bit 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovran {

using Logical = int32_t;
constexpr Logical kTrue = -1, kFalse = 0;
inline bool isTrue(Logical l) { return (l & 1) != 0; }

void ELWARN(int32_t nr, std::string_view name, int32_t iel, std::string_view extra = {}, int32_t director = 0);

void LAWWARN(std::string_view name, int32_t element, int32_t layer);
std::vector<std::string> lawWarningLines(std::string_view name, int32_t element, int32_t layer);

// The lines of one warning as written to the listing (head first; the message file gets
// the same lines for numbers 1 to 6).
std::vector<std::string> elementWarningLines(int32_t nr, std::string_view name, int32_t inki,
                                             int32_t k, std::string_view setName, int32_t director = 0);

// Warnings issued for elements that lie in no set, since the start of the run.
int64_t elementsWithoutSet();

}  // namespace kovran
