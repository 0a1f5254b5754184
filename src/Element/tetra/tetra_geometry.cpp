// Geometry of the four-node tetrahedron.
#include "Element/tetra/tetra_geometry.h"

namespace kovran::tetra {

namespace {

struct Vec {
  double x, y, z;
};
Vec sub(const Corners& c, int a, int b) { return {c.x[a] - c.x[b], c.y[a] - c.y[b], c.z[a] - c.z[b]}; }
Vec cross(const Vec& u, const Vec& v) { return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x}; }

}  // namespace

double tet4Coefficients(const Corners& c, double g[16]) {
  const double d6 = tet4SixVolume(c);
  const double r = 1.0 / d6;
  // N_1 vanishes on face 2-3-4, N_a (a > 1) on the face through node 1 without a.
  const Vec d2 = sub(c, 1, 0), d3 = sub(c, 2, 0), d4 = sub(c, 3, 0);
  const Vec n1 = cross(sub(c, 2, 1), sub(c, 3, 1));
  const Vec n[4] = {{-n1.x, -n1.y, -n1.z}, cross(d3, d4), cross(d4, d2), cross(d2, d3)};
  for (int a = 0; a < 4; ++a) {
    const int o = a == 0 ? 1 : 0;  // a node on the face where N_a vanishes
    const double alpha = -(c.x[o] * n[a].x + c.y[o] * n[a].y + c.z[o] * n[a].z);
    g[4 * a] = alpha * r;
    g[4 * a + 1] = n[a].x * r;
    g[4 * a + 2] = n[a].y * r;
    g[4 * a + 3] = n[a].z * r;
  }
  return d6 / 6.0;
}

void tet4Volumes(const double* X, int32_t NV, int32_t NEL, double* VOL) {
  for (int32_t e = 0; e < NEL; ++e) VOL[e] = tet4SixVolume(Corners(X, NV, e)) / 6.0;
}

void ELMT4SHAPE(const double* X, int32_t NV, int32_t NEL, double* VOL, double* G) {
  for (int32_t e = 0; e < NEL; ++e) {
    double g[16];
    VOL[e] = tet4Coefficients(Corners(X, NV, e), g);
    for (int k = 0; k < 16; ++k) G[e + int64_t(NV) * k] = g[k];
  }
}

void tet4Gradients(const double* X, int32_t NV, int32_t NEL, double* GRAD) {
  for (int32_t e = 0; e < NEL; ++e) {
    double g[16];
    tet4Coefficients(Corners(X, NV, e), g);
    for (int a = 0; a < 4; ++a)
      for (int k = 1; k <= 3; ++k) GRAD[e + int64_t(NV) * (a + 4 * (k - 1))] = g[4 * a + k];
  }
}

}  // namespace kovran::tetra
