// Benchmarks: blocks of eight-node elements IHEXA1 as the yardstick of element families.
//   hexModel  nx x ny x nz unit cells, nodes moved by up to 0.1, stretched by 1.0002 along
//             x (volume kept): reference coordinates, displacements (total = increment)
//             and the point states of model 4 (NLAGE 2, 8 points), in blocks of NV
//   hexCall   block B for VRESNL / VSTFNL with the caller's matrix (NV x 300 packed),
//             force (NV x 24), work (NV x 600) and integer work (NV x 2) arrays
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "Element/element_block.h"
#include "Element/hexa8/hexa8_layout.h"

namespace kovran::bench {

constexpr int kHexNgp = 8, kHexLp = 22;

struct HexModel {
  int nv = 0, nel = 0, blocks = 0;
  std::vector<double> xe, u, du, se, sd;
  std::vector<int32_t> gr = std::vector<int32_t>(21, 0);
};

// LAM the stretch along x (1.0002 elastic; the triangle benchmarks' 1.02 with SHEAR 0.01
// in the xy-plane makes the steel law plastic at every point).
inline HexModel hexModel(int nv, int nx, int ny, int nz, double lam = 1.0002, double shear = 0.0) {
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
  const double lt = 1.0 / std::sqrt(lam);
  for (int e = 0; e < m.nel; ++e) {
    const int i = e % nx, j = (e / nx) % ny, k = e / (nx * ny);
    const size_t base = size_t(e / nv) * size_t(nv) * 24 + size_t(e % nv);
    for (int a = 0; a < 8; ++a) {
      double x[3];
      const size_t p = at(i + di[a], j + dj[a], k + dk[a]);
      x[0] = i + di[a] + node[p], x[1] = j + dj[a] + node[p + 1], x[2] = k + dk[a] + node[p + 2];
      const double d[3] = {(lam - 1) * x[0] + shear * x[1], (lt - 1) * x[1], (lt - 1) * x[2]};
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

inline ElementBlock hexCall(HexModel& m, double* ke, double* re, double* wk, int32_t* iw, int b) {
  ElementBlock c;
  const size_t off = size_t(b) * size_t(m.nv) * 24, st = size_t(b) * size_t(m.nv) * kHexNgp * kHexLp;
  c.XE = m.xe.data() + off, c.U = m.u.data() + off, c.DU = m.du.data() + off;
  c.NV = m.nv, c.KE = ke, c.LENELM = 300, c.MXELFR = 24, c.RE = re, c.WK = wk;
  c.MXRWOK = 600, c.IW = iw, c.MXIWOK = 2, c.SE = m.se.data() + st, c.SD = m.sd.data() + st;
  c.GR = GroupRecord(m.gr.data()), c.IEL1 = 1 + b * m.nv, c.NEL = std::min(m.nv, m.nel - b * m.nv), c.MODEL = 4;
  return c;
}

}  // namespace kovran::bench
