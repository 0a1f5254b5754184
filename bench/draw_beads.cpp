// Draw-bead restraining forces: REIBKN in mode 2 (forces, with the per-line and per-tool
// sums and the lift-off test) and in mode 1 (stiffness rows) on a blank of N nodes
// (default 10^6) of which every tenth lies on a bead line and slides across it, against
// one residual recovery (NACHLA with ASSINO, that is ASSER1) of the registered linear
// hexahedron on a block of n^3 elements (default 40), scaled to N nodes by the node
// count. Then the cut search BEADSN of S bead segments (default 2,000) over a blank of F
// three-node faces (default 200,000), no limit on the list, against one pass that reads
// every face's corners and every cut and against that pass with each cut computed over
// its face, and KNGPAT for B bead nodes (default 20,000) over a tool of 20,000 patches at
// 1, 2, 4 and 8 threads (the same choices). First call and best of five.
//   bench_draw_beads [N] [n] [F] [S] [B]
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/assembly_driver.h"
#include "Driver/assembly/recovery.h"
#include "Driver/constraints/draw_bead_cuts.h"
#include "Driver/constraints/draw_bead_model.h"
#include "Model/tools/grid_candidates.h"
#include "Model/tools/tool_prisms.h"
#include "Driver/assembly/tool_friction.h"
#include "Model/tools/tool_tables.h"
#include "bench_timing.h"
#include "datamanagement/typed_pools.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/element_families.h"

using namespace kovran;

