// The parallel loop of the searches for tool patches (blank holder, bead nodes): COUNT
// iterations i = 0 .. COUNT - 1 on a team of at most the slices that the contact work
// arrays hold (NAPAT entries per thread), ParallelLock held by the calling thread around
// the region. BODY(i, mark, cand) gets its thread's slices of KWPAT1 and KWPAT2 and writes
// only what belongs to i, so the iterations go out in chunks as the threads come free
// (runChunks: its own block's in order, then the others' from the back): the threads of a
// shared machine do not run at one speed, and equal blocks wait for the slowest. Called
// after CONMEM allocated them.
#pragma once

#include <omp.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <span>

#include "ElementLoops/chunk_queue.h"
#include "ElementLoops/element_loops.h"
#include "Solver/Zelmar_PKesto/contact_work_arrays.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/locks.h"

namespace kovran {

template <class Body>
void patchSearchLoop(int32_t napat, int64_t count, Body&& body) {
  const ContactWork& w = contactWork();
  const int32_t nthr =
      std::max<int32_t>(1, std::min<int64_t>(teamSize(), int64_t(std::min(w.kwpat1.size(), w.kwpat2.size())) / napat));
  if (count <= 0) return;
  LockScope lock(ParallelLock());
  chunkRegion(nthr, int32_t(std::min<int64_t>(count, INT32_MAX)), [&](int32_t, int32_t lo, int32_t hi) {
    const int32_t t = omp_get_thread_num();
    std::span<int32_t> mark = w.kwpat1.subspan(size_t(t) * size_t(napat), size_t(napat));
    std::span<int32_t> cand = w.kwpat2.subspan(size_t(t) * size_t(napat), size_t(napat));
    for (int32_t i = lo; i < hi; ++i) body(int64_t(i), mark, cand);
  });
}

}  // namespace kovran
