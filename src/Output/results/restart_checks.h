// Checks of a loaded restart point: the sizes that the run's buffers and loops take
// from the data base, before the run uses them.
//   loadedPointFault  the first size of the loaded data base this program cannot take,
//                     as a text ("MXKNEL = -1, this program has 20"); empty when all hold:
//     - the dimensions of the named arrays and the fixed sizes of the element work
//       arrays (MXKNEL, MXKOEL, MXELTY, MAXBLK, MAXSET, ...): the program's own values
//     - INKI: the increment of the point's increment record
//     - every real variable a finite number, the machine numbers (MACHZAHL) the
//       program's own
//     - NAKBLK within 0..MAXBLK, MINITE within 0..MAXITE (the readers allow 1..MAXITE;
//       0 is a data base before its first iteration control)
//     - NAKKN, NAKEL, NSYSFR, the line counts NAKSI, NASIL and the counts of the
//       stabilisation elements and links NSTAEL, NVERBE, NVERKO within 0 and the rows
//       of their fields
//     - every integer and real field whole in its pool, a real field on a two-word
//       boundary (a damaged start would read its values across a value's halves)
//     - the pool entry of every field with its end marks and within the used words of
//       its pool (a definition moves and clears the words by it)
//     - every element's nodes among the NAKKN nodes, every element group's elements
//       among the NAKEL elements, every place a group uses with a node that has the
//       unknowns of the place, the element orders (TrimI105) among the NAKEL elements
//     - with rigid tools (MOOKO, no deformable contact): NAPAT, NAPNT and NAOKN within
//       the rows of their fields, NASSET within the tools, NCONTP from -1 and smoothed
//       contact only with the patches' smoothing fields, and the numbers the contact
//       search follows within what they number: the tool of each patch, its corner
//       points, the surface nodes, the patches a node is held on, and the nodes'
//       exclusions from tools (NodeNumMapB, FieldI62 into FieldI63)
// Reads the data base only. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace kovran {

std::string loadedPointFault(int32_t increment);

}  // namespace kovran
