// Geometry of the solid shell ITSHL3 in the co-rotated frame of the triangle.
//   crs_Geom   MidPos, Director and ThickNode of the block from the current coordinates
//              (gather order, 21 values per element)
//   SHLOCK_3D, SHBD_3D, SHKBL_3D, SHCBS_3D  the transverse-shear interpolation ShearInt
//              (ISHEAR 0-3): the whole view (NV elements) cleared, then set per element
//   ELGEO_3D   the frame ElemVec1-3 (its in-plane axes turned so that the in-plane
//              displacement gradient is symmetric) and the gradient terms Geo9A, Geo9B
// crs_Geom and ELGEO_3D return the block's first element whose geometry cannot be formed
// (a thickness not positive, a zero edge, collinear corners, 2 + du/dx + dv/dy not
// positive, anything not a number), 0 when all are sound; nothing else is checked.
// Each works on the block's own work slice (any thread, no lock).
#pragma once

#include <cstdint>

#include "Element/layered/layered_block.h"

namespace kovran::layered {

int32_t crs_Geom(CrBlock& blk, const double* current, int64_t nv);
void SHLOCK_3D(CrBlock& blk);
void SHBD_3D(CrBlock& blk);
void SHKBL_3D(CrBlock& blk);
void SHCBS_3D(CrBlock& blk);
int32_t ELGEO_3D(CrBlock& blk);

// The set-up of ISHEAR (0-3; other values: none).
void shearSetup(CrBlock& blk);

}  // namespace kovran::layered
