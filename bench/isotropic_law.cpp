// Isotropic elasto-plastic law per point: ISOTA (stress update) and ISOTMA (tangent) on
// blocks of 128 points with 0, 10 and 100 % plastic points, 1 and 8 threads (blocks
// independent, one per loop iteration). Material: the built-in model-4 calibration.
// Usage: bench_isotropic_law [blocks]
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Element/plasticity/isotropic_tangent.h"
#include "Element/plasticity/isotropic_update.h"
#include "startup/variable_blocks.h"

using namespace kovran;

namespace {
constexpr int kNv = 128;
constexpr double kE = 210000.0, kNu = 0.3;

struct Block {
  std::vector<double> rcg, state0, state, dstate, spk2, dmat, deps, st, ds;
  IsoUpdateWork uw{kNv};
  IsoTangentWork tw{kNv};
  Block() : rcg(6 * kNv), state0(16 * kNv, 0.0), state(16 * kNv), dstate(16 * kNv), spk2(6 * kNv), dmat(36 * kNv), deps(kNv), st(16 * kNv), ds(16 * kNv) {}
  void update() {
    state = state0;
    Logical f = kFalse;
    ISOTA(kNv, kNv, 1, kE, kNu, spk2.data(), rcg.data(), state.data(), dstate.data(), uw.lplas(), nullptr, uw.psta0.data(),
          uw.pfyld.data(), uw.pdsta.data(), uw.psta1.data(), uw.wpt.data(), uw.pexpd.data(), uw.psnrm.data(),
          uw.wten.data(), f);
  }
  void tangent() {
    std::copy(state.begin(), state.end(), st.begin());  // ISOTMA overwrites its copies
    std::copy(dstate.begin(), dstate.end(), ds.begin());
    Logical f = kFalse;
    ISOTMA(kNv, kNv, 1, kE, kNu, 1.0, dmat.data(), rcg.data(), st.data(), ds.data(), deps.data(), tw.lplas.data(),
           tw.lseg.data(), nullptr, tw.pstat.data(), tw.prcg.data(), tw.ptau.data(), tw.pkin.data(), tw.pwork.data(),
           tw.pn0.data(), tw.pdmat.data(), f);
  }
};

void fill(Block& b, int plasticPercent) {
  for (int i = 0; i < kNv; ++i) {
    bool plastic = i * 100 < plasticPercent * kNv;
    double l = plastic ? 1.02 : 1.0002;
    double c[6] = {l * l, 1 / l, 1 / l, plastic ? 0.004 : 0.0, 0.0, 0.0};
    for (int k = 0; k < 6; ++k) b.rcg[k * kNv + i] = c[k] - (k < 3 ? 1.0 : 0.0);  // C - I
    b.state0[6 * kNv + i] = b.state0[7 * kNv + i] = b.state0[8 * kNv + i] = 1.0;
  }
  b.update();
  for (int i = 0; i < kNv; ++i) b.deps[i] = b.dstate[15 * kNv + i];
}

double seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

int main(int argc, char** argv) {
  int blocks = argc > 1 ? std::atoi(argv[1]) : 2000;
  DataBaseSetup s;
  s.arrayBlocks = true;
  startupDataBase(s);
  vars::intVar("ISOMST") = 1;
  vars::realVar("MATLIB:A1") = 3.981e9;
  vars::realVar("MATLIB:A2") = 8.101e11;
  vars::realVar("MATLIB:A3") = 0.227572209;
  vars::intVar("SYMFLA") = 1;
  std::printf("plastic%%,threads,ISOTA points/s,ISOTMA points/s\n");
  for (int pct : {0, 10, 100}) {
    for (int threads : {1, 8}) {
      omp_set_num_threads(threads);  // the tangent's own regions open only with 1 outer thread
      std::vector<Block> bl(static_cast<size_t>(threads));
      for (auto& b : bl) fill(b, pct);
      double best[2] = {1e30, 1e30};
      for (int rep = 0; rep < 3; ++rep) {
        double t0 = seconds();
#pragma omp parallel for num_threads(threads) schedule(static)
        for (int k = 0; k < blocks; ++k) bl[size_t(omp_get_thread_num())].update();
        double t1 = seconds();
#pragma omp parallel for num_threads(threads) schedule(static)
        for (int k = 0; k < blocks; ++k) bl[size_t(omp_get_thread_num())].tangent();
        double t2 = seconds();
        best[0] = std::fmin(best[0], t1 - t0);
        best[1] = std::fmin(best[1], t2 - t1);
      }
      double pts = double(blocks) * kNv;
      std::fflush(stdout);
      std::printf("%d,%d,%.3e,%.3e\n", pct, threads, pts / best[0], pts / best[1]);
    }
  }
  return 0;
}
