// The solid shell ITSHL3: element routine, finishing step and group set-up.
//   crs_Elem    one block: stiffness (b.KE: 231 packed values of the lower triangle in the
//               element order, or full rows of MXELFR when the matrices are full) or
//               internal forces (b.RE, 21 values); the laws' state changes into b.SD.
//               true when the block failed: warning 1 of the step that found an element
//               whose geometry cannot be formed, the block's matrices or vectors cleared
//   crs_Layers  the layer loop: layer rule, shear set-up, ELGEO_3D, per layer the strain,
//               the law, the forces and (stiffness) the initial-stress step, ELFIN_3D;
//               the failing element (0: none) and the step's name in *STEP, -1 when a
//               block law of models 1-5 refused
//   ELFIN_3D    the 16 local quantities' vector or upper-triangle matrix to the 21
//               element unknowns through G, their exact derivative over the unknowns; in
//               stiffness mode G^T IntMat G plus the derivative of G^T LocalForce over the
//               face nodes (dual numbers); returns the first element whose frame
//               equations are singular (0: none)
//   checkSolidShellGroup  the group set-up (main thread, before the regions): models 1
//               to 9; work areas too small for the block (MXRWOK 450, with models 1-5 962,
//               MXELFR 21, the matrix length, 22 output values) are
//               error 112, a layer count outside 1..10 error 111. The element work area
//               (kStiffnessArea, kResidualArea of VETMP) the family record declares
// Called from the dispatchers' worker threads, one block each: the record on the stack,
// writes only to the block's slices and its part of ElemGroupStateOld; no lock, no
// allocation. Nothing here stops the run from a worker.
#pragma once

#include <cstdint>

#include "Element/element_block.h"
#include "Element/layered/layered_block.h"

namespace kovran::layered {

bool crs_Elem(const ElementBlock& b, int32_t mode);
int32_t crs_Layers(CrBlock& blk, const char** step);
int32_t ELFIN_3D(CrBlock& blk);
void checkSolidShellGroup(int32_t model);
// The group set-up of a layered shell of UNKNOWNS element unknowns (routine NAME) that
// computes models FIRSTMODEL to LASTMODEL.
void checkLayeredGroup(int32_t model, int32_t firstModel, int32_t lastModel, int32_t unknowns, const char* name);
// The block record of one element call: sizes from the group record, options, scale
// factor, the views on the block's slices (the element work area of MODE cleared).
void setUpLayeredCall(CrBlock& blk, const ElementBlock& b, int32_t mode);
// Its sizes, strides and shear options alone (the result services' record too).
void setUpLayeredSizes(CrBlock& blk, const GroupRecord& gr, int32_t nel);
// The block record of an initialisation call (MODE 0 to 2): sizes from the point record
// length LP (12 initial values, the rest history), the initial data and the state's length.
void setUpInitCall(CrBlock& blk, const ElementBlock& b, int32_t mode);

}  // namespace kovran::layered
