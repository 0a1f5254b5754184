// Uniform grids in the plane of NDIR1, NDIR2 for the searches of the cut.
//   BoxGrid       items 1..N by their boxes (lo u, lo v, hi u, hi v) in cells of width H:
//                 a query box gives every item whose box meets the cells it touches,
//                 ascending and once each (a superset of the items the box meets)
//   TrimLineGrid  the segments and points of the trim line: a segment is entered in every
//                 cell its box, lengthened by the crossing test's 1e-4 beyond its end,
//                 touches; a query box lengthened the same way therefore finds every
//                 segment the test can accept, and the candidates come in ascending
//                 order: the results equal those of the full loops
#pragma once

#include <cstdint>
#include <vector>

#include "Driver/trimming/trim_line.h"

namespace kovran::trim {

struct CutDirection;

class BoxGrid {
 public:
  BoxGrid() = default;
  // BOXES: four values per item. H is widened so that no direction has more than 2048
  // cells; the grid has a margin of one cell around the items' boxes.
  BoxGrid(const std::vector<double>& boxes, double h);
  void collect(const double lo[2], const double hi[2], std::vector<int32_t>& out) const;
  // Whether the box LO..HI holds every cell: a query of it has seen every item.
  bool holdsAll(const double lo[2], const double hi[2]) const;
  double cellWidth() const { return h_; }

 private:
  bool range(const double lo[2], const double hi[2], int32_t& i0, int32_t& i1, int32_t& j0, int32_t& j1) const;
  double u0_ = 0.0, v0_ = 0.0, h_ = 1.0;
  int32_t nu_ = 0, nv_ = 0;
  std::vector<int32_t> start_, items_;
};

// U, V of X in the plane of D.
void planeOf(const double x[3], const CutDirection& d, double& u, double& v);

class TrimLineGrid {
 public:
  TrimLineGrid(const TrimLine& line, const CutDirection& d);
  // Segments (or points) entered in the cells of the box LO..HI (2-D), ascending, into OUT.
  void segments(const double lo[2], const double hi[2], std::vector<int32_t>& out) const {
    segments_.collect(lo, hi, out);
  }
  void points(const double lo[2], const double hi[2], std::vector<int32_t>& out) const {
    points_.collect(lo, hi, out);
  }

 private:
  BoxGrid segments_, points_;
};

}  // namespace kovran::trim
