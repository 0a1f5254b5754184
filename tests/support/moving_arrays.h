// Test support: the node moving of a cut on plain arrays (no data base): the cut analysis
// of a flat sheet and a trim line (along +z), then the node moving's fields, for the
// tests and the benchmark of the node moving.
//   MovingArrays  the arrays; run() is VERCUT over them, moved(n) a node's position plus
//                 shift, nodeAt(x, y) the node at a position (0 when none)
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Driver/rezoning/mesh_view.h"
#include "Driver/trimming/node_moving.h"
#include "support/cut_arrays.h"
#include "support/sheet_body.h"

namespace kovran::test {

// The cut analysis and the node moving's arrays of a plate of NX x NX cells of H and a
// line (the cut along +z).
struct MovingArrays {
  MovingArrays(const trim::TrimLine& l, int32_t cutfla, int nx = 10, double h = 10.0)
      : MovingArrays(l, cutfla, gridSheet(nx, nx, h, h)) {}
  MovingArrays(const trim::TrimLine& l, int32_t cutfla, const FlatSheet& sheet)
      : line(l), a(cutArrays(sheet)), out(analyseCutArrays(a, l, true, cutfla)) {
    const int32_t nkn = a.nkn, nel = a.nel, n2 = std::max(l.n2, 1);
    p.cutfla = cutfla, p.kind = 0, p.pi = M_PI;
    count.assign(size_t(nkn), 0), first.assign(size_t(nkn), 0);
    int32_t len = 0;
    const trim::CIntTable tri{a.tri.data(), nel, 3};
    rez::NELTRI(tri, nel, count, first, nkn, {}, len, 0);
    list.assign(size_t(len), 0);
    rez::NELTRI(tri, nel, count, first, nkn, list, len, 1);
    shift.assign(size_t(3 * nkn), 0.0), placed.assign(size_t(nkn), 0), normals.assign(size_t(2 * nkn), 0.0);
    kink.assign(size_t(nel), 0), r8.assign(size_t(2 * n2), 0.0), r9.assign(size_t(2 * n2), 0.0);
    best.assign(size_t(nkn), 0.0), corner.assign(size_t(n2), 0);
  }
  trim::CutMesh mesh() const {
    return {trim::CRealTable{a.x.data(), a.nkn, 3}, trim::CIntTable{a.tri.data(), a.nel, 3}, a.interior, a.nkn, a.nel};
  }
  trim::CutState state() {
    return {out.triKept,
            out.nodeKept,
            out.toMove,
            out.cutList,
            out.inside,
            trim::IntTable{out.flags.data(), a.nel, 2},
            trim::RealTable{out.records.data(), a.nel, 12},
            out.depth,
            trim::IntTable{out.segments.data(), a.nel, 4},
            trim::RealTable{out.unitVectors.data(), line.n1, 3}};
  }
  trim::MoveFields fields() {
    const int32_t n2 = std::max(line.n2, 1);
    return {trim::RealTable{shift.data(), a.nkn, 3},
            placed,
            out.cutList,
            out.counts.nakcte,
            trim::CRealTable{a.x.data(), a.nkn, 3},
            trim::CRealTable{normals.data(), a.nkn, 2},
            trim::CIntTable{out.segments.data(), a.nel, 4},
            trim::RealTable{out.records.data(), a.nel, 12},
            trim::IntTable{out.flags.data(), a.nel, 2},
            kink,
            trim::RealTable{r8.data(), n2, 2},
            trim::RealTable{r9.data(), n2, 2},
            best,
            corner};
  }
  trim::Incidence incidence() const { return {count, first, list}; }
  void run() {
    trim::CutState st = state();
    trim::MoveFields mf = fields();
    trim::VERCUT(line, mesh(), st, mf, incidence(), kCutAlongZ, p);
  }
  // Position + shift of node N.
  std::array<double, 3> moved(int32_t n) const {
    std::array<double, 3> y;
    for (int c = 0; c < 3; ++c)
      y[size_t(c)] = a.x[size_t(c * a.nkn + n - 1)] + shift[size_t(c * a.nkn + n - 1)];
    return y;
  }
  double x(int32_t n, int c) const { return a.x[size_t((c - 1) * a.nkn + n - 1)]; }
  int32_t nodeAt(double px, double py) const {
    for (int32_t n = 1; n <= a.nkn; ++n)
      if (std::fabs(x(n, 1) - px) < 1e-12 && std::fabs(x(n, 2) - py) < 1e-12) return n;
    return 0;
  }
  bool shifted(int32_t n) const {
    for (int c = 0; c < 3; ++c)
      if (shift[size_t(c * a.nkn + n - 1)] != 0.0) return true;
    return false;
  }

  trim::TrimLine line;
  CutArrays a;
  CutOutputs out;
  trim::MoveParameters p;
  std::vector<int32_t> count, first, list, placed, kink, corner;
  std::vector<double> shift, normals, r8, r9, best;
};

}  // namespace kovran::test
