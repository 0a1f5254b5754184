// One coarsening step of a rezoning pass on flat sheets of about N triangles (default
// 50000, 100000, 200000, 400000): unit cells of four triangles around their centres, the
// centres made by an earlier step, R of them (default 10000, spread at random) to go.
//   removal   DERKNO with the removed points' elements found through the node-to-element
//             lists against a scan of every element per removal (one call: seconds at
//             the larger sizes); both give the same fields, which is checked
//   new net   REZVOL after REZDER (NEUNET: numbering, compactions, unknowns, state and
//             system vectors) against a plain pass that copies the same node, element
//             and system fields into fields of the new sizes; beside it the field
//             re-dimensions of the new net alone (UPDGEO -1 to -4, UPDSYS at the new
//             counts, nothing compacted), the part the pools' moves take
// First call and the best of five where the work is short, the ratios, and the time per
// removal and per triangle (for the growth with the size).
//   bench_rezoning_coarsen [-r R] [N1 N2 ...]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/element_framework.h"
#include "Driver/rezoning/coarsening.h"
#include "Driver/rezoning/field_sizes.h"
#include "Driver/rezoning/mesh_view.h"
#include "Driver/rezoning/new_net.h"
#include "Driver/rezoning/rezoning_record.h"
#include "bench_timing.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/rezoning.h"
#include "rezoning_sheet.h"
#include "startup/variable_blocks.h"
#include "support/sheet_body.h"

using namespace kovran;
using namespace kovran::rez;
using kovran::bench::now;
using kovran::bench::plainCopy;
using kovran::bench::Timing;
using kovran::bench::timed;

namespace {

constexpr arrays::IntArray REZKRI{arrays::arrayAt("REZONING:REZKRI")};
constexpr arrays::RealArray REZLIM{arrays::arrayAt("REZONING:REZLIM")};

// NX x NY unit cells, each of four triangles around its centre; the centres after the
// corners, from node (NX + 1)(NY + 1) on.
test::FlatSheet centredSheet(int nx, int ny) {
  test::FlatSheet s;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) s.nodes.push_back({double(i), double(j), 0.0});
  auto id = [nx](int i, int j) { return i + (nx + 1) * j; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int c = int(s.nodes.size());
      s.nodes.push_back({i + 0.5, j + 0.5, 0.0});
      const int a = id(i, j), b = id(i + 1, j), d = id(i + 1, j + 1), e = id(i, j + 1);
      for (const auto& t : {std::array<int, 3>{a, b, c}, {b, d, c}, {d, e, c}, {e, a, c}}) s.triangles.push_back(t);
    }
  return s;
}

// R distinct centres at random (1-based mesh points).
std::vector<int32_t> pickCentres(int nx, int ny, int32_t r) {
  const int32_t first = int32_t((nx + 1) * (ny + 1)) + 1, cells = int32_t(nx * ny);
  std::vector<int32_t> all(static_cast<size_t>(cells));
  std::iota(all.begin(), all.end(), first);
  std::mt19937 rng(11);
  std::shuffle(all.begin(), all.end(), rng);
  all.resize(size_t(std::min(r, cells)));
  return all;
}

// The rings of the sheet's triangles and room for the new ones.
struct Rings {
  int32_t np = 0, ne = 0, cap = 0, entries = 0, last = 0;
  std::vector<double> x;
  std::vector<int32_t> corners, size, first, ring, next, bound, elemOut, pointOut, trace;
  explicit Rings(const test::FlatSheet& g)
      : np(int32_t(g.nodes.size())), ne(int32_t(g.triangles.size())), cap(2 * ne), entries(20 * np) {
    x.resize(3 * size_t(np));
    for (int32_t k = 0; k < np; ++k)
      for (int j = 0; j < 3; ++j) x[size_t(j) * size_t(np) + size_t(k)] = g.nodes[size_t(k)][size_t(j)];
    corners.assign(3 * size_t(cap), 0);
    for (int32_t e = 0; e < ne; ++e)
      for (int c = 0; c < 3; ++c) corners[size_t(c) * size_t(cap) + size_t(e)] = g.triangles[size_t(e)][size_t(c)] + 1;
    size.assign(size_t(np), 0), first.assign(size_t(np), 0), bound.assign(size_t(np), 0);
    ring.assign(size_t(entries), 0), next.assign(size_t(entries), -1);
    elemOut.assign(size_t(cap), 0), pointOut.assign(size_t(np), 0), trace.assign(2 * size_t(cap), 0);
    last = KNTOPO(IntTable{corners.data(), cap, 3}, bound, size, first, ring, entries, next, ne, np);
  }
  CoarseningMesh mesh(bool scanAll) {
    CoarseningMesh m{CRealTable{x.data(), np, 3}, IntTable{corners.data(), cap, 3}, size, first, ring, next, bound,
                     elemOut, pointOut, np + 1, ne + 1, last + 1};
    m.scanAll = scanAll;
    m.madeBy = std::span<int32_t>(trace).first(size_t(cap));
    m.removedBy = std::span<int32_t>(trace).subspan(size_t(cap));
    return m;
  }
  bool operator==(const Rings& o) const {
    return corners == o.corners && size == o.size && first == o.first && ring == o.ring && next == o.next &&
           elemOut == o.elemOut && pointOut == o.pointOut && trace == o.trace;
  }
};

