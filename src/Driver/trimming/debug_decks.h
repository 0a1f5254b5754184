// The debug decks of a trim operation (CUTOUT > 0), in the card syntax of the geometry
// of deformable bodies, written on unit 67 into the working directory (each writing
// replaces its file; start-up deletes both):
//   WRTTRM  "trimmelm.t51": the analysed working mesh before any node moves, block
//           "TRIELM_" + the operation's number; the nodes to move (TrimI209) repeated
//           under the numbers after NKN3; the cut triangles (first NAKCTE of TrimI210)
//           of type 5 with the third node twice, the others of type 8 (I7 columns)
//   WRTVD5  "trimmvd5.t51": the renumbered mesh after the cut at its current place
//           (TrimR198 + TrimR199), block "VD5_VOR_AKTCUT"; an element with a removed
//           node is left out and the count line gives the elements listed; then a
//           separator of three empty lines, 80 "-" and three empty lines
// A write that fails stops through the flush and the close. Main thread.
#pragma once

#include <cstdint>
#include <span>

#include "Driver/rezoning/mesh_table.h"

namespace kovran::trim {

inline constexpr const char* kTrimElementDeck = "trimmelm.t51";
inline constexpr const char* kTrimMeshDeck = "trimmvd5.t51";

// X: NKN3 x 3 positions, TRI: NEL3 x 3 triangles, MOVE: TrimI209, CUT: TrimI210.
void WRTTRM(rez::CRealTable x, rez::CIntTable tri, std::span<const int32_t> move, std::span<const int32_t> cut,
            int32_t nakcte, int32_t j);
void WRTVD5();

}  // namespace kovran::trim
