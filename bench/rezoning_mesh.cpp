// The mesh view, the extrapolation and criteria 1-3 of a rezoning pass on flat sheets of
// N triangles (default 25000, 50000, 100000, 200000), each against a plain pass over the
// same connectivity and coordinates (the three corners of every triangle read and
// summed): first call and the best of five, and the ratio to the plain pass.
//   view, refine   incidence, neighbours and geometry (NELTRI, RZNACH, RZGEOM)
//   view, coarsen  node rings (KNTOPO)
//   linked sides   RZVERB over a sheet whose boundary nodes are linked in pairs
//   extrapolation  EXTAUS, one value per point and 2 x 7 values per node
//   criteria 1-3   CR1MRK, GEOCR2, GEOCR3 on every element
//   bench_rezoning_mesh [N1 N2 ...]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Driver/rezoning/criteria.h"
#include "Driver/rezoning/extrapolation.h"
#include "Driver/rezoning/mesh_view.h"
#include "bench_timing.h"
#include "startup/variable_blocks.h"

using namespace kovran;
using namespace kovran::rez;
using kovran::bench::Timing;
using kovran::bench::timed;

namespace {

struct Sheet {
  int32_t nx = 0, ny = 0, nodes = 0, elems = 0;
  std::vector<int32_t> conn;  // elems x 3
  std::vector<double> x;      // nodes x 3
  CIntTable c() const { return {conn.data(), elems, 3}; }
  CRealTable xt() const { return {x.data(), nodes, 3}; }
};

// About N triangles: a grid of cells cut along their diagonals, slightly wavy.
Sheet sheet(int32_t n) {
  Sheet s;
  s.nx = std::max(2, int32_t(std::sqrt(n / 2.0)));
  s.ny = std::max(1, n / (2 * s.nx));
  s.nodes = (s.nx + 1) * (s.ny + 1);
  s.elems = 2 * s.nx * s.ny;
  s.x.resize(size_t(s.nodes) * 3);
  for (int32_t j = 0; j <= s.ny; ++j)
    for (int32_t i = 0; i <= s.nx; ++i) {
      const size_t k = size_t(i + (s.nx + 1) * j);
      s.x[k] = i, s.x[size_t(s.nodes) + k] = j, s.x[2 * size_t(s.nodes) + k] = 0.2 * std::sin(0.1 * i) * std::cos(0.07 * j);
    }
  s.conn.resize(size_t(s.elems) * 3);
  int32_t e = 0;
  auto id = [&](int32_t i, int32_t j) { return i + (s.nx + 1) * j + 1; };
  auto put = [&](int32_t a, int32_t b, int32_t c) {
    s.conn[size_t(e)] = a, s.conn[size_t(s.elems + e)] = b, s.conn[size_t(2 * s.elems + e)] = c;
    ++e;
  };
  for (int32_t j = 0; j < s.ny; ++j)
    for (int32_t i = 0; i < s.nx; ++i) {
      put(id(i, j), id(i + 1, j), id(i + 1, j + 1));
      put(id(i, j), id(i + 1, j + 1), id(i, j + 1));
    }
  return s;
}

double plainPass(const Sheet& s) {
  double sum = 0.0;
  const CIntTable c = s.c();
  const CRealTable x = s.xt();
  for (int32_t e = 1; e <= s.elems; ++e)
    for (int k = 1; k <= 3; ++k) {
      const int32_t n = c(e, k);
      sum += x(n, 1) + x(n, 2) + x(n, 3);
    }
  return sum;
}

void report(const char* what, const Timing& t, double plain) {
  std::printf("  %-16s first %9.3f ms  best %9.3f ms  %6.1f x plain\n", what, 1e3 * t.first, 1e3 * t.best,
              t.best / plain);
}

}  // namespace

