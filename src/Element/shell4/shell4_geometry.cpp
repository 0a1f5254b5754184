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
    for (int n = 0; n < 4; ++n) bad = bad || !(wk(e, c.fibreCheck + n) >= 0.0);
    if (bad) {
      ELWARN(1, "GEOME4", iel1 + e - 1);
      return kTrue;
    }
  }
  // Step 3: point values with the stored point inverse Jacobians.
  for (int32_t e = 1; e <= nb; ++e)
    for (int g = 0; g < 4; ++g) {
      const int32_t pj = kOutPointInverseJacobian.first + 4 * g;
      const double b1 = out(e, pj), b2 = out(e, pj + 1), b3 = out(e, pj + 2), b4 = out(e, pj + 3);
      for (int k = 0; k < 3; ++k) {
        double u = 0.0, v = 0.0;
        for (int n = 0; n < 4; ++n) {
          const double rn = wk(e, c.mid + triple(n + 1, k + 1) - 1);
          u += tb.dhds1[n + 4 * g] * rn;
          v += tb.dhds2[n + 4 * g] * rn;
        }
        wk(e, c.pointGrad + 6 * g + k) = b1 * u + b2 * v;
        wk(e, c.pointGrad + 6 * g + 3 + k) = b3 * u + b4 * v;
      }
    }
  // Step 4: corner values from the two edges at each corner.
  for (int32_t e = 1; e <= nb; ++e) {
    double S[4], R[4];
    for (int n = 0; n < 4; ++n) {
      S[n] = ref(e, n + 1, 1) + ref(e, n + 5, 1);
      R[n] = ref(e, n + 1, 2) + ref(e, n + 5, 2);
    }
    for (int n = 0; n < 4; ++n) {
      const int p = kXiEdge[n][0] - 1, q = kXiEdge[n][1] - 1, p2 = kEtaEdge[n][0] - 1, q2 = kEtaEdge[n][1] - 1;
      const double k11 = (S[p] - S[q]) * 0.25, k12 = (S[p2] - S[q2]) * 0.25;
      const double k21 = (R[p] - R[q]) * 0.25, k22 = (R[p2] - R[q2]) * 0.25;
      wk(e, c.fibreCheck) = k11;
      wk(e, c.fibreCheck + 1) = k12;
      wk(e, c.fibreCheck + 2) = k21;
      wk(e, c.fibreCheck + 3) = k22;
      const double w = 1.0 / (k11 * k22 - k12 * k21);
      const double c1 = k22 * w, c2 = 0.0 - k21 * w, c3 = 0.0 - k12 * w, c4 = k11 * w;
      const int32_t ci = c.cornerInv + 4 * n;
      wk(e, ci) = c1;
      wk(e, ci + 1) = c2;
      wk(e, ci + 2) = c3;
      wk(e, ci + 3) = c4;
      for (int k = 0; k < 3; ++k) {
        const double exi = wk(e, c.mid + 3 * p + k) - wk(e, c.mid + 3 * q + k);
        const double eeta = wk(e, c.mid + 3 * p2 + k) - wk(e, c.mid + 3 * q2 + k);
        wk(e, c.cornerGrad + 6 * n + k) = (exi * c1 + eeta * c2) * 0.5;
        wk(e, c.cornerGrad + 6 * n + 3 + k) = (exi * c3 + eeta * c4) * 0.5;
      }
    }
  }
  return kFalse;
}

}  // namespace kovran::shell4
