// Strain-displacement operators of a block of four-node shells.
#include "Element/shell4/shell4_operators.h"

namespace kovran::shell4 {

void BOPER4(OutputView out, int32_t nb, WorkView wk, const OperatorColumns& c, const Tables& tb, int32_t zCol) {
  for (int32_t e = 1; e <= nb; ++e) {
    const double z = wk(e, zCol);
    double r[4][3], d[4][3], Rx[4][3], Ry[4][3], Ex[4], Ey[4];
    for (int n = 0; n < 4; ++n) {
      for (int k = 0; k < 3; ++k) {
        r[n][k] = wk(e, c.mid + 3 * n + k);
        d[n][k] = wk(e, c.fibres + 3 * n + k);
        Rx[n][k] = wk(e, c.cornerGrad + 6 * n + k);
        Ry[n][k] = wk(e, c.cornerGrad + 6 * n + 3 + k);
      }
      Ex[n] = out(e, kOutEdgeInvVectors.first + 2 * n);
      Ey[n] = out(e, kOutEdgeInvVectors.first + 2 * n + 1);
    }
    // Derivatives of N_n at corner k: Ncx[n][k], Ncy[n][k].
    double Ncx[4][4], Ncy[4][4];
    for (int k = 0; k < 4; ++k) {
      const int32_t ci = c.cornerInv + 4 * k;
      const double xx = wk(e, ci), ex = wk(e, ci + 1), xy = wk(e, ci + 2), ey = wk(e, ci + 3);
      for (int n = 0; n < 4; ++n) {
        Ncx[n][k] = 0.5 * (sigmaXi(n, k) * xx + sigmaEta(n, k) * ex);
        Ncy[n][k] = 0.5 * (sigmaXi(n, k) * xy + sigmaEta(n, k) * ey);
      }
    }
    double rxe[3];
    for (int k = 0; k < 3; ++k) rxe[k] = ((r[0][k] - r[1][k]) + (r[2][k] - r[3][k])) * 0.25;
    for (int g = 0; g < 4; ++g) {
      const int32_t pj = kOutPointInverseJacobian.first + 4 * g;
      const double j1 = out(e, pj), j2 = out(e, pj + 1), j3 = out(e, pj + 2), j4 = out(e, pj + 3);
      double Nx[4], Ny[4], Mx[4], My[4], N[4];
      for (int k = 0; k < 4; ++k) {
        const int i = k + 4 * g;
        Nx[k] = tb.dhds1[i] * j1 + tb.dhds2[i] * j2;
        Ny[k] = tb.dhds1[i] * j3 + tb.dhds2[i] * j4;
        Mx[k] = tb.dhsds1[i] * j1 + tb.dhsds2[i] * j2;
        My[k] = tb.dhsds1[i] * j3 + tb.dhsds2[i] * j4;
        N[k] = tb.hs1s2[i];
      }
      double rx[3], ry[3], f[3];
      for (int k = 0; k < 3; ++k) {
        rx[k] = wk(e, c.pointGrad + 6 * g + k);
        ry[k] = wk(e, c.pointGrad + 6 * g + 3 + k);
        f[k] = N[0] * d[0][k] + N[1] * d[1][k] + N[2] * d[2][k] + N[3] * d[3][k];
      }
      const double w11 = 2.0 * (j1 * j2), w22 = 2.0 * (j3 * j4), w12 = j1 * j4 + j3 * j2;
      for (int n = 0; n < 4; ++n) {
        const int p = (n + 3) % 4, q = (n + 1) % 4;  // edge p runs p -> n, edge n runs n -> q
        const double sn = kCornerXi[n] * kCornerEta[n] * 0.25;
        const double ax = Mx[p] * Ex[p], bx = Mx[n] * Ex[n], ay = My[p] * Ey[p], by = My[n] * Ey[n];
        const double axy = My[p] * Ex[p] + Mx[p] * Ey[p], bxy = My[n] * Ex[n] + Mx[n] * Ey[n];
        for (int k = 0; k < 3; ++k) {
          const int32_t j = triple(n + 1, k + 1);
          const double sb = d[p][k] + d[n][k], sa = d[n][k] + d[q][k];
          const double eb = r[n][k] - r[p][k], ea = r[q][k] - r[n][k];
          const double Dx = sb * ax - sa * bx, Dy = sb * ay - sa * by, Dxy = axy * sb - bxy * sa;
          const double Fx = eb * ax + ea * bx, Fy = eb * ay + ea * by, Fxy = axy * eb + bxy * ea;
          double cx = 0.0, cy = 0.0, cxy = 0.0;
          for (int m = 0; m < 4; ++m) {
            cx += Nx[m] * Ncx[n][m] * d[m][k];
            cy += Ny[m] * Ncy[n][m] * d[m][k];
            cxy += (Ny[m] * Ncx[n][m] + Nx[m] * Ncy[n][m]) * d[m][k];
          }
          const double tm = sn * f[k], tf = N[n] * rxe[k];
          wk(e, c.bMid + opColumn(j, g + 1, 1) - 1) = rx[k] * Nx[n] + z * ((cx - 3.0 * Dx) - w11 * tm);
          wk(e, c.bMid + opColumn(j, g + 1, 2) - 1) = ry[k] * Ny[n] + z * ((cy - 3.0 * Dy) - w22 * tm);
          wk(e, c.bMid + opColumn(j, g + 1, 3) - 1) =
              0.5 * ((ry[k] * Nx[n] + rx[k] * Ny[n]) + z * ((cxy - 3.0 * Dxy) - 2.0 * w12 * tm));
          wk(e, c.bFibre + opColumn(j, g + 1, 1) - 1) = z * ((Rx[n][k] * Nx[n] - 3.0 * Fx) - w11 * tf);
          wk(e, c.bFibre + opColumn(j, g + 1, 2) - 1) = z * ((Ry[n][k] * Ny[n] - 3.0 * Fy) - w22 * tf);
          wk(e, c.bFibre + opColumn(j, g + 1, 3) - 1) =
              0.5 * z * ((Ry[n][k] * Nx[n] + Rx[n][k] * Ny[n] - 3.0 * Fxy) - 2.0 * w12 * tf);
          wk(e, c.bThick + thickColumn(j, g + 1) - 1) = N[n] * f[k];
        }
      }
    }
  }
}

}  // namespace kovran::shell4
