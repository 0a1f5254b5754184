// The nodes' exclusions from rigid tools across a rezoning step. The table (FieldI62: NAKKN
// + 1 starts into FieldI63, the excluded tool sets, keyed through NodeNumMapB) refers to
// node numbers, which the step changes (and it resets the numbering maps):
//   ToolExclusions::take  every node's sets by its number before the step; nothing when
//          the table is absent, empty or does not cover the nodes
//   ToolExclusions::put   the table in the final numbering (RezI94) after the new net: an
//          old node keeps its sets, a node a refinement made takes the sets excluded at
//          both ends of its edge (RezI88; with node pairs the same node of each end's
//          pair, RezI82), a removed node's sets are dropped
// Main thread.
#pragma once

#include <cstdint>
#include <vector>

namespace kovran::rez {

class ToolExclusions {
 public:
  static ToolExclusions take();
  void put(bool refine) const;
  bool empty() const { return start_.empty(); }

 private:
  std::vector<int32_t> start_, sets_;  // node n's sets: sets_[start_[n - 1] .. start_[n] - 1]
};

}  // namespace kovran::rez
