// The links of the new points of a refinement (VKNNE0: VKNZAE counts, VKNNEU writes) on
// two linked edges of N corner-and-face node pairs each (default 12500, 25000, 50000,
// 100000), both split at every side: N - 1 new points an edge, each linked to its partner
// on the other edge through the old two-node links of its ends' nodes. Against a plain
// pass that reads the same fields once and writes the new links' rows; the time per new
// link shows the growth with the size (linear: the partners by an edge-pair hash, the old
// links of a node by an index).
//   bench_rezoning_links [N1 N2 ...]
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/new_node_links.h"
#include "Driver/rezoning/rezoning_record.h"
#include "bench_timing.h"
#include "datamanagement/variables/glsteur.h"
#include "rezoning_sheet.h"

using namespace kovran;
using namespace kovran::rez;
using kovran::bench::now;
using kovran::bench::rezoningDataBase;

namespace {

// Mesh point m holds nodes 2m - 1 and 2m. Old points 1..N on edge A and N + 1..2N on
// edge B (point N + i follows point i, both nodes linked); new points 2N + i halve
// A's side (i, i + 1), 3N - 1 + i halve B's side (N + i, N + i + 1).
void setUp(int32_t n) {
  const int32_t points = 2 * n + 2 * (n - 1), nodes = 2 * points;
  rezoningDataBase(4 * points);
  RezoningControl::facePairs = true;
  var::NAKKN = nodes;
  var::NSYSFR = 3 * nodes;
  RDAFL(1, rfld::NodeCoords, nodes, 3);
  IDAFL(1, ifld::NodeDofStart, nodes + 1, 1);
  RDAFL(1, rfld::DofR36, 3 * nodes, 1);
  FieldView<double> x = realField(rfld::NodeCoords);
  FieldView<int32_t> start = intField(ifld::NodeDofStart);
  for (int32_t k = 1; k <= nodes; ++k) {
    const int32_t m = (k + 1) / 2;
    const bool b = (m > n && m <= 2 * n) || m >= 3 * n;
    x(k, 1) = double(m), x(k, 2) = b ? 1.0 : 0.0, x(k, 3) = 0.0;
    start(k) = 3 * (k - 1);
  }
  start(nodes + 1) = 3 * nodes;
  // Old links: both nodes of point N + i follow those of point i.
  const int32_t links = 2 * n;
  IDAFL(1, ifld::FieldI112, links, 4);
  IDAFL(1, ifld::FieldI75, links, 2);
  IDAFL(1, ifld::FieldI73, 3 * links + 1, 1);
  IDAFL(1, ifld::FieldI74, 6 * links, 1);
  RDAFL(1, rfld::FieldR74, 6 * links, 1);
  RDAFL(1, rfld::FieldR75, 3 * links, 1);
  FieldView<int32_t> l112 = intField(ifld::FieldI112), l75 = intField(ifld::FieldI75), l73 = intField(ifld::FieldI73),
                     l74 = intField(ifld::FieldI74);
  FieldView<double> r74 = realField(rfld::FieldR74);
  l73(1) = 1;
  for (int32_t l = 1; l <= links; ++l) {
    const int32_t i = (l + 1) / 2, k = 2 - l % 2;
    const int32_t follower = 2 * (n + i) - 2 + k, leader = 2 * i - 2 + k;
    l112(l, 1) = follower, l112(l, 2) = leader;
    l75(l, 1) = 3 * (l - 1), l75(l, 2) = 123;
    for (int d = 1; d <= 3; ++d) {
      const int32_t w = 3 * (l - 1) + d, p = l73(w);
      l74(p) = 3 * (follower - 1) + d, r74(p) = -1.0;
      l74(p + 1) = 3 * (leader - 1) + d, r74(p + 1) = 1.0;
      l73(w + 1) = p + 2;
    }
  }
  var::NVERBE = links;
  var::BEDEVE = 3 * links;
  IDAFL(0, ifld::RezI88, points, 2);
  IDAFL(0, ifld::RezI92, points, 1);
  FieldView<int32_t> ends = intField(ifld::RezI88), linked = intField(ifld::RezI92);
  for (int32_t& v : ends.span()) v = 0;
  for (int32_t& v : linked.span()) v = 0;
  for (int32_t i = 1; i <= n; ++i) linked(i) = n + i, linked(n + i) = i;
  for (int32_t i = 1; i < n; ++i) {
    ends(2 * n + i, 1) = i, ends(2 * n + i, 2) = i + 1;
    ends(3 * n - 1 + i, 1) = n + i, ends(3 * n - 1 + i, 2) = n + i + 1;
  }
  IDAFL(0, ifld::RezI82, 2 * points, 1);
  for (int32_t k = 1; k <= 2 * points; ++k) intField(ifld::RezI82)(k) = k;
  IDAFL(0, ifld::RezI94, nodes, 1);
  for (int32_t k = 1; k <= nodes; ++k) intField(ifld::RezI94)(k) = k;
}

// The yardstick: one read of the points' ends, partners and the old links, and the rows of
// the new links written.
double plainPass(int32_t n) {
  const FieldView<int32_t> ends = intField(ifld::RezI88), linked = intField(ifld::RezI92),
                           old = intField(ifld::FieldI112);
  const int32_t points = int32_t(ends.rows());
  std::vector<int32_t> rows(size_t(4 * 2 * n), 0);
  const double t0 = now();
  int64_t s = 0;
  for (int32_t l = 1; l <= int32_t(old.rows()); ++l) s += old(l, 1) + old(l, 2);
  int32_t k = 0;
  for (int32_t m = 1; m <= points; ++m) {
    const int32_t a = ends(m, 1), b = ends(m, 2);
    if (a == 0 || b == 0 || linked(a) == 0) continue;
    if (k + 8 > int32_t(rows.size())) break;
    for (int c = 0; c < 8; ++c) rows[size_t(k + c)] = a + b + c;
    k += 8;
  }
  const double dt = now() - t0;
  if (s == -1 || rows[0] == -1) std::printf(" ");
  return dt;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int32_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {12500, 25000, 50000, 100000};
  std::printf("%10s %10s %12s %12s %10s %12s\n", "pairs", "new links", "VKNNE0 ms", "plain ms", "ratio",
              "ns/link");
  for (const int32_t n : sizes) {
    double best = 1e300, plain = 1e300;
    int32_t made = 0;
    for (int r = 0; r < 5; ++r) {
      setUp(n);
      plain = std::min(plain, plainPass(n));
      const int32_t before = var::NVERBE.get();
      const double t0 = now();
      VKNNE0();
      best = std::min(best, now() - t0);
      made = var::NVERBE.get() - before;
    }
    std::printf("%10d %10d %12.3f %12.3f %10.1f %12.1f\n", n, made, 1e3 * best, 1e3 * plain, best / plain,
                1e9 * best / std::max(made, 1));
  }
  return 0;
}
