// Tangent stiffness of the nonlinear eight-node element in the B-bar modes.
#include "Element/hexa8/hexa8_bbar_stiffness.h"

#include <cmath>

#include "Element/common/element_warnings.h"
#include "Element/hexa8/hexa8_geometry.h"
#include "Element/hexa8/hexa8_layout.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"

namespace kovran {

using namespace kovran::var;

namespace {

using Nodes = double[8][3];

// Spatial derivatives dn[a][k] = dN_a/dx_k and det J of the configuration x at the point
// whose natural derivatives are d (8 per direction, as in a shape-table column).
bool pointGeometry(const Nodes x, const double* d, double dn[8][3], double& det) {
  double J[3][3];
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) {
      double s = 0.0;
      for (int a = 0; a < 8; ++a) s += d[8 * k + a] * x[a][i];
      J[i][k] = s;
    }
  double inv[3][3];
  det = hexa8::cofactorInverse(J, inv);
  if (!(det > 0.0) || !std::isfinite(det)) return false;
  for (int a = 0; a < 8; ++a)
    for (int k = 0; k < 3; ++k) dn[a][k] = d[a] * inv[0][k] + d[8 + a] * inv[1][k] + d[16 + a] * inv[2][k];
  return true;
}

// The dilatation operator BC of a configuration and its derivative dbc[b][i][a][k] =
// d BC_a,k / d x_b,i: with grad N_a varying as -(dN_a/dx_i) grad N_b and det J as
// det J dN_b/dx_i under a move of node b in direction i.
struct Centre {
  double bc[8][3];
  double dbc[8][3][8][3];
};

bool centre(const Nodes x, int32_t ngp, const double* shape, Centre& c) {
  double dn[8][3], det;
  if (SELRED.get()) {
    double d[24];
    for (int a = 0; a < 8; ++a) {
      d[a] = hexa8::kNodeXi[a] * 0.125;
      d[8 + a] = hexa8::kNodeEta[a] * 0.125;
      d[16 + a] = hexa8::kNodeZeta[a] * 0.125;
    }
    if (!pointGeometry(x, d, dn, det)) return false;
    for (int a = 0; a < 8; ++a)
      for (int k = 0; k < 3; ++k) c.bc[a][k] = dn[a][k];
    for (int b = 0; b < 8; ++b)
      for (int i = 0; i < 3; ++i)
        for (int a = 0; a < 8; ++a)
          for (int k = 0; k < 3; ++k) c.dbc[b][i][a][k] = -dn[a][i] * dn[b][k];
    return true;
  }
  // det J-weighted average over the points (CDILAT = 1).
  double w = 0.0, dw[8][3] = {};
  for (int a = 0; a < 8; ++a)
    for (int k = 0; k < 3; ++k) c.bc[a][k] = 0.0;
  for (int b = 0; b < 8; ++b)
    for (int i = 0; i < 3; ++i)
      for (int a = 0; a < 8; ++a)
        for (int k = 0; k < 3; ++k) c.dbc[b][i][a][k] = 0.0;
  for (int32_t g = 0; g < ngp; ++g) {
    if (!pointGeometry(x, shape + int64_t(hexa8::kShapeRows) * g, dn, det)) return false;
    w += det;
    for (int a = 0; a < 8; ++a)
      for (int k = 0; k < 3; ++k) c.bc[a][k] += det * dn[a][k];
    for (int b = 0; b < 8; ++b)
      for (int i = 0; i < 3; ++i) {
        dw[b][i] += det * dn[b][i];
        for (int a = 0; a < 8; ++a)
          for (int k = 0; k < 3; ++k) c.dbc[b][i][a][k] += det * (dn[b][i] * dn[a][k] - dn[a][i] * dn[b][k]);
      }
  }
  for (int a = 0; a < 8; ++a)
    for (int k = 0; k < 3; ++k) c.bc[a][k] /= w;
  for (int b = 0; b < 8; ++b)
    for (int i = 0; i < 3; ++i)
      for (int a = 0; a < 8; ++a)
        for (int k = 0; k < 3; ++k) c.dbc[b][i][a][k] = (c.dbc[b][i][a][k] - c.bc[a][k] * dw[b][i]) / w;
  return true;
}

constexpr int kI[6] = {0, 1, 2, 0, 0, 1}, kJ[6] = {0, 1, 2, 1, 2, 2};

}  // namespace

