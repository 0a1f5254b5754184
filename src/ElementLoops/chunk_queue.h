// The chunks of a team loop whose threads do not run at one speed (a shared machine).
//   Chunks      the static block of each of PARTS threads (as schedule(static) cuts COUNT)
//               cut in kPerBlock chunks; chunk k lies in the block of thread owner(k)
//   ChunkQueue  hands them out: a thread runs the chunks of its own block in order, then
//               takes the last chunk left of another block, the next block first (its own
//               chunks in a row keep what neighbouring items share in its cache)
//   runChunks   BODY(chunk, lo, hi) for the chunks handed to the calling thread; inside the
//               region, for every thread of it (CHUNKS with the region's team; starts and
//               ends at a barrier)
//   chunkRegion BODY(chunk, lo, hi) over COUNT items in a region of its own on a team of
//               TEAM threads in the chunks of runChunks (a team of 1: one chunk, no region)
//   ChunkClock  each thread's own time in runChunks, for the benchmarks: none unless one is
//               installed (setChunkClock; then one load and a branch a thread and region)
#pragma once

#include <omp.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "ElementLoops/element_loops.h"
#include "datamanagement/floating_point_mode.h"

namespace kovran {

struct Chunks {
  static constexpr int32_t kPerBlock = 16;
  int32_t count = 0, parts = 1;
  int32_t total() const { return parts * kPerBlock; }
  int32_t owner(int32_t k) const { return k / kPerBlock; }
  // Chunk K: loop indices LO .. HI - 1.
  void range(int32_t k, int32_t& lo, int32_t& hi) const;
};

// Shared by the team of one region: reset() by every thread for its own block, then a
// barrier; take() gives the next chunk of thread T, false when none is left.
class ChunkQueue {
 public:
  explicit ChunkQueue(int32_t team);
  void reset(const Chunks& chunks, int32_t t);
  bool take(const Chunks& chunks, int32_t t, int32_t& chunk);

 private:
  // Chunks LO .. HI - 1 of a block are left (LO in the low half): the owner takes LO,
  // the others HI - 1.
  struct alignas(64) Block {
    std::atomic<uint64_t> left{0};
  };
  std::vector<Block> blocks_;
};

// Told by every thread of a runChunks team: thread T of TEAM ran CHUNKS chunks, OWN of
// them its own block's, from START (the opening barrier left) to END (its last chunk
// done), in seconds of chunkClockNow(). Called inside the region, by each thread for itself.
class ChunkClock {
 public:
  virtual ~ChunkClock() = default;
  virtual void ran(int32_t t, int32_t team, double start, double end, int32_t chunks, int32_t own) = 0;
};
// Returns the clock it replaces (null: none).
ChunkClock* setChunkClock(ChunkClock* clock);
ChunkClock* chunkClock();
double chunkClockNow();

template <class Body>
void runChunks(const Chunks& chunks, ChunkQueue& queue, Body&& body) {
  const int32_t t = omp_get_thread_num();
  queue.reset(chunks, t);
#pragma omp barrier
  ChunkClock* const clock = chunkClock();
  const double start = clock ? chunkClockNow() : 0.0;
  int32_t chunk, taken = 0, own = 0;
  while (queue.take(chunks, t, chunk)) {
    int32_t lo, hi;
    chunks.range(chunk, lo, hi);
    body(chunk, lo, hi);
    if (clock) ++taken, own += chunks.owner(chunk) == t;
  }
  if (clock) clock->ran(t, omp_get_num_threads(), start, chunkClockNow(), taken, own);
#pragma omp barrier
}

// Each item writes only what is its own (or its chunk's): the split changes no result.
template <class Body>
void chunkRegion(int32_t team, int32_t count, Body&& body) {
  if (count <= 0) return;
  if (team <= 1) {
    body(0, 0, count);
    return;
  }
  ChunkQueue queue(team);
  LoopRegion region;
#pragma omp parallel num_threads(team)
  {
    enterParallelRegion();
    runChunks(Chunks{count, omp_get_num_threads()}, queue, body);
  }
}

}  // namespace kovran
