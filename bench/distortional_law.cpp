// Stress update of material model 3: VALMGA on blocks of 32 to 256 points, 1 and 8 threads
// (one block per thread, blocks independent), against ISOTA on blocks of the same size and
// a plain pass over the same arrays (the speed-up ceiling) in the same run.
//   elastic blocks  every point elastic (the isotropic operator, built-in distortion)
//   plastic blocks  every point plastic: a plane-strain tension step from the virgin state
//                   (stretch 0.4 % to 1 %), through the return mapping; ISOTA on the same
//                   stretches; the histograms of passes and angle sweeps
//   window          one stubborn point (a stretch of 20 %) at row 1 against row NPL
//   tangent         VEPALA at the state of plastic blocks with 0, 10 and 100 % plastic points
//                   against ISOTMA at ISOTA's state of the same stretches
// Usage: bench_distortional_law [points per thread and figure]
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "Element/distortional/distortional_law.h"
#include "Element/distortional/vepala.h"
#include "Element/distortional/vneala.h"
#include "Element/plasticity/isotropic_update.h"
#include "Input/materials/material_file.h"
#include "Input/materials/material_parameters.h"
#include "Input/materials/material_store.h"
#include "bench_timing.h"
#include "iso_block.h"
#include "datamanagement/named_variable.h"
#include "startup/variable_blocks.h"

using namespace kovran;

namespace {
constexpr double kE = 70000.0, kNu = 0.33;

// The isotropic operator with the built-in distortion (radius 173.383).
std::vector<double> record() {
  std::vector<double> m(40, 0.0);
  auto M = [&m](int k) -> double& { return m[size_t(k - 1)]; };
  M(1) = M(4) = M(6) = 1.0, M(2) = M(3) = M(5) = -0.5, M(7) = M(8) = M(9) = 0.75;
  M(10) = 1.0, M(11) = 54647.407, M(12) = -0.25, M(16) = 173.383, M(21) = 1.1, M(22) = 9.992, M(31) = 0.026;
  const double t1 = std::tan(M_PI / 6 - M(31)), t2 = std::tan(-M_PI / 6 - M(31));
  M(24) = (t1 - t2) / 2, M(25) = (t1 + t2) / 2;
  return m;
}

// The elastic blocks' C and the plane-strain tension C = diag(l^2, 1, 1/l^2),
// l = 1 + STRETCH (1 + i % 7)/7, of point i.
std::array<double, 6> elasticPoint(int i) {
  const double l = 1.0 + 1e-4 * (1 + i % 7);
  return {l * l, 1 / l, 1 / l, 1e-4, 0.0, 0.0};
}
std::function<std::array<double, 6>(int)> planeStrain(double stretch) {
  return [stretch](int i) {
    const double l = 1.0 + stretch * (1 + i % 7) / 7.0;
    return std::array<double, 6>{l * l, 1.0, 1.0 / (l * l), 0.0, 0.0, 0.0};
  };
}

struct AlmBlock {
  int nv;
  std::vector<double> C, stress, state0, state, incr, oldC, incrC, normal, elasticC, lode, scalar, updateC, newC, law,
      malu;
  std::vector<int32_t> list;
  int32_t fail = 0;
  ReturnMappingStats* stats = nullptr;
  // STRETCH > 0: the plane-strain tension of planeStrain, else the elastic C.
  explicit AlmBlock(int nv_, double stretch = 0.0)
      : nv(nv_),
        C(size_t(6 * nv), 0.0),
        stress(C),
        state0(size_t(23 * nv), 0.0),
        state(state0),
        incr(state0),
        oldC(state0),
        incrC(state0),
        normal(C),
        elasticC(C),
        lode(size_t(nv)),
        scalar(size_t(nv)),
        updateC(C),
        newC(state0),
        law(size_t(kLawWorkColumns * nv)),
        malu(record()),
        list(size_t(nv)) {
    const auto Ci = stretch > 0.0 ? planeStrain(stretch) : std::function<std::array<double, 6>(int)>(elasticPoint);
    for (int i = 0; i < nv; ++i) {
      setC(i, Ci(i));
      for (int k : {7, 8, 9}) state0[size_t((k - 1) * nv + i)] = 1.0;
    }
  }
  void setC(int i, const std::array<double, 6>& c) {
    for (int k = 0; k < 6; ++k) C[size_t(k * nv + i)] = c[size_t(k)];
  }
  void run() {
    std::copy(state0.begin(), state0.end(), state.begin());
    distortionalUpdate({nv, nv, 1, kE, kNu, stress.data(), C.data(), state.data(), incr.data(), list.data(), 1,
                        oldC.data(), incrC.data(), normal.data(), elasticC.data(), lode.data(), scalar.data(),
                        updateC.data(), newC.data(), law.data(), malu.data(), &fail, stats});
  }
  // A plain pass over the same memory: the copies and one write of every array.
  double plain() {
    std::copy(state0.begin(), state0.end(), state.begin());
    double s = 0.0;
    for (std::vector<double>* v : {&stress, &incr, &incrC, &normal, &elasticC, &C})
      for (double& x : *v) s += (x = x * 0.5 + 1.0);
    for (int k = 0; k < 5 * nv; ++k) s += (law[size_t(k)] = law[size_t(k)] * 0.5 + 1.0);
    return s;
  }
};

// VEPALA at the state VALMGA leaves in a block whose first PCT % points are plastic.
struct TangentBlock3 {
  AlmBlock alm;
  std::vector<double> tan, chain, pS, cgC, coefs, startC, start, plastic, work, interm, invP, dist, hard, back, expT,
      fwd, state;
  explicit TangentBlock3(int nv, int pct, const std::vector<double>& malu) : alm(nv) {
    alm.malu = malu;
    for (int i = 0; i < nv; ++i)
      if (i * 100 < pct * nv) alm.setC(i, planeStrain(0.01)(i));
    alm.run();
    state = alm.state;
    const size_t n = size_t(nv);
    for (auto* v : {&tan, &chain, &plastic, &expT, &fwd}) v->assign(36 * n, 0.0);
    for (auto* v : {&cgC, &interm, &back}) v->assign(6 * n, 0.0);
    for (auto* v : {&startC, &start}) v->assign(23 * n, 0.0);
    for (auto* v : {&pS, &invP}) v->assign(9 * n, 0.0);
    coefs.assign(14 * n, 0.0), work.assign(58 * n, 0.0), dist.assign(n, 0.0), hard.assign(n, 0.0);
  }
  void run() {
    const int nv = alm.nv;
    VEPALA(nv, nv, kE, kNu, 1.0, tan.data(), alm.C.data(), state.data(), alm.incr.data(), alm.list.data(), 1,
           chain.data(), pS.data(), cgC.data(), coefs.data(), startC.data(), start.data(), plastic.data(),
           work.data(), interm.data(), invP.data(), dist.data(), hard.data(), back.data(), expT.data(), fwd.data(),
           alm.malu.data());
  }
};

}  // namespace

