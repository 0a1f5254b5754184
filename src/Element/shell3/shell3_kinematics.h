// Kinematics of one integration point of a block of ITSHL1 shells. A point at in-plane
// coordinates xi and height z lies at x = x0 + h D, h = z + f eta, f = z^2 - t^2/4 (t the
// element's own thickness), x0, D and eta linear over the triangle; G_alpha = a_alpha +
// h D,alpha + f eta,alpha D, G3 = (1 + 2 z eta) D. Point values use the point's shape
// values, centre values 1/3 at each corner.
//   METR32  the metric C = G_i . G_j of the point: C11, C22, C33, C12 from the point
//           values, C13, C23 from the centre values at the same z
//   DEPS32  the operators dE/dq of E = (C - reference)/2 for the 21 element unknowns:
//           rows E11, E22, E12 (point values), E13, E23 (centre values) of the
//           translations (45 slots: 9(r - 1) + 3(c - 1) + k), directors (45) and extra
//           values (15: 3(r - 1) + c); row E33 of the directors (9) and extra values (3)
// Inputs: the geometry of TRIGEO (block arrays, leading dimension NBLK), the elements'
// heights Z and thicknesses THICK (one per element), ShapeDeriv (leading dimension NEL).
// Rows 1..NEL written, the rest untouched; elements in SIMD lanes with the element-by-
// element arithmetic (the same bits for any block length), on the calling thread; no
// state, no failure path.
#pragma once

#include <cstdint>

#include "Element/element_block.h"

namespace kovran {

struct TrianglePointInput {
  const double* DIR;   // CornerDirectors (9)
  const double* EXT;   // CornerExtraValues (3)
  const double* DMID;  // MidTangents (6)
  const double* DDIR;  // DirectorGradients (6)
  const double* DEXT;  // ExtraGradient (2)
};

struct TriangleOperators {
  double* trans;       // TransStrainOp (45)
  double* dir;         // DirStrainOp (45)
  double* extra;       // ExtraStrainOp (15)
  double* dirThick;    // DirThickOp (9)
  double* extraThick;  // ExtraThickOp (3)
};

// TRIGEO of block B into its work area (no normal: the point routines do not read it)
// and the views of the point routines on it.
struct TriangleBlockViews {
  TrianglePointInput geo;
  TriangleOperators ops;
};
TriangleBlockViews triangleBlockGeometry(const ElementBlock& b);

void METR32(int32_t nel, int32_t nblk, int32_t ngaus, int32_t igaus, const double* z, const double* thick,
            const TrianglePointInput& g, double* metric);
void DEPS32(int32_t nel, int32_t nblk, int32_t ngaus, int32_t igaus, const double* sgrad, const double* z,
            const double* thick, const TrianglePointInput& g, const TriangleOperators& op);

}  // namespace kovran
