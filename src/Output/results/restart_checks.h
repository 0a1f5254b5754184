// Checks of a loaded restart point: the sizes that the run's buffers and loops take
// from the data base, before the run uses them.
//   loadedPointFault  the first size of the loaded data base this program cannot take,
//                     as a text ("MXKNEL = -1, this program has 20"); empty when all hold:
//     - the dimensions of the named arrays and the fixed sizes of the element work
//       arrays (MXKNEL, MXKOEL, MXELTY, MAXBLK, MAXSET, ...): the program's own values
//     - INKI: the increment of the point's increment record
//     - NAKBLK within 0..MAXBLK, MINITE within 0..MAXITE (the readers allow 1..MAXITE;
//       0 is a data base before its first iteration control)
//     - NAKKN, NAKEL and NSYSFR within 0 and the rows of their fields
//     - every integer and real field whole in its pool, a real field on a two-word
//       boundary (a damaged start would read its values across a value's halves)
//     - the pool entry of every field with its end marks and within the used words of
//       its pool (a definition moves and clears the words by it)
// Reads the data base only. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace kovran {

std::string loadedPointFault(int32_t increment);

}  // namespace kovran
