// Test support: the cut analysis of a flat sheet on plain arrays (no data base), for the
// comparison of the crossings through the trim line's grid with the full loops.
//   CutArrays    the sheet's positions (nodes x 3), triangles (x 3, from 1) and interior
//                flags (0 on a grid's rim), column by column
//   CutOutputs   every output of ANACUT; same() compares them bit for bit
//   analyseCutArrays  ANACUT along +z with the default parameters (CUTFLA 0 unless given)
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "Driver/trimming/cut_analysis.h"
#include "support/sheet_body.h"

namespace kovran::test {

// NDIR (0, 0, 1) with NDIR1 = (1, 0, 0), NDIR2 = (0, 1, 0).
inline const trim::CutDirection kCutAlongZ{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};

struct CutArrays {
  int32_t nkn = 0, nel = 0;
  std::vector<double> x;
  std::vector<int32_t> tri, interior;
};

inline CutArrays cutArrays(const FlatSheet& g) {
  CutArrays a;
  a.nkn = int32_t(g.nodes.size()), a.nel = int32_t(g.triangles.size());
  a.x.resize(size_t(3 * a.nkn));
  a.interior.assign(size_t(a.nkn), 1);
  for (int32_t k = 0; k < a.nkn; ++k)
    for (int c = 0; c < 3; ++c) a.x[size_t(c * a.nkn + k)] = g.nodes[size_t(k)][size_t(c)];
  if (g.nx > 0)
    for (int j = 0; j <= g.ny; ++j)
      for (int i = 0; i <= g.nx; ++i)
        if (i == 0 || j == 0 || i == g.nx || j == g.ny) a.interior[size_t(g.grid(i, j))] = 0;
  a.tri.resize(size_t(3 * a.nel));
  for (int32_t e = 0; e < a.nel; ++e)
    for (int c = 0; c < 3; ++c) a.tri[size_t(c * a.nel + e)] = g.triangles[size_t(e)][size_t(c)] + 1;
  return a;
}

struct CutOutputs {
  std::vector<int32_t> triKept, nodeKept, toMove, cutList, inside, flags, depth, segments;
  std::vector<double> records, unitVectors;
  trim::CutCounts counts;
  // The cut's state over these arrays for NEL triangles and a trim line of N1 points.
  trim::CutState state(int32_t nel, int32_t n1) {
    using trim::IntTable;
    using trim::RealTable;
    return trim::CutState{triKept,
                          nodeKept,
                          toMove,
                          cutList,
                          inside,
                          IntTable{flags.data(), nel, 2},
                          RealTable{records.data(), nel, 12},
                          depth,
                          IntTable{segments.data(), nel, 4},
                          RealTable{unitVectors.data(), n1, 3}};
  }
  bool same(const CutOutputs& o) const {
    return triKept == o.triKept && nodeKept == o.nodeKept && toMove == o.toMove && cutList == o.cutList &&
           inside == o.inside && flags == o.flags && segments == o.segments &&
           records.size() == o.records.size() &&
           std::memcmp(records.data(), o.records.data(), records.size() * sizeof(double)) == 0 &&
           counts.ncut == o.counts.ncut && counts.nakcte == o.counts.nakcte &&
           counts.nakctk == o.counts.nakctk;
  }
};

// GRID: the crossings through the trim line's grid, else the full loops.
inline CutOutputs analyseCutArrays(const CutArrays& a, const trim::TrimLine& line, bool grid,
                                   int32_t cutfla = 0) {
  using namespace trim;
  const int32_t nkn = a.nkn, nel = a.nel;
  CutOutputs o;
  o.triKept.assign(size_t(nel), 1), o.nodeKept.assign(size_t(nkn), 1), o.toMove.assign(size_t(nkn), 0);
  o.cutList.assign(size_t(nel), 0), o.inside.assign(size_t(nkn), 1), o.flags.assign(size_t(2 * nel), 0);
  o.depth.assign(size_t(nkn), 0), o.segments.assign(size_t(4 * nel), 0),
      o.records.assign(size_t(12 * nel), kAbsent);
  o.unitVectors.assign(size_t(3 * line.n1), 0.0);
  const CutMesh mesh{CRealTable{a.x.data(), nkn, 3}, CIntTable{a.tri.data(), nel, 3}, a.interior, nkn, nel};
  trim::CutState st = o.state(nel, line.n1);
  CutParameters p;
  p.pi = M_PI;
  p.segmentGrid = grid;
  p.cutfla = cutfla;
  o.counts = ANACUT(line, mesh, st, kCutAlongZ, p);
  return o;
}

}  // namespace kovran::test
