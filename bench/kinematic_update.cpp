// Stress update of material models 1 and 2: VST14A / VZ340A on blocks of 32 to 256 points
// with 0, 50 or 100 % of them plastic (a small and a large strain step: few and many
// Newton evaluations), 1 and 8 threads (one block per thread, blocks independent),
// against ISOTA on blocks of the same size and strains and a plain pass over the same
// arrays (the speed-up ceiling) in the same run.
// Usage: bench_kinematic_update [points per thread and figure]
#include <omp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Element/plasticity/isotropic_update.h"
#include "bench_timing.h"
#include "iso_block.h"
#include "datamanagement/named_variable.h"
#include "startup/variable_blocks.h"
#include "support/kinematic_point.h"

using namespace kovran;

namespace {
constexpr double kE = 210000.0, kNu = 0.3;

// Point i's stretch: every (1 / share)-th point plastic at STEP, the others elastic.
double stretchOf(int i, int plasticPercent, double step) {
  const bool plastic = plasticPercent == 100 || (plasticPercent == 50 && i % 2 == 0);
  return (plastic ? 1.0 + step : 1.0002) + 1e-6 * (i % 7);
}

struct KinBlock {
  test::KinematicCall call;
  std::vector<double> state0;
  KinBlock(int model, int nv, const std::vector<double>& param, int plastic, double step) : call(model, nv, param) {
    for (int i = 0; i < nv; ++i) {
      const double l = stretchOf(i, plastic, step);
      call.setC(i, {l * l, 1 / l, 1 / l, 1e-4, 0.0, 0.0});
    }
    state0 = call.state;
  }
  void run() {
    std::copy(state0.begin(), state0.end(), call.state.begin());
    call.run(call.n);
  }
  // A plain pass over the same memory: the state copy and one write of the arrays.
  double plain() {
    std::copy(state0.begin(), state0.end(), call.state.begin());
    double s = 0.0;
    for (std::vector<double>* v : {&call.stress, &call.incr, &call.incrC, &call.newC, &call.C})
      for (double& x : *v) s += (x = x * 0.5 + 1.0);
    return s;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const double points = argc > 1 ? std::atof(argv[1]) : 2e5;
  DataBaseSetup s;
  s.arrayBlocks = true;
  startupDataBase(s);
  vars::realVar("STOFFGB:FTOL") = 1e-8;
  bench::isotropicLawVariables();
  std::printf("model,MXVREL,plastic %%,step,threads,update points/s,ISOTA points/s,plain points/s\n");
  for (int model : {1, 2}) {
    test::kinematicMaterial(model);
    const std::vector<double> param = test::kinematicRecord(model);
    for (int nv : {32, 64, 128, 256})
      for (int plastic : {0, 50, 100})
        for (double step : {0.003, 0.05}) {
          if (plastic == 0 && step != 0.003) continue;
          for (int threads : {1, 8}) {
            omp_set_num_threads(threads);
            std::vector<KinBlock> kin;
            std::vector<bench::IsoBlock> iso;
            for (int t = 0; t < threads; ++t) kin.emplace_back(model, nv, param, plastic, step), iso.emplace_back(nv, kE, kNu, [&](int i) {
              const double l = stretchOf(i, plastic, step);
              return std::array<double, 6>{l * l, 1 / l, 1 / l, 1e-4, 0.0, 0.0};
            });
            const int reps = std::max(1, int(points / nv));
            const double tk = bench::perThreadBest(threads, reps, [&](int t) { kin[size_t(t)].run(); });
            const double ti = bench::perThreadBest(threads, reps, [&](int t) { iso[size_t(t)].run(); });
            const double tp =
                bench::perThreadBest(threads, reps, [&](int t) { kin[size_t(t)].call.stress[0] += kin[size_t(t)].plain(); });
            const double pts = double(reps) * nv * threads;
            std::printf("%d,%d,%d,%g,%d,%.3e,%.3e,%.3e%s\n", model, nv, plastic, step, threads, pts / tk, pts / ti,
                        pts / tp, kin[0].call.fail != 0 ? " (a block failed)" : "");
            std::fflush(stdout);
          }
        }
  }
  return 0;
}
