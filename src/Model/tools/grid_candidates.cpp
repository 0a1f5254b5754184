#include "Model/tools/grid_candidates.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>

#include "Dafeld/data_fields.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/fork_policy.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"

namespace kovran {

namespace {

constexpr arrays::RealArray GMIN{arrays::arrayAt("KONTAKT:GMIN")};

std::span<const int32_t> whole(int32_t f) {
  const FieldView<int32_t> v = intField(f);
  return {v.span().data(), v.span().size()};
}

}  // namespace

SearchGrid gridFields() {
  using namespace var;
  SearchGrid g;
  const FieldView<double> planes = realField(rfld::FieldR62);
  g.planes = {planes.span().data(), planes.span().size()};
  g.planeRows = planes.rows();
  const int32_t lists[3] = {ifld::ContactI70, ifld::ContactI76, ifld::ContactI78};
  const int32_t ptrs[3] = {ifld::ContactI71, ifld::ContactI77, ifld::ContactI79};
  const double widths[3] = {DGEBIX.get(), DGEBIY.get(), DGEBIZ.get()};
  for (int k = 0; k < 3; ++k) {
    g.list[k] = whole(lists[k]);
    g.ptr[k] = whole(ptrs[k]);
    g.ptrRows[k] = intField(ptrs[k]).rows();
    g.width[k] = widths[k];
    g.origin[k] = GMIN.get(k + 1);
  }
  g.hidcon = std::clamp(HIDCON.get(), 1, 3);  // as KONSOR builds it
  g.parallel = EPSDS.get() * EPSDS.get();
  g.inside = EPS3.get();
  return g;
}

SearchGrid searchGrid() {
  SearchGrid g = gridFields();
  indexRuns(g, var::NAPAT.get());
  g.planesByPatch = true;
  return g;
}

namespace {

// The four planes of each patch side by side (empty when the field is not 4 NAPAT x 4).
void fillPlanes(SearchGrid::Runs& runs, const SearchGrid& g, int32_t napat, bool team) {
  if (!(napat >= 1 && g.planeRows == 4 * int64_t(napat) && int64_t(g.planes.size()) >= 16 * int64_t(napat))) {
    runs.patchPlanes.clear();
    return;
  }
  runs.patchPlanes.resize(size_t(16) * size_t(napat));
  double* pp = runs.patchPlanes.data();
  const double* pl = g.planes.data();
  const int64_t rows = g.planeRows;
#pragma omp parallel for schedule(static) if (team)
  for (int32_t f = 0; f < napat; ++f)
    for (int k = 0; k < 4; ++k)
      for (int c = 0; c < 4; ++c) pp[16 * int64_t(f) + 4 * k + c] = pl[c * rows + int64_t(k) * napat + f];
}

// Whether the side-by-side planes are those of the field now.
bool samePlanes(const SearchGrid::Runs& runs, const SearchGrid& g, int32_t napat) {
  if (!(napat >= 1 && g.planeRows == 4 * int64_t(napat) && int64_t(g.planes.size()) >= 16 * int64_t(napat)))
    return runs.patchPlanes.empty();
  if (runs.patchPlanes.size() != size_t(16) * size_t(napat)) return false;
  const double* pp = runs.patchPlanes.data();
  const double* pl = g.planes.data();
  const int64_t rows = g.planeRows;
  for (int32_t f = 0; f < napat; ++f)
    for (int k = 0; k < 4; ++k)
      for (int c = 0; c < 4; ++c)
        if (std::memcmp(&pp[16 * int64_t(f) + 4 * k + c], &pl[c * rows + int64_t(k) * napat + f], sizeof(double)) != 0)
          return false;
  return true;
}

std::shared_ptr<SearchGrid::Runs> buildRuns(const SearchGrid& g, int32_t napat, bool team) {
  // Per direction and patch f: first and last slab at 2(f-1), 2(f-1)+1 (none: 1, 0). The
  // first is the least slab listing f and the last the greatest, whatever the order the
  // slabs are read in, so the team splits the slabs and the result is the serial one.
  const int32_t hidcon = std::clamp(g.hidcon, 1, 3);
  std::vector<int32_t> runs[3];
  for (int k = 0; k < 3; ++k) {
    std::vector<int32_t>& run = runs[k];
    const bool used = k < hidcon;
    run.resize(size_t(2) * size_t(std::max(napat, 0)));
    for (size_t f = 0; f < run.size(); f += 2) run[f] = used ? INT32_MAX : 1, run[f + 1] = 0;
    if (!used) continue;
    const int32_t rows = g.ptrRows[k], slabs = rows - 1;
    const int64_t columns = slabs > 0 ? int64_t(g.ptr[k].size()) / rows : 0;
    const int32_t* ptr = g.ptr[k].data();
    const int32_t* list = g.list[k].data();
    const int64_t listSize = int64_t(g.list[k].size());
    int32_t* r = run.data();
#pragma omp parallel for schedule(static) if (team)
    for (int64_t cj = 0; cj < columns * slabs; ++cj) {
      const int64_t c = cj / slabs;
      const int32_t j = int32_t(cj % slabs) + 1;
      const int64_t e0 = std::max<int64_t>(ptr[c * rows + j - 1], 1),
                    e1 = std::min<int64_t>(ptr[c * rows + j], listSize + 1);
      for (int64_t e = e0; e < e1; ++e) {
        const int32_t f = list[e - 1];
        if (f < 1 || f > napat) continue;
        std::atomic_ref<int32_t> first(r[2 * (f - 1)]), last(r[2 * (f - 1) + 1]);
        for (int32_t v = first.load(std::memory_order_relaxed);
             j < v && !first.compare_exchange_weak(v, j, std::memory_order_relaxed);) {
        }
        for (int32_t v = last.load(std::memory_order_relaxed);
             j > v && !last.compare_exchange_weak(v, j, std::memory_order_relaxed);) {
        }
      }
    }
    for (size_t f = 0; f < run.size(); f += 2)
      if (run[f + 1] == 0) run[f] = 1;
  }
  auto made = std::make_shared<SearchGrid::Runs>();
  const int64_t n = int64_t(g.list[0].size());
  made->entries.resize(size_t(n));  // every entry written below
  SearchGrid::Entry* out = made->entries.data();
  const int32_t* x = g.list[0].data();
#pragma omp parallel for schedule(static) if (team)
  for (int64_t i = 0; i < n; ++i) {
    const int32_t f = x[i];
    const bool in = f >= 1 && f <= napat;
    const size_t r = in ? size_t(2 * (f - 1)) : 0;
    out[i] = {f,
              in ? runs[0][r] : 1,
              {in ? runs[1][r] : 1, in ? runs[1][r + 1] : 0},
              {in ? runs[2][r] : 1, in ? runs[2][r + 1] : 0}};
  }
  fillPlanes(*made, g, napat, team);
  // The y lists of each x slab: counted, offsets by a prefix in slab order, then filled by
  // slab (each slab's part its own), entries ascending within each y slab.
  const int32_t rows = g.ptrRows[0], xs = rows - 1, ys = g.ptrRows[1] - 1;
  const int64_t columns = xs > 0 ? int64_t(g.ptr[0].size()) / rows : 0;
  if (hidcon < 2 || xs < 1 || ys < 1 || columns < 1) return made;
  const int64_t pairs = columns * xs, stride = ys + 1;
  const int32_t* ptr = g.ptr[0].data();
  auto range = [&](int64_t cj, int64_t& e0, int64_t& e1) {
    const int64_t c = cj / xs, j = cj % xs + 1;
    e0 = std::clamp<int64_t>(ptr[c * rows + j - 1], 1, n + 1);
    e1 = std::clamp<int64_t>(ptr[c * rows + j], e0, n + 1);
  };
  std::vector<int64_t> sizes(size_t(pairs) + 1, 0);
#pragma omp parallel for schedule(static) if (team)
  for (int64_t cj = 0; cj < pairs; ++cj) {
    int64_t e0, e1, s = 0;
    range(cj, e0, e1);
    for (int64_t e = e0; e < e1; ++e) {
      const SearchGrid::Entry& en = out[e - 1];
      if (en.y[1] >= en.y[0]) s += std::min<int64_t>(en.y[1], ys) - std::max<int64_t>(en.y[0], 1) + 1;
    }
    sizes[size_t(cj) + 1] = std::max<int64_t>(s, 0);
  }
  for (int64_t cj = 0; cj < pairs; ++cj) sizes[size_t(cj) + 1] += sizes[size_t(cj)];
  made->yPtr.resize(size_t(pairs * stride));
  made->yList.resize(size_t(sizes[size_t(pairs)]));
  int64_t* yp = made->yPtr.data();
  SearchGrid::Runs::Cell* yl = made->yList.data();
#pragma omp parallel for schedule(static) if (team)
  for (int64_t cj = 0; cj < pairs; ++cj) {
    int64_t e0, e1;
    range(cj, e0, e1);
    int64_t* at = yp + cj * stride;
    std::fill(at, at + stride, 0);
    for (int64_t e = e0; e < e1; ++e) {
      const SearchGrid::Entry& en = out[e - 1];
      for (int64_t m = std::max<int64_t>(en.y[0], 1); m <= std::min<int64_t>(en.y[1], ys); ++m) ++at[m];
    }
    at[0] = sizes[size_t(cj)];
    for (int64_t m = 1; m <= ys; ++m) at[m] += at[m - 1];
    std::vector<int64_t> next(at, at + ys);
    for (int64_t e = e0; e < e1; ++e) {
      const SearchGrid::Entry& en = out[e - 1];
      for (int64_t m = std::max<int64_t>(en.y[0], 1); m <= std::min<int64_t>(en.y[1], ys); ++m)
        yl[next[size_t(m - 1)]++] = {int32_t(e - 1), en.patch, en.xFirst, en.y[0], {en.z[0], en.z[1]}};
    }
  }
  return made;
}

// The runs of the last build with the lists they came from: a grid with the same lists
// (by content) takes them again, its planes copied in place when nothing else holds
// them. Main thread only (a call inside a parallel region builds its own).
struct RunsCache {
  int32_t napat = -1, hidcon = 0, ptrRows[3] = {0, 0, 0};
  std::vector<int32_t> list[3], ptr[3];
  std::shared_ptr<SearchGrid::Runs> runs;
  // Under a RunsHold: the fields of the last call (runs taken as they are for the same).
  int holds = 0;
  bool held = false;
  SearchGrid last;
};
RunsCache g_cache;

template <class T>
bool sameSpan(std::span<const T> a, std::span<const T> b) {
  return a.data() == b.data() && a.size() == b.size();
}

bool sameFields(const SearchGrid& a, const SearchGrid& b) {
  bool same = sameSpan(a.planes, b.planes) && a.planeRows == b.planeRows && a.hidcon == b.hidcon &&
              a.parallel == b.parallel && a.inside == b.inside;
  for (int k = 0; k < 3 && same; ++k)
    same = sameSpan(a.list[k], b.list[k]) && sameSpan(a.ptr[k], b.ptr[k]) && a.ptrRows[k] == b.ptrRows[k] &&
           a.width[k] == b.width[k] && a.origin[k] == b.origin[k];
  return same;
}

// Whether each pair of A and B holds the same values: all pairs compared in 64 stretches
// each, in one region on a team when TEAM (a region a list cost more than the comparison).
bool sameValues(const std::vector<const std::vector<int32_t>*>& a, const std::vector<std::span<const int32_t>>& b,
                bool team) {
  for (size_t j = 0; j < a.size(); ++j)
    if (a[j]->size() != b[j].size()) return false;
  constexpr int64_t kStretches = 64;
  const int64_t pieces = kStretches * int64_t(a.size());
  bool differ = false;
#pragma omp parallel for schedule(static) reduction(|| : differ) if (team)
  for (int64_t k = 0; k < pieces; ++k) {
    const std::vector<int32_t>& x = *a[size_t(k / kStretches)];
    const int32_t* y = b[size_t(k / kStretches)].data();
    const int64_t n = int64_t(x.size()), s = k % kStretches;
    const int64_t lo = n * s / kStretches, hi = n * (s + 1) / kStretches;
    if (hi > lo) differ = differ || std::memcmp(x.data() + lo, y + lo, size_t(hi - lo) * sizeof(int32_t)) != 0;
  }
  return !differ;
}

bool sameIndex(const RunsCache& c, const SearchGrid& g, int32_t napat, int32_t hidcon, bool team) {
  if (!c.runs || c.napat != napat || c.hidcon != hidcon) return false;
  for (int k = 0; k < 3; ++k)
    if (c.ptrRows[k] != g.ptrRows[k]) return false;
  std::vector<const std::vector<int32_t>*> mine;
  std::vector<std::span<const int32_t>> now;
  for (int k = 0; k < hidcon; ++k) {
    mine.push_back(&c.list[k]), now.push_back(g.list[k]);
    mine.push_back(&c.ptr[k]), now.push_back(g.ptr[k]);
  }
  return sameValues(mine, now, team);
}

// The runs of the last build when the lists are the same, else built.
void takeRuns(SearchGrid& g, int32_t napat) {
  const int32_t hidcon = std::clamp(g.hidcon, 1, 3);
  int64_t total = int64_t(g.list[0].size());
  for (int k = 1; k < hidcon; ++k) total += int64_t(g.list[k].size());
  const bool team = forkWorthwhile(total, ForkGrain::VectorValue);
  RunsCache& c = g_cache;
  if (sameIndex(c, g, napat, hidcon, team)) {
    if (c.runs.use_count() == 1) {
      fillPlanes(*c.runs, g, napat, team);
      g.runs = c.runs;
      return;
    }
    if (samePlanes(*c.runs, g, napat)) {
      g.runs = c.runs;
      return;
    }
  }
  c.runs.reset();
  c.runs = buildRuns(g, napat, team);
  g.runs = c.runs;
  c.napat = napat, c.hidcon = hidcon;
  for (int k = 0; k < 3; ++k) {
    c.ptrRows[k] = g.ptrRows[k];
    if (k < hidcon) {
      c.list[k].assign(g.list[k].begin(), g.list[k].end());
      c.ptr[k].assign(g.ptr[k].begin(), g.ptr[k].end());
    } else {
      c.list[k].clear();
      c.ptr[k].clear();
    }
  }
}

}  // namespace

RunsHold::RunsHold() { ++g_cache.holds; }

RunsHold::~RunsHold() {
  if (--g_cache.holds == 0) g_cache.held = false, g_cache.last = SearchGrid{};
}

void indexRuns(SearchGrid& g, int32_t napat) {
  if (omp_in_parallel()) {
    g.runs = buildRuns(g, napat, false);
    return;
  }
  RunsCache& c = g_cache;
  if (c.holds > 0 && c.held && c.napat == napat && c.runs && sameFields(g, c.last)) {
    g.runs = c.runs;
    return;
  }
  takeRuns(g, napat);
  if (c.holds > 0) c.last = g, c.last.runs.reset(), c.held = true;
}

namespace {

// SUGBER's search with PLANE(f, k, c) column C of plane K (0 the patch, 1..3 its sides) of
// patch F: one loop per way of reading the planes (a choice at every read cost a fifth of the
// search on one thread).
template <class Plane>
int32_t candidates(const SearchGrid& g, std::span<int32_t> cand, const double p[3], double t, int32_t set,
                   const double d[3], const Plane& plane) {
  auto value = [&](int32_t f, int k, const double x[3]) {
    return plane(f, k, 1) * x[0] + plane(f, k, 2) * x[1] + plane(f, k, 3) * x[2] - plane(f, k, 4);
  };
  const bool project = d[0] != 0.0 || d[1] != 0.0 || d[2] != 0.0;
  int32_t kept = 0;
  // Each patch's tests at once, while its planes are at hand.
  gridPatches(g, set, p, t, [&](int32_t f) {
    const double v = value(f, 0, p);
    if (!(std::abs(v) <= t)) return;
    double q[3] = {p[0], p[1], p[2]};
    if (project) {
      const double den = d[0] * plane(f, 0, 1) + d[1] * plane(f, 0, 2) + d[2] * plane(f, 0, 3);
      if (std::abs(den) < g.parallel) return;
      const double s = -v / den;
      for (int k = 0; k < 3; ++k) q[k] = p[k] + s * d[k];
    }
    bool inside = true;
    for (int k = 1; k <= 3 && inside; ++k) inside = value(f, k, q) <= g.inside;
    if (inside) cand[size_t(kept++)] = f;
  });
  return kept;
}

}  // namespace

int32_t SUGBER(const SearchGrid& g, std::span<int32_t> mark, std::span<int32_t> cand, int32_t napat,
               const double p[3], double t, int32_t set, const double d[3]) {
  (void)mark;  // the runs replace the marks
  if (int64_t(g.ptrRows[0]) * g.ptrRows[1] * g.ptrRows[2] <= 1) return 0;
  if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]) || !std::isfinite(t)) return 0;
  const double* byPatch = g.planesByPatch && g.runs && g.planeRows == 4 * int64_t(napat) &&
                                  g.runs->patchPlanes.size() == size_t(16) * size_t(std::max(napat, 0))
                              ? g.runs->patchPlanes.data()
                              : nullptr;
  if (byPatch)
    return candidates(g, cand, p, t, set, d,
                      [byPatch](int32_t f, int k, int c) { return byPatch[16 * int64_t(f - 1) + 4 * k + c - 1]; });
  const double* planes = g.planes.data();
  const int64_t rows = g.planeRows;
  return candidates(g, cand, p, t, set, d, [planes, rows, napat](int32_t f, int k, int c) {
    return planes[int64_t(c - 1) * rows + int64_t(k) * napat + f - 1];
  });
}

}  // namespace kovran
