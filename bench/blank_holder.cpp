// Blank-holder substitute model and the deformable contact pair loops.
//   KAWEME with one closed holder of H patches (triangles in the plane z = 0.002 over a
//   square) above N contact nodes (a square grid at z = 0), grid of 100 x 100 slabs in x
//   and y: the full search (ITEIS 0) and the re-search of the marked nodes (ITEIS 1), at
//   1, 4 and 8 threads (best of CALLS calls each); the re-search also with a tenth of the
//   nodes marked;
//   NHVERT over N nodes of random thickness (500 classes);
//   SETLM and SETDEF over P pairs (slaves over triangles of a master sheet) against a plain
//   loop over the same rows (the row dotted with the increment, the product scattered).
//   bench_blank_holder [nodes=200000] [patches=50000] [pairs=100000] [calls=3]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Dafeld/data_fields.h"
#include "bench_timing.h"
#include "Driver/constraints/blank_holder.h"
#include "Driver/constraints/contact_services.h"
#include "Model/node_element_sets.h"
#include "Model/tools/grid_candidates.h"
#include "Model/tools/tool_prisms.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"

using namespace kovran;

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

template <class Before, class F>
double best(int calls, Before before, F f) {
  double t = 1e30;
  for (int i = 0; i < calls; ++i) {
    before();
    const double t0 = now();
    f();
    t = std::min(t, now() - t0);
  }
  return t;
}

// Square grid of about N nodes at z = 0 on [0, 1]^2; three unknowns each.
int32_t sheet(int32_t n) {
  const int32_t side = int32_t(std::sqrt(double(n)));
  const int32_t nakkn = side * side;
  vars::intVar("NAKKN").set(nakkn), vars::intVar("NSYSFR").set(3 * nakkn), vars::intVar("NAKEL").set(0);
  RDAFL(0, rfld::NodeCoords, nakkn, 3);
  IDAFL(0, ifld::NodeDofStart, nakkn + 1, 1);
  auto x = realField(rfld::NodeCoords);
  for (int32_t i = 1; i <= nakkn; ++i) {
    x(i, 1) = double((i - 1) % side) / (side - 1), x(i, 2) = double((i - 1) / side) / (side - 1), x(i, 3) = 0.0;
    intField(ifld::NodeDofStart)(i) = 3 * (i - 1);
  }
  intField(ifld::NodeDofStart)(nakkn + 1) = 3 * nakkn;
  return nakkn;
}

struct Holder {
  std::vector<double> planes;
  std::vector<int32_t> list[3], ptr[3];
  SearchGrid grid;
  int32_t napat = 0;

