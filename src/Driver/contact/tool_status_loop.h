// What the parallel loops of the tool-contact status share (pre-contact fixing,
// node-on-patch status, penetration check).
//   NodeFields   the node data a loop reads or writes, pointers taken on the calling
//                thread before the region
//   ThreadBook   per-thread counts (IKON columns, ICON, edge fixings) and the report
//                records of the ContactWork arrays: thread t owns records N·t + 1 ..
//                N·t + N; counts go to IKON and ICON after the region
//   setOfPatch   the tool set a patch counts for: GESETE when NASSET > 1, else 1
//   RelativeMotion  NodeR163 := max over the tool sets with TSTAR >= 0 of
//                |WSTAR(k, 1..3) - the node's increment|; MAXV := 0, in two parts: the
//                tool motions read (and MAXV := 0) on the calling thread, the rows
//                written by rows(), a loop shared by the team
//                of the enclosing region (static, no barrier at its end: the opening
//                barrier of the chunk loop after it orders the rows before their reads)
//                or, outside one, by the calling thread alone
//   eventNames   a node's body name and number, a patch's tool name and number
//   PassThrough  whether a patch belongs to a pass-through tool (BSTAR 7), the sets read once
//   Chunks, ChunkQueue  the status loops' schedule (chunk_queue.h): a thread runs the
//                chunks of its static block in order, then the last ones left of the others
//                (its own in a row keep the nodes' patches and the tool's set-ups of the row
//                before in its cache)
//   statusChunkLoop  the region of a status loop over COUNT indices on a team of TEAM:
//                per thread t the motion's rows (when given), then WORK(t, ops, loop), which
//                sets up its own locals, runs loop(body) over the chunks and keeps its
//                results; afterwards the chunks' books enter BOOK in the static order
//   ChunkBook    what a chunk books (counts, records, edge fixings), kept by the thread that
//                ran it; enter() puts every chunk's entries into the ThreadBook in chunk
//                order under the thread whose static block holds the chunk, so the books,
//                IKON, ICON and the listing are those of the static schedule
#pragma once

#include <omp.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Driver/contact/tool_distance.h"
#include "ElementLoops/element_loops.h"
#include "datamanagement/floating_point_mode.h"
#include "ElementLoops/chunk_queue.h"
#include "Solver/Zelmar_PKesto/contact_work_arrays.h"

namespace kovran::contact::detail {

struct NodeFields {
  const double* coords = nullptr;  // NodeCoords (null: no node has a place; nothing is searched)
  int64_t ldc = 0;
  const int32_t* start = nullptr;  // NodeDofStart (unknowns from start + 1)
  const double* incr = nullptr;    // DofIncrDisp (null: none)
  const double* r36 = nullptr;     // DofR36 (null: none)
  const int32_t* held = nullptr;   // DofI18 (null: none)
  int32_t* side = nullptr;         // NodeI166 (null: none)
  const double* dir = nullptr;     // director field (NodeRotations with SHELLM, else NodeR184)
  int64_t ldd = 0;
  bool shellm = false;
  double* r163 = nullptr;  // NodeR163 (null: none)
  int32_t nakkn = 0;
  static NodeFields current();
  // NodeCoords + DofR36 (+ DofIncrDisp when WITHINCR).
  void position(int32_t n, double x[3], bool withIncr = true) const;
  double incrLength(int32_t n) const;
  // The node's sheet normal for mid-surface contact.
  void director(int32_t n, double m[3]) const;
  void heldFlags(int32_t n, int32_t f[3]) const;
};

struct ThreadBook {
  int32_t threads = 1, n = 0;  // records per thread
  // IKON 150 per thread; ICON and the edge fixings one per thread, kApart entries apart
  // (a cache line: the threads count at once).
  static constexpr size_t kApart = 16;
  std::vector<int32_t> ikon, icon, edges;
  ContactWork w;
  ThreadBook(int32_t team, int32_t recordsPerThread);
  int32_t& records(int32_t t) { return icon[size_t(t) * kApart]; }
  int32_t records(int32_t t) const { return icon[size_t(t) * kApart]; }
  int32_t& edge(int32_t t) { return edges[size_t(t) * kApart]; }
  // Takes record ICON(t) + 1 of thread T (0-based): its index from 0.
  int64_t take(int32_t t) { return int64_t(n) * t + records(t)++; }
  // Thread T's slices (NAPAT entries each) of the patch marks and the candidate list.
  int32_t* marks(int32_t t, int32_t napat) const { return w.kwpat1.data() + int64_t(napat) * t; }
  int32_t* candidates(int32_t t, int32_t napat) const { return w.kwpat2.data() + int64_t(napat) * t; }
  void count(int32_t set, int32_t t) { ++ikon[size_t(t) * 150 + size_t(set - 1)]; }
  void record(int64_t i, int32_t node, int32_t patch, int32_t other, int32_t kind, double dist, bool full);
  // IKON and ICON of block KONTAKT from the books.
  void store() const;
  int32_t edgeTotal() const;
  int32_t ikonSum(int32_t set) const;
};

using kovran::ChunkQueue;
using kovran::Chunks;

class alignas(64) ChunkBook {
 public:
  void begin(int32_t chunk) { chunk_ = chunk; }
  void count(int32_t set) { ops_.push_back({chunk_, Op::Count, set, 0, 0, 0, 0.0, false}); }
  void record(int32_t node, int32_t patch, int32_t other, int32_t kind, double dist, bool full) {
    ops_.push_back({chunk_, Op::Record, node, patch, other, kind, dist, full});
  }
  void edge() { ops_.push_back({chunk_, Op::Edge, 0, 0, 0, 0, 0.0, false}); }
  static void enter(const std::vector<ChunkBook>& all, const Chunks& chunks, ThreadBook& book);

