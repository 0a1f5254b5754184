// The Mindlin shell ITSHL4: element routine, initial data and group set-up.
//   crm_Elem    one block: stiffness (b.KE: 120 packed values of the upper triangle by
//               columns, or full rows of MXELFR when the matrices are full) or internal
//               forces (b.RE, 15 values; corner n owns x, y, z and the turns about the
//               first and second column of its NodeRotations frame); the laws' state
//               changes into b.SD. BLOTYP 1 computes every layer by Hooke's law. True
//               when the block failed: warning 1 of the step that found a degenerate
//               element, the block's matrices or vectors cleared
//   crm_Layers  the layer loop: layer rule, shear set-up, ELGEO_2DS, per layer the
//               strain, the law, the forces and (stiffness) the initial-stress step,
//               ELFIN_2DS; the failing element (0: none) and the step's name in *STEP
//   crm_Init    one block (b.IMODE 1 geometry, 2 geometry and state, 0 state, other:
//               nothing): the CrInit records from the corners (b.XE, 9 per element,
//               coordinate-major), the directors of NodeDirectors and the given
//               thickness b.TH; the volume into b.VOL; R0 zero when BLOTYP is not 0.
//               A thickness not positive is error 171, a zero edge, collinear corners or
//               a zero director error 49 (recorded for the element loop)
//   crm_Gather  MidPos from the current corners (9 per element, coordinate-major),
//               NodeMatA, NodeMatB and Director from the corner nodes' NodeRotations
//               frames (elements IEL1 on)
//   crm_InitState  strain and history values 1-3 of every point 0 (the log strain at
//               rest), 5 into the first nLayer point flags
//   checkMindlinShellGroup  the group set-up: models 6 to 9 (Hooke, Hill48, Barlat89,
//               BBC2003); work areas too small for the block error 112, a layer count
//               outside 1..10 error 111
// Worker threads, one block each: the record on the stack; reads ElemNodes,
// NodeRotations and NodeDirectors, writes only the block's slices (no lock).
#pragma once

#include <cstdint>

#include "Element/element_block.h"
#include "Element/layered/layered_block.h"

namespace kovran::layered {

inline constexpr int32_t kMindlinUnknowns = 15;

bool crm_Elem(const ElementBlock& b, int32_t mode);
int32_t crm_Layers(CrBlock& blk, const char** step);
void crm_Init(const ElementBlock& b);
void crm_Gather(CrBlock& blk, const double* current, int64_t nv, int32_t iel1);
void crm_InitState(const CrBlock& blk, double* state, int32_t* flags);
void checkMindlinShellGroup(int32_t model);

// The element call and the initial data of the Mindlin shell (KIRCHHOFF false) or the
// Kirchhoff shell: the same gather, material, hand-over and initial frames; the Kirchhoff
// shell runs crk_Layers, takes the shear factor 1, its directors from NodeRotations, its
// R0 whatever BLOTYP says and three in-plane points per layer.
bool fiveUnknownElem(const ElementBlock& b, int32_t mode, bool kirchhoff);
void fiveUnknownInit(const ElementBlock& b, bool kirchhoff);

// The packed position (1-based) of ElemMat (k, j), k <= j, in the handed-over matrix.
constexpr int32_t mindlinPacked(int32_t k, int32_t j) { return j * (j - 1) / 2 + k; }

}  // namespace kovran::layered
