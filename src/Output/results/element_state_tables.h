// Address tables of the element state, rebuilt after every change of mesh or blocks.
//   AKTABR  MODE 1 rebuilds when a rebuild is pending; 2 and 3 rebuild now (rezoning,
//           trimming); 4 rebuilds TrimI57 now and leaves the rest pending
// Tables (integer fields, identifier 1):
//   TrimI57  start of each element's state record, blocks in order
//   NodeI54  element node slots referring to each node
//   ElemI58  block of each element in output order
//   ElemI59  column 1: 1 or 2 for an eight-node hexahedron collapsed to a wedge;
//            column 2: output shape code of each element in output order
// The pending switch lives in the process: the first call of a run rebuilds everything.
#pragma once

#include <cstdint>

namespace kovran {

void AKTABR(int32_t mode);
// Whether a rebuild is pending (RunState: a new run starts with one).
bool elementTablesPending();

}  // namespace kovran
