// Tangents of the kinematic-hardening laws per point: VEP14A and VEP34A on blocks of 32 to
// 256 points with 0, 10 and 100 % yielding points, 1 and 8 threads (one block per thread,
// blocks independent), against ISOTMA on blocks of the same size and plastic share and a
// plain pass over the same arrays (the speed-up ceiling) in the same run; then EXPDIF
// against DEVEXP and VSINV5 against VSOLV5 per point.
// Usage: bench_kinematic_tangent [points per thread and figure]
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "Element/common/order5_solver.h"
#include "Element/kinematic/kinematic_tangent.h"
#include "Element/plasticity/deviator_exponential.h"
#include "Element/plasticity/exponential_derivative.h"
#include "Element/plasticity/isotropic_tangent.h"
#include "Element/plasticity/isotropic_update.h"
#include "Input/materials/material_store.h"
#include "bench_timing.h"
#include "iso_block.h"
#include "startup/variable_blocks.h"

using namespace kovran;

namespace {
constexpr double kE = 210000.0, kNu = 0.3;

// A block of the kinematic tangents: NV points, the first PCT % yielding.
struct KinBlock {
  int model, nv, width;
  std::vector<double> tan, C, H0, dH0, H, dH, T, P, V, pack, start, kinv, S, qp, lam, eps, D, M, param;
  std::vector<int32_t> list;
  KinBlock(int model_, int nv_, int pct)
      : model(model_),
        nv(nv_),
        width(model_ == 1 ? 17 : 23),
        tan(size_t(36 * nv)),
        C(size_t(6 * nv)),
        H0(size_t(width * nv), 0.0),
        dH0(H0),
        H(H0),
        dH(H0),
        T(size_t(36 * nv)),
        P(size_t(9 * nv)),
        V(size_t(9 * nv)),
        pack(H0),
        start(H0),
        kinv(size_t(36 * nv)),
        S(size_t(6 * nv)),
        qp(size_t(9 * nv)),
        lam(size_t(nv)),
        eps(size_t(nv)),
        D(size_t(36 * nv)),
        M(size_t(36 * nv)),
        param(30, 0.0),
        list(size_t(nv)) {
    std::mt19937 rng(uint32_t(nv + pct));
    std::uniform_real_distribution<double> u(-1e-3, 1e-3);
    const double hill[15] = {1.0, 0.05, -0.05, 1.1, 0.03, 0.0, 0.55, 0.6, 0.45, 0, 0, 0, 0.02, -0.01, 0.015};
    std::copy(hill, hill + 15, param.begin());
    param[9] = 0.8, param[10] = 55000, param[11] = -0.38, param[15] = 40000;
    if (model == 1)
      param[16] = 5, param[17] = 10, param[18] = -4, param[19] = -6;
    else
      param[20] = 372.6, param[21] = 239;
    auto h = [&](int i, int k) -> double& { return H0[size_t((k - 1) * nv + i)]; };
    auto d = [&](int i, int k) -> double& { return dH0[size_t((k - 1) * nv + i)]; };
    for (int i = 0; i < nv; ++i) {
      const bool plastic = i * 100 < pct * nv;
      const double q[9] = {1 + u(rng), 1 + u(rng), 1 + u(rng), u(rng), u(rng),
                           u(rng),     u(rng),     u(rng),     u(rng)};
      for (int g = 0; g < 9; ++g) h(i, 7 + g) = q[g], d(i, 7 + g) = 0.1 * u(rng);
      const double c[6] = {1.004 + u(rng), 0.998 + u(rng), 0.998 + u(rng), u(rng), u(rng), u(rng)};
      for (int k = 0; k < 6; ++k) C[size_t(k * nv + i)] = c[k];
      h(i, 16) = 0.02, d(i, 16) = plastic ? 2e-4 : 0.0;
      h(i, width) = 0.0102, d(i, width) = plastic ? 2e-4 : 0.0;
      if (model == 2)
        for (int k = 17; k <= 22; ++k) h(i, k) = 20 * u(rng) * 1e3, d(i, k) = 0.0;
    }
  }
  void run() {
    std::copy(H0.begin(), H0.end(), H.begin());  // the driver overwrites its copies
    std::copy(dH0.begin(), dH0.end(), dH.begin());
    auto f = model == 1 ? VEP14A : VEP34A;
    f(nv, nv, kE, kNu, 1.0, tan.data(), C.data(), H.data(), dH.data(), list.data(), nullptr, T.data(),
      P.data(), V.data(), pack.data(), start.data(), kinv.data(), S.data(), qp.data(), lam.data(), eps.data(),
      D.data(), M.data(), param.data());
  }
  // A plain pass over the same memory: the copies and one write of every array.
  double plain() {
    std::copy(H0.begin(), H0.end(), H.begin());
    std::copy(dH0.begin(), dH0.end(), dH.begin());
    double s = 0.0;
    for (std::vector<double>* v : {&tan, &T, &kinv, &D, &M, &pack, &start, &C, &S, &qp, &P, &V})
      for (double& x : *v) s += (x = x * 0.5 + 1.0);
    return s;
  }
};

// The C of point i of a block with PCT % yielding points (the ISOTMA reference).
std::array<double, 6> isoPoint(int i, int nv, int pct) {
  const bool plastic = i * 100 < pct * nv;
  const double l = plastic ? 1.02 : 1.0002;
  return {l * l, 1 / l, 1 / l, plastic ? 0.004 : 0.0, 0.0, 0.0};
}

}  // namespace

