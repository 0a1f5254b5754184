// Criterion 4 of the rezoning (GEOCR4 mode 1) on flat blanks of S x S cells (2 S^2
// triangles, z = 0) under a faceted hemispherical punch whose nose reaches 0.8 of the
// thickness into the blank, the search regions (NGEBI 200) against a
// test of every facet (facetHeights over all facets) on a sample of the elements; the
// marks of the sample must agree. Per size: the triangles, the facets, the time of the
// regions at 1 and T threads (best of five after a first call) and the brute-force time
// per element times the element count; the facets the regions of an element hold (its
// candidates, mean per element); and the host's ceiling of the T-thread speed-up in the
// same minutes: a plain pass reading every candidate facet's corners of every element; the
// pair test for turning (GEOCR4 mode 0) on every cell's two triangles (their shared
// diagonal as the longest side) at 1 and T threads.
//   bench_rezoning_tools [S_MAX (316)] [T (8)]
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/tool_fixture.h"
#include "Driver/rezoning/tool_search.h"
#include "bench_timing.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/typed_pools.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/rezoning.h"
#include "startup/variable_blocks.h"

using namespace kovran;

namespace {

// Brute force of criterion 4 on element E against every facet of set 1: marked.
bool bruteMark(int32_t e, double tol) {
  const double th = realField(rfld::ElemThickness)(e);
  bool marked = false;
  test::everyFacetHeight(e, [&](const rez::Heights& h) {
    marked = marked || (h.hmax >= -th && std::abs(std::min(h.hmin, 0.0)) >= tol);
  });
  return marked;
}

// The candidate facets of every triangle of SHEET: the facets of the regions its extent
// along x reaches (set 1, regions along x), as the criterion's scan takes them.
struct Candidates {
  std::vector<int32_t> first, last;  // 1-based positions in the set's sorted facets
  double mean = 0.0;
};
Candidates candidates(const test::FlatSheet& sheet) {
  const arrays::RealArray smin{arrays::arrayAt("REZONING:SMIN")}, smax{arrays::arrayAt("REZONING:SMAX")},
      ds{arrays::arrayAt("REZONING:DS")};
  const std::span<const int32_t> start = intField(ifld::RezI43).span();
  const int32_t ng = std::max(var::NGEBI.get(), 1);
  const double low = smin.get(1) + var::EPS2, span = smax.get(1) - smin.get(1) + var::EPS2,
               inv = 1.0 / ds.get(1);
  Candidates c;
  int64_t total = 0;
  for (size_t t = 0; t < sheet.triangles.size(); ++t) {
    double bmin = 1e300, bmax = -1e300;
    for (int k = 0; k < 3; ++k)
      bmin = std::min(bmin, sheet.at(int(t), k)[0]), bmax = std::max(bmax, sheet.at(int(t), k)[0]);
    int32_t rlo = rez::regionIndex((bmin - low) * inv, ng), rhi = rez::regionIndex((span + bmax) * inv, ng);
    if (rlo > ng) rlo = rhi = 0;
    rlo = std::max(rlo, 1), rhi = std::min(std::max(rhi, rlo), ng);
    const int32_t a = rlo > 0 ? start[size_t(rlo - 1)] : 1, b = rlo > 0 ? start[size_t(rhi)] : 1;
    c.first.push_back(a), c.last.push_back(b - 1);
    total += b - a;
  }
  c.mean = double(total) / double(std::max<size_t>(sheet.triangles.size(), 1));
  return c;
}

// The plain pass: every element reads the corners of its candidate facets once.
double plainPass(const Candidates& c, int threads) {
  const std::span<const int32_t> order = intField(ifld::RezI44).span();
  const FieldView<int32_t> nodes = intField(ifld::ToolFacetNodes);
  const FieldView<double> points = realField(rfld::ToolPointCoords);
  const int32_t n = int32_t(c.first.size());
  double sink = 0.0;
  const bench::Timing t = bench::timed([&] {
    double sum = 0.0;
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1) reduction(+ : sum)
    for (int32_t e = 0; e < n; ++e)
      for (int32_t k = c.first[size_t(e)]; k <= c.last[size_t(e)]; ++k) {
        const int32_t f = order[size_t(k - 1)];
        for (int q = 1; q <= 3; ++q)
          sum += points(nodes(f, q), 1) + points(nodes(f, q), 2) + points(nodes(f, q), 3);
      }
    sink += sum;
  });
  if (sink == 1.2345) std::printf(" ");
  return t.best;
}

}  // namespace

