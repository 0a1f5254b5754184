// Tangent stiffness of the quadrilaterals in the B-bar modes.
#include "Element/quad4/quad4_bbar_stiffness.h"

#include <cmath>

#include "Element/common/dual_numbers.h"
#include "Element/common/element_warnings.h"
#include "Element/quad4/quad4_point.h"

namespace kovran {

namespace {

using namespace quad4;

// A value with its derivatives over the 8 in-plane unknowns (interleaved u_a, v_a).
using Dual = DualNumber<8>;

// The centre or w-weighted mean B of a configuration (what QBMEAN forms).
void meanB(const Dual x[4], const Dual y[4], const Dual& t, const QuadMode& m, double twoPi, Dual BC[32]) {
  PointGeometry<Dual> g;
  if (m.selred) {
    shapePoint(x, y, t, pointRule(1, true), m, twoPi, g);
    bRows(g.dNdx, g.dNdy, g.NR, BC);
    return;
  }
  Dual sx[4], sy[4], sr[4], ws;
  for (int p = 1; p <= 4; ++p) {
    shapePoint(x, y, t, pointRule(p, false), m, twoPi, g);
    for (int a = 0; a < 4; ++a) {
      sx[a] = p == 1 ? g.dNdx[a] * g.w : sx[a] + g.dNdx[a] * g.w;
      sy[a] = p == 1 ? g.dNdy[a] * g.w : sy[a] + g.dNdy[a] * g.w;
      sr[a] = p == 1 ? g.NR[a] * g.w : sr[a] + g.NR[a] * g.w;
    }
    ws = p == 1 ? g.w : ws + g.w;
  }
  for (int a = 0; a < 4; ++a) sx[a] = sx[a] / ws, sy[a] = sy[a] / ws, sr[a] = sr[a] / ws;
  bRows(sx, sy, sr, BC);
}

bool sound(const PointGeometry<Dual>& g, double det0, const Dual& J, const Dual& r, const QuadMode& m) {
  if (!(g.detJ.v * det0 > 0.0) || !std::isfinite(g.detJ.v)) return false;
  if (!(J.v > 0.0) || !std::isfinite(J.v)) return false;
  return !m.axisym || (r.v > 0.0 && std::isfinite(r.v));
}

}  // namespace

bool quadBbarTangent(const ElementBlock& b, const QuadMode& m, int32_t npt, const double* pt, double twoPi) {
  const auto xe = block(b.XE, b.NV);
  const auto xcv = block(b.XC, b.NV);
  const auto xmv = block(b.XM, b.NV);
  const auto duv = block(b.DU, b.NV);
  const auto ke = block(b.KE, b.NV);
  const auto p = block(pt, b.NV);
  for (int32_t e = 1; e <= b.NEL; ++e) {
    double x0[4], y0[4];
    Dual xc[4], yc[4], xm[4], ym[4], du[8];
    for (int a = 1; a <= 4; ++a) {
      const int u = udof(a) - 1, v = vdof(a) - 1;
      x0[a - 1] = xe(e, nodal(a, 1)), y0[a - 1] = xe(e, nodal(a, 2));
      xc[a - 1] = xcv(e, nodal(a, 1)), yc[a - 1] = xcv(e, nodal(a, 2));
      xm[a - 1] = xmv(e, nodal(a, 1)), ym[a - 1] = xmv(e, nodal(a, 2));
      du[a - 1] = duv(e, nodal(a, 1)), du[a + 3] = duv(e, nodal(a, 2));
      xc[a - 1].d[u] = 1.0, yc[a - 1].d[v] = 1.0;
      xm[a - 1].d[u] = 0.5, ym[a - 1].d[v] = 0.5;
      du[a - 1].d[u] = 1.0, du[a + 3].d[v] = 1.0;
    }
    const Dual t = m.plane ? b.TH[e - 1] : 0.0;
    Dual BCm[32], BCc[32];
    meanB(xm, ym, t, m, twoPi, BCm);
    meanB(xc, yc, t, m, twoPi, BCc);
    Dual R[8];
    bool ok = true;
    for (int32_t ip = 1; ip <= npt && ok; ++ip) {
      const PointRule rule = pointRule(ip, false);
      // The reference derivatives do not move.
      PointGeometry<double> g0;
      shapePoint(x0, y0, t.v, rule, m, twoPi, g0);
      Dual n0x[4], n0y[4], n0r[4];
      for (int a = 0; a < 4; ++a) n0x[a] = g0.dNdx[a], n0y[a] = g0.dNdy[a], n0r[a] = g0.NR[a];
      PointGeometry<Dual> gm, gc;
      // Strain of the increment at XM.
      Dual F[9], J, r, B[32], cv[4], cu[4], eps[9], EG[9], E4[4];
      defGradient(xm, ym, rule.N, n0x, n0y, n0r, m, r, F, J);
      shapePoint(xm, ym, t, rule, m, twoPi, gm);
      ok = sound(gm, g0.detJ, J, r, m);
      bRows(gm.dNdx, gm.dNdy, gm.NR, B);
      bbarCorrect(BCm, B, m, cv, cu);
      incrementalGreen(du, F, B, eps, EG, E4);
      // S and its change through the point's tangent.
      const int32_t base = 20 * (ip - 1);
      Dual S[4];
      for (int a = 1; a <= 4; ++a) {
        S[a - 1] = p(e, base + 16 + a);
        for (int k = 0; k < 8; ++k) {
          double s = 0.0;
          for (int c = 1; c <= 4; ++c) s += p(e, base + dmat(a, c)) * E4[c - 1].d[k];
          S[a - 1].d[k] = s;
        }
      }
      // Forces at XC.
      defGradient(xc, yc, rule.N, n0x, n0y, n0r, m, r, F, J);
      shapePoint(xc, yc, t, rule, m, twoPi, gc);
      ok = ok && sound(gc, g0.detJ, J, r, m);
      bRows(gc.dNdx, gc.dNdy, gc.NR, B);
      bbarCorrect(BCc, B, m, cv, cu);
      Dual sigma[4], ST[9], P[9];
      cauchy(J, F, S, sigma, ST, P);
      for (int c = 0; c < 4; ++c) sigma[c] = sigma[c] * gc.w;
      for (int j = 0; j < 8; ++j)
        for (int c = 0; c < 4; ++c) R[j] = R[j] + B[8 * c + j] * sigma[c];
    }
    if (!ok) {
      ELWARN(1, "ELMARS", b.IEL1 + e - 1);
      return true;
    }
    for (int q = 1; q <= 8; ++q)
      for (int r = 1; r <= 8; ++r) ke(e, point8(r, q)) = R[r - 1].d[q - 1];
  }
  return false;
}

}  // namespace kovran
