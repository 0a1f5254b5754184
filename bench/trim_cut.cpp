// The node moving of a cut (VERCUT, step by step) and the double-node merge (DOPCUT) on
// flat sheets of N triangles (default 25000, 50000, 100000, 200000): a closed star of 2,000
// points with 48 corners around a centre near the sheet's left edge, and a comb whose 200
// teeth cross the lower free edge. The nearest free node at a crossing (RANCUT, through
// its grid from the first search here; in a cut after 64) and the corner's triangle (ECKCUT) through their grids
// against the full loops, the merge by a sweep along x against the loop over all pairs;
// one timed call each, the ratio, and whether both give the same outputs.
//   bench_trim_cut [N1 N2 ...]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Driver/trimming/mesh_check.h"
#include "bench_timing.h"
#include "support/moving_arrays.h"

using namespace kovran;
using namespace kovran::trim;
using kovran::bench::now;

namespace {

// 48 corners at radii 0.2 and 0.35 by turns of the sheet's smaller side, 2,000 points along
// the edges, centred at a tenth of its width.
TrimLine star(const test::FlatSheet& s) {
  constexpr int kCorners = 48, kPoints = 2000;
  const double cx = 0.1 * s.nx + 0.13, cy = 0.5 * s.ny + 0.07, m = std::min(s.nx, s.ny);
  std::vector<std::array<double, 2>> c;
  for (int k = 0; k < kCorners; ++k) {
    const double a = 2.0 * M_PI * k / kCorners, r = (k % 2 ? 0.2 : 0.35) * m;
    c.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  TrimLine l;
  for (int k = 0; k < kCorners; ++k) {
    const auto& p = c[size_t(k)];
    const auto& q = c[size_t((k + 1) % kCorners)];
    for (int j = 0; j < kPoints / kCorners; ++j) {
      const double t = double(j) / (kPoints / kCorners);
      l.points.insert(l.points.end(), {p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1]), 0.0});
    }
  }
  l.n1 = l.n2 = int32_t(l.points.size() / 3);
  for (int32_t k = 1; k <= l.n2; ++k) l.segments.insert(l.segments.end(), {k, k < l.n2 ? k + 1 : 1});
  return l;
}

// A comb of TEETH teeth 2 high over the sheet's lower free edge (y = 0), closed below it:
// two crossings of the free edge per tooth.
TrimLine comb(const test::FlatSheet& s, int teeth) {
  TrimLine l;
  const double w = 0.8 * s.nx / teeth, x0 = 0.1 * s.nx + 0.013;
  for (int k = 0; k < teeth; ++k) {
    l.points.insert(l.points.end(), {x0 + k * w, -2.0, 0.0});
    l.points.insert(l.points.end(), {x0 + (k + 0.5) * w, 2.0 + 0.01 * k, 0.0});
  }
  l.points.insert(l.points.end(), {x0 + teeth * w, -2.0, 0.0, x0 + teeth * w, -5.0, 0.0, x0, -5.0, 0.0});
  l.n1 = l.n2 = int32_t(l.points.size() / 3);
  for (int32_t k = 1; k <= l.n2; ++k) l.segments.insert(l.segments.end(), {k, k < l.n2 ? k + 1 : 1});
  return l;
}

