// GSTIF4: the four-node shell's stress stiffness at one thickness point.
#include "Element/shell4/shell4_stiffness_kernels.h"
#include "datamanagement/kernel_isa.h"

namespace kovran::shell4 {

namespace {

[[gnu::always_inline]] inline void gstif4(MatrixView ke, OutputView out, int32_t nb, WorkView wk,
                                          const StressStiffnessColumns& c, double wLayer, const Tables& tb) {
  const double* t = out.col(kOutRefThickness.first);
  const double* z = wk.col(c.z);
  const double *s[4][4], *dv[4];
  for (int g = 0; g < 4; ++g) {
    double* v = wk.col(c.volume + g);
    const double* w = out.col(kOutPointWeights.first + g);
    for (int32_t e = 0; e < nb; ++e) v[e] = (t[e] * wLayer) * w[e];
    dv[g] = v;
    for (int k = 0; k < 4; ++k) s[g][k] = wk.col(c.stress + 4 * g + k);
  }
  for (int a = 1; a <= 4; ++a)
    for (int b = 1; b <= 4; ++b) {
      const double *m[4][3], *x[4][3];
      for (int g = 0; g < 4; ++g)
        for (int k = 0; k < 3; ++k) {
          m[g][k] = wk.col(c.second + pairColumn(g + 1, k + 1, a, b) - 1);
          x[g][k] = wk.col(c.secondBend + pairColumn(g + 1, k + 1, a, b) - 1);
        }
      const double Na[4] = {tb.hs1s2[a - 1], tb.hs1s2[a + 3], tb.hs1s2[a + 7], tb.hs1s2[a + 11]};
      const double Nb[4] = {tb.hs1s2[b - 1], tb.hs1s2[b + 3], tb.hs1s2[b + 7], tb.hs1s2[b + 11]};
      double* kmm = ke.entry(cornerForce(a, 1, false), cornerForce(b, 1, false));
      double* kmb = ke.entry(cornerForce(a, 1, false), cornerForce(b, 1, true));
      double* kbm = ke.entry(cornerForce(b, 1, true), cornerForce(a, 1, false));
      double* kbb = ke.entry(cornerForce(a, 1, true), cornerForce(b, 1, true));
      for (int32_t e = 0; e < nb; ++e) {
        double P[4], Q[4];
        for (int g = 0; g < 4; ++g) {
          const double s1 = s[g][0][e], s2 = s[g][1][e], s4 = 2.0 * s[g][3][e];
          P[g] = (s1 * m[g][0][e] + s2 * m[g][1][e]) + s4 * m[g][2][e];
          Q[g] = (s1 * x[g][0][e] + s2 * x[g][1][e]) + s4 * x[g][2][e];
        }
        const double mem = ((P[0] * dv[0][e] + P[1] * dv[1][e]) + P[2] * dv[2][e]) + P[3] * dv[3][e];
        const double ben = ((Q[0] * dv[0][e] + Q[1] * dv[1][e]) + Q[2] * dv[2][e]) + Q[3] * dv[3][e];
        double tns = 0.0;
        for (int g = 0; g < 4; ++g) tns += Nb[g] * (Na[g] * (dv[g][e] * s[g][2][e]));
        kmm[e] += mem;
        kmb[e] += z[e] * ben;
        kbm[e] += z[e] * ben;
        kbb[e] += tns;
      }
    }
  // Second and third components from the first.
  for (int a = 1; a <= 4; ++a)
    for (int b = 1; b <= 4; ++b)
      for (bool da : {false, true})
        for (bool db : {false, true}) {
          const int32_t r = cornerForce(a, 1, da), cc = cornerForce(b, 1, db);
          const double* src = ke.entry(r, cc);
          double* k2 = ke.entry(r + 1, cc + 1);
          double* k3 = ke.entry(r + 2, cc + 2);
          for (int32_t e = 0; e < nb; ++e) k2[e] = k3[e] = src[e];
        }
}

KOVRAN_TARGET_AVX2 void gstif4Avx2(MatrixView ke, OutputView out, int32_t nb, WorkView wk,
                                   const StressStiffnessColumns& c, double wLayer, const Tables& tb) {
  gstif4(ke, out, nb, wk, c, wLayer, tb);
}

}  // namespace

void GSTIF4(MatrixView ke, OutputView out, int32_t nb, WorkView wk, const StressStiffnessColumns& c,
            double wLayer, const Tables& tb) {
  if (nb < 1) return;
  if (avx2Kernels())
    gstif4Avx2(ke, out, nb, wk, c, wLayer, tb);
  else
    gstif4(ke, out, nb, wk, c, wLayer, tb);
}

}  // namespace kovran::shell4
