// Four-node shell material laws per point: VST14B / VZ340B (stress updates) and VEP14B /
// VEP34B (tangents) on blocks of 128 points, all elastic and all plastic, one thread,
// against ISOTA / ISOTMA (the isotropic law of bench_isotropic_law) in the same run.
// Material: isotropic Hill form over Y = 200 MPa, k = (1 + 10 eps)^-0.4; model 2 with
// c = 2000 MPa. Usage: bench_shell4_material [blocks]
#include <omp.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Element/plasticity/isotropic_tangent.h"
#include "Element/plasticity/isotropic_update.h"
#include "Element/shell4/shell4_model1.h"
#include "Element/shell4/shell4_model2.h"
#include "Element/shell4/shell4_tangents.h"
#include "startup/variable_blocks.h"

using namespace kovran;

namespace {
constexpr int kNv = 128;
constexpr double kE = 210000.0, kNu = 0.3, kFtol = 1e-5;

double seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::array<double, 30> material() {
  std::array<double, 30> p{};
  const double h[7] = {1, -0.5, -0.5, 1, -0.5, 1, 1.5};
  for (int k = 0; k < 7; ++k) p[size_t(k)] = h[k] / 200.0;
  p[9] = 1.0, p[10] = 10.0, p[11] = -0.4, p[15] = 200.0, p[20] = 2000.0;
  return p;
}

// One block of the shell law of MODEL.
struct ShellBlock {
  int model;
  std::vector<double> C, X0, X, D, SR, work, DT, dl, his;
  std::vector<int32_t> list;
  std::array<double, 30> par = material();
  ShellBlock(int m, bool plastic)
      : model(m), C(4 * kNv), X0(14 * kNv, 0.0), X(14 * kNv), D(14 * kNv), SR(4 * kNv), work(140 * kNv),
        DT(16 * kNv), dl(kNv), his(14 * kNv), list(kNv) {
    for (int i = 0; i < kNv; ++i) {
      const double c[4] = {plastic ? 1.004 * 1.004 : 1.0002 * 1.0002, plastic ? 0.998 : 1.0, plastic ? 0.996 : 1.0,
                          plastic ? 1e-3 : 0.0};
      for (int k = 0; k < 4; ++k) C[size_t(k * kNv + i)] = c[k];
      for (int k = 4; k < 7; ++k) X0[size_t(k * kNv + i)] = 1.0;
    }
    update();
    for (int i = 0; i < kNv; ++i) {
      dl[size_t(i)] = D[size_t(9 * kNv + i)];
      if ((dl[size_t(i)] > 0.0) != plastic) std::fprintf(stderr, "point %d of model %d not as meant\n", i, m);
    }
    for (size_t k = 0; k < his.size(); ++k) his[k] = X0[k] + D[k];
  }
  double* w(int first) { return work.data() + int64_t(first - 1) * kNv; }
  void update() {
    X = X0;
    std::fill(D.begin(), D.end(), 0.0);
    // Only the increments of the plastic points must start at zero (as the element clears them).
    std::fill_n(w(model == 1 ? 58 : 62), (model == 1 ? 10 : 14) * kNv, 0.0);
    Logical f = kFalse;
    if (model == 1)
      VST14B(kNv, kNv, 1, kE, kNu, list.data(), SR.data(), C.data(), X.data(), D.data(),
             {w(1), w(31), w(43), w(47), w(57), w(58), w(68), w(78), w(82), w(86), w(91)}, par.data(), kFtol, f);
    else
      VZ340B(kNv, kNv, 1, kE, kNu, list.data(), SR.data(), C.data(), X.data(), D.data(),
             {w(1), w(31), w(43), w(47), w(61), w(62), w(76), w(90), w(94), w(98), w(102), w(107), w(111), w(116)},
             par.data(), kFtol, f);
  }
  void tangent() {
    (model == 1 ? VEP14B : VEP34B)(kNv, kNv, kE, kNu, 1.0, DT.data(), dl.data(), C.data(), his.data(), list.data(),
                                   par.data(), 0);
  }
};

struct IsoBlock {
  std::vector<double> rcg, state0, state, dstate, spk2, dmat, deps, st, ds;
  IsoUpdateWork uw{kNv};
  IsoTangentWork tw{kNv};
  explicit IsoBlock(bool plastic)
      : rcg(6 * kNv), state0(16 * kNv, 0.0), state(16 * kNv), dstate(16 * kNv), spk2(6 * kNv), dmat(36 * kNv),
        deps(kNv), st(16 * kNv), ds(16 * kNv) {
    for (int i = 0; i < kNv; ++i) {
      const double l = plastic ? 1.02 : 1.0002;
      const double c[6] = {l * l, 1 / l, 1 / l, plastic ? 0.004 : 0.0, 0.0, 0.0};
      for (int k = 0; k < 6; ++k) rcg[size_t(k * kNv + i)] = c[k] - (k < 3 ? 1.0 : 0.0);  // C - I
      state0[size_t(6 * kNv + i)] = state0[size_t(7 * kNv + i)] = state0[size_t(8 * kNv + i)] = 1.0;
    }
    update();
    for (int i = 0; i < kNv; ++i) deps[size_t(i)] = dstate[size_t(15 * kNv + i)];
  }
  void update() {
    state = state0;
    Logical f = kFalse;
    ISOTA(kNv, kNv, 1, kE, kNu, spk2.data(), rcg.data(), state.data(), dstate.data(), uw.lplas(), nullptr,
          uw.psta0.data(), uw.pfyld.data(), uw.pdsta.data(), uw.psta1.data(), uw.wpt.data(), uw.pexpd.data(),
          uw.psnrm.data(), uw.wten.data(), f);
  }
  void tangent() {
    std::copy(state.begin(), state.end(), st.begin());
    std::copy(dstate.begin(), dstate.end(), ds.begin());
    Logical f = kFalse;
    ISOTMA(kNv, kNv, 1, kE, kNu, 1.0, dmat.data(), rcg.data(), st.data(), ds.data(), deps.data(), tw.lplas.data(),
           tw.lseg.data(), nullptr, tw.pstat.data(), tw.prcg.data(), tw.ptau.data(), tw.pkin.data(),
           tw.pwork.data(), tw.pn0.data(), tw.pdmat.data(), f);
  }
};

// Best of three: points per second of F over BLOCKS calls.
template <class F>
double rate(int blocks, F&& f) {
  double best = 1e30;
  for (int rep = 0; rep < 3; ++rep) {
    const double t0 = seconds();
    for (int k = 0; k < blocks; ++k) f();
    best = std::fmin(best, seconds() - t0);
  }
  return double(blocks) * kNv / best;
}

}  // namespace