int main(int argc, char** argv) {
  const double points = argc > 1 ? std::atof(argv[1]) : 2e5;
  DataBaseSetup s;
  s.arrayBlocks = true;
  startupDataBase(s);
  bench::isotropicLawVariables();
  vars::intVar("SYMFLA") = 0;
  const double b[4][4] = {
      {1.2, -0.5, -0.6, 0.03}, {-0.5, 1.1, -0.55, -0.02}, {-0.6, -0.55, 1.3, 0.01}, {0.03, -0.02, 0.01, 0.9}};
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c)
      mat::BIST14.set(r, c, b[r - 1][c - 1]), mat::BIZ340.set(r, c, b[r - 1][c - 1]);
  for (const auto& m : {mat::BIST14, mat::BIZ340}) m.set(5, 5, 0.85), m.set(6, 6, 0.95);
  std::printf("MXVREL,plastic%%,threads,VEP14A points/s,VEP34A points/s,ISOTMA points/s,plain points/s\n");
  for (int nv : {32, 64, 128, 256})
    for (int pct : {0, 10, 100})
      for (int threads : {1, 8}) {
        omp_set_num_threads(threads);
        std::vector<KinBlock> k1, k2;
        std::vector<bench::IsoTangentBlock> iso;
        for (int t = 0; t < threads; ++t)
          k1.emplace_back(1, nv, pct), k2.emplace_back(2, nv, pct), iso.emplace_back(nv, kE, kNu, [&](int i) { return isoPoint(i, nv, pct); });
        const int reps = std::max(1, int(points / nv));
        double sink = 0.0;
        const double t1 = bench::perThreadBest(threads, reps, [&](int t) { k1[size_t(t)].run(); });
        const double t2 = bench::perThreadBest(threads, reps, [&](int t) { k2[size_t(t)].run(); });
        const double ti = bench::perThreadBest(threads, reps, [&](int t) { iso[size_t(t)].run(); });
        const double tp = bench::perThreadBest(threads, reps, [&](int t) { k1[size_t(t)].tan[0] += k1[size_t(t)].plain(); });
        sink += k1[0].tan[0];
        const double pts = double(reps) * nv * threads;
        std::printf("%d,%d,%d,%.3e,%.3e,%.3e,%.3e%s\n", nv, pct, threads, pts / t1, pts / t2, pts / ti,
                    pts / tp, sink == 1.2345 ? " " : "");
        std::fflush(stdout);
      }
  // The services per point, 128 points a block, one thread.
  const int nv = 128, reps = std::max(1, int(points / nv));
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-0.01, 0.01);
  std::vector<double> a(6 * nv), e(6 * nv), m(36 * nv), w(36 * nv), f(nv), g(nv), k36(36 * nv), k0(36 * nv),
      r36(36 * nv), t30(30 * nv), t0(30 * nv);
  std::vector<int32_t> list(nv, 1);
  for (int i = 0; i < nv; ++i) {
    for (int c = 0; c < 6; ++c) a[size_t(c * nv + i)] = u(rng);
    a[size_t(2 * nv + i)] = -(a[size_t(i)] + a[size_t(nv + i)]);
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 6; ++c) k0[size_t((r + 6 * c) * nv + i)] = (r == c ? 3.0 : 0.0) + u(rng);
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 6; ++c)
        t0[size_t((5 * c + r) * nv + i)] = c < 5 ? (r == c ? 3.0 : 0.0) + u(rng) : 1.0;
  }
  Logical flag = kFalse;
  const double te = bench::perThreadBest(1, reps, [&](int) {
    EXPDIF(nv, 1, nv, a.data(), e.data(), m.data(), w.data(), w.data() + 6 * nv, w.data() + 12 * nv,
           w.data() + 18 * nv, f.data(), g.data());
  });
  const double td = bench::perThreadBest(1, reps, [&](int) {
    DEVEXP(nv, 1, nv, 1, list.data(), a.data(), e.data(), w.data(), w.data() + 6 * nv, w.data() + 12 * nv,
           f.data(), g.data(), flag);
  });
  const double tv = bench::perThreadBest(1, reps, [&](int) {
    std::copy(k0.begin(), k0.end(), k36.begin());
    VSINV5(nv, 1, nv, k36.data(), r36.data());
  });
  const double ts = bench::perThreadBest(1, reps, [&](int) {
    std::copy(t0.begin(), t0.end(), t30.begin());
    VSOLV5(nv, 1, nv, t30.data());
  });
  const double pts = double(reps) * nv;
  std::printf("EXPDIF points/s,DEVEXP points/s,ratio,VSINV5 points/s,VSOLV5 points/s,ratio\n");
  std::printf("%.3e,%.3e,%.2f,%.3e,%.3e,%.2f\n", pts / te, pts / td, te / td, pts / tv, pts / ts, tv / ts);
  return 0;
}
