// Refinement criteria 1-3 of the rezoning lists. A criterion looks at the listed
// elements that are not marked yet, only sets marks (RezL99) and returns how many it
// newly marked.
//   GEOCR1 / CR1MRK  mesh curvature: a listed element and every element at one of its
//                    nodes whose unit normals enclose more than ANGLE degrees
//                    (cos ANGLE > n_m . n_e) are marked; a zero normal marks with every
//                    element at its nodes when ANGLE < 90
//   GEOCR2           element aspect ratio: q = 2r/R (1 equilateral) below the limit
//   GEOCR3 / CR3ER3 / CR3ER1 / CR3MRK  L2 norm of the element error of the strains
//                    against their nodal averages; marks e_i > ETA sqrt(M) when the
//                    largest error exceeds the bound; P other than 1 or 3: nothing
//   shapeQuality     q of one triangle
// Fields read: RezI81, RezR81, RezR82, RezR85, ElemThickness, ElemGroupState, the
// element group's record (points, state variables, stresses, layers, thickness rule).
// Work lives for the call. No failure path beyond the numbered fields. Main thread.
#pragma once

#include <cstdint>
#include <span>

#include "Driver/rezoning/mesh_table.h"

namespace kovran::rez {

double shapeQuality(const double p1[3], const double p2[3], const double p3[3]);

// Marks are one int per element (0 false). LIST holds element numbers.
int32_t CR1MRK(CRealTable normals, CIntTable conn, int32_t nel, std::span<const int32_t> list,
               std::span<int32_t> marks, double angle, double pi);
int32_t GEOCR2(CRealTable coords, CIntTable conn, std::span<const int32_t> list, std::span<int32_t> marks,
               double limit);

// The state of one element type: P points per layer, L layers, C stresses, a point
// record of S = internal + 2 C values; RULE 0 Gauss layers, else Simpson.
struct PointLayout {
  int32_t points = 1, internal = 0, stresses = 0, layers = 1, rule = 0;
  int64_t record() const { return int64_t(internal) + 2 * int64_t(stresses); }
  int64_t perElement() const { return int64_t(points) * layers * record(); }
};
int32_t GEOCR3(std::span<const double> state, std::span<const double> thickness, CIntTable conn,
               std::span<const double> area, int32_t nel, int32_t nnode, std::span<const int32_t> list,
               std::span<int32_t> marks, const PointLayout& lay, double eta);

// The criteria on the rezoning fields (list in RezI99, marks in RezL99).
int32_t GEOCR1(int32_t nlist, double angle);
int32_t GEOCR2(int32_t nlist, double limit);
int32_t GEOCR3(int32_t nlist, double eta);

// The state layout of element group 1 (every group of a rezoning mesh has the same).
PointLayout meshPointLayout();

}  // namespace kovran::rez
