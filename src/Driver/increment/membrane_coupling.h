// Bending/membrane coupling of the uncoupled membrane mode (BMFLAG): each contact
// iteration alternates stretching passes (in-plane unknowns free) and bending passes
// (the normal unknown free), unknowns in groups of three per node in the node frames.
// The phase hooks BMCPS2, BMKOPL, BMVKRI (increment_iterations.h) and PHAKTN
// (increment_end.h) live here too.
//   BMITST  after a pass: ANSWER 1 another coupling pass, 2 another contact iteration
//           (the bending contact changed), 0 the coupling is done. The pass limit is
//           |MAXIKP| (force criterion) or |MAXIKP + 1| (displacement criterion); a
//           positive MAXIKP goes on regardless, a negative one is error 161; MAXIKP 0
//           caps the passes at kCouplingPassCap as a reached positive limit
//   BMITSM  end of a stretching pass: the normal unknowns free, the bending test of
//           the criterion (DofR185 := DofR41 with the force criterion)
//   BMITSP  end of a bending pass: the bending-contact update (after INKI 1, with
//           contact), then the in-plane unknowns free
//   BMKONT  contact update of the bending model (timer slot ICONTA as "BMKONT")
//   BMVSCH  MODE 1 keeps the in-plane part of DofIncrDisp in DofR186; 2 / 3 add /
//           subtract it, scaled by BMVORS DZEIT / DZEITA (not when DZEITA <= 1e-7)
//   BMKNSY  node frames after a bending pass (KNONOR with membranes, then KNSYNE)
//   KNSYNE  NodeFrames from the angles NodeR184 and the free flags DofI184
//   AKTELM  ElemI185(e) := 1 when the element's 19th state increment exceeds 1e-5
// Every call that can fail is followed by the after-call check; ISTOP of a recovery is
// left for the increment body. Main thread only.
#pragma once

#include <cstdint>

namespace kovran {

inline constexpr int32_t kCouplingPassCap = 1000;

void BMITST(int32_t& answer);
void BMITSM(int32_t& answer);
void BMITSP(int32_t& answer);
void BMKONT();
void BMVSCH(int32_t mode);
void BMKNSY();
void KNSYNE();
void AKTELM();

}  // namespace kovran
