// The shape-function tables of the brick, the four-node shell and the 20-node brick.
#include "Element/common/shape_tables.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Driver/assembly/element_framework.h"
#include "datamanagement/named_arrays.h"
#include "startup/variable_blocks.h"

namespace kovran {
namespace {

void freshTables() {
  DataBaseSetup s;
  s.arrayBlocks = true;
  startupDataBase(s);
  ELTABI();
}

double sumRows(const arrays::RealArray& a, int from, int to, int col) {
  double s = 0;
  for (int r = from; r <= to; ++r) s += a.get(r, col);
  return s;
}

TEST(ElementTables, ShapeFunctionsPartitionUnity) {
  freshTables();
  const arrays::RealArray shape{arrays::arrayAt("ELEMTYP:SHAPE")};
  EXPECT_EQ(shape.get(25, 1), 0.49056261216234404);
  for (int p = 1; p <= 8; ++p) {
    EXPECT_NEAR(sumRows(shape, 25, 32, p), 1.0, 1e-15) << p;
    for (int b : {1, 9, 17}) EXPECT_NEAR(sumRows(shape, b, b + 7, p), 0.0, 1e-15) << p << " " << b;
    // Point p lies next to node p: N_p is the largest value.
    for (int j = 1; j <= 8; ++j) EXPECT_LE(shape.get(24 + j, p), shape.get(24 + p, p));
  }
  EXPECT_EQ(shape.get(25, 9), 0.0);  // columns beyond 8 are not filled

  const arrays::RealArray hs{arrays::arrayAt("ELEMTYP:HS1S2")};
  EXPECT_NEAR(hs.get(1), 0.6220084679281462, 1e-15);
  EXPECT_NEAR(hs.get(2), 0.16666666666666663, 1e-15);
  EXPECT_NEAR(hs.get(3), 0.044658198738520435, 1e-15);
  const arrays::RealArray d1{arrays::arrayAt("ELEMTYP:DHDS1")}, d2{arrays::arrayAt("ELEMTYP:DHDS2")};
  EXPECT_NEAR(d1.get(1), 0.39433756729740643, 1e-15);
  for (int p = 0; p < 4; ++p) {
    double s = 0, s1 = 0, s2 = 0;
    for (int i = 1; i <= 4; ++i) {
      s += hs.get(i + 4 * p);
      s1 += d1.get(i + 4 * p);
      s2 += d2.get(i + 4 * p);
    }
    EXPECT_NEAR(s, 1.0, 1e-15);
    EXPECT_NEAR(s1, 0.0, 1e-15);
    EXPECT_NEAR(s2, 0.0, 1e-15);
  }
  const arrays::RealArray m1{arrays::arrayAt("ELEMTYP:DHDS1M")}, m2{arrays::arrayAt("ELEMTYP:DHDS2M")};
  const double e1[4] = {0.25, -0.25, -0.25, 0.25}, e2[4] = {0.25, 0.25, -0.25, -0.25};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(m1.get(i + 1), e1[i]);
    EXPECT_EQ(m2.get(i + 1), e2[i]);
  }

  const arrays::RealArray n20{arrays::arrayAt("ELEMTYP:SHAP20")};
  const arrays::RealArray r20{arrays::arrayAt("ELEMTYP:DSHP20R")}, s20{arrays::arrayAt("ELEMTYP:DSHP20S")},
      t20{arrays::arrayAt("ELEMTYP:DSHP20T")};
  for (int p = 1; p <= 27; ++p) {
    EXPECT_NEAR(sumRows(n20, 1, 20, p), 1.0, 1e-14) << p;
    EXPECT_NEAR(sumRows(r20, 1, 20, p), 0.0, 1e-14) << p;
    EXPECT_NEAR(sumRows(s20, 1, 20, p), 0.0, 1e-14) << p;
    EXPECT_NEAR(sumRows(t20, 1, 20, p), 0.0, 1e-14) << p;
  }
}

// The shell's side-function derivatives and the 20-node derivatives against central
// differences of the functions themselves.
TEST(ElementTables, DerivativesMatchDifferences) {
  const double h = 1e-6;
  double n[20], dr[20], ds[20], dt[20], np[20], nm[20], x[20], y[20], z[20];
  const double at[3][3] = {{0.3, -0.7, 0.1}, {-0.77, 0.0, 0.77}, {0.5, 0.5, -0.9}};
  for (const auto& q : at) {
    hexa20Shape(q[0], q[1], q[2], n, dr, ds, dt);
    for (int d = 0; d < 3; ++d) {
      double a[3] = {q[0], q[1], q[2]}, b[3] = {q[0], q[1], q[2]};
      a[d] += h;
      b[d] -= h;
      hexa20Shape(a[0], a[1], a[2], np, x, y, z);
      hexa20Shape(b[0], b[1], b[2], nm, x, y, z);
      const double* der = d == 0 ? dr : d == 1 ? ds : dt;
      for (int i = 0; i < 20; ++i) EXPECT_NEAR(der[i], (np[i] - nm[i]) / (2 * h), 1e-8) << i << " " << d;
    }
  }
  // Each node function is 1 at its own node and 0 at the others.
  const double cr[20] = {-1, 1, 1, -1, -1, 1, 1, -1, 0, 1, 0, -1, -1, 1, 1, -1, 0, 1, 0, -1};
  const double cs[20] = {-1, -1, 1, 1, -1, -1, 1, 1, -1, 0, 1, 0, -1, -1, 1, 1, -1, 0, 1, 0};
  const double ct[20] = {-1, -1, -1, -1, 1, 1, 1, 1, -1, -1, -1, -1, 0, 0, 0, 0, 1, 1, 1, 1};
  for (int k = 0; k < 20; ++k) {
    hexa20Shape(cr[k], cs[k], ct[k], n, dr, ds, dt);
    for (int i = 0; i < 20; ++i) EXPECT_NEAR(n[i], i == k ? 1.0 : 0.0, 1e-15) << k << " " << i;
  }

  freshTables();
  const arrays::RealArray ds1{arrays::arrayAt("ELEMTYP:DHSDS1")}, ds2{arrays::arrayAt("ELEMTYP:DHSDS2")};
  const double g = 0.5773502691896258;
  const double xi[4] = {g, -g, -g, g}, eta[4] = {g, g, -g, -g};
  auto side = [](int i, double x, double e) {
    switch (i) {
      case 0: return (1 - x * x) * (1 + e) / 8;
      case 1: return (1 - e * e) * (1 - x) / 8;
      case 2: return (1 - x * x) * (1 - e) / 8;
      default: return (1 - e * e) * (1 + x) / 8;
    }
  };
  for (int p = 0; p < 4; ++p)
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(ds1.get(i + 1 + 4 * p), (side(i, xi[p] + h, eta[p]) - side(i, xi[p] - h, eta[p])) / (2 * h), 1e-9);
      EXPECT_NEAR(ds2.get(i + 1 + 4 * p), (side(i, xi[p], eta[p] + h) - side(i, xi[p], eta[p] - h)) / (2 * h), 1e-9);
    }
}

}  // namespace
}  // namespace kovran