int main(int argc, char** argv) {
  const int smax = argc > 1 ? std::atoi(argv[1]) : 316, team = argc > 2 ? std::atoi(argv[2]) : 8;
  if (smax < 8 || team < 1 || team > 64) {
    std::fprintf(stderr, "usage: bench_rezoning_tools [S_MAX >= 8] [T 1..64]\n");
    return 2;
  }
  DataBaseSetup setup;
  setup.arrayBlocks = true;
  startupDataBase(setup);
  freshFieldStore(int64_t(80) * smax * smax + int64_t(48) * 400000 + 4000000);
  std::printf(
      "| triangles | facets | regions 1 thread best (s) | %d threads best (s) | speed-up | brute force "
      "(s, estimated) | ratio | marked | sample agrees | candidates per element | plain pass speed-up | "
      "speed-up / plain |\n|---|---|---|---|---|---|---|---|---|---|---|---|\n",
      team);
  const int sizes[4] = {smax / 2 > 8 ? int(smax / std::sqrt(8.0)) : smax, smax / 2,
                        int(smax / std::sqrt(2.0)), smax};
  const int rings[4] = {125, 250, 375, 500};  // 100k to 400k facets
  for (int k = 0; k < 4; ++k) {
    const int s = std::max(sizes[k], 8);
    const double size = 100.0, h = size / s;
    test::FlatSheet sheet = test::gridSheet(s, s, h, h);
    test::loadTools({test::hemisphere({size / 2, size / 2, 40.0 - 0.8}, 40.0, rings[k], 100)}, 1, 200);
    test::loadMesh(sheet, 1.0);
    const int32_t nel = var::NAKTEL;
    auto reset = [&] {
      for (int32_t e = 1; e <= nel; ++e)
        logicalField(lfld::RezL99)(e) = 0, tempRealField(tfld::ElemD16)(e) = 1.0;
    };
    int32_t marked = 0;
    var::ANZPRZ = 1;
    const bench::Timing one = bench::timed([&] { marked = rez::GEOCR4(0.05, 1, nel); }, reset);
    var::ANZPRZ = team;
    const bench::Timing many = bench::timed([&] { rez::GEOCR4(0.05, 1, nel); }, reset);
    reset();
    rez::GEOCR4(0.05, 1, nel);
    const int32_t sample = std::min<int32_t>(nel, 200), step = std::max<int32_t>(nel / sample, 1);
    bool agree = true;
    const double t0 = bench::now();
    int32_t tested = 0;
    for (int32_t e = 1; e <= nel && tested < sample; e += step, ++tested)
      agree = agree && bruteMark(e, 0.05) == (logicalField(lfld::RezL99)(e) != 0);
    const double brute = (bench::now() - t0) / std::max(tested, 1) * nel;
    // The pair test: the two triangles of every cell, their shared diagonal.
    IDAFL(0, ifld::RezI90, nel, 1);
    RDAFL(0, rfld::RezR85, nel, 3);
    LDAFL(0, lfld::RezL98, nel, 1);
    for (int32_t e = 1; e <= nel; ++e) intField(ifld::RezI90)(e) = e % 2 == 1 ? 3 : 1;
    auto resetPairs = [&] {
      for (int32_t e = 1; e <= nel; ++e) logicalField(lfld::RezL98)(e) = 0, logicalField(lfld::RezL99)(e) = 0;
    };
    int32_t turned = 0;
    var::ANZPRZ = 1;
    const bench::Timing pairOne = bench::timed([&] { turned = rez::GEOCR4(0.0, 0, nel); }, resetPairs);
    var::ANZPRZ = team;
    const bench::Timing pairMany = bench::timed([&] { rez::GEOCR4(0.0, 0, nel); }, resetPairs);
    std::printf("pair test: %d triangles, %.4f s (1 thread), %.4f s (%d threads), %d pairs against a tool\n",
                nel, pairOne.best, pairMany.best, team, turned);
    const Candidates cand = candidates(sheet);
    const double p1 = plainPass(cand, 1), pt = plainPass(cand, team);
    std::printf("| %d | %d | %.4f | %.4f | %.2f | %.1f | %.0f | %d | %s | %.0f | %.2f | %.2f |\n", nel,
                var::NAPAT.get(), one.best, many.best, one.best / many.best, brute, brute / one.best, marked,
                agree ? "yes" : "NO", cand.mean, p1 / pt, (one.best / many.best) / (p1 / pt));
    std::fflush(stdout);
  }
  return 0;
}
