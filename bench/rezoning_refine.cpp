// One refinement step of a rezoning pass on flat sheets of membranes of about N
// triangles (default 25000, 50000, 100000, 200000), a tenth of them marked at random:
// the bisection (REZREF) and the new net (REZVOL) against a plain pass that copies the
// same node, element and system fields into fields of the new sizes. First call and
// the best of five, the ratio to the plain pass, and the time per element.
//   bench_rezoning_refine [N1 N2 ...]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/element_framework.h"
#include "Driver/rezoning/bisection.h"
#include "Driver/rezoning/field_sizes.h"
#include "Driver/rezoning/mesh_view.h"
#include "Driver/rezoning/new_net.h"
#include "Driver/rezoning/rezoning_record.h"
#include "bench_timing.h"
#include "rezoning_sheet.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"
#include "startup/variable_blocks.h"
#include "support/sheet_body.h"

using namespace kovran;
using namespace kovran::rez;
using kovran::bench::Timing;
using kovran::bench::plainCopy;
using kovran::bench::timed;

namespace {

// The sheet with its rezoning mesh, a tenth of the triangles marked.
void load(const test::FlatSheet& g) {
  kovran::bench::loadMembraneSheet(g);
  const int32_t nk = var::NAKKN, ne = var::NAKEL;
  RezoningControl::nodesBefore = nk, RezoningControl::elemsBefore = ne;
  RezoningControl::elemRows = 6 * ne, RezoningControl::nodeRows = 6 * nk;
  RezoningControl::corners = 3, RezoningControl::type = var::ITRIA1.get();
  RezoningControl::facePairs = false;
  REZSUR(true, 6 * ne);
  // A tenth of the triangles, at random, without the four-split.
  std::mt19937 rng(7);
  std::vector<int32_t> marks;
  for (int32_t e = 1; e <= ne; ++e)
    if (rng() % 10 == 0) marks.push_back(e);
  IDAFL(0, ifld::RezI89, std::max<int32_t>(int32_t(marks.size()), 1), 1);
  std::copy(marks.begin(), marks.end(), intField(ifld::RezI89).span().begin());
  var::NREFEL = int32_t(marks.size());
  LDAFL(0, lfld::RezL81, RezoningControl::elemRows, 1);
  std::ranges::fill(logicalField(lfld::RezL81).span(), 0);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int32_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {25000, 50000, 100000, 200000};
  bench::rezoningDataBase(*std::max_element(sizes.begin(), sizes.end()));
  std::printf("| triangles | marked | new triangles | refine + new net first (ms) | best of 5 (ms) | plain copy best (ms) | ratio | ns per triangle |\n"
              "|---|---|---|---|---|---|---|---|\n");
  volatile double sink = 0.0;
  for (const int32_t n : sizes) {
    const int nx = std::max(2, int(std::sqrt(n / 2.0))), ny = std::max(1, n / (2 * nx));
    const test::FlatSheet g = test::gridSheet(nx, ny);
    int32_t newElems = 0, marked = 0, nk = 0, nsys = 0;
    const Timing step = timed(
        [&] {
          int32_t result = 0;
          bool failed = false;
          REZREF(0, result, failed);
          REZVOL(true);
          newElems = var::NAKEL, nk = var::NAKKN, nsys = var::NSYSFR;
        },
        [&] {
          load(g);
          marked = var::NREFEL;
        });
    load(g);
    const Timing plain = timed([&] { sink = sink + plainCopy(nk, newElems, nsys); });
    std::printf("| %d | %d | %d | %.3f | %.3f | %.3f | %.2f | %.1f |\n", int(g.triangles.size()), marked, newElems,
                1e3 * step.first, 1e3 * step.best, 1e3 * plain.best, step.best / plain.best,
                1e9 * step.best / double(g.triangles.size()));
  }
  return sink == 12345.678 ? 1 : 0;
}