// DOPCUT over the cut's nodes to move (kept -1, one body), every second of them shifted
// along -x to 0.05 of its neighbour; the triangles of the sheet. Returns the seconds;
// KEPT and TRI afterwards.
double merge(const test::MovingArrays& a, bool sweep, std::vector<int32_t>& kept, std::vector<int32_t>& tri) {
  const int32_t nkn = a.a.nkn, nel = a.a.nel;
  std::vector<double> x = a.a.x;
  kept.assign(size_t(nkn), 1);
  for (int32_t n = 0; n < nkn; ++n)
    if (a.out.toMove[size_t(n)] != 0) {
      kept[size_t(n)] = -1;
      if (n % 2) x[size_t(n)] -= 0.95;
    }
  tri = a.a.tri;
  std::vector<int32_t> body(size_t(nkn), 1), triKept(size_t(nel), 1), placed(size_t(nkn), 0), toMove(size_t(nkn), 1),
      kink(size_t(nel), 0);
  std::vector<double> records(size_t(12 * nel), kAbsent);
  CheckedMesh m{RealTable{x.data(), nkn, 3},
                IntTable{tri.data(), nel, 3},
                body,
                kept,
                triKept,
                placed,
                toMove,
                CRealTable{records.data(), nel, 12},
                kink,
                nkn,
                nel};
  const double t0 = now();
  DOPCUT(m, sweep);
  return now() - t0;
}

// VERCUT's steps over A, each timed into T.
void steps(test::MovingArrays& a, double t[4]) {
  CutState st = a.state();
  MoveFields mf = a.fields();
  const CutMesh mesh = a.mesh();
  const Incidence inc = a.incidence();
  LINCUT(a.line, mf.segVector, mf.segStart, test::kCutAlongZ);
  double t0 = now();
  RANCUT(mesh, st, mf, inc, a.line.n2, test::kCutAlongZ, a.p);
  t[0] = now() - t0, t0 = now();
  ECKCUT(mesh, st, mf, inc, a.line.n2, test::kCutAlongZ, a.p);
  t[1] = now() - t0, t0 = now();
  KNOCUT(a.line, mesh, st, mf, inc, test::kCutAlongZ, a.p);
  t[2] = now() - t0, t0 = now();
  KNICUT(mesh, st, mf, a.p);
  t[3] = now() - t0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int32_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {25000, 50000, 100000, 200000};
  for (const int32_t n : sizes) {
    const int32_t nx = std::max(2, int32_t(std::sqrt(n / 2.0)));
    const test::FlatSheet sheet = test::gridSheet(nx, std::max(1, n / (2 * nx)));
    for (int which = 0; which < 2; ++which) {
      const TrimLine line = which == 0 ? star(sheet) : comb(sheet, 200);
      test::MovingArrays g(line, 0, sheet), f(line, 0, sheet);
      f.p.grids = false;
      g.p.nearestLoops = 0;
      double tg[4], tf[4];
      steps(g, tg);
      steps(f, tf);
      const bool same = g.shift == f.shift && g.placed == f.placed && g.kink == f.kink && g.corner == f.corner &&
                        g.out.nodeKept == f.out.nodeKept && g.out.toMove == f.out.toMove;
      int32_t corners = 0, placed = 0;
      for (int32_t c : g.corner) corners += c;
      for (int32_t p : g.placed) placed += p;
      std::printf("%7d triangles, %s: %d corners, %d nodes placed, the same output: %s\n", sheet.nx * sheet.ny * 2,
                  which == 0 ? "star" : "comb", corners, placed, same ? "yes" : "NO");
      const char* names[2] = {"RANCUT", "ECKCUT"};
      for (int k = 0; k < 2; ++k)
        std::printf("    %s grid %9.5f s  full loops %9.5f s  %7.4f x\n", names[k], tg[k], tf[k], tg[k] / tf[k]);
      std::printf("    KNOCUT %9.5f s  KNICUT %9.5f s (no grid)\n", tg[2], tg[3]);
      if (which == 1) continue;
      std::vector<int32_t> ks, ts, kf, tf2;
      const double ds = merge(g, true, ks, ts), df = merge(g, false, kf, tf2);
      int32_t merged = 0;
      for (int32_t k : ks) merged += k == 0;
      std::printf("                   DOPCUT sweep %8.4f s  all pairs  %8.4f s  %6.3f x  merged %d  same: %s\n", ds, df,
                  ds / df, merged, ks == kf && ts == tf2 ? "yes" : "NO");
    }
    std::fflush(stdout);
  }
  return 0;
}
