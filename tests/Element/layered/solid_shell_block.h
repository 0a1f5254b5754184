// One vector block of solid-shell elements with its own storage, as the dispatchers hand
// it on: coordinates and current values in the gather order (x of the six face nodes,
// then y, then z; the thickness-stretch values of corners 1-3 behind), the records,
// states and work areas.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Element/element_block.h"

namespace kovran::test {

using Vec3 = std::array<double, 3>;

struct SolidShellBlock {
  static constexpr int kLp = 23;  // 6 stresses, 6 strains, 11 history values
  int nv, nel, layers;
  std::vector<double> xe, u, ke, re, wk, tw, out, se, sd, th, vol;
  std::vector<int32_t> gr = std::vector<int32_t>(21, 0), iw, ipf;
  int32_t lenelm = 231, mxelfr = 21, model = 6, iel1 = 1;

  SolidShellBlock(int nvIn, int nelIn, int layersIn = 3)
      : nv(nvIn), nel(nelIn), layers(layersIn), xe(size_t(nv) * 18), u(size_t(nv) * 21), ke(size_t(nv) * 441),
        re(size_t(nv) * 21), wk(size_t(nv) * 450), tw(size_t(nv) * 697), out(size_t(nel) * 22),
        se(size_t(nel) * kLp * size_t(layers)), sd(se.size()), th(size_t(nel)), vol(size_t(nel) + 2),
        iw(size_t(nv) * 4), ipf(size_t(layers) * size_t(nel)) {
    gr[2] = 1;       // points per layer
    gr[3] = kLp - 12;  // history values
    gr[4] = 6;       // stresses
    gr[12] = layers;
    gr[13] = 22;  // output values
  }
  // Reference (xe) or current (u) coordinate i of face node a (1-3 lower, 4-6 upper).
  double& x(int e, int a, int i) { return xe[size_t(e - 1) + size_t(nv) * size_t(a - 1 + 6 * (i - 1))]; }
  double& cur(int e, int a, int i) { return u[size_t(e - 1) + size_t(nv) * size_t(a - 1 + 6 * (i - 1))]; }
  double& stretch(int e, int n) { return u[size_t(e - 1) + size_t(nv) * size_t(17 + n)]; }
  double& at(std::vector<double>& a, int e, int c) { return a[size_t(e - 1) + size_t(nv) * size_t(c - 1)]; }
  double* init(int e) { return out.data() + size_t(e - 1) * 22; }

  // Element e with mid-surface corners P and unit-free fibres D of lengths T (face nodes
  // at P -+ T/2 D), in both the reference and the current coordinates.
  void place(int e, const std::array<Vec3, 3>& p, const std::array<Vec3, 3>& d, const std::array<double, 3>& t) {
    for (int n = 1; n <= 3; ++n)
      for (int i = 1; i <= 3; ++i) {
        const double lo = p[size_t(n - 1)][size_t(i - 1)] - 0.5 * t[size_t(n - 1)] * d[size_t(n - 1)][size_t(i - 1)];
        const double up = p[size_t(n - 1)][size_t(i - 1)] + 0.5 * t[size_t(n - 1)] * d[size_t(n - 1)][size_t(i - 1)];
        x(e, n, i) = cur(e, n, i) = lo;
        x(e, n + 3, i) = cur(e, n + 3, i) = up;
      }
  }

  ElementBlock call(int mode = 2) {
    ElementBlock b;
    b.XE = xe.data(), b.U = u.data(), b.NV = nv, b.KE = ke.data(), b.LENELM = lenelm, b.MXELFR = mxelfr;
    b.RE = re.data(), b.IW = iw.data(), b.MXIWOK = 4, b.WK = wk.data(), b.MXRWOK = 450, b.TW = tw.data();
    b.MXTWOK = 697, b.SE = se.data(), b.SD = sd.data(), b.OUT = out.data(), b.VOL = vol.data(), b.TH = th.data();
    b.IPF = ipf.data(), b.GR = GroupRecord(gr.data()), b.IEL1 = iel1, b.NEL = nel, b.MODEL = model, b.NGP = layers;
    b.LP = kLp, b.IMODE = mode;
    return b;
  }
};

}  // namespace kovran::test