int main(int argc, char** argv) {
  const int blocks = argc > 1 ? std::atoi(argv[1]) : 2000;
  DataBaseSetup s;
  s.arrayBlocks = true;
  startupDataBase(s);
  vars::intVar("ISOMST") = 1;
  vars::realVar("MATLIB:A1") = 3.981e9;
  vars::realVar("MATLIB:A2") = 8.101e11;
  vars::realVar("MATLIB:A3") = 0.227572209;
  vars::intVar("SYMFLA") = 1;
  omp_set_num_threads(1);
  std::printf("law,points,update points/s,tangent points/s,update / isotropic,tangent / isotropic\n");
  for (bool plastic : {false, true}) {
    IsoBlock iso(plastic);
    const double iu = rate(blocks, [&] { iso.update(); }), it = rate(blocks, [&] { iso.tangent(); });
    std::printf("isotropic,%s,%.3e,%.3e,1,1\n", plastic ? "plastic" : "elastic", iu, it);
    for (int model : {1, 2}) {
      ShellBlock b(model, plastic);
      const double u = rate(blocks, [&] { b.update(); }), t = rate(blocks, [&] { b.tangent(); });
      std::printf("shell model %d,%s,%.3e,%.3e,%.2f,%.2f\n", model, plastic ? "plastic" : "elastic", u, t, u / iu,
                  t / it);
    }
  }
  return 0;
}
