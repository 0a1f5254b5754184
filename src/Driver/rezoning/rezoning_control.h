// One rezoning call: at most a refinement pass and then a coarsening pass on the blank
// mesh, the mesh finished once after them, a failed pass undone and retried.
//   REZMOD   the call: REFINE and COARSEN are the caller's copies of LREZO and LDREZO
//            (the undo may switch them off); REZFLA true when the mesh changed
//   RZINIT   start of the call: warning 19 and coarsening off under a pressure load,
//            the counters, the header lines, NodeI42 created (zeros) once
//   REZINI   the record of a pass (RezoningControl): one element type (72), a
//            triangle mesh (73), one state layout in every group (94); capacities and
//            the list and work lengths of the pass
//   REZVOR   equation set-up keeping the node order, back-up dump (".t72")
//   REZBAK   the equation system again after a call without change
//   REZEND   the new mesh's element groups, contact topology and equation system
//   REZDEL   releases the fields of a pass (CODE 0 no change, 1 changed, 2 undo, 3 the
//            error reaction); a pending abort is cleared and the solver memory rebuilt
//   REZUDO   the undo of a failed pass: LBREAK ends the analysis with a result output,
//            STOFF ignores the step, the four-split is switched off and the call
//            retried once, else the pass kind is switched off; the state of the call's
//            start comes back (restart point or back-up dump). The message file names
//            the cause of the failure in one line
//   REZSTA   statistics lines; REZBEL the occupancy of the four pools
// Every mesh change raises the mesh generation. The services (equations, element
// groups, restart files, remeshing) come from the table handed in. Listing unit 96,
// memory messages also to the message file. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Driver/rezoning/rezoning_services.h"

namespace kovran::rez {

void REZMOD(bool& rezfla, bool& coarsen, bool& refine, const RezoningServices& svc);
void REZMOD(bool& rezfla, bool& coarsen, bool& refine);

void RZINIT(int32_t& nakel0, int32_t& nakkn0, bool& coarsen);
void REZINI(bool pass, int32_t& listLen, int32_t& workLen);
void REZVOR(const RezoningServices& svc);
void REZBAK(const RezoningServices& svc);
void REZEND(const RezoningServices& svc);
void REZDEL(int32_t code, const RezoningServices& svc);
void REZDEL(int32_t code);

// Why a pass failed, for the undo's line in the message file.
enum class PassFailure { Memory, Extrapolation, Remeshing, ElementGroups, Recovery };
void REZUDO(bool pass, bool& coarsen, bool& refine, bool& retry, PassFailure cause, const RezoningServices& svc);

std::vector<std::string> rezstaLines(bool coarsen, bool refine, int32_t nakel0, int32_t nakkn0);
void REZSTA(bool coarsen, bool refine, int32_t nakel0, int32_t nakkn0, bool& err);
void REZBEL();

}  // namespace kovran::rez
