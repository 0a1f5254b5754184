#include "ElementLoops/chunk_queue.h"

#include <algorithm>
#include <chrono>

namespace kovran {

void Chunks::range(int32_t k, int32_t& lo, int32_t& hi) const {
  // The static block of thread B, as libgomp's schedule(static) without a chunk cuts it.
  const int32_t b = owner(k), j = k % kPerBlock;
  const int32_t q = count / parts, r = count % parts;
  const int32_t start = b < r ? b * (q + 1) : b * q + r, size = b < r ? q + 1 : q;
  lo = start + int32_t(int64_t(size) * j / kPerBlock);
  hi = start + int32_t(int64_t(size) * (j + 1) / kPerBlock);
}

namespace {
std::atomic<ChunkClock*> installedClock{nullptr};
}

ChunkClock* setChunkClock(ChunkClock* clock) { return installedClock.exchange(clock); }

ChunkClock* chunkClock() { return installedClock.load(std::memory_order_relaxed); }

double chunkClockNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ChunkQueue::ChunkQueue(int32_t team) : blocks_(size_t(std::max(team, 1))) {}

void ChunkQueue::reset(const Chunks& chunks, int32_t t) {
  if (size_t(t) >= blocks_.size()) return;
  const uint64_t lo = uint64_t(t) * Chunks::kPerBlock, hi = lo + Chunks::kPerBlock;
  blocks_[size_t(t)].left.store(t < chunks.parts ? lo | hi << 32 : 0, std::memory_order_relaxed);
}

bool ChunkQueue::take(const Chunks& chunks, int32_t t, int32_t& chunk) {
  const int32_t parts = std::min<int32_t>(chunks.parts, int32_t(blocks_.size()));
  // Its own block from the front, then the others' from the back, the next block first.
  for (int32_t k = 0; k < parts; ++k) {
    const int32_t b = (t + k) % parts;
    std::atomic<uint64_t>& left = blocks_[size_t(b)].left;
    uint64_t v = left.load(std::memory_order_relaxed);
    for (;;) {
      const uint64_t lo = v & 0xffffffffu, hi = v >> 32;
      if (lo >= hi) break;
      const uint64_t next = k == 0 ? (lo + 1) | hi << 32 : lo | (hi - 1) << 32;
      if (left.compare_exchange_weak(v, next, std::memory_order_relaxed)) {
        chunk = int32_t(k == 0 ? lo : hi - 1);
        return true;
      }
    }
  }
  return false;
}

}  // namespace kovran
