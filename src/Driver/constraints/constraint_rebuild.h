// Constraint rebuild at the start of every coupling iteration.
//   NEUTRA  equation switches DofEqnNo from DofI18 (all 0 in a rigid-body step), the
//           nodal frames from the input transformations (TRAKNO), the stabilisation
//           switch-off (STABAU, first contact iteration), the displacement-limitation
//           flag (VSPRUE), and DofR67 rotated back to global components before and into
//           the new frames after (friction or active projected lines).
//           With contact, pressure loads of nodes on the tools turn into the contact
//           direction first (DRKPRO); after the frames, linked nodes share their
//           contact patches (VERKRB) and the nodes on tool patches get their contact
//           conditions (RBKON with scratch fields 8-10). The blank-holder model,
//           the bending/membrane coupling and deformable contact are not in this
//           version: a job that switches one of them on stops with internal error 41
//           naming the step.
//   TRAKNO  NodeI50 and NodeFrames from NodeI49 / FieldR49 (unit frame for number 0)
//   STABAU  stabilisation off once a state value of the element blocks exceeds 0.05
//   VSPRUE  LBGFLG := false when a node has a prescribed increment longer than 1e-6
// Error path: TRCBCK("NEUTRA") after every call that can fail; FEHMLD 41 stops.
#pragma once

#include <cstdint>

namespace kovran {

void NEUTRA();
void TRAKNO(const int32_t* nodeTrans, int32_t* flags, const double* table, int32_t ldt, double* frames,
            int32_t ldf, int32_t nakkn);
void STABAU();
void VSPRUE(const double* prescribed, const int32_t* dofStart, int32_t nakkn);

}  // namespace kovran
