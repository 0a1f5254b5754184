// Contact geometry of a large tool.
//   1. SUGBER: candidate patches of Q points (default 200000) on a wavy tool of about N
//      triangles (default 50000) from a grid of 100 slabs per direction (HIDCON 2 and 3),
//      on 1 thread and on the team (OMP_NUM_THREADS), in the loop its callers search in
//      (patchSearchLoop: the points go out in runs as the threads come free, each thread
//      with its slices of the contact work arrays), the best pass of Q points after a
//      first one, passes repeated for at least 0.5 s (a team pass takes tens of milliseconds
//      at the defaults); against the brute-force scan of every patch with the same tests
//      (timed on the first Q/100 points, given per point); the candidate sets of the two are
//      compared on those points.
//   2. PRISMA against PRISMM on the same tool turned about a general axis: first call and
//      best of 5.
//   bench_tool_contact [N] [Q]
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/constraints/patch_search_loop.h"
#include "Solver/Zelmar_PKesto/contact_work_arrays.h"
#include "bench_timing.h"
#include "Model/tools/grid_candidates.h"
#include "Model/tools/tool_prisms.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/typed_pools.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/smoothing_fields.h"

using namespace kovran;

namespace {

using bench::now;

constexpr double kSide = 100.0;

// A wavy surface over [0, 100]^2 of M x M quadrilaterals, two triangles each.
struct Surface {
  int32_t m = 0, points = 0, patches = 0;
  std::vector<double> x;        // points x 3, row-major
  std::vector<int32_t> corner;  // patches x 3, row-major, 1-based
  explicit Surface(int32_t wanted) {
    m = std::max(2, int32_t(std::sqrt(wanted / 2.0)));
    points = (m + 1) * (m + 1);
    patches = 2 * m * m;
    for (int32_t j = 0; j <= m; ++j)
      for (int32_t i = 0; i <= m; ++i) {
        const double u = kSide * i / m, v = kSide * j / m;
        x.insert(x.end(), {u, v, 3.0 * std::sin(u / 9.0) * std::cos(v / 7.0)});
      }
    auto at = [&](int32_t i, int32_t j) { return j * (m + 1) + i + 1; };
    for (int32_t j = 0; j < m; ++j)
      for (int32_t i = 0; i < m; ++i) {
        corner.insert(corner.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
        corner.insert(corner.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
      }
  }
};

// The flat prisms of the surface and a grid of 100 slabs per direction.
struct Grid {
  int32_t napat = 0;
  std::vector<double> planes;
  std::vector<int32_t> list[3], ptr[3];
  SearchGrid grid;
  Grid(const Surface& s, int hidcon) {
    napat = s.patches;
    planes.assign(size_t(16) * size_t(napat), 0.0);
    std::vector<double> lo(size_t(3) * size_t(napat)), hi(size_t(3) * size_t(napat));
    for (int32_t f = 1; f <= napat; ++f) {
      const double* c[3];
      for (int j = 0; j < 3; ++j) c[j] = &s.x[size_t(3) * size_t(s.corner[size_t(3 * (f - 1) + j)] - 1)];
      double pl[4][4];
      if (!PRSM3E(c[0], c[1], c[2], pl[0], pl[1], pl[2], pl[3])) std::abort();
      for (int k = 0; k < 4; ++k)
        for (int col = 0; col < 4; ++col) planes[size_t(col) * 4 * size_t(napat) + size_t(f - 1 + k * napat)] = pl[k][col];
      for (int k = 0; k < 3; ++k) {
        lo[size_t(3 * (f - 1) + k)] = std::min({c[0][k], c[1][k], c[2][k]});
        hi[size_t(3 * (f - 1) + k)] = std::max({c[0][k], c[1][k], c[2][k]});
      }
    }
    grid.planes = planes;
    grid.planeRows = 4 * napat;
    grid.hidcon = hidcon;
    const double origin[3] = {0.0, 0.0, -3.0}, extent[3] = {kSide, kSide, 6.0};
    for (int k = 0; k < 3; ++k) {
      const int slabs = k < hidcon ? 100 : 1;
      grid.origin[k] = origin[k];
      grid.width[k] = extent[k] / slabs;
      grid.ptrRows[k] = slabs + 1;
      // Counting sort of the patches into the slabs they reach, ascending in each.
      std::vector<int32_t> count(size_t(slabs) + 2, 0);
      auto first = [&](int32_t f) {
        return std::clamp(int32_t((lo[size_t(3 * (f - 1) + k)] - origin[k]) / grid.width[k]) + 1, 1, slabs);
      };
      auto last = [&](int32_t f) {
        return std::clamp(int32_t((hi[size_t(3 * (f - 1) + k)] - origin[k]) / grid.width[k]) + 1, 1, slabs);
      };
      for (int32_t f = 1; f <= napat; ++f)
        for (int32_t i = first(f); i <= last(f); ++i) ++count[size_t(i)];
      ptr[k].assign(size_t(slabs) + 1, 1);
      for (int32_t i = 1; i <= slabs; ++i) ptr[k][size_t(i)] = ptr[k][size_t(i - 1)] + count[size_t(i)];
      list[k].assign(size_t(ptr[k][size_t(slabs)] - 1), 0);
      std::vector<int32_t> next(ptr[k].begin(), ptr[k].end());
      for (int32_t f = 1; f <= napat; ++f)
        for (int32_t i = first(f); i <= last(f); ++i) list[k][size_t(next[size_t(i - 1)]++ - 1)] = f;
      grid.list[k] = list[k];
      grid.ptr[k] = ptr[k];
    }
    indexRuns(grid, napat);
    grid.planesByPatch = true;  // as searchGrid's: the planes stay
  }
  double value(int32_t row, const double p[3]) const {
    const size_t r = size_t(4) * size_t(napat);
    return planes[size_t(row - 1)] * p[0] + planes[r + size_t(row - 1)] * p[1] + planes[2 * r + size_t(row - 1)] * p[2] -
           planes[3 * r + size_t(row - 1)];
  }
  // Every patch with the tests of the grid query.
  int32_t brute(const double p[3], double t, const double d[3], int32_t* cand) const {
    int32_t n = 0;
    const size_t r = size_t(4) * size_t(napat);
    const bool along = d[0] != 0.0 || d[1] != 0.0 || d[2] != 0.0;
    for (int32_t f = 1; f <= napat; ++f) {
      const double g = value(f, p);
      if (!(std::abs(g) <= t)) continue;
      double q[3] = {p[0], p[1], p[2]};
      if (along) {
        const double den =
            d[0] * planes[size_t(f - 1)] + d[1] * planes[r + size_t(f - 1)] + d[2] * planes[2 * r + size_t(f - 1)];
        if (std::abs(den) < grid.parallel) continue;
        for (int k = 0; k < 3; ++k) q[k] = p[k] - g / den * d[k];
      }
      bool inside = true;
      for (int k = 1; k <= 3 && inside; ++k) inside = value(f + k * napat, q) <= grid.inside;
      if (inside) cand[n++] = f;
    }
    return n;
  }
};

// Each row's team pass: the chunk loop's threads (printed after the table).
std::vector<std::pair<std::string, bench::ChunkCall>> loops;

void grid(const Surface& s, int32_t q, int hidcon, bool along) {
  const Grid g(s, hidcon);
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(0.0, kSide), h(-0.5, 0.5);
  std::vector<double> pts(size_t(3) * size_t(q));
  for (int32_t k = 0; k < q; ++k) {
    const double a = u(gen), b = u(gen);
    pts[size_t(3 * k)] = a, pts[size_t(3 * k + 1)] = b;
    pts[size_t(3 * k + 2)] = 3.0 * std::sin(a / 9.0) * std::cos(b / 7.0) + h(gen);
  }
  const double t = 1.0, d[3] = {0.0, 0.0, along ? -1.0 : 0.0};
  const int team = omp_get_max_threads();
  // The work arrays' slices for the team, taken once (not timed).
  vars::intVar("GLSTEUR:NAPAT").set(g.napat);
  vars::intVar(":ANZPRZ").set(team);
  CONMEM(0, 1);
  // Candidates counted per thread, a cache line apart.
  std::vector<int64_t> found(size_t(team) * 8);
  auto run = [&](int threads) {
    vars::intVar(":ANZPRZ").set(threads);
    std::fill(found.begin(), found.end(), 0);
    patchSearchLoop(g.napat, q, [&](int64_t k, std::span<int32_t> m, std::span<int32_t> c) {
      found[size_t(omp_get_thread_num()) * 8] += SUGBER(g.grid, m, c, g.napat, &pts[size_t(3 * k)], t, 1, d);
    });
  };
  // Best pass after a first (first touch), repeated for at least half a second each.
  const double one = bench::bestOver([&] { run(1); }, 0.5);
  const double all = bench::bestOver([&] { run(team); }, 0.5);
  const bench::ChunkCall loop = bench::chunkTimes(5, [&] { run(team); });
  vars::intVar(":ANZPRZ").set(team);
  CONMEM(0, -1);
  // Brute force on a hundredth of the points, and the sets compared there.
  const int32_t qb = std::max(1, q / 100);
  std::vector<int32_t> a(size_t(g.napat)), b(size_t(g.napat)), m(size_t(g.napat), 0);
  int32_t same = 0;
  const double t0 = now();
  for (int32_t k = 0; k < qb; ++k) g.brute(&pts[size_t(3 * k)], t, d, b.data());
  const double brute = (now() - t0) / qb;
  for (int32_t k = 0; k < qb; ++k) {
    const int32_t na = SUGBER(g.grid, m, a, g.napat, &pts[size_t(3 * k)], t, 1, d);
    const int32_t nb = g.brute(&pts[size_t(3 * k)], t, d, b.data());
    std::sort(a.begin(), a.begin() + na);
    same += na == nb && std::equal(a.begin(), a.begin() + na, b.begin());
  }
  std::printf("| %d | %s | %.3g | %.3g (%d threads) | %.3g | %.1f | %.1f | %d / %d |\n", hidcon, along ? "-z" : "0",
              one / q * 1e6, all / q * 1e6, team, brute * 1e6, brute / (one / q), one / all, same, qb);
  loops.emplace_back("HIDCON " + std::to_string(hidcon) + (along ? ", D -z" : ", D 0"), loop);
}

// The surface turned about a general axis into the tool fields, one tool.
void toolFields(const Surface& s) {
  vars::intVar("GLSTEUR:NAPAT").set(s.patches);
  vars::intVar("GLSTEUR:NAPNT").set(s.points);
  vars::intVar("SETINFO:NASSET").set(1);
  RDAFL(0, rfld::ToolPointCoords, s.points, 3);
  IDAFL(0, ifld::ToolFacetNodes, s.patches, 3);
  RDAFL(0, rfld::FieldR62, 4 * s.patches, 4);
  TDAFL(0, tfld::FieldD6, s.points, 1);
  test::smoothingFields(s.patches, s.points);
  const double n[3] = {0.48, 0.6, 0.64}, th = 0.7, c = std::cos(th), sn = std::sin(th), k = 1 - c;
  const double r[3][3] = {{c + n[0] * n[0] * k, n[0] * n[1] * k - n[2] * sn, n[0] * n[2] * k + n[1] * sn},
                          {n[1] * n[0] * k + n[2] * sn, c + n[1] * n[1] * k, n[1] * n[2] * k - n[0] * sn},
                          {n[2] * n[0] * k - n[1] * sn, n[2] * n[1] * k + n[0] * sn, c + n[2] * n[2] * k}};
  const FieldView<double> x = realField(rfld::ToolPointCoords);
  for (int32_t i = 1; i <= s.points; ++i)
    for (int a = 0; a < 3; ++a) {
      double v = 0.0;
      for (int b = 0; b < 3; ++b) v += r[a][b] * s.x[size_t(3 * (i - 1) + b)];
      x(i, a + 1) = v;
    }
  const FieldView<int32_t> f = intField(ifld::ToolFacetNodes);
  for (int32_t p = 1; p <= s.patches; ++p)
    for (int j = 1; j <= 3; ++j) f(p, j) = s.corner[size_t(3 * (p - 1) + j - 1)];
  tools::TOSOLO(1, 1) = 1, tools::TOSOLO(1, 2) = s.points, tools::TOSOLO(1, 3) = 1, tools::TOSOLO(1, 4) = s.patches;
}

void timed(const char* name, int32_t patches, void (*f)()) {
  double t0 = now();
  f();
  const double first = now() - t0;
  double best = 1e30;
  for (int r = 0; r < 5; ++r) {
    t0 = now();
    f();
    best = std::min(best, now() - t0);
  }
  std::printf("| %s | %d | %.4f | %.4f |\n", name, patches, first, best);
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t n = argc > 1 ? std::atoi(argv[1]) : 50000;
  const int32_t q = argc > 2 ? std::atoi(argv[2]) : 200000;
  const Surface s(n);
  DataBaseSetup setup;
  setup.arrayBlocks = true;
  startupDataBase(setup);
  freshFieldStore(int64_t(200) * s.patches + 4000000);
  std::printf("| HIDCON | D | grid, 1 thread (us/point) | grid, team (us/point) | brute force (us/point) | "
              "brute / grid | 1 thread / team | same sets |\n|---|---|---|---|---|---|---|---|\n");
  for (int hidcon : {2, 3})
    for (bool along : {false, true}) grid(s, q, hidcon, along);
  std::printf("\n");
  for (const auto& [name, c] : loops) bench::printChunkCall(name.c_str(), c);
  const int team = omp_get_max_threads();
  const double c1 = bench::computePass(1), ct = bench::computePass(team);
  std::printf("register-only pass: 1 thread %.3f s, %d threads %.3f s: %.2f times one\n", c1, team, ct, team * c1 / ct);

  toolFields(s);
  std::printf("\n| prisms of the turned tool | patches | first call (s) | best of 5 (s) |\n|---|---|---|---|\n");
  timed("PRISMA", s.patches, [] { PRISMA(); });
  vars::intVar("KONTAKT:NCONTP").set(0);
  timed("PRISMM", s.patches, [] { PRISMM(0); });
  return 0;
}