namespace {

void beadBlank(int32_t n) {
  vars::intVar("GLSTEUR:NAKKN").set(n);
  vars::intVar("GLSTEUR:NSYSFR").set(3 * n);
  vars::intVar("SETINFO:NASSET").set(2);
  vars::intVar("INCITER:INKI").set(8);
  vars::intVar("INCITER:INKA").set(1);
  vars::realVar("INCITER:DZEIT").set(1.0);
  IDAFL(0, ifld::NodeDofStart, n + 1, 1);
  IDAFL(0, ifld::DofEqnNo, 3 * n, 1);
  IDAFL(0, ifld::NodeContactFaces, n, 2);
  IDAFL(0, ifld::NodeI50, n, 1);
  IDAFL(0, ifld::NodeI178, n, 2);
  IDAFL(0, ifld::PatchI67, 2, 1);
  for (int32_t f : {rfld::DofIncrDisp, rfld::DofIterDisp, rfld::DofR67, rfld::DofR183}) RDAFL(0, f, 3 * n, 1);
  RDAFL(0, rfld::NodeFrames, n, 9);
  RDAFL(0, rfld::NodeR180, n, 2);
  RDAFL(0, rfld::NodeR181, n, 3);
  RDAFL(0, rfld::NodeR188, n, 3);
  RDAFL(0, rfld::BeadR187, n, 3);
  for (int32_t i = 1; i <= n; ++i) {
    const bool bead = i % 10 == 0;
    intField(ifld::NodeDofStart)(i) = 3 * (i - 1);
    intField(ifld::NodeContactFaces)(i, 1) = bead ? 1 + i % 2 : 0;
    intField(ifld::NodeContactFaces)(i, 2) = 0;
    intField(ifld::NodeI50)(i) = 0;
    intField(ifld::NodeI178)(i, 1) = bead ? 1000 + 1 + (i / 10) % 100 : 0;
    intField(ifld::NodeI178)(i, 2) = 0;
    for (int c = 1; c <= 9; ++c) realField(rfld::NodeFrames)(i, c) = c == 1 || c == 5 || c == 9 ? 1.0 : 0.0;
    realField(rfld::NodeR180)(i, 1) = 50.0;
    realField(rfld::NodeR180)(i, 2) = 5.0;
    const double a = 0.01 * i;
    realField(rfld::NodeR181)(i, 1) = std::cos(a), realField(rfld::NodeR181)(i, 2) = std::sin(a);
    realField(rfld::NodeR181)(i, 3) = 0.0;
    for (int c = 1; c <= 3; ++c) {
      realField(rfld::NodeR188)(i, c) = c == 3 ? 1.0 : 0.0;
      realField(rfld::DofIncrDisp)(3 * (i - 1) + c) = 1e-3 * std::sin(double(i + c));
      intField(ifld::DofEqnNo)(3 * (i - 1) + c) = 1;
    }
  }
  intField(ifld::NodeDofStart)(n + 1) = 3 * n;
  intField(ifld::PatchI67)(1) = 1;
  intField(ifld::PatchI67)(2) = 2;
  tools::BSTAR(1) = 0;
  tools::BSTAR(2) = 2;  // a blank holder under load: the lift-off test runs
  tools::FSOLL.set(2, 6, -1e9);
}

// A blank of about F triangles (m x m squares split along a diagonal) of side 1 in z = 0,
// the surface faces all of them, and S segments along y across it.
void cutModel(int32_t f, int32_t segments) {
  const int32_t m = std::max(1, int32_t(std::sqrt(double(f) / 2.0)));
  const int32_t nodes = (m + 1) * (m + 1), faces = 2 * m * m;
  vars::intVar("GLSTEUR:NAKKN").set(nodes);
  vars::intVar("GLSTEUR:NAKEL").set(faces);
  RDAFL(0, rfld::BeadR187, nodes, 3);
  IDAFL(0, ifld::ElemNodes, faces, 3);
  IDAFL(0, ifld::ElemTypeCode, faces, 1);
  IDAFL(0, ifld::SurfElemI179, faces, 2);
  for (int32_t j = 0; j <= m; ++j)
    for (int32_t i = 0; i <= m; ++i) {
      const int32_t n = j * (m + 1) + i + 1;
      realField(rfld::BeadR187)(n, 1) = i, realField(rfld::BeadR187)(n, 2) = j;
      realField(rfld::BeadR187)(n, 3) = 0.01 * std::sin(0.1 * i + 0.2 * j);
    }
  int32_t e = 0;
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = 0; i < m; ++i) {
      const int32_t a = j * (m + 1) + i + 1, b = a + 1, c = a + m + 2, d = a + m + 1;
      const int32_t tri[2][3] = {{a, b, c}, {a, c, d}};
      for (const auto& t : tri) {
        ++e;
        for (int k = 0; k < 3; ++k) intField(ifld::ElemNodes)(e, k + 1) = t[k];
        intField(ifld::ElemTypeCode)(e) = 8;
        intField(ifld::SurfElemI179)(e, 1) = e, intField(ifld::SurfElemI179)(e, 2) = 0;
      }
    }
  vars::intVar("GLSTEUR:NAOBEL").set(faces);
  RDAFL(0, rfld::BeadR177, 2 * segments, 3);
  IDAFL(0, ifld::BeadI177, segments, 2);
  RDAFL(0, rfld::LineR178, 1, 2);
  realField(rfld::LineR178)(1, 1) = 0.0, realField(rfld::LineR178)(1, 2) = 1.0;
  for (int32_t s = 1; s <= segments; ++s) {
    const double x = (s - 0.5) * m / segments + 0.013;
    realField(rfld::BeadR177)(2 * s - 1, 1) = x, realField(rfld::BeadR177)(2 * s - 1, 2) = 0.25 * m;
    realField(rfld::BeadR177)(2 * s, 1) = x + 0.3, realField(rfld::BeadR177)(2 * s, 2) = 0.75 * m;
    intField(ifld::BeadI177)(s, 1) = 1, intField(ifld::BeadI177)(s, 2) = 1;
  }
}

