// The eight-node element IHEXA1 as the reference of the element benchmarks: a cube of
// nx x ny x nz elements (nodes moved by up to 10 % of the spacing), stretched by 1.0002
// (elastic), model 4, NLAGE 2 (8 points per element), packed storage; blocks of NV
// elements, each thread on its own matrix, force and work arrays, nodal arrays gathered
// once. hexIteration: best of 3 runs of VRESNL (or VSTFNL) over all blocks, in seconds.
// The caller sets the material (model 4) and the solver settings.
#pragma once

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "Element/element_block.h"
#include "Element/hexa8/hexa8_layout.h"
#include "Element/hexa8/hexa8_nonlinear.h"

namespace kovran::bench {

inline constexpr int kHexNgp = 8, kHexLp = 22;

inline double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct HexModel {
  int nv = 0, nel = 0, blocks = 0;
  std::vector<double> xe, u, du, se, sd;
  std::vector<int32_t> gr = std::vector<int32_t>(21, 0);
};

struct HexWork {
  std::vector<double> ke, re, wk;
  std::vector<int32_t> iw;
  explicit HexWork(int nv) : ke(size_t(nv) * 576), re(size_t(nv) * 24), wk(size_t(nv) * 600), iw(size_t(nv) * 2) {}
};

inline HexModel hexModel(int nv, int nx, int ny, int nz) {
  HexModel m;
  m.nv = nv, m.nel = nx * ny * nz, m.blocks = (m.nel + nv - 1) / nv;
  const size_t nodal = size_t(m.blocks) * size_t(nv) * 24;
  m.xe.assign(nodal, 0.0), m.u.assign(nodal, 0.0), m.du.assign(nodal, 0.0);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> shift(-0.1, 0.1);
  const int di[8] = {0, 1, 1, 0, 0, 1, 1, 0}, dj[8] = {0, 0, 1, 1, 0, 0, 1, 1}, dk[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  std::vector<double> node(size_t(nx + 1) * (ny + 1) * (nz + 1) * 3);
  for (double& v : node) v = shift(rng);
  auto at = [&](int i, int j, int k) { return size_t(i + (nx + 1) * (j + (ny + 1) * k)) * 3; };
  const double lam = 1.0002, lt = 1.0 / std::sqrt(lam);
  for (int e = 0; e < m.nel; ++e) {
    const int i = e % nx, j = (e / nx) % ny, k = e / (nx * ny);
    const size_t base = size_t(e / nv) * size_t(nv) * 24 + size_t(e % nv);
    for (int a = 0; a < 8; ++a) {
      double x[3];
      const size_t p = at(i + di[a], j + dj[a], k + dk[a]);
      x[0] = i + di[a] + node[p], x[1] = j + dj[a] + node[p + 1], x[2] = k + dk[a] + node[p + 2];
      const double d[3] = {(lam - 1) * x[0], (lt - 1) * x[1], (lt - 1) * x[2]};
      for (int c = 0; c < 3; ++c) {
        const size_t pos = base + size_t(nv) * size_t(hexa8::nodal(a + 1, c + 1) - 1);
        m.xe[pos] = x[c], m.u[pos] = m.du[pos] = d[c];
      }
    }
  }
  m.se.assign(size_t(m.nel) * kHexNgp * kHexLp, 0.0);
  for (size_t p = 0; p < size_t(m.nel) * kHexNgp; ++p)
    for (int c : {7, 8, 9, 13, 14, 15}) m.se[p * kHexLp + size_t(c - 1)] = 1.0;
  m.sd.assign(m.se.size(), 0.0);
  m.gr[2] = 4, m.gr[3] = kHexLp, m.gr[4] = 0, m.gr[12] = 2;
  return m;
}

inline ElementBlock hexCall(HexModel& m, HexWork& w, int b) {
  ElementBlock c;
  const size_t off = size_t(b) * size_t(m.nv) * 24, st = size_t(b) * size_t(m.nv) * kHexNgp * kHexLp;
  c.XE = m.xe.data() + off, c.U = m.u.data() + off, c.DU = m.du.data() + off;
  c.NV = m.nv, c.KE = w.ke.data(), c.LENELM = 300, c.MXELFR = 24, c.RE = w.re.data(), c.WK = w.wk.data();
  c.MXRWOK = 600, c.IW = w.iw.data(), c.MXIWOK = 2, c.SE = m.se.data() + st, c.SD = m.sd.data() + st;
  c.GR = GroupRecord(m.gr.data()), c.IEL1 = 1 + b * m.nv, c.NEL = std::min(m.nv, m.nel - b * m.nv), c.MODEL = 4;
  return c;
}

inline double hexIteration(HexModel& m, int threads, bool stiffness) {
  omp_set_num_threads(threads);
  std::vector<HexWork> w(size_t(threads), HexWork(m.nv));
  std::vector<char> failed(size_t(threads), 0);
  double best = 1e30;
  for (int rep = 0; rep < 3; ++rep) {
    const double t0 = wallSeconds();
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int b = 0; b < m.blocks; ++b) {
      const int t = omp_get_thread_num();
      const ElementBlock c = hexCall(m, w[size_t(t)], b);
      if (stiffness ? VSTFNL(c) : VRESNL(c)) failed[size_t(t)] = 1;
    }
    best = std::min(best, wallSeconds() - t0);
  }
  if (std::count(failed.begin(), failed.end(), 1) > 0) std::printf("a hexahedron block failed\n");
  return best;
}

}  // namespace kovran::bench
