// Result values of the four-node shell: thinning and the stresses in the current frames.
#include "Element/shell4/shell4_results.h"

#include <algorithm>
#include <cmath>

#include "Element/shell4/shell4_geometry.h"
#include "Element/shell4/shell4_layout.h"
#include "Element/shell_common/thickness_points.h"

namespace kovran::shell4 {

void thinning4(const ElementBlock& b, double* values) {
  const int64_t npv = b.GR.pointRecordLength(), nps = b.GR.stateLength();
  const ThicknessPoints tp = thicknessPoints(b.GR.layers(), b.GR.thicknessRule() != 0);
  const WorkView v{values, b.NV};
  for (int32_t g = 1; g <= 4; ++g)
    for (int32_t e = 1; e <= b.NEL; ++e) {
      double sum = 0.0;
      for (int32_t k = 1; k <= tp.n; ++k) {
        const double c33 = b.SE[pointRecord(e, k, g, nps, npv) + kRecCauchyGreen + 1];
        sum += tp.w[k - 1] * (100.0 * (std::sqrt(std::max(0.0, c33)) - 1.0));
      }
      v(e, g) = sum;
    }
}

bool currentStresses4(const ElementBlock& b, double* values) {
  const int32_t nb = b.NEL;
  const int64_t npv = b.GR.pointRecordLength(), nps = b.GR.stateLength();
  const ThicknessPoints tp = thicknessPoints(b.GR.layers(), b.GR.thicknessRule() != 0);
  const Tables tb = shell4Tables();
  const OutputView out{b.OUT, std::max(nb, 1)};
  const WorkView wk{b.WK, b.NV}, v{values, b.NV};
  if (isTrue(GEOME4(FaceView{b.XE, b.NV}, FaceView{b.U, b.NV}, out, nb, b.IEL1, wk, kResidualGeometry, tb)))
    return true;
  for (int32_t e = 1; e <= nb; ++e) {
    double d[4][3];
    for (int n = 0; n < 4; ++n)
      for (int c = 0; c < 3; ++c) d[n][c] = wk(e, kWorkNodeFibres.first + 3 * n + c);
    const double t = out(e, kOutRefThickness.first);
    for (int g = 0; g < 4; ++g) {
      const int32_t pj = kOutPointInverseJacobian.first + 4 * g;
      const double j1 = out(e, pj), j2 = out(e, pj + 1), j3 = out(e, pj + 2), j4 = out(e, pj + 3);
      double rx[3], ry[3], f[3], dx[3], dy[3];
      for (int c = 0; c < 3; ++c) {
        rx[c] = wk(e, kWorkPointSurfaceGrad.first + 6 * g + c);
        ry[c] = wk(e, kWorkPointSurfaceGrad.first + 6 * g + 3 + c);
        f[c] = dx[c] = dy[c] = 0.0;
        for (int n = 0; n < 4; ++n) {
          const int i = n + 4 * g;
          f[c] += tb.hs1s2[i] * d[n][c];
          dx[c] += (tb.dhds1[i] * j1 + tb.dhds2[i] * j2) * d[n][c];
          dy[c] += (tb.dhds1[i] * j3 + tb.dhds2[i] * j4) * d[n][c];
        }
      }
      // The point's frame.
      double e1[3], e2[3], e3[3];
      const double l1 = std::sqrt(rx[0] * rx[0] + rx[1] * rx[1] + rx[2] * rx[2]);
      for (int c = 0; c < 3; ++c) e1[c] = rx[c] / l1;
      e3[0] = rx[1] * ry[2] - rx[2] * ry[1], e3[1] = rx[2] * ry[0] - rx[0] * ry[2], e3[2] = rx[0] * ry[1] - rx[1] * ry[0];
      const double l3 = std::sqrt(e3[0] * e3[0] + e3[1] * e3[1] + e3[2] * e3[2]);
      for (double& c : e3) c /= l3;
      e2[0] = e3[1] * e1[2] - e3[2] * e1[1], e2[1] = e3[2] * e1[0] - e3[0] * e1[2], e2[2] = e3[0] * e1[1] - e3[1] * e1[0];
      for (int32_t k = 1; k <= tp.n; ++k) {
        const double z = tp.z(k, t);
        const double* rec = b.SE + pointRecord(e, k, g + 1, nps, npv) + kRecStress - 1;
        const double S[3][3] = {{rec[0], rec[3], 0.0}, {rec[3], rec[1], 0.0}, {0.0, 0.0, rec[2]}};
        double F[3][3];
        for (int c = 0; c < 3; ++c) {
          F[c][0] = rx[c] + z * dx[c];
          F[c][1] = ry[c] + z * dy[c];
          F[c][2] = f[c];
        }
        // The frame's components of F: a_i = e_i . F, then a_i S a_j.
        double a[3][3];
        const double* frame[3] = {e1, e2, e3};
        for (int i = 0; i < 3; ++i)
          for (int m = 0; m < 3; ++m)
            a[i][m] = frame[i][0] * F[0][m] + frame[i][1] * F[1][m] + frame[i][2] * F[2][m];
        auto sigma = [&](int i, int j) {
          double s = 0.0;
          for (int m = 0; m < 3; ++m)
            for (int n = 0; n < 3; ++n) s += a[i][m] * S[m][n] * a[j][n];
          return s;
        };
        const int32_t col = 16 * (k - 1) + 4 * g;
        v(e, col + 1) = sigma(0, 0);
        v(e, col + 2) = sigma(1, 1);
        v(e, col + 3) = sigma(2, 2);
        v(e, col + 4) = sigma(0, 1);
      }
    }
  }
  return false;
}

}  // namespace kovran::shell4
