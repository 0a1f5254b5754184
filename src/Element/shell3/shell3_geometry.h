// Geometry of a block of face-node triangular shells (ITSHL1, and the derived results).
//   TRIGEO  from the block's current nodal values CURV (21 slots: nodes' x, y, z, then
//           the corners' extra values) and the elements' shape derivatives SGRAD
//           (ElemOutputData's ShapeDeriv, leading dimension NEL): per element the
//           mid-surface corners MID (9), directors DIR = (second face - first face)/t_e
//           (9), extra values EXT (3), the tangents DMID = sum_c N_c,alpha M_c (6), the
//           director gradients DDIR (6), the extra-value gradient DEXT (2) and NRM: the
//           unit normal of the mid-surface triangle (3) and D_c . n (3), when NRM is not null
// THICK holds each element's own thickness t_e (ElemThickness from the block's first
// element); a block of one thickness gives the bits of one reciprocal. Outputs are block
// arrays of leading dimension NBLK, rows 1..NEL written, the rest untouched. A zero-area
// triangle gives a normal that is not finite (the initialisation rejects such input).
// No state, no region, no failure path.
#pragma once

#include <cstdint>

namespace kovran {

struct TriangleGeometry {
  double* MID;
  double* DIR;
  double* EXT;
  double* DMID;
  double* DDIR;
  double* DEXT;
  double* NRM;
};

void TRIGEO(const double* curv, int32_t nblk, const double* thick, const double* sgrad, int32_t nel,
            const TriangleGeometry& out);

}  // namespace kovran
