// The node moving of a cut (VERCUT, step by step) and the double-node merge (DOPCUT) on
// flat sheets of N triangles (default 25000, 50000, 100000, 200000): a closed star of 2,000
// points with 48 corners around a centre near the sheet's left edge, and a comb whose 200
// teeth cross the lower free edge. The nearest free node at a crossing (RANCUT, through
// its grid from the first search here; in a cut after 64) and the corner's triangle (ECKCUT) through their grids
// against the full loops, the merge by a sweep along x against the loop over all pairs;
// one timed call each, the ratio, and whether both give the same outputs; a step of the
// mesh check after it against one incidence build (NELTRI). Then PROCUT of
// the star's moved nodes on the sheet in cells of 5 at 1 and 8 threads against a plain
// pass over the same windows at 1 and 8 (the host's ceiling), and the share of the
// triangles a window holds (what the window saves against a search of all triangles).
//   bench_trim_cut [N1 N2 ...]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <omp.h>

#include "Driver/rezoning/mesh_view.h"
#include "Driver/trimming/mesh_check.h"
#include "Driver/trimming/projection.h"
#include "datamanagement/numeric_helpers.h"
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

// PROCUT of the nodes the star's node moving shifted (mode 1), on TEAM threads: the best
// of three calls; the positions and carriers into X and CARRIER.
double project(const test::MovingArrays& a, int32_t team, std::vector<double>& x, std::vector<int32_t>& carrier) {
  double best = 1e300;
  for (int r = 0; r < 3; ++r) {
    x = a.a.x;
    carrier.assign(size_t(a.a.nkn), 0);
    std::vector<double> normals(size_t(2 * a.a.nkn), 0.0);  // every node flat (n = z)
    ProjectedNodes pn{RealTable{x.data(), a.a.nkn, 3}, CRealTable{a.shift.data(), a.a.nkn, 3}, a.out.nodeKept,
                      carrier, CRealTable{normals.data(), a.a.nkn, 2}, a.a.nkn};
    const UncutMesh um{CRealTable{a.a.x.data(), a.a.nkn, 3}, CIntTable{a.a.tri.data(), a.a.nel, 3}, a.a.nel};
    const double t0 = now();
    PROCUT(a.line, pn, um, test::kCutAlongZ, 1, M_PI, team);
    best = std::min(best, now() - t0);
  }
  return best;
}

// The plain pass over PROCUT's memory: per moved node the corners of every triangle of its
// window (centroids sorted along x, half-width 30 + the largest extent), summed, in the
// same dynamic loop on TEAM threads; SHARE the mean share of the triangles a window holds.
double plainWindows(const test::MovingArrays& a, int32_t team, double& share, double& sink) {
  const int32_t nel = a.a.nel, nkn = a.a.nkn;
  std::vector<double> c(static_cast<size_t>(nel));
  std::vector<int32_t> order(static_cast<size_t>(nel)), nodes;
  double extent = 0.0;
  auto X = [&](int32_t n, int k) { return a.a.x[size_t(k * nkn + n - 1)]; };
  auto T = [&](int32_t e, int k) { return a.a.tri[size_t(k * nel + e - 1)]; };
  for (int32_t e = 1; e <= nel; ++e) {
    const double x0 = X(T(e, 0), 0), x1 = X(T(e, 1), 0), x2 = X(T(e, 2), 0);
    c[size_t(e - 1)] = (x0 + x1 + x2) / 3.0;
    order[size_t(e - 1)] = e;
    extent = std::max(extent, std::max({x0, x1, x2}) - std::min({x0, x1, x2}));
  }
  HEAPSR(order.data(), c.data(), nel);
  for (int32_t n = 1; n <= nkn; ++n)
    if (a.out.nodeKept[size_t(n - 1)] == -1) nodes.push_back(n);
  const int32_t m = int32_t(nodes.size());
  double best = 1e300, sum = 0.0, held = 0.0;
  for (int r = 0; r < 3; ++r) {
    sum = 0.0, held = 0.0;
    const double t0 = now();
#pragma omp parallel for schedule(dynamic, 1) num_threads(team) reduction(+ : sum, held)
    for (int32_t i = 0; i < m; ++i) {
      const int32_t k = nodes[size_t(i)];
      const double s0 = a.shift[size_t(k - 1)], s1 = a.shift[size_t(nkn + k - 1)], s2 = a.shift[size_t(2 * nkn + k - 1)];
      const double half = std::max(30.0, std::sqrt(s0 * s0 + s1 * s1 + s2 * s2) + extent);
      const int32_t lo = BINSUC(order.data(), c.data(), nel, X(k, 0) - half);
      const int32_t hi = BINSUC(order.data(), c.data(), nel, X(k, 0) + half);
      for (int32_t pos = std::max(lo, 1); pos <= hi; ++pos) {
        const int32_t e = order[size_t(pos - 1)];
        for (int q = 0; q < 3; ++q) sum += X(T(e, q), 0) + X(T(e, q), 1) + X(T(e, q), 2);
      }
      held += hi - std::max(lo, 1) + 1;
    }
    best = std::min(best, now() - t0);
  }
  share = m > 0 ? held / m / nel : 0.0;
  sink += sum;
  return best;
}

