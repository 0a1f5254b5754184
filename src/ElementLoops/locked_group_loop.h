// The group loop of the assembly and recovery without precomputed addresses (ASSEK2,
// ASSER2): per group SETUP (false skips the group), then on the team WORK(c, gc, t) for
// each vector block, which forms the block in thread t's slices and answers false on
// failure, and SCATTER(c, gc, t, d), which adds the block's results D into the shared
// system; OUTPUT(gc, t) names thread t's slices as BlockData.
// Without a partition (MOOFA = 0) the blocks are handed out one at a time and added in
// block order under the assembly lock (the same sums at any thread count): a block whose
// turn has not come is copied into the ring (orderedBlockRing) and added by whichever
// thread finds it next in line, so no thread waits for another's block; with a
// partition each thread runs its three passes of THRPAR: the first two scatter without
// the lock (a barrier after each), the third under it. A failed block raises ISTOP at
// its turn; the loop ends at the first group that leaves ISTOP set.
#pragma once

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>
#include <thread>
#include <vector>

#include "Dafeld/data_fields.h"
#include "ElementLoops/element_dispatch.h"
#include "ElementLoops/element_loops.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/locks.h"
#include "datamanagement/spin_wait.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran {

namespace ordered_loop {

// What a ring slot holds for its block.
enum : uint8_t { kFormed = 0, kFailed = 1, kSkipped = 2 };

// Blocks per thread the ring holds ahead of the next one in line, within kRingBytes.
constexpr int32_t kSlotsPerThread = 4;
constexpr int64_t kRingBytes = int64_t(64) << 20;

}  // namespace ordered_loop

template <class Setup, class Work, class Scatter, class Output>
void lockedGroupLoop(int32_t unit, int32_t groups, bool partitioned, Setup setup, Work work, Scatter scatter,
                     Output output) {
  const int32_t nthr = teamSize();
  GroupCursor gc;
  std::vector<ThreadRecord> rec;
  BlockRing& ring = orderedBlockRing();
  for (int32_t g = 1; g <= groups && !istop(); ++g) {
    if (!setup(gc, g)) {
      gc.advance();
      continue;
    }
    if (partitioned) {
      rec.resize(size_t(nthr));
      for (int32_t t = 0; t < nthr; ++t) rec[size_t(t)] = THRPAR(g, t, nthr, gc.L);
    }
    int32_t slots = 1;
    // A team of one takes every block at its turn: no ring.
    if (!partitioned && nthr > 1) {
      const BlockData d = output(gc, 0);
      const int64_t nv = std::max(var::MXVREL.get(), 1),
                    slotBytes = nv * (8 * d.columns + 4 * d.addressColumns) + 1;
      slots = int32_t(std::clamp<int64_t>(ordered_loop::kRingBytes / slotBytes, 2,
                                          int64_t(nthr) * ordered_loop::kSlotsPerThread));
      try {
        ring.reserve(slots, nv, d.columns, d.addressColumns);
      } catch (const std::bad_alloc&) {
        DAFFEH(9, "ELMLOP", (int64_t(slots) * slotBytes + 7) / 8);
      }
    }
    // The ordered hand-over: NEXT the next block to form, DONE the blocks added so far,
    // HELD[s] the block in slot s (0: free), BUSY the right to add.
    std::atomic<int32_t> next{1}, done{0};
    std::atomic<bool> busy{false};
    std::vector<std::atomic<int32_t>> held(size_t(partitioned ? 0 : slots));
    std::vector<uint8_t> kind(held.size(), ordered_loop::kFormed);
    for (auto& h : held) h.store(0);
    {
      LoopRegion region;
#pragma omp parallel num_threads(nthr)
      {
        enterParallelRegion();
        const int32_t t = omp_get_thread_num();
        const auto finish = [&](const BlockCall& c, bool ok, const BlockData& d) {
          if (ok)
            scatter(c, gc, t, d);
          else
            setIstop(true);
        };
        if (!partitioned) {
          const auto acquire = [&] {
            bool free = false;
            return busy.compare_exchange_strong(free, true);
          };
          const auto inLine = [&] {
            const int32_t s = done.load() + 1;
            return s <= gc.blocks && held[size_t((s - 1) % slots)].load() == s;
          };
          // Adds the ring's blocks that are next in line (BUSY held).
          const auto addHeld = [&] {
            while (inLine()) {
              const int32_t s = done.load() + 1, slot = (s - 1) % slots;
              if (kind[size_t(slot)] != ordered_loop::kSkipped) {
                LockScope lock(AssemblyLock());
                finish(gc.block(s, t, unit), kind[size_t(slot)] == ordered_loop::kFormed, ring.at(slot));
              }
              held[size_t(slot)].store(0);
              done.store(s);
            }
          };
          // Checked again after BUSY is given back: a block placed meanwhile is not left behind.
          const auto drain = [&] {
            while (acquire()) {
              addHeld();
              busy.store(false);
              if (!inLine()) return;
            }
          };
          for (;;) {
            const int32_t b = next.fetch_add(1);
            if (b > gc.blocks) break;
            SpinWait wait;
            while (b - done.load() > slots) {
              drain();
              wait.pause();
            }
            const bool skip = istop();
            BlockCall c;
            bool ok = false;
            if (!skip) {
              c = gc.block(b, t, unit);
              ok = work(c, gc, t);
            }
            // Next in line and nobody adding: straight from the thread's slices. DONE
            // cannot move past b - 1 while this block is out of the ring.
            if (done.load() + 1 == b && acquire()) {
              if (!skip) {
                LockScope lock(AssemblyLock());
                finish(c, ok, output(gc, t));
              }
              done.store(b);
              addHeld();
              busy.store(false);
              if (inLine()) drain();
              continue;
            }
            const int32_t slot = (b - 1) % slots;
            if (!skip && ok) ring.put(slot, c.count, output(gc, t));
            kind[size_t(slot)] = skip ? ordered_loop::kSkipped
                                 : ok ? ordered_loop::kFormed
                                      : ordered_loop::kFailed;
            held[size_t(slot)].store(b);
            drain();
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
                finish(c, ok, output(gc, t));
              } else {
                LockScope lock(AssemblyLock());
                finish(c, ok, output(gc, t));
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
