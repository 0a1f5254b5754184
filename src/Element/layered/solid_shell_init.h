// Initial data of the solid shell ITSHL3.
//   crs_Init       one block (b.IMODE 1 geometry, 2 geometry and state, 0 state, other:
//                  nothing): per element the CrInit record into b.OUT, the mean initial
//                  thickness into b.TH, the initial volume into b.VOL; the state of the
//                  sampling points into b.SE, 5 into the first nLayer point flags.
//                  A nodal thickness that is not positive is error 171, coincident or
//                  collinear corners error 49 (" The element ... is degenerated."); the
//                  block's first such element is recorded for the element loop
//                  (recordFailure) and the block is left there
//   crs_InitFrame  the CrInit record of one element from its mid-surface corners, unit
//                  directors and thicknesses; false when the triangle is degenerate
//   crs_InitState  the initial sampling-point values of the block
//   crs_InitDump   the records as a diagnostic listing on standard output (not called)
// The material direction is STOFFGB:DIR1 as the group set-up normalised it; it is read,
// never written. Writes only the block's records and fields (any thread, no lock).
#pragma once

#include <cstdint>

#include "Element/element_block.h"
#include "Element/layered/layered_block.h"

namespace kovran::layered {

void crs_Init(const ElementBlock& b);
bool crs_InitFrame(const CrInit& in, const double mid[3][3], const double dir[3][3], const double thick[3],
                   const double m[3], int32_t modelCode);
void crs_InitState(const CrBlock& blk, double* state, const double* param, int32_t model, int32_t* flags);
void crs_InitDump(const CrBlock& blk);

// The solid shell's model code: 7 for model 1 with a flow-curve polygon (computed as
// Hill48), else MODEL.
int32_t solidShellModelCode(int32_t model, int32_t flowPoints);

}  // namespace kovran::layered
