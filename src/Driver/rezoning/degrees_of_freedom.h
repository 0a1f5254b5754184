// Degrees of freedom of a changed mesh (AKTINF), once the connectivity is in final
// numbering: every element node within 1..NAKKN (error 155) and every node used (156);
// NodeI5 the largest count the elements give a node (the element record's unknowns at
// each place; a triangular shell clears L3FW, any other type EL4X); NodeDofStart and
// NSYSFR anew; the unknowns the tying conditions name (FieldI74) carried over through
// RezI94 from the node and place they had in the old start table (OLDNODES nodes),
// with ElemI220 as the list of (old node, place). An unknown outside every old node's
// range is internal error 41 "AKTINF". NodeNumMapA is scratch (the used nodes).
// Main thread.
#pragma once

#include <cstdint>

namespace kovran::rez {

void AKTINF(int32_t oldNodes);

}  // namespace kovran::rez
