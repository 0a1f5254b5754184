// Point pairing along a direction and the patch outside test.
#include "ElementLoops/point_pairing.h"

#include <algorithm>
#include <cmath>

#include "datamanagement/numeric_helpers.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/machzahl.h"

namespace kovran {

using namespace kovran::var;

int32_t PKTPAR(double nx, double ny, double nz, const double* pts, double* w, int32_t np, int32_t* idx,
               int32_t* par, double* w1, double* w2, double* w3, double* w4) {
  if (np <= 0) return 0;
  double lo[3] = {1.0e10, 1.0e10, 1.0e10}, hi[3] = {-1.0e10, -1.0e10, -1.0e10};
  for (int32_t k = 0; k < np; ++k)
    for (int32_t c = 0; c < 3; ++c)
      lo[c] = std::min(lo[c], pts[k + int64_t(np) * c]), hi[c] = std::max(hi[c], pts[k + int64_t(np) * c]);
  double mid[3], h[3];
  for (int32_t c = 0; c < 3; ++c) mid[c] = 0.5 * (lo[c] + hi[c]), h[c] = 0.5 * (hi[c] - lo[c]);
  const double eps = EPSDS.get();
  double u[3];
  if (std::fabs(nz) > eps) {
    u[0] = h[0], u[1] = h[1], u[2] = -(ny * h[1] + nx * h[0]) / nz;
  } else {
    u[2] = h[2];
    if (std::fabs(ny) > eps)
      u[0] = h[0], u[1] = -(u[2] * nz + nx * h[0]) / ny;
    else
      u[0] = -(u[2] * nz + ny * h[1]) / nx, u[1] = h[1];
  }
  const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (double& x : u) x /= lu;
  const double n[3] = {nx, ny, nz};
  const double v[3] = {ny * u[2] - nz * u[1], nz * u[0] - nx * u[2], nx * u[1] - ny * u[0]};
  const double* axes[3] = {u, v, n};
  for (int32_t k = 0; k < np; ++k) {
    for (int32_t a = 0; a < 3; ++a) {
      double s = 0;
      for (int32_t c = 0; c < 3; ++c) s += (pts[k + int64_t(np) * c] - mid[c]) * axes[a][c];
      w[k + int64_t(np) * a] = s;
    }
    idx[k] = k + 1;
    par[k] = -1;
    w1[k] = w[k];
  }
  HEAPSR(idx, w1, np);
  (void)w2, (void)w3, (void)w4;
  auto W = [&](int32_t point, int32_t a) { return w[(point - 1) + int64_t(np) * (a - 1)]; };
  const int32_t enough = int32_t(0.75 * np);
  int32_t passes = 0;
  for (double tu = EPS3.get(), tv = EPS3.get(); tu <= 1.5 && tv <= 1.5; tu *= 10.0, tv *= 10.0) {
    ++passes;
    int32_t paired = 0;
    for (int32_t s = 0; s < np; ++s) {
      const int32_t k = idx[s];
      if (par[k - 1] != -1) continue;
      int32_t above = 0, below = 0;
      double top = W(k, 3), bottom = W(k, 3);
      bool anyAbove = false, anyBelow = false;
      for (int32_t r = 0; r < np && W(idx[r], 1) - W(k, 1) <= tu; ++r) {
        const int32_t j = idx[r];
        if (j == k || std::fabs(W(j, 1) - W(k, 1)) > tu || std::fabs(W(j, 2) - W(k, 2)) > tv) continue;
        const double dz = W(j, 3) - W(k, 3);
        if (std::fabs(dz) <= eps || dz > 0) {
          anyAbove = true;
          if (W(j, 3) >= top) top = W(j, 3), above = j;
        } else {
          anyBelow = true;
          if (W(j, 3) < bottom) bottom = W(j, 3), below = j;
        }
      }
      (void)anyAbove, (void)anyBelow;
      if ((above != 0) != (below != 0)) {
        const int32_t j = above ? above : below;
        par[k - 1] = j;
        par[j - 1] = k;
        paired += 2;
      }
    }
    if (paired > enough) break;
  }
  return passes;
}

void OUTTST(const double* r63, int32_t ld, int32_t ncol, const double* p, int32_t patch, int32_t& out) {
  out = 0;
  const int32_t nafla = NAFLA.get();
  auto R = [&](int32_t row, int32_t c) { return r63[(row - 1) + int64_t(ld) * (c - 1)]; };
  const double tol = EPS2.get();
  if (!AXISYM.get() && !PLANE.get()) {
    for (int32_t m = 1; m <= 4; ++m) {
      const int32_t row = patch + m * nafla;
      if (row > ld || ncol < 4) break;
      if (R(row, 1) * p[0] + R(row, 2) * p[1] + R(row, 3) * p[2] - R(row, 4) > 1.01 * tol) {
        out = 1;
        return;
      }
    }
    return;
  }
  if (patch + 2 * nafla > ld || ncol < 2) return;
  const double n[2] = {R(patch, 1), R(patch, 2)};
  const double s[2] = {R(patch + nafla, 1), R(patch + nafla, 2)},
               e[2] = {R(patch + 2 * nafla, 1), R(patch + 2 * nafla, 2)};
  const double t = (p[0] - s[0]) * n[0] + (p[1] - s[1]) * n[1];
  const double q[2] = {p[0] - t * n[0], p[1] - t * n[1]};
  const double l = std::sqrt((e[0] - s[0]) * (e[0] - s[0]) + (e[1] - s[1]) * (e[1] - s[1]));
  const double a = ((q[0] - s[0]) * (e[0] - s[0]) + (q[1] - s[1]) * (e[1] - s[1])) / l;
  if (a < -tol || a > l + tol) out = 1;
}

}  // namespace kovran
