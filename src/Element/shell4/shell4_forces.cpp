// Internal forces of a block of four-node shells.
#include "Element/shell4/shell4_forces.h"

#include "Element/shell_common/face_nodes.h"

namespace kovran::shell4 {

void INFOR4(WorkView force, OutputView out, int32_t nb, WorkView wk, const ForceColumns& c, double wLayer) {
  for (int32_t e = 1; e <= nb; ++e) {
    double s[4][4], w[4];
    for (int g = 0; g < 4; ++g) {
      for (int k = 0; k < 4; ++k) s[g][k] = wk(e, c.stress + 4 * g + k);
      w[g] = out(e, kOutPointWeights.first + g);
    }
    const double tw = out(e, kOutRefThickness.first) * wLayer;
    for (int n = 1; n <= 4; ++n)
      for (int comp = 1; comp <= 3; ++comp) {
        const int32_t j = triple(n, comp);
        for (int fib = 0; fib <= 1; ++fib) {
          const int32_t base = fib ? c.bFibre : c.bMid;
          double P[4];
          for (int g = 0; g < 4; ++g) {
            const double b1 = wk(e, base + opColumn(j, g + 1, 1) - 1), b2 = wk(e, base + opColumn(j, g + 1, 2) - 1);
            const double b3 = wk(e, base + opColumn(j, g + 1, 3) - 1);
            double a = s[g][0] * b1 + s[g][1] * b2;
            if (fib) a = a + s[g][2] * wk(e, c.bThick + thickColumn(j, g + 1) - 1);
            P[g] = a + (s[g][3] * 2.0) * b3;
          }
          const double Q = ((P[0] * w[0] + P[1] * w[1]) + P[2] * w[2]) + P[3] * w[3];
          double& f = force(e, cornerForce(n, comp, fib != 0));
          f = Q * tw + f;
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