// Removes the centres: the points removed.
int32_t removeCentres(Rings& r, const std::vector<int32_t>& centres, const std::vector<int32_t>& steps, bool scanAll) {
  CoarseningMesh m = r.mesh(scanAll);
  std::vector<int32_t> list = centres;
  return DERKNO(m, list, steps, 2, AngleLimits(100.0, 3.14159265358979323846));
}

// The model of the sheet, its coarsening view and the R centres as candidates.
void loadModel(const test::FlatSheet& g, const std::vector<int32_t>& centres, int32_t firstCentre) {
  bench::loadMembraneSheet(g);
  const int32_t nk = var::NAKKN, ne = var::NAKEL;
  for (int32_t n = firstCentre; n <= nk; ++n) intField(ifld::NodeI42)(n) = 1;
  var::NRELEV = 2, var::NREZLI = 1;
  REZKRI(1) = 7;
  REZLIM.set(1, 1, 100.0);
  RezoningControl::nodesBefore = nk, RezoningControl::elemsBefore = ne;
  RezoningControl::nodesAfter = 0, RezoningControl::elemsAfter = 0;
  RezoningControl::elemRows = 4 * ne, RezoningControl::nodeRows = nk;
  RezoningControl::corners = 3, RezoningControl::type = var::ITRIA1.get();
  RezoningControl::facePairs = false;
  REZSUR(false, 20 * nk);
  IDAFL(0, ifld::RezI89, std::max<int32_t>(int32_t(centres.size()), 1), 1);
  std::copy(centres.begin(), centres.end(), intField(ifld::RezI89).span().begin());
  var::NDERKN = int32_t(centres.size());
  int32_t result = 0;
  bool failed = false;
  REZDER(0, result, failed);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int32_t> sizes;
  int32_t removals = 10000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-r") == 0 && i + 1 < argc)
      removals = std::atoi(argv[++i]);
    else
      sizes.push_back(std::atoi(argv[i]));
  }
  if (sizes.empty()) sizes = {50000, 100000, 200000, 400000};
  bench::rezoningDataBase(*std::max_element(sizes.begin(), sizes.end()));
  std::printf("| triangles | removed | lists first (ms) | lists best (ms) | full scan (ms) | scan / lists | same | "
              "ns per removal (lists) | new net first (ms) | new net best (ms) | re-dimensions alone (ms) | "
              "plain copy best (ms) | ratio | ns per triangle (new net) |\n"
              "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  volatile double sink = 0.0;
  for (const int32_t n : sizes) {
    const int cells = std::max(1, n / 4);
    const int nx = std::max(2, int(std::sqrt(double(cells)))), ny = std::max(1, cells / nx);
    const test::FlatSheet g = centredSheet(nx, ny);
    const int32_t firstCentre = int32_t((nx + 1) * (ny + 1)) + 1;
    const std::vector<int32_t> centres = pickCentres(nx, ny, removals);
    std::vector<int32_t> steps(g.nodes.size(), 0);
    std::fill(steps.begin() + (firstCentre - 1), steps.end(), 1);
    // Removal: the lists against a scan of every element, the same fields after both.
    const Rings fresh(g);
    Rings work = fresh;
    int32_t removed = 0;
    const Timing lists = timed([&] { removed = removeCentres(work, centres, steps, false); }, [&] { work = fresh; });
    Rings scan = fresh;
    const double t0 = now();
    const int32_t removedScan = removeCentres(scan, centres, steps, true);
    const double scanTime = now() - t0;
    const bool same = removedScan == removed && scan == work;
    // The new net against the plain copy of the same fields.
    int32_t nk = 0, ne = 0, nsys = 0;
    const Timing net = timed(
        [&] {
          REZVOL(false);
          if (TRCBCK("bench")) std::exit(2);
          nk = var::NAKKN, ne = var::NAKEL, nsys = var::NSYSFR;
        },
        [&] { loadModel(g, centres, firstCentre); });
    const Timing sizes = timed(
        [&] {
          var::NAKKN = nk, var::NAKEL = ne, var::NSYSFR = nsys;
          for (const int32_t stage : {-1, -2, -3, -4}) UPDGEO(stage);
          UPDSYS();
        },
        [&] { loadModel(g, centres, firstCentre); });
    bench::loadMembraneSheet(g);
    const Timing plain = timed([&] { sink = sink + plainCopy(nk, ne, nsys); });
    std::printf("| %zu | %d | %.3f | %.3f | %.1f | %.1f | %s | %.0f | %.3f | %.3f | %.3f | %.3f | %.2f | %.1f |\n",
                g.triangles.size(), removed, 1e3 * lists.first, 1e3 * lists.best, 1e3 * scanTime,
                scanTime / lists.best, same ? "yes" : "NO", 1e9 * lists.best / std::max(removed, 1),
                1e3 * net.first, 1e3 * net.best, 1e3 * sizes.best, 1e3 * plain.best, net.best / plain.best,
                1e9 * net.best / double(g.triangles.size()));
    std::fflush(stdout);
  }
  return sink == 12345.678 ? 1 : 0;
}
