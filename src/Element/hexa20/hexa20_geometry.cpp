// Geometry of the 20-node hexahedron.
#include "Element/hexa20/hexa20_geometry.h"

#include "datamanagement/named_arrays.h"

namespace kovran::hexa20 {

namespace {

constexpr arrays::RealArray DSHP20R{arrays::arrayAt("ELEMTYP:DSHP20R")}, DSHP20S{arrays::arrayAt("ELEMTYP:DSHP20S")},
    DSHP20T{arrays::arrayAt("ELEMTYP:DSHP20T")};

constexpr double kWeight[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
constexpr double kVolumeWeight[3] = {double(float(5.0 / 9.0)), double(float(8.0 / 9.0)), double(float(5.0 / 9.0))};

double ruleWeight(const double w[3], int32_t p) {
  const int32_t i = (p - 1) / 9, j = (p - 1) / 3 % 3, k = (p - 1) % 3;
  return w[i] * w[j] * w[k];
}

// J (rows xi, eta, zeta; columns x, y, z) of element e; returns det J.
inline double jacobian(const double* X, int64_t nv, int64_t e, const double* dr, const double* ds, const double* dt,
                       double j[3][3]) {
  for (int c = 0; c < 3; ++c) {
    const double* x = X + e + nv * kNodes * c;
    double a = 0.0, b = 0.0, d = 0.0;
    for (int i = 0; i < kNodes; ++i) {
      const double xi = x[nv * i];
      a += dr[i] * xi;
      b += ds[i] * xi;
      d += dt[i] * xi;
    }
    j[0][c] = a, j[1][c] = b, j[2][c] = d;
  }
  return j[0][0] * (j[1][1] * j[2][2] - j[1][2] * j[2][1]) + j[0][1] * (j[1][2] * j[2][0] - j[1][0] * j[2][2]) +
         j[0][2] * (j[1][0] * j[2][1] - j[1][1] * j[2][0]);
}

}  // namespace

void pointDerivatives(int32_t p, PointDerivatives& d) {
  for (int32_t a = 1; a <= kNodes; ++a) {
    d.dr[a - 1] = DSHP20R.get(a, p);
    d.ds[a - 1] = DSHP20S.get(a, p);
    d.dt[a - 1] = DSHP20T.get(a, p);
  }
}

double pointWeight(int32_t p) { return ruleWeight(kWeight, p); }
double volumeWeight(int32_t p) { return ruleWeight(kVolumeWeight, p); }

void ELMC20SHPD(const double* X, int32_t NV, int32_t NEL, const double* DR, const double* DS, const double* DT,
                double* DETJ, double* DN) {
  const int64_t nv = NV;
  for (int32_t e = 0; e < NEL; ++e) {
    double j[3][3];
    const double det = jacobian(X, nv, e, DR, DS, DT, j);
    if (DETJ) DETJ[e] = det;
    const double r = 1.0 / det;
    const double g[3][3] = {{(j[1][1] * j[2][2] - j[1][2] * j[2][1]) * r, (j[0][2] * j[2][1] - j[0][1] * j[2][2]) * r,
                             (j[0][1] * j[1][2] - j[0][2] * j[1][1]) * r},
                            {(j[1][2] * j[2][0] - j[1][0] * j[2][2]) * r, (j[0][0] * j[2][2] - j[0][2] * j[2][0]) * r,
                             (j[0][2] * j[1][0] - j[0][0] * j[1][2]) * r},
                            {(j[1][0] * j[2][1] - j[1][1] * j[2][0]) * r, (j[0][1] * j[2][0] - j[0][0] * j[2][1]) * r,
                             (j[0][0] * j[1][1] - j[0][1] * j[1][0]) * r}};
    for (int c = 0; c < 3; ++c) {
      double* dn = DN + e + nv * kNodes * c;
      for (int i = 0; i < kNodes; ++i) dn[nv * i] = g[c][0] * DR[i] + g[c][1] * DS[i] + g[c][2] * DT[i];
    }
  }
}

int32_t hexa20Volumes(const double* X, int32_t NV, int32_t NEL, double* VOL) {
  PointDerivatives d[kPoints];
  for (int32_t p = 1; p <= kPoints; ++p) pointDerivatives(p, d[p - 1]);
  int32_t bad = 0;
  for (int32_t e = 0; e < NEL; ++e) {
    double v = 0.0;
    bool fails = false;
    for (int32_t p = 1; p <= kPoints; ++p) {
      double j[3][3];
      const double det = jacobian(X, NV, e, d[p - 1].dr, d[p - 1].ds, d[p - 1].dt, j);
      v += det * volumeWeight(p);
      fails = fails || !(det > 0.0);
    }
    VOL[e] = v;
    if (fails && !bad) bad = e + 1;
  }
  return bad;
}

}  // namespace kovran::hexa20
