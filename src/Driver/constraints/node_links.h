// The node links after a renumbering of the nodes (a cut or a rezoning step).
//   AKTVRB  NODEMAP(n) (column 1): the new number of old node n, 0 for a removed one. The
//           links (FieldI112, FieldI75) take their nodes' new numbers; a link that lost
//           a node is dropped; the equations of the kept links (FieldI73, FieldI74,
//           FieldR74) are rebuilt from NodeDofStart of the new mesh, one per tied
//           direction of the link's code (digits 1, 2, 3, in that order; a code that does
//           not fit three columns ties nothing), each with the link's nodes in order and
//           the coefficients they had. NVERBE and BEDEVE follow; the fields are sized to
//           the kept links and equations (FieldR75 to the equations, its values not
//           moved), all of them released when no link is left. A kept link's row is its
//           own (the columns beyond its nodes too), written at its new place.
// NodeDofStart must be that of the new mesh. Main thread.
#pragma once

#include <cstdint>
#include <span>

namespace kovran {

// NODEMAP: column 1 of the node map, one entry per old node.
void AKTVRB(std::span<const int32_t> nodeMap);

}  // namespace kovran