int main(int argc, char** argv) {
  const double points = argc > 1 ? std::atof(argv[1]) : 2e5;
  DataBaseSetup s;
  s.arrayBlocks = true;
  startupDataBase(s);
  vars::realVar("STOFFGB:FTOL") = 1e-8;
  vars::intVar("STOFFGB:N0AL") = 4;
  bench::isotropicLawVariables();
  std::printf("MXVREL,threads,VALMGA points/s,ISOTA points/s,plain points/s\n");
  for (int nv : {32, 64, 128, 256})
    for (int threads : {1, 8}) {
      omp_set_num_threads(threads);
      std::vector<AlmBlock> alm;
      std::vector<bench::IsoBlock> iso;
      for (int t = 0; t < threads; ++t) alm.emplace_back(nv), iso.emplace_back(nv, kE, kNu, elasticPoint);
      const int reps = std::max(1, int(points / nv));
      const double ta = bench::perThreadBest(threads, reps, [&](int t) { alm[size_t(t)].run(); });
      const double ti = bench::perThreadBest(threads, reps, [&](int t) { iso[size_t(t)].run(); });
      const double tp = bench::perThreadBest(threads, reps, [&](int t) { alm[size_t(t)].stress[0] += alm[size_t(t)].plain(); });
      const double pts = double(reps) * nv * threads;
      std::printf("%d,%d,%.3e,%.3e,%.3e%s\n", nv, threads, pts / ta, pts / ti, pts / tp,
                  alm[0].fail != 0 || alm[0].stress[0] == 1.2345 ? " (a block failed)" : "");
      std::fflush(stdout);
    }

  // Plastic blocks: every point through the return mapping (the built-in AlMg5Mn).
  MBLSTN(3);
  umatr3();
  BINVAL();
  std::vector<double> almg(40);
  for (int k = 1; k <= 40; ++k) almg[size_t(k - 1)] = mat::MALU.get(k);
  std::printf("\nplastic blocks\nMXVREL,threads,VALMGA points/s,ISOTA points/s,plain points/s,VALMGA/ISOTA\n");
  ReturnMappingStats hist;
  for (int nv : {32, 128, 256})
    for (int threads : {1, 8}) {
      omp_set_num_threads(threads);
      std::vector<AlmBlock> alm;
      std::vector<bench::IsoBlock> iso;
      for (int t = 0; t < threads; ++t) {
        alm.emplace_back(nv, 0.01), iso.emplace_back(nv, kE, kNu, planeStrain(0.01));
        alm.back().malu = almg;
      }
      alm[0].stats = &hist;
      alm[0].run();
      alm[0].stats = nullptr;
      int plastic = 0;
      for (int i = 0; i < nv; ++i) plastic += alm[0].incr[size_t(22 * nv + i)] > 0.0;
      const int reps = std::max(1, int(points / 20 / nv));
      const double ta = bench::perThreadBest(threads, reps, [&](int t) { alm[size_t(t)].run(); });
      const double ti = bench::perThreadBest(threads, reps, [&](int t) { iso[size_t(t)].run(); });
      const double tp = bench::perThreadBest(threads, reps, [&](int t) { alm[size_t(t)].stress[0] += alm[size_t(t)].plain(); });
      const double pts = double(reps) * nv * threads;
      std::printf("%d,%d,%.3e,%.3e,%.3e,%.3f%s%s\n", nv, threads, pts / ta, pts / ti, pts / tp, ti / ta,
                  alm[0].fail != 0 ? " (a block failed)" : "", plastic == nv ? "" : " (not all plastic)");
      std::fflush(stdout);
    }
  std::printf("passes per call:");
  for (int k = 1; k <= 50; ++k)
    if (hist.passes[k]) std::printf(" %d:%lld", k, (long long)hist.passes[k]);
  std::printf("\nsweeps per angle iteration:");
  for (int k = 1; k <= 100; ++k)
    if (hist.sweeps[k]) std::printf(" %d:%lld", k, (long long)hist.sweeps[k]);
  std::printf("\n");

  // The tangent at the states of plastic shares 0, 10 and 100 %.
  vars::intVar("STOFFGB:SYMFLA") = 0;
  std::printf("\ntangent\nMXVREL,plastic %%,threads,VEPALA points/s,ISOTMA points/s,VEPALA/ISOTMA\n");
  for (int nv : {32, 128, 256})
    for (int pct : {0, 10, 100})
      for (int threads : {1, 8}) {
        omp_set_num_threads(threads);
        std::vector<TangentBlock3> vep;
        std::vector<bench::IsoTangentBlock> iso;
        for (int t = 0; t < threads; ++t) {
          vep.emplace_back(nv, pct, almg);
          iso.emplace_back(nv, kE, kNu, [&](int i) { return i * 100 < pct * nv ? planeStrain(0.01)(i) : elasticPoint(i); });
        }
        const int reps = std::max(1, int(points / (pct == 0 ? 1 : 10) / nv));
        const double tv = bench::perThreadBest(threads, reps, [&](int t) { vep[size_t(t)].run(); });
        const double ti = bench::perThreadBest(threads, reps, [&](int t) { iso[size_t(t)].run(); });
        const double pts = double(reps) * nv * threads;
        std::printf("%d,%d,%d,%.3e,%.3e,%.3f\n", nv, pct, threads, pts / tv, pts / ti, ti / tv);
        std::fflush(stdout);
      }

  // The window: one stubborn point at the first or the last row of a plastic block.
  omp_set_num_threads(1);
  std::printf("\nwindow (MXVREL 128, 1 thread)\nstubborn row,VALMGA points/s,passes\n");
  for (int row : {0, 127}) {
    AlmBlock b(128, 0.005);
    b.malu = almg;
    b.setC(row, planeStrain(0.2 * 7)(0));
    ReturnMappingStats st;
    b.stats = &st;
    b.run();
    b.stats = nullptr;
    int passes = 0;
    for (int k = 1; k <= 50; ++k)
      if (st.passes[k]) passes = k;
    const int reps = std::max(1, int(points / 20 / 128));
    const double t = bench::perThreadBest(1, reps, [&](int) { b.run(); });
    std::printf("%d,%.3e,%d%s\n", row + 1, double(reps) * 128 / t, passes, b.fail != 0 ? " (failed)" : "");
  }
  return 0;
}
