// D2EPS4: second derivatives of the four-node shell's strains.
#include "Element/shell4/shell4_stiffness_kernels.h"

namespace kovran::shell4 {

void D2EPS4(OutputView out, int32_t nb, WorkView wk, int32_t cornerInv, int32_t second, int32_t secondBend,
            const Tables& tb) {
  for (int32_t e = 1; e <= nb; ++e) {
    // Derivatives of N_a at corner b (each corner its own inverse Jacobian).
    double Ncx[4][4], Ncy[4][4];
    for (int b = 0; b < 4; ++b) {
      const int32_t ci = cornerInv + 4 * b;
      const double xx = wk(e, ci), ex = wk(e, ci + 1), xy = wk(e, ci + 2), ey = wk(e, ci + 3);
      for (int a = 0; a < 4; ++a) {
        Ncx[a][b] = 0.5 * (sigmaXi(a, b) * xx + sigmaEta(a, b) * ex);
        Ncy[a][b] = 0.5 * (sigmaXi(a, b) * xy + sigmaEta(a, b) * ey);
      }
    }
    double Ex[4], Ey[4];
    for (int k = 0; k < 4; ++k) {
      Ex[k] = out(e, kOutEdgeInvVectors.first + 2 * k);
      Ey[k] = out(e, kOutEdgeInvVectors.first + 2 * k + 1);
    }
    for (int g = 0; g < 4; ++g) {
      const int32_t pj = kOutPointInverseJacobian.first + 4 * g;
      const double j1 = out(e, pj), j2 = out(e, pj + 1), j3 = out(e, pj + 2), j4 = out(e, pj + 3);
      double Nx[4], Ny[4], N[4], ed[3][4];
      for (int k = 0; k < 4; ++k) {
        const int i = k + 4 * g;
        Nx[k] = tb.dhds1[i] * j1 + tb.dhds2[i] * j2;
        Ny[k] = tb.dhds1[i] * j3 + tb.dhds2[i] * j4;
        const double Mx = tb.dhsds1[i] * j1 + tb.dhsds2[i] * j2, My = tb.dhsds1[i] * j3 + tb.dhsds2[i] * j4;
        N[k] = tb.hs1s2[i];
        ed[0][k] = Mx * Ex[k];
        ed[1][k] = My * Ey[k];
        ed[2][k] = My * Ex[k] + Mx * Ey[k];
      }
      const double w11 = 2.0 * (j1 * j2), w22 = 2.0 * (j3 * j4), w12 = j1 * j4 + j3 * j2;
      for (int a = 0; a < 4; ++a) {
        const double sa = kCornerXi[a] * kCornerEta[a] * 0.25;
        const int p = (a + 3) % 4, q = (a + 1) % 4;  // edge p runs p -> a, edge a runs a -> q
        for (int b = 0; b < 4; ++b) {
          // Edge matrix H(a, b) of each component.
          double H[3];
          for (int s = 0; s < 3; ++s) {
            const double* ek = ed[s];
            H[s] = b == p ? ek[p] : b == a ? ek[p] - ek[a] : b == q ? -ek[a] : 0.0;
          }
          wk(e, second + pairColumn(g + 1, 1, a + 1, b + 1) - 1) = Nx[a] * Nx[b];
          wk(e, second + pairColumn(g + 1, 2, a + 1, b + 1) - 1) = Ny[a] * Ny[b];
          wk(e, second + pairColumn(g + 1, 3, a + 1, b + 1) - 1) = 0.5 * (Nx[a] * Ny[b] + Ny[a] * Nx[b]);
          const double tm = sa * N[b];
          wk(e, secondBend + pairColumn(g + 1, 1, a + 1, b + 1) - 1) = (Nx[b] * Ncx[a][b] - 3.0 * H[0]) - w11 * tm;
          wk(e, secondBend + pairColumn(g + 1, 2, a + 1, b + 1) - 1) = (Ny[b] * Ncy[a][b] - 3.0 * H[1]) - w22 * tm;
          wk(e, secondBend + pairColumn(g + 1, 3, a + 1, b + 1) - 1) =
              0.5 * (((Ny[b] * Ncx[a][b] + Nx[b] * Ncy[a][b]) - 3.0 * H[2]) - 2.0 * w12 * tm);
        }
      }
    }
  }
}

}  // namespace kovran::shell4