int main(int argc, char** argv) {
  startupDataBase();
  std::vector<int32_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {25000, 50000, 100000, 200000};
  for (int32_t n : sizes) {
    const Sheet s = sheet(n);
    volatile double sink = 0.0;
    const Timing plain = timed([&] { sink = sink + plainPass(s); });
    std::printf("%d triangles, %d nodes: plain pass %.3f ms\n", s.elems, s.nodes, 1e3 * plain.best);
    std::vector<int32_t> count, first, list, neigh, longest;
    std::vector<double> area, sides, normal;
    report("view, refine", timed([&] {
             const int32_t nmax = MAXKNO(s.c(), 3, s.elems);
             count.assign(size_t(nmax), 0), first.assign(size_t(nmax), 0);
             int32_t len = 0;
             NELTRI(s.c(), s.elems, count, first, nmax, {}, len, 0);
             list.assign(size_t(len), 0);
             NELTRI(s.c(), s.elems, count, first, nmax, list, len, 1);
             neigh.assign(size_t(3 * s.elems), 0);
             RZNACH(s.c(), s.elems, nmax, count, first, list, IntTable{neigh.data(), 3, s.elems});
             area.assign(size_t(s.elems), 0.0), sides.assign(size_t(3 * s.elems), 0.0),
                 normal.assign(size_t(3 * s.elems), 0.0), longest.assign(size_t(s.elems), 0);
             RZGEOM(s.c(), s.xt(), area, RealTable{sides.data(), s.elems, 3}, RealTable{normal.data(), s.elems, 3},
                    longest, s.elems);
           }),
           plain.best);
    std::vector<int32_t> bound, rsize, rfirst, ring, next;
    report("view, coarsen", timed([&] {
             const int32_t cap = 20 * s.nodes;
             bound.assign(size_t(s.nodes), 0), rsize.assign(size_t(s.nodes), 0), rfirst.assign(size_t(s.nodes), 0);
             ring.assign(size_t(cap), 0), next.assign(size_t(cap), 0);
             KNTOPO(s.c(), bound, rsize, rfirst, ring, cap, next, s.elems, s.nodes);
           }),
           plain.best);
    // The two long rims linked node by node.
    std::vector<int32_t> links, tied, partner;
    for (int32_t i = 0; i <= s.nx; ++i) links.push_back(i + 1);
    for (int32_t i = 0; i <= s.nx; ++i) links.push_back(i + (s.nx + 1) * s.ny + 1);
    links.resize(size_t(4 * (s.nx + 1)), 0);
    report("linked sides", timed([&] {
             std::vector<int32_t> nb = neigh;
             tied.assign(size_t(2 * s.elems), 0), partner.assign(size_t(s.nodes), 0);
             RZVERB(CIntTable{links.data(), s.nx + 1, 4}, s.nx + 1, {}, s.c(), s.elems, IntTable{nb.data(), 3, s.elems},
                    IntTable{tied.data(), s.elems, 2}, partner);
           }),
           plain.best);
    ExtrapSizes sz;
    sz.nip = 1, sz.nq = 7, sz.nlay = 2;
    std::vector<double> state(size_t(s.elems) * size_t(sz.nvals()));
    for (size_t i = 0; i < state.size(); ++i) state[i] = std::sin(0.001 * double(i));
    std::vector<double> values(size_t(s.nodes) * size_t(sz.nvals()));
    const MeshBody body{1, s.elems, s.nodes};
    report("extrapolation", timed([&] {
             EXTAUS(s.xt(), s.c(), state, RealTable{values.data(), s.nodes, sz.nvals()}, sz, {&body, 1}, 2.2e-13);
           }),
           plain.best);
    // A hash of the values' bits, to compare builds and versions.
    uint64_t h = 1469598103934665603ull;
    for (double v : values) {
      uint64_t b;
      std::memcpy(&b, &v, sizeof b);
      h = (h ^ b) * 1099511628211ull;
    }
    std::printf("  extrapolation    values hash %016llx\n", (unsigned long long)h);
    std::vector<int32_t> all(size_t(s.elems)), marks(size_t(s.elems));
    for (int32_t e = 0; e < s.elems; ++e) all[size_t(e)] = e + 1;
    report("criterion 1", timed([&] { CR1MRK(CRealTable{normal.data(), s.elems, 3}, s.c(), s.elems, all, marks, 2.0, M_PI); },
                                [&] { std::fill(marks.begin(), marks.end(), 0); }),
           plain.best);
    report("criterion 2", timed([&] { GEOCR2(s.xt(), s.c(), all, marks, 0.5); },
                                [&] { std::fill(marks.begin(), marks.end(), 0); }),
           plain.best);
    PointLayout lay;
    lay.points = 1, lay.internal = 1, lay.stresses = 3, lay.layers = 2;
    std::vector<double> thick(size_t(s.elems), 1.0);
    report("criterion 3", timed([&] { GEOCR3(state, thick, s.c(), area, s.elems, s.nodes, all, marks, lay, 1.0); },
                                [&] { std::fill(marks.begin(), marks.end(), 0); }),
           plain.best);
  }
  return 0;
}
