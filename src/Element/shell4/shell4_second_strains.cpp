// D2EPS4: second derivatives of the four-node shell's strains.
#include <algorithm>

#include "Element/shell4/shell4_operators.h"
#include "Element/shell4/shell4_stiffness_kernels.h"

namespace kovran::shell4 {

// Chunks of elements in SIMD lanes, each output column one loop (the same values as element
// by element: same bits).
void D2EPS4(OutputView out, int32_t nb, WorkView wk, int32_t cornerInv, int32_t second, int32_t secondBend,
            const Tables& tb) {
  constexpr int32_t kChunk = kLaneChunk;
  for (int32_t e0 = 0; e0 < nb; e0 += kChunk) {
    const int32_t ne = std::min<int32_t>(kChunk, nb - e0);
    // Derivatives of N_a at corner b (each corner its own inverse Jacobian).
    alignas(64) double Ncx[4][4][kChunk], Ncy[4][4][kChunk];
    cornerDerivatives(wk, cornerInv, e0, ne, Ncx, Ncy);
    for (int g = 0; g < 4; ++g) {
      PointLanes pl;
      pointLanes(out, tb, g, e0, ne, pl);
      alignas(64) double ed[3][4][kChunk];
      for (int k = 0; k < 4; ++k) {
        const double *Ex = out.col(kOutEdgeInvVectors.first + 2 * k) + e0;
        const double *Ey = out.col(kOutEdgeInvVectors.first + 2 * k + 1) + e0;
        const double *Mx = pl.Mx[k], *My = pl.My[k];
        double *o0 = ed[0][k], *o1 = ed[1][k], *o2 = ed[2][k];
#pragma omp simd
        for (int32_t i = 0; i < ne; ++i) {
          o0[i] = Mx[i] * Ex[i];
          o1[i] = My[i] * Ey[i];
          o2[i] = My[i] * Ex[i] + Mx[i] * Ey[i];
        }
      }
      const double *w11 = pl.w11, *w22 = pl.w22, *w12 = pl.w12;
      for (int a = 0; a < 4; ++a) {
        const double sa = kCornerXi[a] * kCornerEta[a] * 0.25;
        const int p = (a + 3) % 4, q = (a + 1) % 4;  // edge p runs p -> a, edge a runs a -> q
        for (int b = 0; b < 4; ++b) {
          // Edge matrix H(a, b): e_p, e_p - e_a, -e_a or 0.
          const int h = b == p ? 0 : b == a ? 1 : b == q ? 2 : 3;
          const double *hp0 = ed[0][p], *hp1 = ed[1][p], *hp2 = ed[2][p];
          const double *ha0 = ed[0][a], *ha1 = ed[1][a], *ha2 = ed[2][a];
          const double *nxa = pl.Nx[a], *nya = pl.Ny[a], *nxb = pl.Nx[b], *nyb = pl.Ny[b];
          const double *cx = Ncx[a][b], *cy = Ncy[a][b];
          double* o1 = wk.col(second + pairColumn(g + 1, 1, a + 1, b + 1) - 1) + e0;
          double* o2 = wk.col(second + pairColumn(g + 1, 2, a + 1, b + 1) - 1) + e0;
          double* o3 = wk.col(second + pairColumn(g + 1, 3, a + 1, b + 1) - 1) + e0;
          double* o4 = wk.col(secondBend + pairColumn(g + 1, 1, a + 1, b + 1) - 1) + e0;
          double* o5 = wk.col(secondBend + pairColumn(g + 1, 2, a + 1, b + 1) - 1) + e0;
          double* o6 = wk.col(secondBend + pairColumn(g + 1, 3, a + 1, b + 1) - 1) + e0;
          const double tm = sa * pl.N[b];
#pragma omp simd
          for (int32_t i = 0; i < ne; ++i) {
            const double H0 = h == 0 ? hp0[i] : h == 1 ? hp0[i] - ha0[i] : h == 2 ? -ha0[i] : 0.0;
            const double H1 = h == 0 ? hp1[i] : h == 1 ? hp1[i] - ha1[i] : h == 2 ? -ha1[i] : 0.0;
            const double H2 = h == 0 ? hp2[i] : h == 1 ? hp2[i] - ha2[i] : h == 2 ? -ha2[i] : 0.0;
            o1[i] = nxa[i] * nxb[i];
            o2[i] = nya[i] * nyb[i];
            o3[i] = 0.5 * (nxa[i] * nyb[i] + nya[i] * nxb[i]);
            o4[i] = (nxb[i] * cx[i] - 3.0 * H0) - w11[i] * tm;
            o5[i] = (nyb[i] * cy[i] - 3.0 * H1) - w22[i] * tm;
            o6[i] = 0.5 * (((nyb[i] * cx[i] + nxb[i] * cy[i]) - 3.0 * H2) - 2.0 * w12[i] * tm);
          }
        }
      }
    }
  }
}

}  // namespace kovran::shell4