// B bead nodes under one tool of P patches (a 100 x P/200 strip of triangles at z = 0.5)
// in the grid's x slabs of width 1.
struct PatchModel {
  std::vector<double> planes;
  std::vector<int32_t> list, ptr;
  SearchGrid grid;
};
void patchModel(PatchModel& pm, int32_t beads, int32_t patches, int32_t threads) {
  vars::intVar("ANZPRZ").set(threads);
  const int32_t w = std::max(1, patches / 200), np = 200 * w;
  vars::intVar("GLSTEUR:NAKKN").set(beads);
  vars::intVar("GLSTEUR:NAPAT").set(np);
  vars::intVar("SETINFO:NASSET").set(1);
  vars::realVar("KONTAKT:DIST").set(1.0);
  tools::TSTAR(1) = 0;
  tools::BSTAR(1) = 0;
  IDAFL(0, ifld::NodeI178, beads, 2);
  RDAFL(0, rfld::BeadR187, beads, 3);
  RDAFL(0, rfld::NodeR188, beads, 3);
  for (int32_t n = 1; n <= beads; ++n) {
    intField(ifld::NodeI178)(n, 1) = 1001, intField(ifld::NodeI178)(n, 2) = 0;
    realField(rfld::BeadR187)(n, 1) = 100.0 * (n - 0.5) / beads;
    realField(rfld::BeadR187)(n, 2) = w * std::fmod(0.37 * n, 1.0), realField(rfld::BeadR187)(n, 3) = 0.0;
    for (int c = 1; c <= 3; ++c) realField(rfld::NodeR188)(n, c) = c == 3 ? 1.0 : 0.0;
  }
  pm.planes.assign(size_t(16) * size_t(np), 0.0);
  std::vector<std::vector<int32_t>> slabs(100);
  int32_t f = 0;
  for (int32_t i = 0; i < 100; ++i)
    for (int32_t j = 0; j < w; ++j) {
      const double c[4][3] = {{double(i), double(j), 0.5}, {i + 1.0, double(j), 0.5}, {i + 1.0, j + 1.0, 0.5},
                              {double(i), j + 1.0, 0.5}};
      for (const auto& t : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
        ++f;
        double pl[4][4];
        PRSM3E(c[t[0]], c[t[1]], c[t[2]], pl[0], pl[1], pl[2], pl[3]);
        for (int k = 0; k < 4; ++k)
          for (int col = 0; col < 4; ++col) pm.planes[size_t(col) * 4 * np + size_t(f - 1 + k * np)] = pl[k][col];
        slabs[size_t(i)].push_back(f);
      }
    }
  pm.list.clear();
  pm.ptr.assign(1, 1);
  for (const auto& sl : slabs) {
    pm.list.insert(pm.list.end(), sl.begin(), sl.end());
    pm.ptr.push_back(int32_t(pm.list.size()) + 1);
  }
  pm.grid = SearchGrid{};
  pm.grid.planes = pm.planes;
  pm.grid.planeRows = 4 * np;
  pm.grid.hidcon = 1;
  pm.grid.origin[0] = 0.0, pm.grid.width[0] = 1.0;
  pm.grid.ptrRows[0] = 101;
  pm.grid.list[0] = pm.list, pm.grid.ptr[0] = pm.ptr;
  indexRuns(pm.grid, np);
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t n = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const int32_t e = argc > 2 ? std::atoi(argv[2]) : 40;

  auto spec = test::hexBlock(e, e, e);
  spec.groups = {test::GroupSpec{e * e * e, 7, 64, 4, 8, 0, 6, 6}};
  test::buildAssemblyModel(spec, 60'000'000);
  vars::logVar("AUFFLA").set(true);
  vars::logVar("LGETAD").set(true);
  vars::logVar("ASSINO").set(true);
  vars::logVar("LBADRL").set(true);
  vars::intVar("OPTASS").set(1);
  vars::intVar("STOFFGB:SYMFLA").set(1);
  vars::intVar("ITEI").set(2);
  vars::realVar("DZEIT").set(0.5);
  AUFBAU();
  const int32_t blockNodes = vars::intVar("GLSTEUR:NAKKN").get();
  const bench::Timing recovery = bench::timed([] { NACHLA(); });

  startupDataBase();
  freshFieldStore(int64_t(70) * n + 4000000);
  beadBlank(n);
  std::vector<double> c(size_t(5) * size_t(n), 0.0);
  const bench::Timing forces = bench::timed([n] { REIBKN(FrictionMode::Forces, nullptr, n, REIFAK()); });
  const bench::Timing rows = bench::timed([&] { REIBKN(FrictionMode::Stiffness, c.data(), n, REIFAK()); },
                                          [&] { std::fill(c.begin(), c.end(), 0.0); });
  const double scaled = recovery.best * double(n) / double(blockNodes);
  std::printf("blank of %d nodes, %d on bead lines; recovery block of %d hexahedra, %d nodes\n", n, n / 10, e * e * e,
              blockNodes);
  std::printf("| call | first (s) | best of 5 (s) | share of one recovery of %d nodes |\n|---|---|---|---|\n", n);
  std::printf("| REIBKN forces | %.5f | %.5f | %.2f %% |\n", forces.first, forces.best, 100.0 * forces.best / scaled);
  std::printf("| REIBKN stiffness | %.5f | %.5f | %.2f %% |\n", rows.first, rows.best, 100.0 * rows.best / scaled);
  std::printf("| NACHLA (ASSER1), %d nodes | %.5f | %.5f | scaled to %d nodes: %.5f s |\n", blockNodes, recovery.first,
              recovery.best, n, scaled);
  std::printf("FTBEAD %.6e\n\n", vars::realVar("PROJLINE:FTBEAD").get());

  const int32_t f = argc > 3 ? std::atoi(argv[3]) : 200000, segments = argc > 4 ? std::atoi(argv[4]) : 2000;
  const int32_t beads = argc > 5 ? std::atoi(argv[5]) : 20000;
  freshFieldStore(int64_t(60) * f + 4000000);
  cutModel(f, segments);
  const int32_t faces = vars::intVar("GLSTEUR:NAOBEL").get();
  std::vector<BeadCut> cuts;
  int32_t npara = 0;
  const bench::Timing search = bench::timed([&] {
    cuts.clear();
    CutResume resume;
    if (!BEADSN(cuts, SIZE_MAX, resume, npara)) std::abort();
  });
  double sink = 0.0;
  // One pass that reads every face's corners; then each cut read, or computed once more
  // over its own face (the work of the cuts found).
  auto facePass = [&] {
    const auto pos = realField(rfld::BeadR187).pinned();
    const auto en = intField(ifld::ElemNodes).pinned(), list = intField(ifld::SurfElemI179).pinned();
    for (int32_t k = 1; k <= faces; ++k) {
      const int32_t e = list(k, 1);
      double lo = 1e300, hi = -1e300;
      for (int c = 1; c <= 3; ++c) lo = std::min(lo, pos(en(e, c), 1)), hi = std::max(hi, pos(en(e, c), 2));
      sink += hi - lo;
    }
  };
  const bench::Timing pass = bench::timed([&] {
    facePass();
    for (const BeadCut& c : cuts) sink += c.p2[1] - c.p1[1];
  });
  const bench::Timing computed = bench::timed([&] {
    facePass();
    const auto pts = realField(rfld::BeadR177).pinned(), pos = realField(rfld::BeadR187).pinned();
    const auto en = intField(ifld::ElemNodes).pinned(), list = intField(ifld::SurfElemI179).pinned();
    const double t[2] = {0.0, 1.0};
    for (const BeadCut& c : cuts) {
      const double a[2] = {pts(2 * c.segment - 1, 1), pts(2 * c.segment - 1, 2)};
      const double b[2] = {pts(2 * c.segment, 1), pts(2 * c.segment, 2)};
      double x[4][3], p1[3], p2[3];
      const int32_t e = list(c.face, 1);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) x[i][j] = pos(en(e, i + 1), j + 1);
      if (beads::faceCut(a, b, t, x, 3, p1, p2)) sink += p2[1] - p1[1];
    }
  });
  std::printf("| %d segments over %d faces, %zu cuts (%d repeated ones removed) | first (s) | best of 5 (s) |\n"
              "|---|---|---|\n",
              segments, faces, cuts.size(), npara);
  std::printf("| BEADSN | %.5f | %.5f |\n| one pass over the faces and the cuts | %.5f | %.5f |\n", search.first,
              search.best, pass.first, pass.best);
  std::printf("| the pass, each cut computed over its face | %.5f | %.5f |\n", computed.first, computed.best);
  std::printf("ratio %.2f to the pass, %.2f to the pass with the cuts computed (sink %.3g)\n\n",
              search.best / pass.best, search.best / computed.best, sink);

  std::printf("| %d bead nodes, 20000 patches | threads | first (s) | best of 5 (s) |\n|---|---|---|---|\n", beads);
  std::vector<int32_t> first;
  for (int32_t threads : {1, 2, 4, 8}) {
    freshFieldStore(int64_t(40) * beads + 4000000);
    PatchModel pm;
    patchModel(pm, beads, 20000, threads);
    const bench::Timing t = bench::timed([&] { KNGPAT(pm.grid); }, [] {
      for (int32_t& v : intField(ifld::NodeI178).column(2)) v = 0;  // no node in contact
    });
    const auto chosen = intField(ifld::NodeI178).column(2);
    const std::vector<int32_t> got(chosen.begin(), chosen.end());
    if (first.empty()) first = got;
    std::printf("| KNGPAT | %d | %.5f | %.5f |%s\n", threads, t.first, t.best, got == first ? "" : " DIFFERENT");
  }
  return 0;
}