 private:
  struct Op {
    int32_t chunk;
    enum What : int32_t { Count, Record, Edge } what;
    int32_t a, patch, other, kind;  // a: the set (Count) or the node (Record)
    double dist;
    bool full;
  };
  int32_t chunk_ = 0;
  std::vector<Op> ops_;
};

// BODY(i) for the loop indices of the chunks QUEUE hands to the calling thread, OPS
// booking under each; inside the region, for every thread of it (CHUNKS with the
// region's team; ends at a barrier).
template <class Body>
void chunkLoop(const Chunks& chunks, ChunkQueue& queue, ChunkBook& ops, Body&& body) {
  runChunks(chunks, queue, [&](int32_t chunk, int32_t lo, int32_t hi) {
    ops.begin(chunk);
    for (int32_t i = lo; i < hi; ++i) body(i);
  });
}

int32_t setOfPatch(int32_t p);

class RelativeMotion {
 public:
  explicit RelativeMotion(const NodeFields& f);
  void rows() const;

 private:
  const NodeFields& f_;
  std::vector<double> w_;  // the motions of the tools in use, three values each
};

struct EventNames {
  std::string body;
  int32_t user = 0;
};
EventNames nodeName(int32_t node);
EventNames patchName(int32_t patch);

// An E13.6 field in 1P form.
std::string pe(double v);

// The nodes' contact side field when it has a row per node, else null.
int32_t* sideField();

template <class Work>
void statusChunkLoop(int32_t count, int32_t team, ThreadBook& book, const std::optional<RelativeMotion>& motion,
                     Work&& work) {
  std::vector<ChunkBook> chunkBooks(static_cast<size_t>(team));
  Chunks chunks{count, 1};
  ChunkQueue queue(team);
  {
    LoopRegion region;
#pragma omp parallel num_threads(team)
    {
      enterParallelRegion();
      const int32_t t = omp_get_thread_num();
      ChunkBook& ops = chunkBooks[size_t(t)];
      const Chunks mine{count, omp_get_num_threads()};
      if (t == 0) chunks = mine;
      if (motion) motion->rows();
      work(t, ops, [&](auto&& body) { chunkLoop(mine, queue, ops, body); });
    }
  }
  ChunkBook::enter(chunkBooks, chunks, book);
}

class PassThrough {
 public:
  explicit PassThrough(const ToolGeometry& g);
  bool operator()(int32_t p) const {
    const int32_t s = p > 0 ? g_.patchSet[p - 1] : 0;
    return s >= 1 && s <= g_.sets && through_[size_t(s)];
  }

 private:
  const ToolGeometry& g_;
  std::vector<char> through_;  // per set, from 1
};

}  // namespace kovran::contact::detail
