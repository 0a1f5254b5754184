// The mesh view of a rezoning pass: the triangle table of mesh nodes, their reference
// and current coordinates, and the element topology (refinement) or the node rings
// (coarsening).
//   REZSUR   the view of one pass into the rezoning fields (below)
//   REZELM   refinement topology: RezI84 neighbours, RezI91/RezI92 linked sides,
//            RezI85..RezI87 zeroed work lists; also after elements were turned
//   REZNOD   coarsening topology: RezI92 partners, RezL81 boundary, RezI84..RezI87
//            node rings
//   MAXKNO   highest node in columns 1..NCORN of rows 1..NEL
//   NELTRI   node-to-triangle incidence, two passes (counting sort)
//   RZECKN   corners of plain triangles; RZPAAR the pairs of corner and face node
//            (every six-node triangle), renumbered by first appearance
//   RZKOOR   reference and current coordinates of the mesh nodes, their sets
//   RZGEOM   sides, longest side, area and unit normal of every triangle; the normal
//            is zero when |n| <= 1e-3 L^2 (L the longest side), in any unit
//   RZNACH   neighbours across the sides (consistently oriented only)
//   RZVERB   partners of linked nodes, triangles tied across linked boundary sides
//            (at most two per element, found through a hash of the boundary sides);
//            RZVKNO its partner part alone
//   KNTOPO   node rings in element order with boundary flags, chained slots; a node
//            whose elements form no single fan (a bow-tie) is a boundary node whose
//            ring starts at its first candidate; error 138 when the ring list is short
//
// Fields written by REZSUR: RezI81 (RezElemCapacity x 3), with pairs RezI82, RezI83
// (RezNodeCapacity), RezR80 (NAKTKN x 3), RezR81 and RezI95 (RezNodeCapacity);
// refinement: RezI90, RezR82, RezR84, RezR85; the topology of REZELM or REZNOD.
// Work: NodeD2 (flags), ElemD16 (total displacement per unknown), RezI217..RezI219 and
// ElemI220 (released before return). Variables: NAKTKN, NAKTEL, NXTKNO, NXTELE, NXTNLI.
// Errors unwind through TRCBCK with the routine's name; 138 stops. Main thread.
#pragma once

#include <cstdint>
#include <span>

#include "Driver/rezoning/mesh_table.h"

namespace kovran::rez {

int32_t MAXKNO(CIntTable conn, int32_t ncorn, int32_t nel);

// COUNT and FIRST hold NNODE entries (node n at index n - 1); LIST LEN entries.
// Pass 0: counts, starts and LEN; pass 1: LIST, the elements of each node ascending.
void NELTRI(CIntTable conn, int32_t nel, std::span<int32_t> count, std::span<int32_t> first, int32_t nnode,
            std::span<int32_t> list, int32_t& len, int pass);

void RZECKN(CIntTable elemNodes, IntTable corners, int32_t nel);
// PAIRS(2k - 1), PAIRS(2k): corner and face node of mesh node k; NODEMAP(n): the mesh
// node of node n; FLAGS one per node, cleared here. Returns the mesh nodes numbered.
int32_t RZPAAR(CIntTable elemNodes, IntTable corners, std::span<int32_t> pairs, std::span<int32_t> nodeMap,
               std::span<int32_t> flags, int32_t nel);

// REF and CUR of the mesh nodes from the node coordinates X and the displacements U
// (one row per node); PAIRS empty for plain triangles.
void RZKOOR(CRealTable x, CRealTable u, std::span<const int32_t> pairs, int32_t nmesh, RealTable ref, RealTable cur);

// AREA(e), SIDES(e, 1..3), NORMAL(e, 1..3), LONGEST(e) of elements 1..NEL.
void RZGEOM(CIntTable conn, CRealTable coord, std::span<double> area, RealTable sides, RealTable normal,
            std::span<int32_t> longest, int32_t nel);

// NEIGH (3 x capacity, entry (s, e)): the element across side s of e, 0 at a boundary.
// COUNT, FIRST, LIST from NELTRI over NMAX nodes.
void RZNACH(CIntTable conn, int32_t nel, int32_t nmax, std::span<const int32_t> count,
            std::span<const int32_t> first, std::span<const int32_t> list, IntTable neigh);

// Linked-node conditions: LINKS (conditions x 4 node numbers, 0 none). NODEMAP maps a
// node to its mesh node (empty: the identity); with pairs a mesh node is linked only
// when both nodes of its pair are.
void RZVKNO(CIntTable links, int32_t nlinks, std::span<const int32_t> nodeMap, std::span<int32_t> partner);
// TIED (NEL x 2) the elements tied to e across linked boundary sides; their sides in
// NEIGH become -g.
void RZVERB(CIntTable links, int32_t nlinks, std::span<const int32_t> nodeMap, CIntTable conn, int32_t nel,
            IntTable neigh, IntTable tied, std::span<int32_t> partner);

// Rings of the NEL triangles over NNODE nodes; BOUND(n) 1 for a boundary node. Returns
// the last used ring slot; error 138 (stop) when RINGCAP is short of it.
int32_t KNTOPO(CIntTable conn, std::span<int32_t> bound, std::span<int32_t> ringSize, std::span<int32_t> first,
               std::span<int32_t> ring, int32_t ringCap, std::span<int32_t> next, int32_t nel, int32_t nnode);

// The view of one pass (PASS true: refinement) into the rezoning fields.
void REZSUR(bool pass, int32_t workLen);
void REZELM(int32_t workLen);
void REZNOD(int32_t workLen);

}  // namespace kovran::rez
