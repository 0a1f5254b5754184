// Geometry of the four-node and the ten-node tetrahedron.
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

namespace {

// The two end corners (0-based) of the mid-side nodes 5-10.
constexpr int kEdge[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};

// dN_k/dL_m of the ten shape functions at L.
void tet10NaturalDerivatives(const double l[4], double d[10][4]) {
  for (int k = 0; k < 10; ++k)
    for (int m = 0; m < 4; ++m) d[k][m] = 0.0;
  for (int m = 0; m < 4; ++m) d[m][m] = 4.0 * l[m] - 1.0;
  for (int k = 0; k < 6; ++k) {
    const int i = kEdge[k][0], j = kEdge[k][1];
    d[4 + k][i] = 4.0 * l[j];
    d[4 + k][j] = 4.0 * l[i];
  }
}

// The mid-side nodes (0-based) met from corner m, in the order of the sums of dx/dL_m,
// and the corner at the other end of each.
constexpr int kFromCorner[4][3][2] = {{{4, 1}, {6, 2}, {7, 3}},
                                      {{4, 0}, {5, 2}, {8, 3}},
                                      {{6, 0}, {5, 1}, {9, 3}},
                                      {{7, 0}, {8, 1}, {9, 2}}};

// A of element e at L: a[0] = (1, 1, 1, 1), a[1 + d][m] = dx_d/dL_m.
void tet10Matrix(const double* X, int64_t NV, int32_t e, const double l[4], double a[4][4]) {
  for (int m = 0; m < 4; ++m) a[0][m] = 1.0;
  for (int d = 0; d < 3; ++d) {
    const double* x = X + e + NV * 10 * d;
    for (int m = 0; m < 4; ++m) {
      double s = x[NV * m] * (4.0 * l[m] - 1.0);
      for (const auto& n : kFromCorner[m]) s += 4.0 * l[n[1]] * x[NV * n[0]];
      a[1 + d][m] = s;
    }
  }
}

// The 3 x 3 minor of A without row r and column c.
double minor3(const double a[4][4], int r, int c) {
  int rr[3], cc[3];
  for (int i = 0, k = 0; i < 4; ++i)
    if (i != r) rr[k++] = i;
  for (int i = 0, k = 0; i < 4; ++i)
    if (i != c) cc[k++] = i;
  auto m = [&](int i, int j) { return a[rr[i]][cc[j]]; };
  return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
         m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// det A along its first row.
double det4(const double a[4][4]) {
  return a[0][0] * minor3(a, 0, 0) - a[0][1] * minor3(a, 0, 1) + a[0][2] * minor3(a, 0, 2) -
         a[0][3] * minor3(a, 0, 3);
}

}  // namespace

double tet10DetA(const double* X, int32_t NV, int32_t e, const double l[4]) {
  double a[4][4];
  tet10Matrix(X, NV, e, l, a);
  return det4(a);
}

void ELMT10SHAPE(const double* X, const double l[4], int32_t NV, int32_t NEL, double* VJ, double* JAC,
                 double* QINV, double* DN) {
  const int64_t nv = NV;
  double dl[10][4];
  tet10NaturalDerivatives(l, dl);
  for (int32_t e = 0; e < NEL; ++e) {
    double a[4][4];
    tet10Matrix(X, nv, e, l, a);
    const double det = det4(a);
    const double r = 1.0 / det;
    double q[4][4];  // q[m][c] = (A^-1)(m, c)
    for (int m = 0; m < 4; ++m)
      for (int c = 0; c < 4; ++c) q[m][c] = ((m + c) % 2 ? -minor3(a, c, m) : minor3(a, c, m)) * r;
    if (VJ) VJ[e] = det / 6.0;
    if (JAC)
      for (int m = 0; m < 4; ++m)
        for (int d = 0; d < 3; ++d) JAC[e + nv * (3 * m + d)] = a[1 + d][m];
    if (QINV)
      for (int c = 0; c < 4; ++c)
        for (int m = 0; m < 4; ++m) QINV[e + nv * (4 * c + m)] = q[m][c];
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 10; ++k) {
        double s = 0.0;
        for (int m = 0; m < 4; ++m) s += dl[k][m] * q[m][c + 1];
        DN[e + nv * (10 * c + k)] = s;
      }
  }
}

void tet10Gradients(const double* X, const double l[4], int32_t NV, int32_t NEL, double* GRAD, double* DETJ) {
  ELMT10SHAPE(X, l, NV, NEL, DETJ, nullptr, nullptr, GRAD);
}

}  // namespace kovran::tetra
