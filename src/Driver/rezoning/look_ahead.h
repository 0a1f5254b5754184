// The look-ahead check at the increment start: would a refinement or a coarsening
// pass change anything on the present mesh?
//   REZSEE   COARSEN and REFINE (the caller's copies of LDREZO and LREZO) cleared where
//            nothing is to be done; ARMED set when there are lists to look at; REPCODE
//            0 where there is nothing to look at. A list of criterion 10, elements
//            other than three- or six-node triangles, or element groups of different
//            types: nothing evaluated (flags unchanged, ARMED false, REPCODE 0). An
//            abort in the evaluation: warning 22 ("RE"), LREZO off, the abort cleared
//   WZRICH   criterion 4: each moving tool sorted along the axis it moves least
//            (TSDIR -axis and LNSORT where that changes or the tool is driven)
//   LISZAE   the coarsening lists and the refinement lists (criterion 4 only with a
//            moving tool)
//   SEENET   the look-ahead mesh: corners (RezI81), current coordinates (RezR81),
//            with face pairs the mesh node of every node (RezI83)
//   GEOKRV   the refinement lists (REFCRI, SEITMN) and, when they mark nothing, the
//            coarsening lists (criterion 7, stopping at the first that marks); the
//            refinement marks kept for the marking of the step
//   restoreLookAhead  the kept marks, four-split codes and criterion values into the
//            marking's fields; false when none are kept
// The kept marks are stored by input position (InputOrder): the element sort may move
// the elements between the check and the marking. They live until the next check.
// Main thread; the criteria open their own parallel regions.
#pragma once

#include <cstdint>
#include <span>

namespace kovran::rez {

struct RezoningServices;

void REZSEE(bool& coarsen, bool& refine, bool& armed, int32_t& repcode);
void REZSEE(bool& coarsen, bool& refine, bool& armed, int32_t& repcode, const RezoningServices& svc);
void WZRICH();
void LISZAE(int32_t& ncoarse, int32_t& nrefine, int32_t nmov);
void SEENET(bool pairs, int32_t nmesh);
void GEOKRV(int32_t& ncoarse, int32_t& nrefine, bool pairs, int32_t nmesh, const RezoningServices& svc);
bool restoreLookAhead(std::span<int32_t> marks, std::span<int32_t> four);
// Whether marks are kept (for the tests and the inspection).
bool lookAheadKept();

}  // namespace kovran::rez
