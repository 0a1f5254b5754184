// The increment driver's own work per Newton iteration on the unknowns of a hexahedral
// block: right-hand side (RSEITE), Newton update and residual norms (ITSTEU with the
// full step: turns, vector sums, RESTKR 3, ABBKRI) and the clearing of DofD13. Assembly,
// solve and recovery are installed as empty phases, so only the driver is timed.
//   bench_newton_iteration [nx=100] [ny=100] [nz=10] [iterations=20]
// The element block nx x ny x nz has (nx+1)(ny+1)(nz+1) nodes of three unknowns.
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "Dafeld/data_fields.h"
#include "Driver/increment/increment_phases.h"
#include "Driver/increment/load_setup.h"
#include "Driver/increment/newton_control.h"
#include "datamanagement/typed_pools.h"
#include "datamanagement/vector_utilities.h"
#include "startup/variable_blocks.h"

using namespace kovran;

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void triad(const double* a, double alpha, const double* b, double beta, double* c, int64_t n) {
#pragma omp parallel for schedule(static)
  for (int64_t i = 0; i < n; ++i) c[i] = a[i] * alpha + b[i] * beta;
}

void setUp(int32_t nodes) {
  const int32_t n = 3 * nodes;
  const int64_t words = 40 * int64_t(n) + 4 * int64_t(nodes) + 100000;
  freshFieldStore(words);
  vars::intVar("GLSTEUR:NAKKN").set(nodes);
  vars::intVar("GLSTEUR:NSYSFR").set(n);
  IDAFL(2, ifld::NodeDofStart, nodes + 1, 1);
  for (int32_t f : {ifld::NodeI50, ifld::NodeI49}) IDAFL(2, f, nodes, 1);
  for (int32_t f : {ifld::DofI18, ifld::DofEqnNo}) IDAFL(2, f, n, 1);
  for (int32_t f : {rfld::DofR9, rfld::DofIterDisp, rfld::DofIncrDisp, rfld::DofR36, rfld::DofR41, rfld::DofR42,
                    rfld::DofR43, rfld::DofR45})
    RDAFL(2, f, n, 1);
  for (int32_t f : {tfld::DofD12, tfld::DofD13, tfld::DofD14, tfld::DofD15}) TDAFL(2, f, n, 1);
  for (int32_t t = 1; t <= nodes + 1; ++t) intField(ifld::NodeDofStart)(t) = 3 * (t - 1);
  FieldView<int32_t> free = intField(ifld::DofI18), eqn = intField(ifld::DofEqnNo);
  FieldView<double> w = realField(rfld::DofR9), fext = realField(rfld::DofR42);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t v = i % 97 == 0 ? 0 : 1;  // a few prescribed unknowns
    free(i) = v;
    eqn(i) = v;
    w(i) = 1.0;
    fext(i) = 1.0 + 1e-3 * (i % 13);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int nx = argc > 1 ? std::atoi(argv[1]) : 100, ny = argc > 2 ? std::atoi(argv[2]) : 100,
            nz = argc > 3 ? std::atoi(argv[3]) : 10, iters = argc > 4 ? std::atoi(argv[4]) : 20;
  startupDataBase();
  const int32_t nodes = (nx + 1) * (ny + 1) * (nz + 1);
  setUp(nodes);
  const int64_t n = 3 * int64_t(nodes);
  vars::intVar("INCITER:ITVERF").set(1);
  vars::intVar("INCITER:ITLIN").set(0);
  vars::realVar("INCITER:DZEIT").set(1.0);
  vars::realVar("INCITER:RABKR").set(1e-30);

  IncrementPhases p = standardIncrementPhases();
  p.aufbau = [] {};
  p.loeser = [] {};
  p.nachla = [] {};
  PhaseTableGuard guard(p);

  std::printf("Driver work per Newton iteration, %d x %d x %d elements, %lld unknowns\n", nx, ny, nz,
              (long long)n);
  std::printf("%3s %12s %12s %12s %12s %12s\n", "thr", "RSEITE ms", "ITSTEU ms", "clear ms", "total ms", "triad ms");
  for (int t : {1, 8}) {
    omp_set_num_threads(t);
    double best[4] = {1e300, 1e300, 1e300, 1e300};
    for (int k = 0; k < iters; ++k) {
      vars::intVar("INCITER:ITEI").set(k + 1);
      const double t0 = now();
      RSEITE();
      const double t1 = now();
      incrementPhases().itsteu();
      const double t2 = now();
      RSETZ(tempRealField(tfld::DofD13).span().data(), n, 0.0);
      const double t3 = now();
      const double d[4] = {t1 - t0, t2 - t1, t3 - t2, t3 - t0};
      for (int j = 0; j < 4; ++j)
        if (d[j] < best[j]) best[j] = d[j];
    }
    double tt = 1e300;
    {
      double* a = realField(rfld::DofR42).span().data();
      double* b = realField(rfld::DofR41).span().data();
      double* c = realField(rfld::DofR45).span().data();
      for (int k = 0; k < iters; ++k) {
        const double t0 = now();
        triad(a, 1.0, b, -1.0, c, n);
        tt = std::min(tt, now() - t0);
      }
    }
    std::printf("%3d %12.3f %12.3f %12.3f %12.3f %12.3f\n", t, 1e3 * best[0], 1e3 * best[1], 1e3 * best[2],
                1e3 * best[3], 1e3 * tt);
  }
  return 0;
}
