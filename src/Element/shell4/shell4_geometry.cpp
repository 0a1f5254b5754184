// Geometry of a block of four-node shells.
#include "Element/shell4/shell4_geometry.h"

#include <cmath>

#include "Element/shell_common/face_nodes.h"
#include "datamanagement/named_arrays.h"

namespace kovran::shell4 {

namespace {

constexpr arrays::RealArray HS1S2{arrays::arrayAt("ELEMTYP:HS1S2")}, DHDS1{arrays::arrayAt("ELEMTYP:DHDS1")},
    DHDS2{arrays::arrayAt("ELEMTYP:DHDS2")}, DHSDS1{arrays::arrayAt("ELEMTYP:DHSDS1")},
    DHSDS2{arrays::arrayAt("ELEMTYP:DHSDS2")};

void copyTable(const arrays::RealArray& a, double* to) {
  for (int k = 1; k <= 16; ++k) to[k - 1] = a.get(k);
}

}  // namespace

Tables shell4Tables() {
  Tables t;
  copyTable(HS1S2, t.hs1s2);
  copyTable(DHDS1, t.dhds1);
  copyTable(DHDS2, t.dhds2);
  copyTable(DHSDS1, t.dhsds1);
  copyTable(DHSDS2, t.dhsds2);
  return t;
}

Logical GEOME4(FaceView ref, FaceView cur, OutputView out, int32_t nb, int32_t iel1, WorkView wk,
               const GeometryColumns& c, const Tables& tb) {
  // Step 1: centre values and fibres.
  for (int32_t e = 1; e <= nb; ++e) {
    double S[4], R[4];
    for (int n = 0; n < 4; ++n) {
      S[n] = ref(e, n + 1, 1) + ref(e, n + 5, 1);
      R[n] = ref(e, n + 1, 2) + ref(e, n + 5, 2);
    }
    const double j11 = (S[0] - S[1] - S[2] + S[3]) * 0.125, j12 = (S[0] + S[1] - S[2] - S[3]) * 0.125;
    const double j21 = (R[0] - R[1] - R[2] + R[3]) * 0.125, j22 = (R[0] + R[1] - R[2] - R[3]) * 0.125;
    const double det = j11 * j22 - j12 * j21;
    out(e, kOutCentreJacobianDet.first) = det;
    const double invT = 1.0 / out(e, kOutRefThickness.first);
    double r[4][3], d[4][3];
    for (int n = 0; n < 4; ++n) {
      double lo[3], hi[3];
      for (int k = 0; k < 3; ++k) {
        lo[k] = cur(e, n + 1, k + 1);
        hi[k] = cur(e, n + 5, k + 1);
      }
      splitPair(lo, hi, invT, r[n], d[n]);
      for (int k = 0; k < 3; ++k) {
        wk(e, c.mid + triple(n + 1, k + 1) - 1) = r[n][k];
        wk(e, c.fibres + triple(n + 1, k + 1) - 1) = d[n][k];
      }
    }
    const double w = 1.0 / det;
    const double xx = j22 * w, ex = 0.0 - j21 * w, xy = 0.0 - j12 * w, ey = j11 * w;
    out(e, kOutCentreInverseJacobian.first) = xx;
    out(e, kOutCentreInverseJacobian.first + 1) = ex;
    out(e, kOutCentreInverseJacobian.first + 2) = xy;
    out(e, kOutCentreInverseJacobian.first + 3) = ey;
    double a[3], b[3];
    for (int k = 0; k < 3; ++k) {
      const double gx = (r[0][k] - r[1][k] - r[2][k] + r[3][k]) * 0.25;
      const double ge = (r[0][k] + r[1][k] - r[2][k] - r[3][k]) * 0.25;
      wk(e, c.tangentXi + k) = gx;
      wk(e, c.tangentEta + k) = ge;
      a[k] = gx * xx + ge * ex;
      b[k] = gx * xy + ge * ey;
      wk(e, c.centreGrad + k) = a[k];
      wk(e, c.centreGrad + 3 + k) = b[k];
    }
    const double m[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    for (int n = 0; n < 4; ++n) wk(e, c.fibreCheck + n) = d[n][0] * m[0] + d[n][1] * m[1] + d[n][2] * m[2];
  }
  // Step 2: fibre test, first failing element in block order.
  for (int32_t e = 1; e <= nb; ++e) {
    const double det = out(e, kOutCentreJacobianDet.first);
    bool bad = !(det > 0.0) || !std::isfinite(det);
    int32_t director = 0;  // the first fibre turned through the surface
    for (int n = 0; n < 4; ++n)
      if (!(wk(e, c.fibreCheck + n) >= 0.0) && director == 0) director = n + 1;
    if (bad || director > 0) {
      ELWARN(1, "GEOME4", iel1 + e - 1, {}, director);
      return kTrue;
    }
  }
  // Step 3: point values with the stored point inverse Jacobians, elements innermost.
  for (int g = 0; g < 4; ++g) {
    const int32_t pj = kOutPointInverseJacobian.first + 4 * g;
    const double *b1 = out.col(pj), *b2 = out.col(pj + 1), *b3 = out.col(pj + 2), *b4 = out.col(pj + 3);
    const double *h1 = tb.dhds1 + 4 * g, *h2 = tb.dhds2 + 4 * g;
    for (int k = 0; k < 3; ++k) {
      const double *r0 = wk.col(c.mid + triple(1, k + 1) - 1), *r1 = wk.col(c.mid + triple(2, k + 1) - 1);
      const double *r2 = wk.col(c.mid + triple(3, k + 1) - 1), *r3 = wk.col(c.mid + triple(4, k + 1) - 1);
      double *ox = wk.col(c.pointGrad + 6 * g + k), *oy = wk.col(c.pointGrad + 6 * g + 3 + k);
#pragma omp simd
      for (int32_t i = 0; i < nb; ++i) {
        double u = 0.0, v = 0.0;
        u += h1[0] * r0[i];
        v += h2[0] * r0[i];
        u += h1[1] * r1[i];
        v += h2[1] * r1[i];
        u += h1[2] * r2[i];
        v += h2[2] * r2[i];
        u += h1[3] * r3[i];
        v += h2[3] * r3[i];
        ox[i] = b1[i] * u + b2[i] * v;
        oy[i] = b3[i] * u + b4[i] * v;
      }
    }
  }
  // Step 4: corner values from the two edges at each corner, elements innermost (the edge
  // vectors' scratch keeps the last corner's, as element by element).
  const auto refCol = [&](int32_t k, int32_t comp) { return ref.base + ref.ld * (faceNode(k, comp) - 1); };
  for (int n = 0; n < 4; ++n) {
    const int p = kXiEdge[n][0] - 1, q = kXiEdge[n][1] - 1, p2 = kEtaEdge[n][0] - 1, q2 = kEtaEdge[n][1] - 1;
    const double *xp = refCol(p + 1, 1), *xpu = refCol(p + 5, 1), *xq = refCol(q + 1, 1), *xqu = refCol(q + 5, 1);
    const double *xp2 = refCol(p2 + 1, 1), *xp2u = refCol(p2 + 5, 1), *xq2 = refCol(q2 + 1, 1),
                 *xq2u = refCol(q2 + 5, 1);
    const double *yp = refCol(p + 1, 2), *ypu = refCol(p + 5, 2), *yq = refCol(q + 1, 2), *yqu = refCol(q + 5, 2);
    const double *yp2 = refCol(p2 + 1, 2), *yp2u = refCol(p2 + 5, 2), *yq2 = refCol(q2 + 1, 2),
                 *yq2u = refCol(q2 + 5, 2);
    double *f1 = wk.col(c.fibreCheck), *f2 = wk.col(c.fibreCheck + 1), *f3 = wk.col(c.fibreCheck + 2),
           *f4 = wk.col(c.fibreCheck + 3);
    const int32_t ci = c.cornerInv + 4 * n;
    double *i1 = wk.col(ci), *i2 = wk.col(ci + 1), *i3 = wk.col(ci + 2), *i4 = wk.col(ci + 3);
    const double *mp[3], *mq[3], *mp2[3], *mq2[3];
    double *gx[3], *gy[3];
    for (int k = 0; k < 3; ++k) {
      mp[k] = wk.col(c.mid + 3 * p + k);
      mq[k] = wk.col(c.mid + 3 * q + k);
      mp2[k] = wk.col(c.mid + 3 * p2 + k);
      mq2[k] = wk.col(c.mid + 3 * q2 + k);
      gx[k] = wk.col(c.cornerGrad + 6 * n + k);
      gy[k] = wk.col(c.cornerGrad + 6 * n + 3 + k);
    }
#pragma omp simd
    for (int32_t i = 0; i < nb; ++i) {
      const double Sp = xp[i] + xpu[i], Sq = xq[i] + xqu[i], Sp2 = xp2[i] + xp2u[i], Sq2 = xq2[i] + xq2u[i];
      const double Rp = yp[i] + ypu[i], Rq = yq[i] + yqu[i], Rp2 = yp2[i] + yp2u[i], Rq2 = yq2[i] + yq2u[i];
      const double k11 = (Sp - Sq) * 0.25, k12 = (Sp2 - Sq2) * 0.25;
      const double k21 = (Rp - Rq) * 0.25, k22 = (Rp2 - Rq2) * 0.25;
      f1[i] = k11;
      f2[i] = k12;
      f3[i] = k21;
      f4[i] = k22;
      const double w = 1.0 / (k11 * k22 - k12 * k21);
      const double c1 = k22 * w, c2 = 0.0 - k21 * w, c3 = 0.0 - k12 * w, c4 = k11 * w;
      i1[i] = c1;
      i2[i] = c2;
      i3[i] = c3;
      i4[i] = c4;
    }
    for (int k = 0; k < 3; ++k) {
      const double *ap = mp[k], *aq = mq[k], *ap2 = mp2[k], *aq2 = mq2[k];
      double *ox = gx[k], *oy = gy[k];
#pragma omp simd
      for (int32_t i = 0; i < nb; ++i) {
        const double exi = ap[i] - aq[i];
        const double eeta = ap2[i] - aq2[i];
        ox[i] = (exi * i1[i] + eeta * i2[i]) * 0.5;
        oy[i] = (exi * i3[i] + eeta * i4[i]) * 0.5;
      }
    }
  }
  return kFalse;
}

}  // namespace kovran::shell4
