// Shape-function tables of the eight-node brick, the four-node shell and the 20-node brick.
#include "Element/common/shape_tables.h"

#include <cmath>

#include "Element/common/brick_shape.h"

namespace kovran {

namespace {
constexpr double kG = 0.5773502691896258;  // 1 / sqrt(3)
}  // namespace

void ELTHX8(const arrays::RealArray& shape) {
  // The 2 x 2 x 2 rule is the brick table of two layers: point p lies next to node p.
  const BrickTable& b = brickTable(2);
  for (int p = 1; p <= 8 && p <= shape.cols(); ++p)
    for (int r = 1; r <= kBrickRows; ++r) shape.set(r, p, b.shape[size_t(kBrickRows * (p - 1) + r - 1)]);
}

void ELTQ4S(const FourNodeShellTables& q) {
  static constexpr double xi[4] = {1, -1, -1, 1}, eta[4] = {1, 1, -1, -1};
  for (int p = 0; p < 4; ++p) {
    const double x = xi[p] * kG, e = eta[p] * kG;
    // Side functions: M1 (eta = 1), M2 (xi = -1), M3 (eta = -1), M4 (xi = 1).
    const double dm1[4] = {-2 * x * (1 + e) / 8, -(1 - e * e) / 8, -2 * x * (1 - e) / 8, (1 - e * e) / 8};
    const double dm2[4] = {(1 - x * x) / 8, -2 * e * (1 - x) / 8, -(1 - x * x) / 8, -2 * e * (1 + x) / 8};
    for (int i = 0; i < 4; ++i) {
      const int64_t k = i + 1 + 4 * p;
      q.hs1s2.set(k, (1 + x * xi[i]) * (1 + e * eta[i]) / 4);
      q.dhds1.set(k, xi[i] * (1 + e * eta[i]) / 4);
      q.dhds2.set(k, eta[i] * (1 + x * xi[i]) / 4);
      q.dhsds1.set(k, dm1[i]);
      q.dhsds2.set(k, dm2[i]);
    }
  }
  for (int i = 0; i < 4; ++i) {
    q.dhds1m.set(i + 1, xi[i] / 4);
    q.dhds2m.set(i + 1, eta[i] / 4);
  }
}

void hexa20Shape(double r, double s, double t, double n[20], double dr[20], double ds[20], double dt[20]) {
  static constexpr double cr[20] = {-1, 1, 1, -1, -1, 1, 1, -1, 0, 1, 0, -1, -1, 1, 1, -1, 0, 1, 0, -1};
  static constexpr double cs[20] = {-1, -1, 1, 1, -1, -1, 1, 1, -1, 0, 1, 0, -1, -1, 1, 1, -1, 0, 1, 0};
  static constexpr double ct[20] = {-1, -1, -1, -1, 1, 1, 1, 1, -1, -1, -1, -1, 0, 0, 0, 0, 1, 1, 1, 1};
  for (int i = 0; i < 20; ++i) {
    const double a = 1 + r * cr[i], b = 1 + s * cs[i], c = 1 + t * ct[i];
    if (i < 8) {
      const double q = r * cr[i] + s * cs[i] + t * ct[i] - 2;
      n[i] = a * b * c * q / 8;
      dr[i] = cr[i] * b * c * (q + a) / 8;
      ds[i] = cs[i] * a * c * (q + b) / 8;
      dt[i] = ct[i] * a * b * (q + c) / 8;
    } else if (cr[i] == 0) {
      n[i] = (1 - r * r) * b * c / 4;
      dr[i] = -2 * r * b * c / 4;
      ds[i] = (1 - r * r) * cs[i] * c / 4;
      dt[i] = (1 - r * r) * b * ct[i] / 4;
    } else if (cs[i] == 0) {
      n[i] = (1 - s * s) * a * c / 4;
      dr[i] = (1 - s * s) * cr[i] * c / 4;
      ds[i] = -2 * s * a * c / 4;
      dt[i] = (1 - s * s) * a * ct[i] / 4;
    } else {
      n[i] = (1 - t * t) * a * b / 4;
      dr[i] = (1 - t * t) * cr[i] * b / 4;
      ds[i] = (1 - t * t) * a * cs[i] / 4;
      dt[i] = -2 * t * a * b / 4;
    }
  }
}

void ELTH20(const Hexa20Tables& h) {
  const double g = std::sqrt(0.6);
  const double x[3] = {-g, 0.0, g};
  double n[20], dr[20], ds[20], dt[20];
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      for (int c = 0; c < 3; ++c) {
        const int p = 9 * a + 3 * b + c + 1;
        hexa20Shape(x[a], x[b], x[c], n, dr, ds, dt);
        for (int i = 0; i < 20; ++i) {
          h.shap20.set(i + 1, p, n[i]);
          h.dshp20r.set(i + 1, p, dr[i]);
          h.dshp20s.set(i + 1, p, ds[i]);
          h.dshp20t.set(i + 1, p, dt[i]);
        }
      }
}

void brickTables() { ELTHX8(arrays::RealArray{arrays::arrayAt("ELEMTYP:SHAPE")}); }

void fourNodeShellTables() {
  ELTQ4S({arrays::RealArray{arrays::arrayAt("ELEMTYP:HS1S2")}, arrays::RealArray{arrays::arrayAt("ELEMTYP:DHDS1")},
          arrays::RealArray{arrays::arrayAt("ELEMTYP:DHDS2")}, arrays::RealArray{arrays::arrayAt("ELEMTYP:DHSDS1")},
          arrays::RealArray{arrays::arrayAt("ELEMTYP:DHSDS2")}, arrays::RealArray{arrays::arrayAt("ELEMTYP:DHDS1M")},
          arrays::RealArray{arrays::arrayAt("ELEMTYP:DHDS2M")}});
}

void hexa20Tables() {
  ELTH20({arrays::RealArray{arrays::arrayAt("ELEMTYP:SHAP20")}, arrays::RealArray{arrays::arrayAt("ELEMTYP:DSHP20R")},
          arrays::RealArray{arrays::arrayAt("ELEMTYP:DSHP20S")}, arrays::RealArray{arrays::arrayAt("ELEMTYP:DSHP20T")}});
}

}  // namespace kovran
