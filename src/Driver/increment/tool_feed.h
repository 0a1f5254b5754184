// Feed iteration of the load-controlled tools inside a Newton iteration.
//   KRASTB  one secant step per load-controlled tool (TSTAR 1) towards its required
//           load: pass 1 kinds 4, 14 and 9, pass 2 kinds 1, 11 and 9 (a moment tool
//           steps twice). A trial motion of h = 1e-5 (length, or degrees for kind 9) at
//           the nodes in contact is solved on the last factorisation (or by CEGEPC),
//           the load it makes is measured (WKZKRF) and the tool is moved by
//           sigma = (s - F0) h / (F1 - F0); the trial response scaled by sigma / h goes
//           into DofIncrDisp, then NACHLA and RESTKR(3). STEP out: the last step (0 when
//           the last tool was in balance). LIMIT > 0 caps |sigma| and turns a step
//           pointing away from the required load (s: a kind-1 tool with draw beads
//           takes their lift, ToolBeadSums(.,1..3), off its load, also after the spring
//           VSTAR(.,10) raised it); LIMIT <= 0 halves a step that reverses
//           the last one (WEFOA) within the same contact iteration and increment (the
//           pair ZUSTAND:KRAITK, KRAINK). Each step costs one solve and two recoveries.
//           The contact code's force switch calls this with its own LIMIT.
//   VORVER  DU := h u at the translations of the nodes in contact with tool K, and
//           h u FSLAVE(S, c) at those in contact with a coupled tool S
//   DREVER  DU := R x - x at the nodes in contact with tool K (R homogeneous, DREMAT)
//   DRUKRF  the force standing for pressure P on tool K: the summed nodal normals
//           P NodeR7 n scaled to P times PRAREA's area (kept when |v| <= 0.001)
//   PRAREA  area of the blank near tool K: NodeR7 of the sheet nodes whose position
//           the search grid finds within UMGEB of the tool's patches
// Errors (each ends the run, status 6): 122 required load below EPSDQ, 123 (kind 9:
// 124) no load at the trial or a trial that does not change the load; warning 23 when
// a later increment starts without load. A failing recovery leaves ISTOP set; a
// pending solver error returns after the after-call check "KRASTB". Solves and
// recoveries go through the increment phase table. Main thread only.
#pragma once

#include <cstdint>

#include "Dafeld/data_fields.h"

namespace kovran {

inline constexpr double kFeedTrial = 1.0e-5;

void KRASTB(double& step, double limit);

void VORVER(const FieldView<double>& du, int32_t k, double h, const double u[3]);
void DREVER(const FieldView<double>& du, const double r[16], int32_t k);
void DRUKRF(double p, double force[3], int32_t k);
double PRAREA(int32_t k);

}  // namespace kovran
