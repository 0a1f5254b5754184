// Internal forces of a block of four-node shells.
#include "Element/shell4/shell4_forces.h"

#include "Element/shell_common/face_nodes.h"

namespace kovran::shell4 {

void INFOR4(WorkView force, OutputView out, int32_t nb, WorkView wk, const ForceColumns& c, double wLayer) {
  if (nb < 1) return;
  // Element innermost: each of the 24 components is one unit-stride loop over the block.
  const double* w[4];
  const double* s[4][4];
  for (int g = 0; g < 4; ++g) {
    w[g] = out.col(kOutPointWeights.first + g);
    for (int k = 0; k < 4; ++k) s[g][k] = wk.col(c.stress + 4 * g + k);
  }
  const double* t = out.col(kOutRefThickness.first);
  for (int n = 1; n <= 4; ++n)
    for (int comp = 1; comp <= 3; ++comp) {
      const int32_t j = triple(n, comp);
      for (int fib = 0; fib <= 1; ++fib) {
        const int32_t base = fib ? c.bFibre : c.bMid;
        const double *b1[4], *b2[4], *b3[4], *bt[4];
        for (int g = 0; g < 4; ++g) {
          b1[g] = wk.col(base + opColumn(j, g + 1, 1) - 1);
          b2[g] = wk.col(base + opColumn(j, g + 1, 2) - 1);
          b3[g] = wk.col(base + opColumn(j, g + 1, 3) - 1);
          bt[g] = wk.col(c.bThick + thickColumn(j, g + 1) - 1);
        }
        double* f = force.col(cornerForce(n, comp, fib != 0));
        if (fib) {
          for (int32_t e = 0; e < nb; ++e) {
            double P[4];
            for (int g = 0; g < 4; ++g)
              P[g] = ((s[g][0][e] * b1[g][e] + s[g][1][e] * b2[g][e]) + s[g][2][e] * bt[g][e]) +
                     (s[g][3][e] * 2.0) * b3[g][e];
            const double Q = ((P[0] * w[0][e] + P[1] * w[1][e]) + P[2] * w[2][e]) + P[3] * w[3][e];
            f[e] = Q * (t[e] * wLayer) + f[e];
          }
        } else {
          for (int32_t e = 0; e < nb; ++e) {
            double P[4];
            for (int g = 0; g < 4; ++g)
              P[g] = (s[g][0][e] * b1[g][e] + s[g][1][e] * b2[g][e]) + (s[g][3][e] * 2.0) * b3[g][e];
            const double Q = ((P[0] * w[0][e] + P[1] * w[1][e]) + P[2] * w[2][e]) + P[3] * w[3][e];
            f[e] = Q * (t[e] * wLayer) + f[e];
          }
        }
      }
    }
}

void FACES4(WorkView force, OutputView out, int32_t nb) {
  for (int32_t e = 1; e <= nb; ++e) {
    const double invT = 1.0 / out(e, kOutRefThickness.first);
    double low[4][3], high[4][3];
    for (int n = 1; n <= 4; ++n) {
      double F[3], G[3];
      for (int k = 1; k <= 3; ++k) {
        F[k - 1] = force(e, cornerForce(n, k, false));
        G[k - 1] = force(e, cornerForce(n, k, true));
      }
      pairForces(F, G, invT, low[n - 1], high[n - 1]);
    }
    for (int n = 1; n <= 4; ++n)
      for (int k = 1; k <= 3; ++k) {
        force(e, triple(n, k)) = low[n - 1][k - 1];
        force(e, 12 + triple(n, k)) = high[n - 1][k - 1];
      }
  }
}

}  // namespace kovran::shell4
