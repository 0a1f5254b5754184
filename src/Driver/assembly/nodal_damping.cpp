// Stabilisation springs and damping against rigid-body motion in the internal forces (STBKRA).
#include "Driver/assembly/nodal_damping.h"
#include "Model/mesh_points.h"

#include <algorithm>
#include <cmath>

#include "datamanagement/array_tables.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/vector_utilities.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr double kDegenerate = 1e-4;

double norm(const double a[3]) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// F(q + j) += s sum_l K(j, l) dU(q + l).
void addSpring(const double K[9], int32_t q, const double* du, double* f, double s) {
  for (int j = 0; j < 3; ++j) {
    double v = 0;
    for (int l = 0; l < 3; ++l) v += K[3 * j + l] * du[q + l];
    f[q + j] = s * v + f[q + j];
  }
}

}  // namespace

bool springOfFirstNode(const double n[3], double k, double K[9]) {
  double b[3] = {n[0], n[1], n[2]};
  if (std::fabs(n[0]) > 0)
    b[1] += 1.0;
  else
    b[0] += 1.0;
  double t1[3], t2[3];
  mesh::cross3(b, n, t1);
  double l = norm(t1);
  if (l < kDegenerate) return false;
  for (double& v : t1) v /= l;
  mesh::cross3(t1, n, t2);
  l = norm(t2);
  if (l < kDegenerate) return false;
  for (double& v : t2) v /= l;
  for (int j = 0; j < 3; ++j)
    for (int m = 0; m < 3; ++m) K[3 * j + m] = k * (t1[j] * t1[m] + t2[j] * t2[m]);
  return true;
}

bool springOfSecondNode(const double x1[3], const double x2[3], const double n[3], double K[9]) {
  double e[3] = {x2[0] - x1[0], x2[1] - x1[1], x2[2] - x1[2]}, g[3];
  double l = norm(e);
  if (l < kDegenerate) return false;
  for (double& v : e) v /= l;
  mesh::cross3(e, n, g);
  l = norm(g);
  if (l < kDegenerate) return false;
  for (double& v : g) v /= l;
  for (int j = 0; j < 3; ++j)
    for (int m = 0; m < 3; ++m) K[3 * j + m] = g[j] * g[m];
  return true;
}

void STBKRA(const double* x, int32_t rows, int32_t, const int32_t* start, int32_t nstart, const double* w, int32_t n,
            const double* duPrev, const double* du, double* f, double* scratch, const int32_t* knotsb,
            const double* fhaupt, int32_t mode) {
  if (SPFLAG.get() == 0 || !f || !du || !w || n < 1) return;
  const double s = mode == 2 ? -1.0 : 1.0;
  const bool shells = SHELLS.get() || SHELL3.get();
  const double k = shells ? 500.0 : 10000.0, c0 = shells ? 1e-7 : 0.001;
  const double nv[3] = {fhaupt[0], fhaupt[1], fhaupt[2]};
  auto coord = [&](int32_t node, double p[3]) {
    for (int j = 0; j < 3; ++j) p[j] = x[int64_t(j) * rows + (node - 1)];
  };
  auto validNode = [&](int32_t node) { return node >= 1 && node <= std::min(rows, nstart); };
  if (LAFLAG.get()) {
    double K[9];
    const int32_t a = knotsb[0], b = knotsb[1];
    if (!springOfFirstNode(nv, k, K)) return;
    if (validNode(a) && start[a - 1] + 3 <= n) addSpring(K, start[a - 1], du, f, s);
    if (b != 0) {
      if (!validNode(a) || !validNode(b)) return;
      double x1[3], x2[3];
      coord(a, x1), coord(b, x2);
      if (!springOfSecondNode(x1, x2, nv, K)) return;
      if (start[b - 1] + 3 <= n) addSpring(K, start[b - 1], du, f, s);
    }
  } else if (!FHFLAG.get()) {
    return;
  }
  const double dt = DZEIT.get();
  if (dt <= 0.0 || !scratch || !duPrev) return;
  const double c = c0 / dt;
  const double rho = DZEITA.get() > 1e-5 ? dt / DZEITA.get() : 0.0;
  VECADD(du, 1.0, duPrev, -rho, scratch, n);
  const int32_t nakkn = std::min(NAKKN.get(), nstart);
  for (int32_t m = 1; m <= nakkn; ++m) {
    const int32_t q = start[m - 1];
    if (q < 0 || q + 3 > n) continue;
    const double wq = w[q];
    for (int j = 0; j < 3; ++j) {
      double v = 0;
      for (int l = 0; l < 3; ++l) v += nv[j] * nv[l] * c * scratch[q + l];
      f[q + j] = v * s * wq + f[q + j];
    }
  }
  std::fill(scratch, scratch + n, 0.0);
}

}  // namespace kovran
