// Candidate patches of one tool for one point from the contact search grid.
//   SearchGrid   the grid and patch planes as read by SUGBER: taken once (serially) from
//                the fields and variables, then shared read-only by the threads
//   SUGBER       the patches of SET within T of P (|n·P - c| <= T) whose prism holds the
//                projection of P along D (P itself for D zero), up to EPS3 outside an
//                edge plane; a direction parallel to a patch drops it. The count is
//                returned, the patches in CAND(1..count) in the order of the x list.
//                Only CAND is written (MARK, NAPAT entries, stays as it came: the slab
//                runs serve in its place), so threads with slices of their own may call
//                it at once. No grid (pointer tables of one row) gives 0. With
//                planesByPatch (searchGrid's grid) the planes are read from the runs'
//                copy by patch, else from the field.
//   indexRuns    the run of slabs of every patch per direction, from the lists, and the
//                entries beside the x list: a patch of the x list is taken at the first
//                slab of its run in the point's range and kept when its runs reach the
//                range in the other directions, so the cost is the x range's entries
//                alone. SUGBER needs it after the lists are set (searchGrid calls it).
//                With y in use, each x slab's entries are also listed per y slab of their
//                y run (entry indices, ascending), so a point reads the entries of its
//                y range only. A grid whose lists and pointers equal (by content) those
//                of the last build takes that build's runs again, with the planes copied
//                anew (in place when no other grid holds them); while a RunsHold lives, a
//                grid whose fields and variables are those of the last call takes its
//                runs as they are (nothing compared or copied).
//   gridPatches  the patches of SET in the slabs of P ± H in every direction in use, once
//                each, in the order of the x list (SUGBER's and PATSUC's common search)
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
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
  // SUGBER reads the runs' copy of the planes (two cache lines a patch instead of one a
  // column): set by searchGrid, whose grid is used at once; a grid kept while the planes
  // change reads the field.
  bool planesByPatch = false;
  // Beside each entry of the x list: its patch's x run start and y and z runs, so the
  // search reads one stream.
  struct Entry {
    int32_t patch, xFirst, y[2], z[2];
  };
  // What indexRuns derives from the lists; shared by copies of the grid, never changed.
  struct Runs {
    std::vector<Entry> entries;
    // With y in use: for set column c and x slab j the entries whose y run holds y slab m,
    // ascending, at yList[yPtr[(c·X + j - 1)·(Y + 1) + m - 1] .. yPtr[.. + m] - 1] (X, Y the
    // slab counts), each with what the search tests of it (no read of the entry itself);
    // empty when not built.
    struct Cell {
      int32_t entry, patch, xFirst, yFirst, z[2];  // entry: 0-based index of the x list
    };
    std::vector<int64_t> yPtr;
    std::vector<Cell> yList;
    // The four planes of each patch (its own, then its three sides: n1 n2 n3 d each) side
    // by side, 16 values per patch, so a candidate's tests read one or two cache lines
    // instead of one per column; empty when the plane field is not 4 NAPAT x 4.
    std::vector<double> patchPlanes;
  };
  std::shared_ptr<const Runs> runs;
};

void indexRuns(SearchGrid& grid, int32_t napat);

// A span of calls on the main thread in which no tool moves and the planes stay as they
// are (the status update of one contact iteration): indexRuns takes the runs of the last
// call again for the same fields. Nested holds extend the outer one.
class RunsHold {
 public:
  RunsHold();
  ~RunsHold();
  RunsHold(const RunsHold&) = delete;
  RunsHold& operator=(const RunsHold&) = delete;
};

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
  if (!g.runs) return;
  const SearchGrid::Entry* entries = g.runs->entries.data();
  // Taken at its first slab in range; its runs reach the range in the other directions.
  auto taken = [&](const SearchGrid::Entry& x, int32_t j) {
    return std::max(lo[0], x.xFirst) == j && x.y[0] <= hi[1] && x.y[1] >= lo[1] && x.z[0] <= hi[2] &&
           x.z[1] >= lo[2];
  };
  const int32_t xs = g.ptrRows[0] - 1, ys = g.ptrRows[1] - 1;
  const std::vector<int64_t>& yPtr = g.runs->yPtr;
  const SearchGrid::Runs::Cell* yList = g.runs->yList.data();
  const bool byY = hidcon >= 2 && !yPtr.empty() && ys >= 1;
  constexpr int kHeld = 256;
  for (int32_t j = lo[0]; j <= hi[0]; ++j) {
    const int64_t e0 = g.ptr[0][size_t(column + j - 1)], e1 = g.ptr[0][size_t(column + j)];
    if (byY) {
      // The entries of the y range, each at the first y slab of its run in the range, put
      // back in x-list order (entry index above, patch below); a slab of more than kHeld
      // reads the x list instead.
      const int64_t* yp = yPtr.data() + (int64_t(set - 1) * xs + j - 1) * (ys + 1);
      uint64_t held[kHeld];
      int n = 0;
      bool fits = true;
      for (int32_t m = lo[1]; m <= hi[1] && fits; ++m)
        for (int64_t q = yp[m - 1]; q < yp[m]; ++q) {
          const SearchGrid::Runs::Cell& c = yList[q];
          if (std::max(lo[1], c.yFirst) != m || std::max(lo[0], c.xFirst) != j || c.z[0] > hi[2] || c.z[1] < lo[2])
            continue;
          if (n == kHeld) {
            fits = false;
            break;
          }
          held[n++] = uint64_t(uint32_t(c.entry)) << 32 | uint32_t(c.patch);
        }
      if (fits) {
        // Ascending runs, one per y slab: an insertion sort moves each entry past a few;
        // over many slabs a full sort (the keys are distinct: the same order).
        if (lo[1] != hi[1] && hi[1] - lo[1] > 3)
          std::sort(held, held + n);
        else if (lo[1] != hi[1])
          for (int k = 1; k < n; ++k) {
            const uint64_t v = held[k];
            int i = k;
            for (; i > 0 && held[i - 1] > v; --i) held[i] = held[i - 1];
            held[i] = v;
          }
        for (int k = 0; k < n; ++k) take(int32_t(uint32_t(held[k])));
        continue;
      }
    }
    for (int64_t e = e0; e < e1; ++e) {
      const SearchGrid::Entry& x = entries[e - 1];
      if (taken(x, j)) take(x.patch);
    }
  }
}

// The grid's fields and variables without the runs; searchGrid adds them (indexRuns).
SearchGrid gridFields();
// The grid with its runs, for use at once: SUGBER reads the planes from the runs' copy, so
// the planes must not change while it is held.
SearchGrid searchGrid();

int32_t SUGBER(const SearchGrid& grid, std::span<int32_t> mark, std::span<int32_t> cand, int32_t napat,
               const double p[3], double t, int32_t set, const double d[3]);

}  // namespace kovran