  explicit Holder(int32_t patches) {
    const int32_t q = std::max(1, int32_t(std::sqrt(patches / 2.0)));
    napat = 2 * q * q;
    planes.assign(size_t(16) * size_t(napat), 0.0);
    std::vector<double> lo[2], hi[2];
    const double h = 1.1 / q;
    for (int32_t a = 0; a < q; ++a)
      for (int32_t b = 0; b < q; ++b)
        for (int t = 0; t < 2; ++t) {
          const int32_t f = 2 * (a * q + b) + t + 1;
          const double x0 = -0.05 + a * h, y0 = -0.05 + b * h, z = 0.002;
          const double c[2][3][3] = {{{x0, y0, z}, {x0 + h, y0, z}, {x0 + h, y0 + h, z}},
                                     {{x0, y0, z}, {x0 + h, y0 + h, z}, {x0, y0 + h, z}}};
          double pl[4][4];
          PRSM3E(c[t][0], c[t][1], c[t][2], pl[0], pl[1], pl[2], pl[3]);
          for (int k = 0; k < 4; ++k)
            for (int col = 0; col < 4; ++col) planes[size_t(col) * 4 * napat + f - 1 + size_t(k) * napat] = pl[k][col];
          lo[0].push_back(x0), hi[0].push_back(x0 + h), lo[1].push_back(y0), hi[1].push_back(y0 + h);
        }
    grid.planes = planes;
    grid.planeRows = 4 * napat;
    grid.hidcon = 2;
    const int slabs = 100;
    for (int k = 0; k < 2; ++k) {
      grid.origin[k] = -0.05, grid.width[k] = 1.1 / slabs, grid.ptrRows[k] = slabs + 1;
      std::vector<std::vector<int32_t>> in(slabs);
      for (int32_t f = 1; f <= napat; ++f) {
        const int32_t s0 = std::clamp(int32_t((lo[k][f - 1] - grid.origin[k]) / grid.width[k]), 0, slabs - 1);
        const int32_t s1 = std::clamp(int32_t((hi[k][f - 1] - grid.origin[k]) / grid.width[k]), 0, slabs - 1);
        for (int32_t s = s0; s <= s1; ++s) in[size_t(s)].push_back(f);
      }
      for (int s = 0; s < slabs; ++s) {
        ptr[k].push_back(int32_t(list[k].size()) + 1);
        list[k].insert(list[k].end(), in[size_t(s)].begin(), in[size_t(s)].end());
      }
      ptr[k].push_back(int32_t(list[k].size()) + 1);
    }
    ptr[2] = {1};
    for (int k = 0; k < 3; ++k) grid.list[k] = list[k], grid.ptr[k] = ptr[k];
    indexRuns(grid, napat);
    vars::intVar("NAPAT").set(napat);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int32_t nodes = argc > 1 ? std::atoi(argv[1]) : 200000, patches = argc > 2 ? std::atoi(argv[2]) : 50000,
                pairs = argc > 3 ? std::atoi(argv[3]) : 100000, calls = argc > 4 ? std::atoi(argv[4]) : 3;
  DataBaseSetup setup;
  setup.arrayBlocks = true;
  startupDataBase(setup);
  test::freshDataFields(120'000'000);
  const int32_t nakkn = sheet(nodes);
  for (int32_t f : {rfld::DofR36, rfld::DofIncrDisp}) RDAFL(0, f, 3 * nakkn, 1);
  RDAFL(0, rfld::NodeR7, nakkn, 1), RDAFL(0, rfld::NodeR68, nakkn, 1);
  for (double& v : realField(rfld::NodeR7).span()) v = 1.0 / nakkn;
  IDAFL(0, ifld::FieldI64, 2 * nakkn, 1), IDAFL(0, ifld::NodeI69, nakkn, 1);
  for (int32_t i = 1; i <= nakkn; ++i) intField(ifld::FieldI64)(i) = i;
  IDAFL(0, ifld::ElemNodes, 1, 6);
  vars::intVar("NAOKN").set(nakkn), vars::intVar("NASSET").set(1), vars::intVar("MEMBRN").set(0);
  vars::realVar("MBDICK").set(0.001), vars::realVar("DIST").set(0.001), vars::realVar("EPS3").set(0.001);
  vars::intVar("NHTEXT").set(0);
  tools::TSTAR(1) = 2;
  tools::FSOLL.set(1, 6, -1000.0);
  const Holder holder(patches);
  ScratchField positions('R', 10, nakkn, 3);

  std::printf("KAWEME: %d contact nodes under %d holder patches\n\n", nakkn, holder.napat);
  std::printf("| threads | full search (s) | re-search, all marked (s) | re-search, a tenth marked (s) | speed-up full |\n");
  std::printf("|---|---|---|---|---|\n");
  double one = 0;
  std::vector<std::pair<int32_t, bench::ChunkCall>> loops;
  for (int32_t threads : {1, 4, 8}) {
    vars::intVar("ANZPRZ").set(threads);
    const double full = best(calls, [] { vars::intVar("ITEIS").set(0); }, [&] { KAWEME(holder.grid); });
    const double again = best(calls, [] { vars::intVar("ITEIS").set(1); }, [&] { KAWEME(holder.grid); });
    // A tenth of the nodes keep their marks.
    const double tenth = best(
        calls,
        [&] {
          vars::intVar("ITEIS").set(1);
          auto m = intField(ifld::NodeI69).span();
          for (int32_t i = 0; i < nakkn; ++i)
            if (i % 10 != 0) m[size_t(i)] = 0;
        },
        [&] { KAWEME(holder.grid); });
    // The search's chunk loop in the full search: each thread's own time.
    loops.emplace_back(threads, bench::chunkTimes(calls, [&] { KAWEME(holder.grid); }, [] { vars::intVar("ITEIS").set(0); }));
    if (threads == 1) one = full;
    std::printf("| %d | %.4f | %.4f | %.4f | %.2f |\n", threads, full, again, tenth, one / full);
    std::fflush(stdout);
  }
  std::printf("\n");
  for (const auto& [threads, c] : loops) {
    const std::string name = "full search, " + std::to_string(threads) + " threads";
    bench::printChunkCall(name.c_str(), c);
  }
  {
    const double c1 = bench::computePass(1), c8 = bench::computePass(8);
    std::printf("register-only pass: 1 thread %.3f s, 8 threads %.3f s: %.2f times one\n", c1, c8, 8.0 * c1 / c8);
  }

  // NHVERT with 500 classes.
  {
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> t(0.95, 1.05);
    std::vector<double> thick(static_cast<size_t>(nakkn)), area(static_cast<size_t>(nakkn), 1.0 / nakkn),
        force(static_cast<size_t>(nakkn), 0.0);
    std::vector<int32_t> list(static_cast<size_t>(nakkn));
    for (int32_t i = 0; i < nakkn; ++i) thick[size_t(i)] = t(gen), list[size_t(i)] = i + 1;
    vars::realVar("NHEEMD").set(2.1e5);
    const double s = best(calls, [] {}, [&] {
      double pbar = 1000.0 / 0.5;
      NHVERT(area.data(), force.data(), list.data(), nakkn, thick.data(), 1, 1000.0, pbar, 0.5, 0);
    });
    std::printf("\nNHVERT, %d nodes, 500 classes: %.4f s\n", nakkn, s);
  }

  // Pair loops: slaves on a second sheet over the triangles of the first.
  {
    const int32_t side = int32_t(std::sqrt(double(nakkn)));
    const int32_t k = std::min(pairs, nakkn);
    const int32_t all = nakkn + k;
    vars::intVar("NAKKN").set(all), vars::intVar("NSYSFR").set(3 * all), vars::intVar("NSG").set(3 * all);
    RDAFL(1, rfld::NodeCoords, all, 3);
    IDAFL(1, ifld::NodeDofStart, all + 1, 1);
    const int32_t nf = 2 * (side - 1) * (side - 1);
    IDAFL(0, ifld::FaceI68, nf, 4);
    auto faces = intField(ifld::FaceI68);
    for (int32_t a = 0, f = 1; a < side - 1; ++a)
      for (int32_t b = 0; b < side - 1; ++b) {
        const int32_t n1 = a * side + b + 1, n2 = n1 + 1, n3 = n1 + side + 1, n4 = n1 + side;
        faces(f, 1) = n1, faces(f, 2) = n2, faces(f, 3) = n3, faces(f, 4) = 0, ++f;
        faces(f, 1) = n1, faces(f, 2) = n3, faces(f, 3) = n4, faces(f, 4) = 0, ++f;
      }
    IDAFL(0, ifld::NodeI72, all, 2);
    for (int32_t& v : intField(ifld::NodeI72).span()) v = 0;
    faces = intField(ifld::FaceI68);
    std::mt19937 gen(9);
    std::uniform_int_distribution<int32_t> face(1, nf);
    std::uniform_real_distribution<double> u(0.05, 0.45), dz(-0.001, 0.001);
    auto x = realField(rfld::NodeCoords);
    for (int32_t i = 1; i <= nakkn; ++i) {  // the rows moved with the new row count
      x(i, 1) = double((i - 1) % side) / (side - 1), x(i, 2) = double((i - 1) / side) / (side - 1), x(i, 3) = 0.0;
      intField(ifld::NodeDofStart)(i) = 3 * (i - 1);
    }
    for (int32_t j = 1; j <= k; ++j) {
      const int32_t i = nakkn + j, f = face(gen);
      const double l1 = u(gen), l2 = u(gen);
      for (int c = 1; c <= 3; ++c)
        x(i, c) = x(faces(f, 1), c) + l1 * (x(faces(f, 2), c) - x(faces(f, 1), c)) + l2 * (x(faces(f, 3), c) - x(faces(f, 1), c));
      x(i, 3) += 0.002;
      intField(ifld::NodeI72)(i, 1) = f;
      intField(ifld::NodeDofStart)(i) = 3 * (i - 1);
    }
    for (int32_t f : {rfld::DofR36, rfld::DofIncrDisp, rfld::DofR9, rfld::DofR70, rfld::DofR73})
      RDAFL(0, f, 3 * all + all, 1);
    for (double& v : realField(rfld::DofIncrDisp).span()) v = dz(gen);
    for (double& v : realField(rfld::DofR9).span()) v = 1.0;
    IDAFL(0, ifld::DofEqnNo, 3 * all, 1);
    for (int32_t& v : intField(ifld::DofEqnNo).span()) v = 1;
    RDAFL(0, rfld::FieldR76, 3 * all + k, 1), RDAFL(0, rfld::NodeR77, k, 1), RDAFL(0, rfld::NodeR71, all, 1);
    vars::realVar("WICHLM").set(1e4), vars::realVar("DIAGLM").set(1e3);
    const double lm = best(calls, [] {}, [] { SETLM(); });
    const double def = best(calls, [] {}, [] { SETDEF(); });
    // The plain loop: the same rows (normal, weights) dotted and scattered.
    std::vector<double> out(size_t(3) * all, 0.0);
    const double* du = realField(rfld::DofIncrDisp).span().data();
    const double plain = best(calls, [&] { std::fill(out.begin(), out.end(), 0.0); }, [&] {
      for (int32_t i = nakkn + 1; i <= all; ++i) {
        ContactPair p;
        contactPair(i, "BENCH ", p);
        double r[16], s = 0;
        NORZEI(p.n, p.w, p.c, r);
        for (int32_t m = 0; m < p.c; ++m) s += r[m] * du[p.eq[m] - 1];
        for (int32_t m = 0; m < p.c; ++m) out[size_t(p.eq[m] - 1)] -= r[m] * s;
      }
    });
    std::printf("\n| pairs | SETLM (s) | SETDEF (s) | plain loop over the rows (s) | SETLM / plain | SETDEF / plain |\n");
    std::printf("|---|---|---|---|---|---|\n");
    std::printf("| %d | %.4f | %.4f | %.4f | %.2f | %.2f |\n", k, lm, def, plain, lm / plain, def / plain);
  }
  return 0;
}
