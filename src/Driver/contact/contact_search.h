// The contact search grid of the tool patches (fields ContactI70/71 for x, 76/77 for y,
// 78/79 for z; counts ANZGEX.., widths DGEBIX.., GMIN, XGEB of block KONTAKT).
//   KONSOR  along each of the first HIDCON directions the box of all tool patches is
//           cut into equal slabs; per tool and slab the patches reaching into it, in
//           ascending order (a patch on a slab boundary in both). 100 slabs at a block's
//           first increment; a list beyond 5·NAPAT entries halves the count (kept for
//           the block), error 118 (KONSO2) when one slab cannot hold it. A direction is
//           kept when the block goes on, the grid was built before in this process and
//           no tool turns, bends or moves along it. Tools without patches: empty lists.
//           Temporary real fields 9 and 10 during the call. Main thread only.
//   KONSO2  the lists of one direction of ANZ slabs of width W (RETRY: ANZ halved)
// The first-call mark is process state: a restart run builds its grid anew.
#pragma once

#include <cstdint>

namespace kovran {

void KONSOR();

// One direction's lists: patch extents EMIN/EMAX (NAPAT values), lower corner GMIN and
// upper corner UPPER of the direction; LIST has CAPACITY entries, PTR (ANZ + 1) x sets.
// USED := the list length; false when ANZ was halved (W and XGEB recomputed).
bool KONSO2(const double* emin, const double* emax, double gmin, double upper, int32_t& anz, double& w,
            int32_t* list, int64_t capacity, int64_t& used, int32_t* ptr, int32_t sets);

// Sets the first-call mark again (a new run in the same process).
void markContactGridFirstCall();

}  // namespace kovran
