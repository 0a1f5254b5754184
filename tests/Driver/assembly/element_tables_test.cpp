// Element-type property tables and interpolation tables filled by ELTABI.
#include "Driver/assembly/element_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Driver/assembly/element_framework.h"
#include "datamanagement/named_arrays.h"
#include "startup/variable_blocks.h"

namespace kovran {
namespace {

constexpr IntVar REFMEM = vars::intVar("ELEMTYP:REFMEM");
constexpr IntVar IQUAD1 = vars::intVar("ELEMTYP:IQUAD1");

const arrays::IntArray TYPSTD{arrays::arrayAt("ELEMTYP:TYPSTD")};
const arrays::IntArray TYPNOD{arrays::arrayAt("ELEMTYP:TYPNOD")};
const arrays::IntArray NKNDOF{arrays::arrayAt("ELEMTYP:NKNDOF")};

int typstd(int type, int model, int k) { return TYPSTD(type + 50 * (model - 1), k); }

void freshTables() {
  DataBaseSetup s;
  s.arrayBlocks = true;
  startupDataBase(s);
  ELTABI();
}

TEST(ElementTables, PropertyRows) {
  freshTables();
  EXPECT_EQ(REFMEM.get(), 1);
  const int shell1[18] = {1, 4, 6, 4, 24, 63, 770, 2, 1, 5, 34, 8, 5, 0, 8, 0, 0, 1};
  for (int k = 1; k <= 18; ++k) EXPECT_EQ(typstd(1, 1, k), shell1[k - 1]) << k;
  EXPECT_EQ(typstd(1, 2, 3), 10);
  EXPECT_EQ(typstd(1, 2, 14), 4);
  for (int k = 1; k <= 21; ++k) {
    EXPECT_EQ(typstd(5, 1, k), 0) << k;   // IQUAD1 with model 1 is not admissible
    EXPECT_EQ(typstd(44, 6, k), 0) << k;  // nor IHEXA4 with model 6
  }
  struct Case {
    int type, model, k, value;
  };
  const Case cases[] = {
      {3, 2, 3, 17}, {3, 4, 3, 10}, {3, 2, 14, 6}, {4, 1, 7, 450}, {6, 3, 10, 2}, {7, 6, 17, 1},
      {8, 1, 11, 16}, {9, 7, 3, 11}, {9, 5, 3, 10}, {10, 9, 5, 15}, {11, 7, 2, 3}, {31, 6, 11, 97},
      {32, 2, 15, 8}, {32, 4, 15, 1}, {33, 1, 12, 10}, {43, 6, 13, 0}, {44, 5, 2, 27}, {5, 5, 6, 63},
  };
  for (const Case& c : cases) EXPECT_EQ(typstd(c.type, c.model, c.k), c.value) << c.type << " " << c.model << " " << c.k;
  // Columns 16 and 19-21 stay 0, model 10 has no row.
  for (int t = 1; t <= 50; ++t)
    for (int m = 1; m <= 10; ++m) {
      for (int k : {16, 19, 20, 21}) EXPECT_EQ(typstd(t, m, k), 0);
      if (m == 10) EXPECT_EQ(typstd(t, m, 1), 0);
    }
}

TEST(ElementTables, NodesAndDegreesOfFreedom) {
  freshTables();
  const int types[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 31, 32, 33, 43, 44};
  const int nodes[16] = {8, 4, 6, 6, 4, 8, 8, 3, 6, 3, 3, 4, 4, 10, 20, 20};
  for (int i = 0; i < 16; ++i) {
    const int t = types[i];
    EXPECT_EQ(TYPNOD(t), nodes[i]) << t;
    int sum = 0;
    for (int j = 1; j <= 20; ++j) sum += NKNDOF(j, t);
    for (int m = 1; m <= 10; ++m)
      if (typstd(t, m, 1) == 1) EXPECT_EQ(sum, typstd(t, m, 5)) << t << " " << m;
  }
  EXPECT_EQ(NKNDOF(1, 3), 4);
  EXPECT_EQ(NKNDOF(4, 3), 3);
  EXPECT_EQ(NKNDOF(3, 10), 5);
  EXPECT_EQ(TYPNOD(12), 0);  // no type code
}

TEST(ElementTables, MovedTypeCode) {
  DataBaseSetup s;
  s.arrayBlocks = true;
  startupDataBase(s);
  REFMEM = 0;
  IQUAD1 = 12;
  ELTABI();
  EXPECT_EQ(typstd(12, 4, 1), 1);
  EXPECT_EQ(typstd(5, 4, 1), 0);
  EXPECT_EQ(TYPNOD(12), 4);
  EXPECT_EQ(TYPNOD(5), 0);
  EXPECT_EQ(NKNDOF(4, 12), 3);
  EXPECT_EQ(REFMEM.get(), 1);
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
