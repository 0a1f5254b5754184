// Grid candidates of a point against a brute-force filter over the patches of the
// tool: random tools and grids, one to three directions, projection directions zero,
// parallel and oblique, T zero; the marks are left clean.
#include "Model/tools/grid_candidates.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "Model/tools/tool_prisms.h"

namespace kovran::test {
namespace {

// Two tools of random triangles in the box [0, 4]^3, their prisms and a grid of
// slabs per direction; tool 2's patches follow tool 1's.
struct Tools {
  int32_t napat = 0;
  std::vector<double> planes;  // 4·napat x 4, column-major
  std::vector<int32_t> list[3], ptr[3];
  SearchGrid grid;
  std::vector<int32_t> setOf;  // per patch
  std::vector<std::array<double, 3>> lo, hi;

  Tools(std::mt19937& rng, int32_t per, int hidcon, const int slabs[3]) {
    std::uniform_real_distribution<double> u(0.0, 4.0), small(-0.6, 0.6);
    napat = 2 * per;
    planes.assign(size_t(16 * napat), 0.0);
    for (int32_t f = 1; f <= napat; ++f) {
      double c[3][3];
      double pl[4][4];
      do {
        for (int k = 0; k < 3; ++k) c[0][k] = u(rng);
        for (int j = 1; j < 3; ++j)
          for (int k = 0; k < 3; ++k) c[j][k] = c[0][k] + small(rng);
      } while (!PRSM3E(c[0], c[1], c[2], pl[0], pl[1], pl[2], pl[3]));
      for (int k = 0; k < 4; ++k)
        for (int col = 0; col < 4; ++col) planes[size_t(col * 4 * napat + f - 1 + k * napat)] = pl[k][col];
      std::array<double, 3> a{}, b{};
      for (int k = 0; k < 3; ++k) {
        a[size_t(k)] = std::min({c[0][k], c[1][k], c[2][k]});
        b[size_t(k)] = std::max({c[0][k], c[1][k], c[2][k]});
      }
      lo.push_back(a);
      hi.push_back(b);
      setOf.push_back(f <= per ? 1 : 2);
    }
    grid.planes = planes;
    grid.planeRows = 4 * napat;
    grid.hidcon = hidcon;
    for (int k = 0; k < 3; ++k) {
      grid.origin[k] = 0.0;
      grid.width[k] = 4.0 / slabs[k];
      grid.ptrRows[k] = slabs[k] + 1;
      ptr[k].assign(size_t((slabs[k] + 1) * 2), 0);
      for (int32_t s = 1; s <= 2; ++s) {
        for (int i = 1; i <= slabs[k]; ++i) {
          ptr[k][size_t((s - 1) * (slabs[k] + 1) + i - 1)] = int32_t(list[k].size()) + 1;
          const double a = (i - 1) * grid.width[k], b = i * grid.width[k];
          for (int32_t f = 1; f <= napat; ++f)
            if (setOf[size_t(f - 1)] == s && hi[size_t(f - 1)][size_t(k)] >= a &&
                lo[size_t(f - 1)][size_t(k)] <= b)
              list[k].push_back(f);
        }
        ptr[k][size_t((s - 1) * (slabs[k] + 1) + slabs[k])] = int32_t(list[k].size()) + 1;
      }
      grid.list[k] = list[k];
      grid.ptr[k] = ptr[k];
    }
    indexRuns(grid, napat);
  }
  double value(int32_t row, const double x[3]) const {
    const int64_t r = 4 * napat;
    return planes[size_t(row - 1)] * x[0] + planes[size_t(r + row - 1)] * x[1] +
           planes[size_t(2 * r + row - 1)] * x[2] - planes[size_t(3 * r + row - 1)];
  }
  // The x-list order of the patches of SET near P in all directions in use, filtered.
  std::vector<int32_t> brute(const double p[3], double t, int32_t set, const double d[3]) const {
    std::vector<int32_t> out;
    auto slab = [&](int k, double v) {
      const int32_t n = grid.ptrRows[k] - 1;
      const int64_t i = int64_t((v - grid.origin[k]) / grid.width[k]) + 1;
      return std::clamp<int64_t>(i, 1, n);
    };
    auto near = [&](int k, int32_t f) {
      const int64_t a = slab(k, p[k] - t), b = slab(k, p[k] + t);
      const int64_t col = int64_t(set - 1) * grid.ptrRows[k];
      for (int64_t e = ptr[k][size_t(col + a - 1)]; e < ptr[k][size_t(col + b)]; ++e)
        if (list[k][size_t(e - 1)] == f) return true;
      return false;
    };
    const int64_t a = slab(0, p[0] - t), b = slab(0, p[0] + t), col = int64_t(set - 1) * grid.ptrRows[0];
    for (int64_t e = ptr[0][size_t(col + a - 1)]; e < ptr[0][size_t(col + b)]; ++e) {
      const int32_t f = list[0][size_t(e - 1)];
      if (std::find(out.begin(), out.end(), f) != out.end()) continue;
      if (std::find(out.begin(), out.end(), -f) != out.end()) continue;
      bool in = true;
      for (int k = 1; k < grid.hidcon; ++k) in = in && near(k, f);
      if (!in || !(std::abs(value(f, p)) <= t)) {
        out.push_back(-f);  // seen, not a candidate
        continue;
      }
      double q[3] = {p[0], p[1], p[2]};
      if (d[0] != 0.0 || d[1] != 0.0 || d[2] != 0.0) {
        const int64_t r = 4 * napat;
        const double den = d[0] * planes[size_t(f - 1)] + d[1] * planes[size_t(r + f - 1)] +
                           d[2] * planes[size_t(2 * r + f - 1)];
        if (std::abs(den) < grid.parallel) {
          out.push_back(-f);
          continue;
        }
        const double s = -value(f, p) / den;
        for (int k = 0; k < 3; ++k) q[k] = p[k] + s * d[k];
      }
      bool inside = true;
      for (int k = 1; k <= 3; ++k) inside = inside && value(f + k * napat, q) <= grid.inside;
      out.push_back(inside ? f : -f);
    }
    std::erase_if(out, [](int32_t f) { return f < 0; });
    return out;
  }
};

TEST(GridCandidates, AgreeWithABruteForceFilter) {
  std::mt19937 rng(2026);
  std::uniform_real_distribution<double> u(-0.5, 4.5), dist(0.0, 1.5), dir(-1.0, 1.0);
  // One slab a direction holds more entries of a point's range than the y lists put
  // back in order at once: the x list is read instead.
  const int grids[2][3] = {{7, 5, 3}, {1, 1, 1}};
  int64_t found = 0;
  for (int hidcon = 1; hidcon <= 3; ++hidcon)
    for (const auto& slabs : grids) {
      Tools tools(rng, 150, hidcon, slabs);
      ASSERT_EQ(tools.grid.runs->patchPlanes.size(), size_t(16 * tools.napat));
      std::vector<int32_t> mark(size_t(tools.napat), 0), cand(size_t(tools.napat), -7);
      for (int trial = 0; trial < 400; ++trial) {
        SCOPED_TRACE(testing::Message() << "HIDCON " << hidcon << " trial " << trial);
        const double p[3] = {u(rng), u(rng), u(rng)};
        const double t = trial % 10 == 0 ? 0.0 : dist(rng);
        const int32_t set = 1 + trial % 2;
        double d[3] = {0.0, 0.0, 0.0};
        if (trial % 3 == 1) {
          d[0] = dir(rng), d[1] = dir(rng), d[2] = dir(rng);
        }
        const int32_t n = SUGBER(tools.grid, mark, cand, tools.napat, p, t, set, d);
        const std::vector<int32_t> got(cand.begin(), cand.begin() + n);
        EXPECT_EQ(got, tools.brute(p, t, set, d));
        // The same from the runs' copy of the planes.
        SearchGrid byPatch = tools.grid;
        byPatch.planesByPatch = true;
        const int32_t m = SUGBER(byPatch, mark, cand, tools.napat, p, t, set, d);
        EXPECT_EQ(std::vector<int32_t>(cand.begin(), cand.begin() + m), got);
        EXPECT_TRUE(std::all_of(mark.begin(), mark.end(), [](int32_t m) { return m == 0; }));
        found += n;
      }
    }
  EXPECT_GT(found, 100);
}

// A grid large enough for the team: the slab runs beside the x list are the one
// thread's, entry for entry, at every team size.
TEST(GridCandidates, SlabRunsAreTheSameOnATeam) {
  std::mt19937 rng(7);
  const int slabs[3] = {40, 30, 20};
  Tools tools(rng, 12000, 3, slabs);
  ASSERT_GE(tools.grid.list[0].size() + tools.grid.list[1].size() + tools.grid.list[2].size(), size_t(32768));
  auto entries = [&](int threads) {
    omp_set_num_threads(threads);
    SearchGrid g = tools.grid;
    indexRuns(g, tools.napat);
    return g.runs->entries;
  };
  const std::vector<SearchGrid::Entry> one = entries(1);
  for (int threads : {2, 4, 7}) {
    const std::vector<SearchGrid::Entry> team = entries(threads);
    ASSERT_EQ(team.size(), one.size());
    for (size_t i = 0; i < one.size(); ++i) {
      ASSERT_EQ(team[i].patch, one[i].patch) << i;
      ASSERT_EQ(team[i].xFirst, one[i].xFirst) << i;
      ASSERT_EQ(team[i].y[0], one[i].y[0]) << i;
      ASSERT_EQ(team[i].y[1], one[i].y[1]) << i;
      ASSERT_EQ(team[i].z[0], one[i].z[0]) << i;
      ASSERT_EQ(team[i].z[1], one[i].z[1]) << i;
    }
  }
  // The same lists in other buffers take the runs again (compared in stretches on the team);
  // one entry changed late in the long list builds new ones.
  omp_set_num_threads(4);
  SearchGrid a = tools.grid;
  indexRuns(a, tools.napat);
  std::vector<int32_t> copy(tools.grid.list[0].begin(), tools.grid.list[0].end());
  SearchGrid b = tools.grid;
  b.list[0] = copy;
  indexRuns(b, tools.napat);
  EXPECT_EQ(b.runs, a.runs);
  ASSERT_GE(copy.size(), size_t(100));
  copy[copy.size() - 3] = copy[copy.size() - 3] % tools.napat + 1;
  SearchGrid c = tools.grid;
  c.list[0] = copy;
  indexRuns(c, tools.napat);
  EXPECT_NE(c.runs, a.runs);
  omp_set_num_threads(1);
}

// One patch: the unit triangle at z = 0; its x, y, z lists of one slab each.
struct OnePatch {
  std::vector<double> planes = std::vector<double>(16, 0.0);
  std::vector<int32_t> list{1}, ptr{1, 2};
  SearchGrid grid;
  OnePatch() {
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
    double pl[4][4];
    PRSM3E(a, b, c, pl[0], pl[1], pl[2], pl[3]);
    for (int k = 0; k < 4; ++k)
      for (int col = 0; col < 4; ++col) planes[size_t(col * 4 + k)] = pl[k][col];
    grid.planes = planes;
    grid.planeRows = 4;
    grid.hidcon = 3;
    for (int k = 0; k < 3; ++k) {
      grid.list[k] = list;
      grid.ptr[k] = ptr;
      grid.ptrRows[k] = 2;
      grid.width[k] = 2.0;
      grid.origin[k] = -1.0;
    }
    indexRuns(grid, 1);
  }
};

TEST(GridCandidates, EdgesParallelDirectionsAndNoGrid) {
  OnePatch one;
  std::vector<int32_t> mark(1, 0), cand(1, 0);
  const double zero[3] = {0, 0, 0}, along[3] = {1, 0, 0}, down[3] = {0, 0, -1};
  struct Case {
    const char* what;
    double p[3], t;
    const double* d;
    int32_t count;
  };
  const Case cases[] = {
      {"on the patch, T 0", {0.25, 0.25, 0.0}, 0.0, zero, 1},
      {"above it within T", {0.25, 0.25, 0.5}, 0.6, zero, 1},
      {"above it beyond T", {0.25, 0.25, 0.5}, 0.4, zero, 0},
      {"up to EPS3 outside an edge", {0.5, -0.0009, 0.0}, 0.1, zero, 1},
      {"beyond EPS3", {0.5, -0.0011, 0.0}, 0.1, zero, 0},
      {"a direction along the patch", {0.25, 0.25, 0.0}, 0.1, along, 0},
      {"projected down onto it", {0.25, 0.25, 0.3}, 0.5, down, 1},
      {"outside the grid box, clamped", {0.25, 0.25, -3.0}, 3.5, down, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SUGBER(one.grid, mark, cand, 1, c.p, c.t, 1, c.d), c.count);
    EXPECT_EQ(mark[0], 0);
  }
  one.grid.ptrRows[0] = one.grid.ptrRows[1] = one.grid.ptrRows[2] = 1;
  mark[0] = 5;  // no grid: the marks are not touched
  EXPECT_EQ(SUGBER(one.grid, mark, cand, 1, cases[0].p, 1.0, 1, zero), 0);
  EXPECT_EQ(mark[0], 5);
}

}  // namespace
}  // namespace kovran::test
