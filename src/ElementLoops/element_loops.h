// Common parts of the element loops (initialisation, assembly, recovery).
//   GroupCursor   running offsets of the group loop and the block calls they give
//   THRPAR        per-thread ranges of a group from FieldI40 (three passes, PRTSCH)
//   LoopRegion    the set-up around one parallel region: ParallelSwitch to the team size,
//                 dynamic teams and nesting off; all three restored afterwards
//   teamSize      ANZPRZ, at least 1: the slices of every work array are sized for it
//   slotGroupLoop the group loop of the slot assembly (matrix and residual forces)
//   BlockData     a block's results as a scatter reads them
//   BlockRing     copies of blocks finished ahead of their turn in the ordered loop
//
// FieldI40(g, t + NTHR (3 (p - 1) + k)), thread t = 1..NTHR, pass p = 1..3, item k = 0
// first element, 1 element count, 2 first vector block.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ElementLoops/element_dispatch.h"
#include "datamanagement/fork_policy.h"

namespace kovran {

struct GroupCursor {
  int64_t state = 1, output = 1, point = 1, element = 1;
  int32_t g = 0;
  // Values of group g (its ElementGroup view).
  int32_t first = 0, count = 0, L = 0, lastCount = 0, blocks = 0, ope = 0;
  int64_t npt = 0, vpp = 0, spe = 0;  // points, point-record length, state values per element
  int32_t type = 0, model = 0, nodes = 0, dofs = 0;
  void load(int32_t group);  // the group's view and TYPNOD; copies its record to BLKINF
  void advance();            // past the group
  // Vector block b (1-based) for thread t; UNIT the state record unit.
  BlockCall block(int32_t b, int32_t t, int32_t unit) const;
  int32_t blockCount(int32_t b) const { return b >= blocks ? lastCount : L; }
  int32_t blockFirst(int32_t b) const { return first + L * (b - 1); }
  // Positions (1-based) of vector block b in a whole copy of the state (the output copy
  // OELGT, in core whatever ELGOOC says), in ElemOutputData and in ElemThickness.
  int64_t copyOffset(int32_t b) const { return state + int64_t(L) * (b - 1) * spe; }
  int64_t outputOffset(int32_t b) const { return output + int64_t(L) * (b - 1) * ope; }
  int64_t elementOffset(int32_t b) const { return element + int64_t(L) * (b - 1); }
};

struct ThreadRange {
  int32_t first = 0, blocks = 0, firstBlock = 0, lastSize = 0;
};
struct ThreadRecord {
  ThreadRange pass[3];
};
// Record of thread t (0-based) for group g with vector length L.
ThreadRecord THRPAR(int32_t g, int32_t t, int32_t nthr, int32_t L);

int32_t teamSize();
// The team of a loop of N items of GRAIN: the run's team, or 1 where a team does not pay.
inline int32_t forkTeam(int64_t n, ForkGrain grain) { return forkWorthwhile(n, grain) ? teamSize() : 1; }

class LoopRegion {
 public:
  LoopRegion();
  ~LoopRegion();
  LoopRegion(const LoopRegion&) = delete;
  LoopRegion& operator=(const LoopRegion&) = delete;

 private:
  int dynamic_, levels_;
};

// One slot-assembly pass over the groups: per group SETUP (false skips the group), then
// on the team BLOCK(gc, b, t) for every vector block b (it writes the block's slots of
// VBRKB or raises ISTOP), then, unless ISTOP is set, each entry k of RANGE(g) adds its
// slots ADDRESSES(g)[k - 1] .. ADDRESSES(g)[k] - 1, the last first, to TARGET()[k - 1].
// Ends at the first group that leaves ISTOP set.
struct SlotPass {
  std::function<bool(GroupCursor&, int32_t)> setUp;
  std::function<void(const GroupCursor&, int32_t, int32_t)> block;
  std::function<void(int32_t, int32_t&, int32_t&)> range;
  std::function<const int32_t*(int32_t)> addresses;
  std::function<double*()> target;
};
void slotGroupLoop(const SlotPass& pass);

// A block's results: COLUMNS value columns of NV rows (element i of column j at
// values[(i - 1) + NV (j - 1)]) and ADDRESSCOLUMNS integer columns laid out alike.
struct BlockData {
  const double* values = nullptr;
  int64_t columns = 0;
  const int32_t* addresses = nullptr;
  int64_t addressColumns = 0;
};

// Slots for blocks waiting for their turn; the storage stays between loops, so the pages
// are touched once. Sized by the main thread outside a region.
class BlockRing {
 public:
  void reserve(int32_t slots, int64_t nv, int64_t columns, int64_t addressColumns);
  int32_t slots() const { return slots_; }
  // Copies the first COUNT rows of every column of D into SLOT (0-based).
  void put(int32_t slot, int32_t count, const BlockData& d);
  BlockData at(int32_t slot) const;

 private:
  std::vector<double> values_;
  std::vector<int32_t> addresses_;
  int32_t slots_ = 0;
  int64_t nv_ = 0, columns_ = 0, addressColumns_ = 0;
};
BlockRing& orderedBlockRing();

}  // namespace kovran
