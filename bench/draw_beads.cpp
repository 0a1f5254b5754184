// Draw-bead restraining forces: REIBKN in mode 2 (forces, with the per-line and per-tool
// sums and the lift-off test) and in mode 1 (stiffness rows) on a blank of N nodes
// (default 10^6) of which every tenth lies on a bead line and slides across it, against
// one residual recovery (NACHLA with ASSINO, that is ASSER1) of the registered linear
// hexahedron on a block of n^3 elements (default 40), scaled to N nodes by the node
// count. First call and best of five.
//   bench_draw_beads [N] [n]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/assembly_driver.h"
#include "Driver/assembly/recovery.h"
#include "Driver/increment/tool_friction.h"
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
  std::printf("FTBEAD %.6e\n", vars::realVar("PROJLINE:FTBEAD").get());
  return 0;
}
