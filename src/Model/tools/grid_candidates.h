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
#pragma once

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
  // Per direction and patch f: first and last slab at 2(f-1), 2(f-1)+1 (none: 1, 0).
  std::vector<int32_t> runs[3];
  // Beside each entry of the x list: its patch's x run start and y and z runs, so the
  // search reads one stream.
  struct Entry {
    int32_t patch, xFirst, y[2], z[2];
  };
  std::vector<Entry> entries;
};

void indexRuns(SearchGrid& grid, int32_t napat);

SearchGrid searchGrid();

int32_t SUGBER(const SearchGrid& grid, std::span<int32_t> mark, std::span<int32_t> cand, int32_t napat,
               const double p[3], double t, int32_t set, const double d[3]);

}  // namespace kovran
