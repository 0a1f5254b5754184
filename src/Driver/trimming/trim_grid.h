// A uniform grid over the trim line in the plane of NDIR1, NDIR2: the segments and points
// of each cell, so the crossing and inside tests of a triangle look only at the trim line
// near it. A segment is entered in every cell its box, lengthened by the crossing test's
// 1e-4 beyond its end, touches; a query box lengthened the same way therefore finds every
// segment the test can accept, and the candidates come in ascending order: the results
// equal those of the full loops.
#pragma once

#include <cstdint>
#include <vector>

#include "Driver/trimming/trim_line.h"

namespace kovran::trim {

struct CutDirection;

class TrimLineGrid {
 public:
  TrimLineGrid(const TrimLine& line, const CutDirection& d);
  // Segments (or points) entered in the cells of the box LO..HI (2-D), ascending, into OUT.
  void segments(const double lo[2], const double hi[2], std::vector<int32_t>& out) const;
  void points(const double lo[2], const double hi[2], std::vector<int32_t>& out) const;

 private:
  struct Cells {
    std::vector<int32_t> start, items;
  };
  bool range(const double lo[2], const double hi[2], int32_t& i0, int32_t& i1, int32_t& j0, int32_t& j1) const;
  void collect(const Cells& c, const double lo[2], const double hi[2], std::vector<int32_t>& out) const;
  double u0_ = 0.0, v0_ = 0.0, h_ = 1.0;
  int32_t nu_ = 0, nv_ = 0;
  Cells segments_, points_;
};

}  // namespace kovran::trim
