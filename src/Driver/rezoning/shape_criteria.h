// Criteria 5-8 and 10 of the rezoning lists. A criterion passes over what is marked,
// only sets marks and returns how many it newly marked.
//   GEOCR5   corner angles of quadrilaterals (x, y): marks ADM <= the largest relative
//            change of the four angles; a triangle mesh marks nothing
//   GEOCR6   shape ratio of quadrilaterals (the shorter distance of the side midpoints
//            from the longer midline over its length); a triangle mesh marks nothing
//   GEOCR7   coarsening: a mesh node whose fan triangles all lie within ADM degrees
//            of the first one (more than two ring neighbours; a fan triangle of zero
//            area keeps the node)
//   GEOCR8   thickening: six-node triangles h'/h, three-node triangles the area
//            ratio, marked above ADM; the first listed element's type decides; a zero
//            reference thickness or area marks nothing
//   GEOLIN   along a projected line: set k and L layers from ADM (k 1000 + L), the
//            line and the nodes projected along PRJ(1..3) unless PRJ(3) is 1.0
//            (PRJKOO), the crossed elements (POLSCH), then L layers through shared
//            nodes (ELAGEN); a set outside 1..NASISE marks nothing (warning 27)
// Fields: RezI99, RezL99, RezI81, RezR81, ElemNodes, NodeCoords, ElemTypeCode,
// NodeDofStart, DofR36, the node rings RezI84..RezI87, LinePointCoords, LineSegNodes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "Driver/rezoning/mesh_table.h"

namespace kovran::rez {

// Quadrilaterals of NODES (columns 1..4), reference REF and current CUR coordinates.
int32_t GEOCR5(CIntTable nodes, CRealTable ref, CRealTable cur, std::span<const int32_t> list,
               std::span<int32_t> marks, double adm);
int32_t GEOCR6(CIntTable nodes, CRealTable ref, CRealTable cur, std::span<const int32_t> list,
               std::span<int32_t> marks, double adm);
// Ring of node k: SIZE(k) neighbours from slot FIRST(k), RING(slot) the node, NEXT(slot)
// the next slot.
int32_t GEOCR7(CRealTable x, std::span<const int32_t> size, std::span<const int32_t> first,
               std::span<const int32_t> ring, std::span<const int32_t> next, std::span<const int32_t> list,
               std::span<int32_t> marks, double adm, double pi);
// REF and CUR the reference and current coordinates of the nodes of NODES.
int32_t GEOCR8(CIntTable nodes, int32_t type, CRealTable ref, CRealTable cur, std::span<const int32_t> list,
               std::span<int32_t> marks, double adm);

// The projection frame of direction D: rows t1, t2, d.
std::array<std::array<double, 3>, 3> PRJACH(const double d[3]);
// Segments FIRST..LAST of SEGS over the points PTS (plane x, y, depth z) against the
// triangles of CONN over the nodes X: crossed elements marked and appended to CROSSED.
int32_t POLSCH(CRealTable pts, CIntTable segs, int32_t first, int32_t last, CRealTable x, CIntTable conn,
               int32_t nel, std::span<int32_t> marks, std::vector<int32_t>& crossed, double tol);
// L layers around CROSSED through shared nodes; the elements marked.
int32_t ELAGEN(CIntTable conn, int32_t nel, std::span<int32_t> marks, std::span<const int32_t> crossed, int32_t l);
// Set k and layers L of the admissible value of a criterion-10 list.
std::array<int32_t, 2> polygonParameters(double adm);

// On the rezoning fields: the N listed elements (nodes for criterion 7).
int32_t GEOCR5(int32_t n, double adm);
int32_t GEOCR6(int32_t n, double adm);
int32_t GEOCR7(int32_t n, double adm);
int32_t GEOCR8(int32_t n, double adm);
int32_t GEOLIN(int32_t list, double adm, const double prj[4]);

}  // namespace kovran::rez
