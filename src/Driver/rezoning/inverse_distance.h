// Inverse-distance rules of the state transfer: nodal values (RezR83) to the sample
// points of triangles, and to new mesh nodes on an edge.
//   TRIDST   the P sample points of a triangle (P 1, 3, 4; point k of P 3 nearest to
//            corner k) and their squared distances to the three corners
//   nearestCorner / IdwWeights  the corner-weighted rule: every corner 1/d, the
//            nearest (ties to the higher number) another GEWINT/d; a point on a corner
//            takes that corner's values
//   INTNOD   a new node M on the edge A-B: inverse squared distances to A and B; an end
//            point new in this step is named in the listing and read from its own row,
//            which the caller fills in creation order (OUT is written to row M too)
//   IDWINT   the state of the elements listed in RezI89 (IDWIN1 one point, IDWINN
//            several)
//   IDWTRF   the state of the new elements FIRST+1..LAST at their points from their
//            corners, into the state block RezI93(e) names (0: skipped)
// Main thread; no failure path.
#pragma once

#include <cstdint>
#include <span>

#include "Driver/rezoning/mesh_table.h"

namespace kovran::rez {

// D(k, i) at D[(i - 1) 3 + k - 1]: squared distance of point i to corner k. P < 1 or a
// count without a rule writes nothing.
void TRIDST(CRealTable x, int32_t c1, int32_t c2, int32_t c3, int32_t p, double* d);

int nearestCorner(double d1, double d2, double d3);

// The weights of one sample point: value = (F1/d1 + F2/d2 + F3/d3 + g F*/d*) H; a zero
// distance selects its corner alone.
struct IdwWeights {
  double r[3] = {0, 0, 0};  // 1/d of each corner
  double h = 0.0, g = 0.0;
  int nearest = 3;
  int onCorner = 0;  // 1..3 when the point lies on that corner
  IdwWeights(double d1, double d2, double d3, double gewint);
  double apply(double f1, double f2, double f3) const;
};

// X the coordinates, W the nodal values (rows: nodes), NOLD the nodes before the step.
void INTNOD(CRealTable x, int32_t nold, RealTable w, int32_t m, int32_t a, int32_t b, std::span<double> out);

// State layout: P points per layer, V values per point, K layers; R = V K.
void IDWIN1(std::span<double> state, CIntTable conn, CRealTable x, CRealTable w, std::span<const int32_t> list,
            int32_t r, double gewint);
void IDWINN(int32_t p, int32_t v, int32_t k, std::span<double> state, CIntTable conn, CRealTable x, CRealTable w,
            std::span<const int32_t> list, double gewint);
void IDWTRF(int32_t first, int32_t last, int32_t npt, int32_t nrec, int32_t nlay, std::span<double> state,
            CIntTable conn, CRealTable x, CRealTable w, std::span<const int32_t> target, double gewint);

// On the rezoning fields: the N elements of RezI89 (layout of element group 1).
void IDWINT(int32_t n);

}  // namespace kovran::rez
