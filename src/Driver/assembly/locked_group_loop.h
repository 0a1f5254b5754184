// The group loop of the assembly and recovery without precomputed addresses (ASSEK2,
// ASSER2): per group SETUP (false skips the group), then on the team WORK(c, t) for each
// vector block, which forms the block and answers false on failure, and SCATTER(c, t),
// which adds it into the shared system. Without a partition (MOOFA = 0) the blocks go
// round the team (one at a time) and are scattered in block order under the assembly lock
// (the same sums at any thread count); with one, each thread runs its
// three passes of THRPAR: the first two scatter without the lock (a barrier after each),
// the third under it. A failed block raises ISTOP; the loop ends at the first group that
// leaves ISTOP set.
#pragma once

#include <omp.h>

#include <cstdint>
#include <vector>

#include "Driver/assembly/element_dispatch.h"
#include "Driver/assembly/element_loops.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/locks.h"
#include "datamanagement/startup_variables.h"

namespace kovran {

template <class Setup, class Work, class Scatter>
void lockedGroupLoop(int32_t unit, int32_t groups, bool partitioned, Setup setup, Work work, Scatter scatter) {
  const int32_t nthr = teamSize();
  GroupCursor gc;
  std::vector<ThreadRecord> rec;
  for (int32_t g = 1; g <= groups && !istop(); ++g) {
    if (!setup(gc, g)) {
      gc.advance();
      continue;
    }
    if (partitioned) {
      rec.resize(size_t(nthr));
      for (int32_t t = 0; t < nthr; ++t) rec[size_t(t)] = THRPAR(g, t, nthr, gc.L);
    }
    {
      LoopRegion region;
#pragma omp parallel num_threads(nthr)
      {
        enterParallelRegion();
        const int32_t t = omp_get_thread_num();
        const auto finish = [&](const BlockCall& c, bool ok) {
          if (ok)
            scatter(c, gc, t);
          else
            setIstop(true);
        };
        if (!partitioned) {
          // The blocks go round the team; their scatters follow in block order, so the sums
          // are those of one thread whatever the team.
#pragma omp for schedule(static, 1) ordered
          for (int32_t b = 1; b <= gc.blocks; ++b) {
            const bool skip = istop();
            BlockCall c;
            bool ok = false;
            if (!skip) {
              c = gc.block(b, t, unit);
              ok = work(c, gc, t);
            }
#pragma omp ordered
            {
              if (!skip) {
                LockScope lock(AssemblyLock());
                finish(c, ok);
              }
            }
          }
        } else {
          for (int32_t p = 0; p < 3; ++p) {
            const ThreadRange& r = rec[size_t(t)].pass[p];
            for (int32_t k = 0; k < r.blocks; ++k) {
              if (istop()) break;
              BlockCall c = gc.block(r.firstBlock + k, t, unit);
              c.first = r.first + k * gc.L;
              c.count = k == r.blocks - 1 ? r.lastSize : gc.L;
              c.stateLength = int64_t(c.count) * gc.spe;
              c.outputLength = int64_t(c.count) * gc.ope;
              const bool ok = work(c, gc, t);
              if (p < 2) {
                finish(c, ok);
              } else {
                LockScope lock(AssemblyLock());
                finish(c, ok);
              }
            }
            if (p < 2) {
#pragma omp barrier
            }
          }
        }
      }
    }
    if (istop()) break;
    gc.advance();
  }
}

}  // namespace kovran
