// Benchmarks: a flat sheet of face-node triangles (ITSHL1) in vector blocks.
//   triangleSheet  N x N cells of size H cut along the diagonal (2 N^2 elements), nodes
//                  moved in the plane by up to 10 % of H, thicknesses T +- 1 %, in
//                  blocks of LEN elements in arrays of the program's rows for them
//                  (NV = blockRows(LEN)): reference nodal values (21 slots), ElemThickness, and
//                  ELMID2 (mode 2) for the element data and the point states (NGAUS in
//                  the plane, NLAGE through the thickness, MODEL's history)
//   deform         current values: x -> (L x + S y, y / sqrt(L), z / sqrt(L)) of the
//                  reference, extra values 0
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "Element/element_block.h"
#include "Element/shell3/shell3_gathers.h"
#include "Element/shell3/shell3_init.h"
#include "Element/shell3/shell3_layout.h"
#include "Model/element_group.h"

namespace kovran::bench {

struct TriangleSheet {
  int len = 0, nv = 0, nel = 0, blocks = 0, ngaus = 1, nlage = 1, model = 4, lp = 0;
  std::vector<double> xe, u, th, out, se, sd, vol;
  std::vector<int32_t> gr = std::vector<int32_t>(21, 0), ipf;
  int count(int b) const { return std::min(len, nel - b * len); }
  // Element data lie by element: a block's offset counts the elements before it.
  size_t statePerBlock() const { return size_t(len) * size_t(ngaus * nlage * lp); }
  // Block B's arrays; the caller adds its work, force and matrix arrays.
  ElementBlock block(int b) {
    ElementBlock c;
    const size_t nodal = size_t(b) * size_t(nv) * 21;
    c.XE = xe.data() + nodal, c.U = u.data() + nodal, c.NV = nv, c.TH = th.data() + size_t(b) * size_t(len);
    c.OUT = out.data() + size_t(b) * size_t(len) * 8, c.VOL = vol.data();
    c.SE = se.data() + size_t(b) * statePerBlock(), c.SD = sd.data() + size_t(b) * statePerBlock();
    c.IPF = ipf.data(), c.GR = GroupRecord(gr.data()), c.IEL1 = 1 + b * len, c.NEL = count(b), c.MODEL = model;
    c.NGP = ngaus * nlage, c.LP = lp, c.IMODE = 2, c.MXELFR = 21;
    return c;
  }
};

inline TriangleSheet triangleSheet(int len, int n, int ngaus, int nlage, int model, double h = 0.01, double t = 0.05) {
  TriangleSheet s;
  const int nv = blockRows(len);
  s.len = len, s.nv = nv, s.nel = 2 * n * n, s.blocks = (s.nel + len - 1) / len, s.ngaus = ngaus, s.nlage = nlage, s.model = model;
  s.lp = triangleHistoryCount(model) + 12;
  const size_t slots = size_t(s.blocks) * size_t(nv);
  s.xe.assign(slots * 21, 0.0), s.th.assign(size_t(s.nel), t), s.out.assign(size_t(s.nel) * 8, 0.0), s.vol.assign(size_t(s.nel) + 1, 0.0);
  s.se.assign(size_t(s.nel) * size_t(ngaus * nlage * s.lp), 0.0), s.sd.assign(s.se.size(), 0.0), s.ipf.assign(size_t(ngaus * nlage), 0);
  s.gr[2] = ngaus, s.gr[3] = s.lp - 12, s.gr[4] = 6, s.gr[5] = 21, s.gr[12] = nlage, s.gr[13] = 8;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> shift(-0.1, 0.1), spread(-0.01, 0.01);
  std::vector<double> node(size_t(n + 1) * size_t(n + 1) * 2);
  for (double& v : node) v = shift(rng);
  const int di[2][3] = {{0, 1, 1}, {0, 1, 0}}, dj[2][3] = {{0, 0, 1}, {0, 1, 1}};
  for (int e = 0; e < s.nel; ++e) {
    const int cell = e / 2, i = cell % n, j = cell / n, b = e / len, r = e % len;
    const size_t base = size_t(b) * size_t(nv) * 21 + size_t(r);
    const double te = t * (1.0 + spread(rng));
    s.th[size_t(e)] = te;
    for (int c = 0; c < 3; ++c) {
      const size_t p = size_t(i + di[e % 2][c] + (n + 1) * (j + dj[e % 2][c])) * 2;
      const double x = h * (i + di[e % 2][c] + node[p]), y = h * (j + dj[e % 2][c] + node[p + 1]);
      for (int f = 0; f < 2; ++f) {
        const double X[3] = {x, y, f ? te / 2 : -te / 2};
        for (int k = 0; k < 3; ++k) s.xe[base + size_t(nv) * size_t(shell3::nodal(c + 1 + 3 * f, k + 1) - 1)] = X[k];
      }
    }
  }
  const int32_t itshl1 = 4;
  for (int b = 0; b < s.blocks; ++b) {
    ElementBlock c = s.block(b);
    ELMID2(c, itshl1);
  }
  s.u = s.xe;
  return s;
}

inline void deform(TriangleSheet& s, double l, double shear) {
  const double lt = 1.0 / std::sqrt(l);
  for (size_t i = 0; i < s.xe.size(); ++i) {
    const size_t slot = (i / size_t(s.nv)) % 21;  // 0-based slot of the block array
    const size_t blockBase = i - (i % (size_t(s.nv) * 21));
    const size_t row = i % size_t(s.nv);
    if (slot >= 18) {
      s.u[i] = 0.0;
      continue;
    }
    const size_t node = slot % 6, comp = slot / 6;
    const double x = s.xe[blockBase + row + size_t(s.nv) * node];
    const double y = s.xe[blockBase + row + size_t(s.nv) * (6 + node)];
    const double z = s.xe[blockBase + row + size_t(s.nv) * (12 + node)];
    s.u[i] = comp == 0 ? l * x + shear * y : comp == 1 ? lt * y : lt * z;
  }
}

}  // namespace kovran::bench
