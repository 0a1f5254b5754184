// The rezoning lists after a cut: the numbers in the list texts (RELIST of block
// REZONING) in the new numbering.
//   AKTRZL  ELEMMAP, NODEMAP: column 1 of the cut's element and node maps (old -> new, 0
//           removed). A list with "(" or ")" and no "ALL" inside them is read (GETLIS) and
//           rewritten behind its "(": an enumeration as "a,b,c)" without blanks, a range
//           as " Q TO P [BY s] )" from its first and last surviving items (each number in
//           9 columns, the old step kept), " Q )" when one survived; a list with nothing
//           left is dropped and the later ones move up with their criterion, value,
//           limits and projection data; a range whose "TO" stands behind ")" keeps only
//           the text up to its "(". Criterion 7 lists are node lists, every other one an
//           element list (as the refinement reads them). The listing gets
//           " AKTUALISIERUNG DER REZONING-LISTEN:" and one line per kept list; NREZLI the
//           kept count. Main thread.
#pragma once

#include <cstdint>
#include <span>

namespace kovran::trim {

void AKTRZL(std::span<const int32_t> elemMap, std::span<const int32_t> nodeMap);

}  // namespace kovran::trim
