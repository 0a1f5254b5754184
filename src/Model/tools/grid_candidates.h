// Candidate patches of one tool for one point from the contact search grid.
//   SearchGrid   the grid and patch planes as read by SUGBER: taken once (serially) from
//                the fields and variables, then shared read-only by the threads
//   SUGBER       the patches of SET within T of P (|n·P - c| <= T) whose prism holds the
//                projection of P along D (P itself for D zero), up to EPS3 outside an
//                edge plane; a direction parallel to a patch drops it. The count is
//                returned, the patches in CAND(1..count) in the order of the x list.
//                Only CAND is written (MARK, NAPAT entries, stays as it came: the slab
//                runs serve in its place), so threads with slices of their own may call
//                it at once. No grid (pointer tables of one row) gives 0.
//   indexRuns    the run of slabs of every patch per direction, from the lists, and the
//                entries beside the x list: a patch of the x list is taken at the first
//                slab of its run in the point's range and kept when its runs reach the
//                range in the other directions, so the cost is the x range's entries
//                alone. SUGBER needs it after the lists are set (searchGrid calls it).
//   gridPatches  the patches of SET in the slabs of P ± H in every direction in use, once
//                each, in the order of the x list (SUGBER's and PATSUC's common search)
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace kovran {

struct SearchGrid {
  std::span<const double> planes;  // FieldR62, column-major
  int32_t planeRows = 0;
  std::span<const int32_t> list[3], ptr[3];  // per direction: patch list, pointer table
  int32_t ptrRows[3] = {1, 1, 1};
  double width[3] = {0.0, 0.0, 0.0};
  double origin[3] = {0.0, 0.0, 0.0};
  int32_t hidcon = 1;
  double parallel = 1e-12, inside = 1e-3;  // EPSDS squared, EPS3
  // Beside each entry of the x list: its patch's x run start and y and z runs, so the
  // search reads one stream.
  struct Entry {
    int32_t patch, xFirst, y[2], z[2];
  };
  std::vector<Entry> entries;
};

void indexRuns(SearchGrid& grid, int32_t napat);

// Slab of V in direction K: (V - origin) / width truncated, plus one, clamped to the slabs
// as a real (a value far outside gives the end slab). Finite V only.
inline int32_t slabOf(const SearchGrid& g, int k, double v) {
  const double t = std::trunc((v - g.origin[k]) / g.width[k]) + 1.0;
  return int32_t(std::clamp(t, 1.0, double(std::max(g.ptrRows[k] - 1, 1))));
}

// Calls TAKE(f) for each patch f of SET whose slab runs reach those of P ± H in every
// direction in use, once each, in the order of the x list. P and H finite.
template <class Take>
void gridPatches(const SearchGrid& g, int32_t set, const double p[3], double h, Take&& take) {
  const int32_t hidcon = std::clamp(g.hidcon, 1, 3);
  int32_t lo[3] = {INT32_MIN, INT32_MIN, INT32_MIN}, hi[3] = {INT32_MAX, INT32_MAX, INT32_MAX};
  for (int k = 0; k < hidcon; ++k) lo[k] = slabOf(g, k, p[k] - h), hi[k] = slabOf(g, k, p[k] + h);
  const int64_t column = int64_t(set - 1) * g.ptrRows[0];
  const SearchGrid::Entry* entries = g.entries.data();
  for (int32_t j = lo[0]; j <= hi[0]; ++j)
    for (int64_t e = g.ptr[0][size_t(column + j - 1)]; e < g.ptr[0][size_t(column + j)]; ++e) {
      const SearchGrid::Entry& x = entries[e - 1];
      // Taken at its first slab in range; its runs reach the range in the other directions.
      if (std::max(lo[0], x.xFirst) != j || x.y[0] > hi[1] || x.y[1] < lo[1] || x.z[0] > hi[2] || x.z[1] < lo[2])
        continue;
      take(x.patch);
    }
}

SearchGrid searchGrid();

int32_t SUGBER(const SearchGrid& grid, std::span<int32_t> mark, std::span<int32_t> cand, int32_t napat,
               const double p[3], double t, int32_t set, const double d[3]);

}  // namespace kovran
