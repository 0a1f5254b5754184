// Element assembly and recovery: element matrices per second of the same-order assembly
// (ASSEK1), the locked fallback with addresses (ASSEK2, OPTASS 1) and with a layer
// partition (MOOFA 1), the same-order and locked recovery (ASSER1, ASSER2), at 1, 2, 4
// and 8 threads, against a plain serial scatter loop of the same element matrices and a
// triad loop. The family copies one dense symmetric 24 x 24 matrix scaled per element, so
// the figures are those of the loops, gather and scatter.
//   bench_assembly [nx ny nz]   (default 46 46 46: 97,336 hexahedra)
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/assembly_driver.h"
#include "ElementLoops/element_dispatch.h"
#include "Driver/assembly/recovery.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/startup_variables.h"
#include "startup/variable_blocks.h"
#include "support/element_families.h"

using namespace kovran;

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double k0[300];

ElementFamily copyFamily() {
  for (int c = 1; c <= 24; ++c)
    for (int r = 1; r <= c; ++r) k0[c * (c - 1) / 2 + r - 1] = r == c ? 10.0 + c : 1.0 / (r + c);
  ElementFamily f;
  f.name = "COPY";
  f.init = [](const ElementBlock&) {};
  f.stiffness = [](const ElementBlock& b) {
    for (int j = 0; j < 300; ++j)
      for (int e = 0; e < b.NEL; ++e) b.KE[e + int64_t(b.NV) * j] = k0[j] * (1.0 + 1e-6 * (b.IEL1 + e));
    return false;
  };
  f.residual = [](const ElementBlock& b) {
    for (int i = 0; i < 24; ++i)
      for (int e = 0; e < b.NEL; ++e) b.RE[e + int64_t(b.NV) * i] = 1.0 + 1e-6 * (b.IEL1 + e) * i;
    return false;
  };
  return f;
}

void layerPartition(int32_t threads, int32_t nx, int32_t ny, int32_t nz, int32_t L) {
  const int32_t perLayer = nx * ny;
  IDAFL(1, ifld::FieldI40, 1, 9 * threads);
  auto f = intField(ifld::FieldI40);
  auto put = [&](int32_t t, int32_t p, int32_t first, int32_t count) {
    f(1, t + threads * (3 * (p - 1) + 0)) = first;
    f(1, t + threads * (3 * (p - 1) + 1)) = count;
    f(1, t + threads * (3 * (p - 1) + 2)) = (first - 1) / L + 1;
  };
  const int32_t slab = nz / (2 * threads);
  for (int32_t t = 1; t <= threads; ++t) {
    put(t, 1, 1 + 2 * (t - 1) * slab * perLayer, slab * perLayer);
    put(t, 2, 1 + (2 * (t - 1) + 1) * slab * perLayer, slab * perLayer);
    put(t, 3, 1, 0);
  }
  const int32_t used = 2 * threads * slab;
  if (used < nz) put(1, 3, 1 + used * perLayer, (nz - used) * perLayer);
}

template <class F>
double best(int runs, F f) {
  double b = 1e30;
  for (int i = 0; i < runs; ++i) {
    const double t = now();
    f();
    b = std::min(b, now() - t);
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t nx = argc > 3 ? std::atoi(argv[1]) : 46, ny = argc > 3 ? std::atoi(argv[2]) : 46,
                nz = argc > 3 ? std::atoi(argv[3]) : 46;
  const int32_t nel = nx * ny * nz, L = nx * ny % 64 == 0 ? 64 : (nx * ny % 46 == 0 ? 46 : 1);
  ScopedElementFamily fam("IHEXA2", copyFamily());
  std::printf("hexahedra %d, vector length %d\n", nel, L);
  std::printf("| threads | ASSEK1 | ASSEK2 locked | ASSEK2 partitioned | ASSER1 | ASSER2 | plain scatter | triad GB/s |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  for (int32_t threads : {1, 2, 4, 8}) {
    auto spec = test::hexBlock(nx, ny, nz);
    spec.groups = {test::GroupSpec{nel, 7, L}};
    spec.threads = threads;
    test::buildAssemblyModel(spec, 40'000'000);
    vars::logVar("AUFFLA").set(true);
    vars::intVar("STOFFGB:SYMFLA").set(1);
    vars::intVar("ITEI").set(2);
    auto assemble = [&](bool assino, int32_t moofa) {
      vars::logVar("ASSINO").set(assino);
      vars::logVar("LGETAD").set(true);
      vars::intVar("OPTASS").set(1);
      vars::intVar("MOOFA").set(moofa);
      if (moofa) layerPartition(threads, nx, ny, nz, L);
      AUFBAU();  // tables and first touch
      return best(3, [] { AUFBAU(); });
    };
    auto recover = [&](bool assino) {
      vars::logVar("ASSINO").set(assino);
      vars::logVar("LBADRL").set(true);
      vars::intVar("MOOFA").set(0);
      NACHLA();
      return best(3, [] { NACHLA(); });
    };
    const double t1 = assemble(true, 0), t2 = assemble(false, 0), t3 = assemble(false, 1);
    const double r1 = recover(true), r2 = recover(false);
    // Plain serial scatter of the same matrices through the position table (EIADR).
    vars::logVar("ASSINO").set(false);
    vars::logVar("LGETAD").set(true);
    AUFBAU();
    const int32_t* eiadr = vmemInts(vmem::EIADR).data();
    double* a = smemReals(smem::SYSMKB).data();
    const double tp = best(3, [&] {
      for (int32_t e = 0; e < nel; ++e)
        for (int j = 0; j < 300; ++j) a[eiadr[e + int64_t(nel) * j] - 1] += k0[j] * (1.0 + 1e-6 * (e + 1));
    });
    // Triad bandwidth at this thread count.
    const int64_t n = 1 << 24;
    std::vector<double> x(n, 1.0), y(n, 2.0), z(n, 0.0);
    const double tt = best(5, [&] {
#pragma omp parallel for num_threads(threads) schedule(static)
      for (int64_t i = 0; i < n; ++i) z[i] = x[i] + 0.5 * y[i];
    });
    auto rate = [&](double t) { return double(nel) / t / 1e6; };
    std::printf("| %d | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.1f |\n", threads, rate(t1), rate(t2), rate(t3),
                rate(r1), rate(r2), rate(tp), 24.0 * n / tt / 1e9);
    std::fflush(stdout);
  }
  std::printf("(element matrices or residual vectors per second, millions)\n");
  return 0;
}
