// The residual phase of the face-node triangle ITSHL1 and its force routines.
//
//   IFOR32  adds one point's forces to the block's vectors RE in the element unknowns
//           (corner: mid-surface 6(c - 1) + k, director 6(c - 1) + 3 + k; extra values
//           19-21): f += W B^T diag(1, 1, 1, 2, 2, 2) S, S = 11, 22, 33, 12, 13, 23, with
//           W = w_I AREA WTHK t_e into PointWeight
//   FTRA32  the element vectors to the face-node order (nodes 1-3 with their extra
//           values at 4, 8, 12, nodes 4-6 at 13-21): 0.5 F_u - F_d/t_e on node c,
//           0.5 F_u + F_d/t_e on node c + 3; the 18 face-node forces also into FACE
//   ELMRD2  per block: TRIGEO, the whole force section cleared, then per point (layer K
//           outer, in-plane P inner): METR32, the metric's change against ElemGroupState
//           into ElemGroupStateOld, the history gathered (GATPTR), the material update
//           LAW from C - I, its stresses and history increments stored as changes,
//           DEPS32 and IFOR32; FTRA32 last. True when the block failed: the law's own
//           warning, or warning 2 for a stress or history increment that is not finite
//           (nothing of the point but its metric change stored; ISTOP raised)
//   triangleLaw  ISOTA for models 4 and 5, VST14A, VZ340A, VALMGA for models 1-3 (the
//           group set-up refuses others)
// Every element uses its own thickness t_e (ElemThickness): z = zeta t_e/2, f = z^2 -
// t_e^2/4, the weights and 1/t_e. No region, no lock: the framework's block loop calls
// ELMRD2, each block on its own thread with its own slices.
#pragma once

#include <cstdint>
#include <functional>

#include "Element/element_block.h"
#include "Element/shell3/shell3_kinematics.h"

namespace kovran {

// One call of the material update at in-plane point P of the current layer: stress out
// (work slots 40-45), the state block (52, the history from its column 7), the change
// block cleared (218, history increments from its column 7). Models 4 and 5 take C - I
// (RCG) and ISOTA's work columns; models 1-3 C itself (slot 46), their work slots of the
// block's work area WK and the group's parameter record.
struct TriangleLawCall {
  int32_t nblk = 0, nel = 0, iel1 = 0, point = 0, model = 0;
  double E = 0.0, nu = 0.0;
  double* stress = nullptr;
  const double* rcg = nullptr;
  double* state = nullptr;
  double* change = nullptr;
  int32_t* iw = nullptr;
  double* work[8] = {};
  double* wk = nullptr;
  const double* param = nullptr;
};
// True when the update failed (it printed its warning, which raised ISTOP).
using TriangleLaw = std::function<bool(const TriangleLawCall&)>;
const TriangleLaw& triangleLaw();
// The first element (1-based) whose new stresses (work columns 40-45) or NH history
// increments (from column 224) are not finite, else 0.
int32_t lawResultNotFinite(const double* work, int32_t nblk, int32_t nel, int32_t nh);

void IFOR32(double* re, int32_t nblk, int32_t ngaus, int32_t p, const double* area, int32_t nel, double wthk,
            const double* thick, double etad2, const TriangleOperators& op, const double* stress, double* weight);
void FTRA32(double* re, int32_t nblk, int32_t nel, double* face, const double* thick);

bool ELMRD2(const ElementBlock& b);
bool ELMRD2(const ElementBlock& b, const TriangleLaw& law);

}  // namespace kovran