bool VSTFBB(const ElementBlock& b, int32_t ngp, const BrickTable& pts, const double* pt, bool packed) {
  const auto xe = hexa8::block(b.XE, b.NV), xcv = hexa8::block(b.XC, b.NV), xmv = hexa8::block(b.XM, b.NV);
  const auto duv = hexa8::block(b.DU, b.NV);
  const auto ke = hexa8::block(b.KE, b.NV);
  const auto p = hexa8::block(pt, b.NV);
  const double* shape = pts.shape.data();
  for (int32_t e = 1; e <= b.NEL; ++e) {
    Nodes x0, xc, xm, du;
    for (int a = 0; a < 8; ++a)
      for (int j = 0; j < 3; ++j) {
        x0[a][j] = xe(e, hexa8::nodal(a + 1, j + 1));
        xc[a][j] = xcv(e, hexa8::nodal(a + 1, j + 1));
        xm[a][j] = xmv(e, hexa8::nodal(a + 1, j + 1));
        du[a][j] = duv(e, hexa8::nodal(a + 1, j + 1));
      }
    static thread_local Centre cc, cm;
    if (!centre(xc, ngp, shape, cc) || !centre(xm, ngp, shape, cm)) {
      ELWARN(1, "VSTFNL", b.IEL1 + e - 1);
      return true;
    }
    // d(DU . BC of XM) / d x_b,i (XM moves by half the displacement).
    double dubc[8][3];
    for (int bn = 0; bn < 8; ++bn)
      for (int i = 0; i < 3; ++i) {
        double s = 0.0;
        for (int a = 0; a < 8; ++a)
          for (int k = 0; k < 3; ++k) s += du[a][k] * cm.dbc[bn][i][a][k];
        dubc[bn][i] = cm.bc[bn][i] + 0.5 * s;
      }
    double K[24][24] = {};
    for (int32_t g = 1; g <= ngp; ++g) {
      const double wl = pts.weights[size_t((g - 1) / 4)];
      const double* d = shape + int64_t(hexa8::kShapeRows) * (g - 1);
      double dn0[8][3], dnc[8][3], dnm[8][3], det0, detc, detm;
      if (!pointGeometry(x0, d, dn0, det0) || !pointGeometry(xc, d, dnc, detc) ||
          !pointGeometry(xm, d, dnm, detm)) {
        ELWARN(1, "VSTFNL", b.IEL1 + e - 1);
        return true;
      }
      const int base = 42 * (g - 1);
      double D[6][6], S[3][3];
      for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r) D[r][c] = p(e, base + hexa8::tangentColumnWise(r + 1, c + 1));
      for (int c = 0; c < 6; ++c) S[kI[c]][kJ[c]] = S[kJ[c]][kI[c]] = p(e, base + 36 + c + 1);
      double fc[3][3] = {}, fm[3][3] = {}, gm[3][3] = {};
      for (int a = 0; a < 8; ++a)
        for (int i = 0; i < 3; ++i)
          for (int k = 0; k < 3; ++k) {
            fc[i][k] += xc[a][i] * dn0[a][k];
            fm[i][k] += xm[a][i] * dn0[a][k];
            gm[i][k] += du[a][i] * dnm[a][k];
          }
      double bcdu = 0.0;
      for (int a = 0; a < 8; ++a)
        for (int k = 0; k < 3; ++k) bcdu += du[a][k] * cm.bc[a][k];
      const double trg = gm[0][0] + gm[1][1] + gm[2][2];
      double eps[3][3], epsFm[3][3], fs[3][3], T[3][3];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          eps[i][j] = 0.5 * (gm[i][j] + gm[j][i]) + (i == j ? (bcdu - trg) / 3.0 : 0.0);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          epsFm[i][j] = eps[i][0] * fm[0][j] + eps[i][1] * fm[1][j] + eps[i][2] * fm[2][j];
          fs[i][j] = fc[i][0] * S[0][j] + fc[i][1] * S[1][j] + fc[i][2] * S[2][j];
        }
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          T[i][j] = det0 * (fs[i][0] * fc[j][0] + fs[i][1] * fc[j][1] + fs[i][2] * fc[j][2]);
      const double trT = T[0][0] + T[1][1] + T[2][2];
      for (int bn = 0; bn < 8; ++bn)
        for (int i = 0; i < 3; ++i) {
          // Strain increment of XM.
          double dg[3][3];
          for (int q = 0; q < 3; ++q)
            for (int k = 0; k < 3; ++k) dg[q][k] = (q == i ? dnm[bn][k] : 0.0) - 0.5 * gm[q][i] * dnm[bn][k];
          const double trdg = dg[0][0] + dg[1][1] + dg[2][2];
          double deps[3][3], t1[3][3], dde[3][3];
          for (int q = 0; q < 3; ++q)
            for (int k = 0; k < 3; ++k)
              deps[q][k] = 0.5 * (dg[q][k] + dg[k][q]) + (q == k ? (dubc[bn][i] - trdg) / 3.0 : 0.0);
          for (int q = 0; q < 3; ++q)
            for (int k = 0; k < 3; ++k)
              t1[q][k] = deps[q][0] * fm[0][k] + deps[q][1] * fm[1][k] + deps[q][2] * fm[2][k];
          for (int q = 0; q < 3; ++q)
            for (int k = 0; k < 3; ++k)
              dde[q][k] = fm[0][q] * t1[0][k] + fm[1][q] * t1[1][k] + fm[2][q] * t1[2][k] +
                          0.5 * (dn0[bn][q] * epsFm[i][k] + epsFm[i][q] * dn0[bn][k]);
          const double dv[6] = {dde[0][0],       dde[1][1],       dde[2][2],
                                2.0 * dde[0][1], 2.0 * dde[0][2], 2.0 * dde[1][2]};
          double dS[3][3];
          for (int r = 0; r < 6; ++r) {
            double s = 0.0;
            for (int c = 0; c < 6; ++c) s += D[r][c] * dv[c];
            dS[kI[r]][kJ[r]] = dS[kJ[r]][kI[r]] = s;
          }
          // T = detJ0 F S F^T of XC.
          double w[3], fds[3][3], dT[3][3];
          for (int q = 0; q < 3; ++q)
            w[q] = fs[q][0] * dn0[bn][0] + fs[q][1] * dn0[bn][1] + fs[q][2] * dn0[bn][2];
          for (int q = 0; q < 3; ++q)
            for (int k = 0; k < 3; ++k)
              fds[q][k] = fc[q][0] * dS[0][k] + fc[q][1] * dS[1][k] + fc[q][2] * dS[2][k];
          for (int q = 0; q < 3; ++q)
            for (int k = 0; k < 3; ++k)
              dT[q][k] = det0 * (fds[q][0] * fc[k][0] + fds[q][1] * fc[k][1] + fds[q][2] * fc[k][2] +
                                 (q == i ? w[k] : 0.0) + (k == i ? w[q] : 0.0));
          const double trdT = dT[0][0] + dT[1][1] + dT[2][2];
          const int col = hexa8::dof(bn + 1, i + 1) - 1;
          for (int a = 0; a < 8; ++a) {
            double ddn[3];
            for (int k = 0; k < 3; ++k) ddn[k] = -dnc[a][i] * dnc[bn][k];
            for (int q = 0; q < 3; ++q) {
              double v = 0.0;
              for (int k = 0; k < 3; ++k) v += dT[q][k] * dnc[a][k] + T[q][k] * ddn[k];
              v += trdT / 3.0 * (cc.bc[a][q] - dnc[a][q]) + trT / 3.0 * (cc.dbc[bn][i][a][q] - ddn[q]);
              K[hexa8::dof(a + 1, q + 1) - 1][col] += wl * v;
            }
          }
        }
    }
    if (packed) {
      for (int c = 1; c <= 24; ++c)
        for (int r = 1; r <= c; ++r) ke(e, hexa8::packed(r, c)) = 0.5 * (K[r - 1][c - 1] + K[c - 1][r - 1]);
    } else {
      for (int c = 1; c <= 24; ++c)
        for (int r = 1; r <= 24; ++r) ke(e, hexa8::full(r, c, 24)) = K[r - 1][c - 1];
    }
  }
  return false;
}

}  // namespace kovran