// The mesh check after the node moving of A (positions plus shifts, one body): the seconds
// per step and the steps, and one incidence build (NELTRI's two passes) of the sheet.
double checkSteps(test::MovingArrays& a, int32_t& steps, double& incidence) {
  const int32_t nkn = a.a.nkn, nel = a.a.nel;
  std::vector<double> x = a.a.x;
  for (size_t i = 0; i < x.size(); ++i) x[i] += a.shift[i];
  std::vector<int32_t> tri = a.a.tri, body(size_t(nkn), 1), nodeKept = a.out.nodeKept, triKept = a.out.triKept,
                       toMove = a.out.toMove;
  CheckedMesh m{RealTable{x.data(), nkn, 3},
                IntTable{tri.data(), nel, 3},
                body,
                nodeKept,
                triKept,
                a.placed,
                toMove,
                CRealTable{a.out.records.data(), nel, 12},
                a.kink,
                nkn,
                nel};
  CheckParameters p;
  p.pi = M_PI;
  double t0 = now();
  steps = meshCheck(a.line, m, CRealTable{a.a.x.data(), nkn, 3}, CIntTable{a.a.tri.data(), nel, 3},
                    test::kCutAlongZ, p);
  const double t = now() - t0;
  std::vector<int32_t> count(static_cast<size_t>(nkn)), first(static_cast<size_t>(nkn)), list;
  t0 = now();
  int32_t len = 0;
  const CIntTable conn{a.a.tri.data(), nel, 3};
  rez::NELTRI(conn, nel, count, first, nkn, {}, len, 0);
  list.assign(size_t(std::max(len, 1)), 0);
  rez::NELTRI(conn, nel, count, first, nkn, list, len, 1);
  incidence = now() - t0;
  return t / std::max(steps, 1);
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
      int32_t steps = 0;
      double incidence = 0.0;
      const double step = checkSteps(g, steps, incidence);
      std::printf("    mesh check %d steps, %9.5f s a step = %6.2f incidence builds (%9.5f s)\n", steps, step,
                  step / incidence, incidence);
      if (which == 1) continue;
      {
        // The projection of the star's moved nodes on a sheet of cells of 5 (mm), where
        // the window of +-30 holds a part of it.
        test::FlatSheet big = test::gridSheet(sheet.nx, sheet.ny, 5.0, 5.0);
        TrimLine l5 = line;
        for (double& v : l5.points) v *= 5.0;
        test::MovingArrays b(l5, 0, big);
        b.run();
        std::vector<double> x1, x8;
        std::vector<int32_t> c1, c8;
        const double t1 = project(b, 1, x1, c1), t8 = project(b, 8, x8, c8);
        double share = 0.0, sink = 0.0;
        const double p1 = plainWindows(b, 1, share, sink), p8 = plainWindows(b, 8, share, sink);
        int32_t moved = 0;
        for (int32_t k : b.out.nodeKept) moved += k == -1;
        std::printf("    PROCUT %d nodes: 1 thread %8.4f s  8 threads %8.4f s  speed-up %5.2f  plain pass %5.2f"
                    "  (%4.2f of it)  same: %s  window %5.3f of the triangles\n",
                    moved, t1, t8, t1 / t8, p1 / p8, (t1 / t8) / (p1 / p8), x1 == x8 && c1 == c8 ? "yes" : "NO", share);
        if (sink == 1e300) std::printf("(sum %g)\n", sink);
      }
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
