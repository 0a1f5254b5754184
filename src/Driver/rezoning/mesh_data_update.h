// What hangs on the mesh beside the new net, after a rezoning step:
//   REZMEM   membrane and stabilisation data: after a refinement AKTMEM (NHFLAG 0, the
//            membrane fields sized, MEMMIT with BMFLAG), else ACTMEM; the strain-rate
//            phase with BMFLAG (BMSWCH cleared when it stays set), the stabilisation
//            elements (INTSTA) with MEMBRN; DofR164 sized for MEMTYP 0
//   MEMMIT   DofR186 of every new node: the mean of the two ends of its edge (with node
//            pairs the same node of each end's pair, through RezI83)
//   AKTDRU   pressure-load elements after a refinement: every element made from a
//            loaded element, at any depth, gets a pressure element of its own with the
//            parent's side code (a negative code keeps the reversed order), load values
//            (MOODL non-zero) and rows of PresElemI162..I164; the parent's moves to its
//            final number. Listing: the new count
//   AKTKON   contact after a rezoning step: the penetration check of the nodes (only the
//            new ones after a refinement of one body) with DIST five times larger and,
//            with JRZCON 1, message level 3, both restored also after an error; the
//            shell release; with MKDEF KONVER (the check between bodies with VORDIS :=
//            MBDICK)
// The contact steps come from a table so that tests can record them. Failures unwind
// through TRCBCK. Main thread.
#pragma once

#include <cstdint>
#include <functional>

namespace kovran::rez {

struct ContactUpdateSteps {
  std::function<void()> parmem, loedop, verdec;
  std::function<void(int32_t first, double reach)> naverc;  // the penetration check from node FIRST on
};
ContactUpdateSteps standardContactUpdateSteps();

void REZMEM(bool refine);
void MEMMIT();
void AKTDRU();
void AKTKON(bool refine, const ContactUpdateSteps& s = standardContactUpdateSteps());
void KONVER(const ContactUpdateSteps& s = standardContactUpdateSteps());

}  // namespace kovran::rez
