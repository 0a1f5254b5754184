// Right Cauchy-Green measures of a block of four-node shells.
#include "Element/shell4/shell4_strains.h"

namespace kovran::shell4 {

void CAUCH4(OutputView out, int32_t nb, WorkView wk, const StrainColumns& c, const Tables& tb) {
  // Step 1: mid-surface metric.
  for (int32_t e = 1; e <= nb; ++e)
    for (int g = 0; g < 4; ++g) {
      double p[3], q[3];
      for (int k = 0; k < 3; ++k) {
        p[k] = wk(e, c.pointGrad + 6 * g + k);
        q[k] = wk(e, c.pointGrad + 6 * g + 3 + k);
      }
      wk(e, c.cgMid + 3 * g) = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
      wk(e, c.cgMid + 3 * g + 1) = q[0] * q[0] + q[1] * q[1] + q[2] * q[2];
      wk(e, c.cgMid + 3 * g + 2) = p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
    }
  // Steps 2 to 5 per element.
  for (int32_t e = 1; e <= nb; ++e) {
    double r[4][3], d[4][3];
    for (int n = 0; n < 4; ++n)
      for (int k = 0; k < 3; ++k) {
        r[n][k] = wk(e, c.mid + 3 * n + k);
        d[n][k] = wk(e, c.fibres + 3 * n + k);
      }
    // Edge values.
    double P[4];
    for (int i = 0; i < 4; ++i) {
      const int j = (i + 1) % 4;
      P[i] = (r[j][0] - r[i][0]) * (d[i][0] + d[j][0]) + (r[j][1] - r[i][1]) * (d[i][1] + d[j][1]) +
             (r[j][2] - r[i][2]) * (d[i][2] + d[j][2]);
      wk(e, c.scratch + i) = P[i];
    }
    // Corner values.
    double al[4], be[4];
    for (int n = 0; n < 4; ++n) {
      double u[3], v[3];
      for (int k = 0; k < 3; ++k) {
        u[k] = wk(e, c.cornerGrad + 6 * n + k);
        v[k] = wk(e, c.cornerGrad + 6 * n + 3 + k);
      }
      al[n] = u[0] * d[n][0] + u[1] * d[n][1] + u[2] * d[n][2];
      be[n] = v[0] * d[n][0] + v[1] * d[n][1] + v[2] * d[n][2];
    }
    // Mixed derivative of the bilinear mid-surface.
    double rxe[3];
    for (int k = 0; k < 3; ++k) rxe[k] = ((r[0][k] - r[1][k]) + (r[2][k] - r[3][k])) * 0.25;
    double tx[4], ty[4];
    for (int k = 0; k < 4; ++k) {
      tx[k] = out(e, kOutEdgeInvVectors.first + 2 * k);
      ty[k] = out(e, kOutEdgeInvVectors.first + 2 * k + 1);
    }
    for (int g = 0; g < 4; ++g) {
      const int32_t pj = kOutPointInverseJacobian.first + 4 * g;
      const double j1 = out(e, pj), j2 = out(e, pj + 1), j3 = out(e, pj + 2), j4 = out(e, pj + 3);
      // Thickness component.
      double f[3];
      for (int k = 0; k < 3; ++k) {
        f[k] = 0.0;
        for (int n = 0; n < 4; ++n) f[k] += tb.hs1s2[n + 4 * g] * d[n][k];
      }
      wk(e, c.cgThick + g) = f[0] * f[0] + f[1] * f[1] + f[2] * f[2];
      double cxa = 0, cyb = 0, cya = 0, cxb = 0, exa = 0, eyb = 0, eya = 0, exb = 0;
      for (int k = 0; k < 4; ++k) {
        const int i = k + 4 * g;
        const double X = j1 * tb.dhds1[i] + j2 * tb.dhds2[i], Y = j3 * tb.dhds1[i] + j4 * tb.dhds2[i];
        const double XE = j1 * tb.dhsds1[i] + j2 * tb.dhsds2[i], YE = j3 * tb.dhsds1[i] + j4 * tb.dhsds2[i];
        exa += XE * tx[k] * P[k];
        eyb += YE * ty[k] * P[k];
        eya += YE * tx[k] * P[k];
        exb += XE * ty[k] * P[k];
        cxa += X * al[k];
        cyb += Y * be[k];
        cya += Y * al[k];
        cxb += X * be[k];
      }
      const double tau = rxe[0] * f[0] + rxe[1] * f[1] + rxe[2] * f[2];
      const double w11 = 2.0 * (j1 * j2), w22 = 2.0 * (j3 * j4), w12 = j1 * j4 + j3 * j2;
      wk(e, c.cgBend + 4 * g) = (-6.0 * exa + 2.0 * cxa) - 2.0 * w11 * tau;
      wk(e, c.cgBend + 4 * g + 1) = (-6.0 * eyb + 2.0 * cyb) - 2.0 * w22 * tau;
      wk(e, c.cgBend + 4 * g + 2) = (-6.0 * eya + 2.0 * cya) - 2.0 * w12 * tau;
      wk(e, c.cgBend + 4 * g + 3) = (-6.0 * exb + 2.0 * cxb) - 2.0 * w12 * tau;
    }
    for (int n = 0; n < 4; ++n) {
      wk(e, c.scratch + 2 * n) = al[n];
      wk(e, c.scratch + 2 * n + 1) = be[n];
    }
  }
}

void layerCauchyGreen(int32_t nb, WorkView wk, const StrainColumns& c, int32_t zCol, int32_t cgCol) {
  for (int g = 0; g < 4; ++g)
    for (int32_t e = 1; e <= nb; ++e) {
      const double z = wk(e, zCol);
      const int32_t m = c.cgMid + 3 * g, k = c.cgBend + 4 * g, o = cgCol + 4 * g;
      wk(e, o) = wk(e, m) + z * wk(e, k);
      wk(e, o + 1) = wk(e, m + 1) + z * wk(e, k + 1);
      wk(e, o + 2) = wk(e, c.cgThick + g);
      wk(e, o + 3) = wk(e, m + 2) + 0.5 * z * (wk(e, k + 2) + wk(e, k + 3));
    }
}

}  // namespace kovran::shell4
