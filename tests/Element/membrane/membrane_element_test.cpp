// The triangular membrane's initialisation: axes, shape derivatives, volume, operators,
// the state, and the errors and warning of bad elements.
#include "Element/membrane/membrane_element.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Element/membrane/membrane_kernels.h"
#include "Element/membrane/membrane_layout.h"
#include "datamanagement/variable_tables.h"
#include "support/membrane_block.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;
using namespace kovran::membrane;
using test::MembraneBlock;

namespace {

class MembraneInit : public ::testing::Test {
 protected:
  void SetUp() override {
    test::shellDataBase();
    vars::intVar("ELEMTYP:REFMEM") = 0;
    vars::realVar("MACHZAHL:RECHGN") = 1e-18;
  }
};

void triangle(MembraneBlock& b, int32_t e, std::array<std::array<double, 3>, 3> p) {
  for (int n = 1; n <= 3; ++n)
    for (int d = 1; d <= 3; ++d) b.x(e, n, d) = p[size_t(n - 1)][size_t(d - 1)];
}

struct HorizontalCase {
  const char* name;
  std::array<std::array<double, 3>, 3> p;
  double e2y, nz;
};

// Horizontal triangles either way round: e1 along X, e2 and N follow the node order, D > 0.
TEST_F(MembraneInit, HorizontalElementsTable) {
  const HorizontalCase cases[] = {
      {"counter-clockwise", {{{0, 0, 2}, {3, 0, 2}, {1, 2, 2}}}, 1.0, 1.0},
      {"clockwise", {{{0, 0, 2}, {1, 2, 2}, {3, 0, 2}}}, -1.0, -1.0},
  };
  for (const HorizontalCase& c : cases) {
    MembraneBlock b(4, 1);
    triangle(b, 1, c.p);
    b.thick[0] = 0.7;
    ASSERT_FALSE(b.init().failed()) << c.name;
    const double want[9] = {1, 0, 0, 0, c.e2y, 0, 0, 0, c.nz};
    for (int v = 1; v <= 9; ++v) EXPECT_EQ(b.data(1, v), want[v - 1]) << c.name << " " << v;
    // Twice the area 6: D t = 4.2, the volume 0.5 L t = 2.1.
    EXPECT_NEAR(b.data(1, kDataVolFactor.first), 6 * 0.7, 1e-14) << c.name;
    EXPECT_NEAR(b.vol[0], 3 * 0.7, 1e-14) << c.name;
  }
}

// The shape derivatives sum to 0 per direction and reproduce the local coordinates.
TEST_F(MembraneInit, ShapeDerivativesReproduceLinearFields) {
  std::mt19937 rng(7);
  MembraneBlock b(8, 5);
  for (int e = 1; e <= 5; ++e) test::fillRandom(b, e, rng, 1.0 + e);
  ASSERT_FALSE(b.init().failed());
  for (int e = 1; e <= 5; ++e) {
    double sx = 0, sy = 0, xx = 0, xy = 0, yx = 0, yy = 0;
    for (int n = 1; n <= 3; ++n) {
      double r[3];
      for (int d = 1; d <= 3; ++d) r[d - 1] = b.x(e, n, d) - b.x(e, 1, d);
      double lx = 0, ly = 0;
      for (int d = 1; d <= 3; ++d) lx += r[d - 1] * b.data(e, d), ly += r[d - 1] * b.data(e, 3 + d);
      const double gx = b.data(e, 10 + 2 * (n - 1)), gy = b.data(e, 11 + 2 * (n - 1));
      sx += gx, sy += gy, xx += gx * lx, xy += gy * lx, yx += gx * ly, yy += gy * ly;
    }
    EXPECT_NEAR(sx, 0, 1e-13); EXPECT_NEAR(sy, 0, 1e-13);
    EXPECT_NEAR(xx, 1, 1e-13); EXPECT_NEAR(yy, 1, 1e-13);
    EXPECT_NEAR(xy, 0, 1e-13); EXPECT_NEAR(yx, 0, 1e-13);
    // The axes are orthonormal, right-handed about N, and e1 projects onto X.
    EXPECT_EQ(b.data(e, 2), 0.0);
    EXPECT_GT(b.data(e, 1), 0.0);
    EXPECT_GT(b.data(e, kDataVolFactor.first), 0.0);
  }
}

// The operators: the stored values are GEOMDM's, bit for bit, in another leading dimension.
TEST_F(MembraneInit, StoredOperatorsAreGeometryOperators) {
  std::mt19937 rng(3);
  MembraneBlock b(6, 4);
  for (int e = 1; e <= 4; ++e) test::fillRandom(b, e, rng);
  ASSERT_FALSE(b.init().failed());
  std::vector<double> w(size_t(16) * 81, -7.0);
  GEOMDM(4, b.dataRows(), OperatorRows<double>{w.data(), 16}, OperatorRows<double>{w.data() + 16 * 54, 16});
  for (int e = 1; e <= 4; ++e) {
    for (int v = 1; v <= 54; ++v) EXPECT_EQ(w[size_t(e - 1 + 16 * (v - 1))], b.data(e, kDataGrad.first + v - 1));
    for (int v = 1; v <= 27; ++v)
      EXPECT_EQ(w[size_t(e - 1 + 16 * (54 + v - 1))], b.data(e, kDataLinStrain.first + v - 1));
  }
  for (int e = 5; e <= 16; ++e) EXPECT_EQ(w[size_t(e - 1)], -7.0);  // rows past NEL
  // The formulas: B0(1, j) = dNa/dx e1_k, DofGrad's b_j2 along N = dNa/dy N_k.
  for (int a = 1; a <= 3; ++a)
    for (int k = 1; k <= 3; ++k) {
      const int j = unknown(a, k);
      EXPECT_EQ(b.data(2, kDataLinStrain.first - 1 + strainValue(1, j)), b.data(2, 10 + 2 * (a - 1)) * b.data(2, k));
      EXPECT_EQ(b.data(2, kDataGrad.first - 1 + gradValue(j, 2, 3)), b.data(2, 11 + 2 * (a - 1)) * b.data(2, 6 + k));
    }
}

// REFMEM 1: only values 1-16; the output area of 16 values is enough.
TEST_F(MembraneInit, RebuiltOperatorsLeaveValues17To97Alone) {
  vars::intVar("ELEMTYP:REFMEM") = 1;
  MembraneBlock b(4, 2);
  std::fill(b.out.begin(), b.out.end(), -3.0);
  triangle(b, 1, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}});
  triangle(b, 2, {{{0, 0, 0}, {2, 0, 1}, {0, 1, 0}}});
  ASSERT_FALSE(b.init().failed());
  for (int e = 1; e <= 2; ++e) {
    for (int v = 17; v <= 97; ++v) EXPECT_EQ(b.data(e, v), -3.0) << v;
    for (int v = 1; v <= 16; ++v) EXPECT_NE(b.data(e, v), -3.0) << v;
  }
  MembraneBlock small(4, 1, kDataValuesGeometry);
  triangle(small, 1, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}});
  EXPECT_FALSE(small.init().failed());
}

// Stored operators in a 16-value area would overrun it: error 112 instead.
TEST_F(MembraneInit, StoredOperatorsNeedTheFullArea) {
  MembraneBlock b(4, 1, kDataValuesGeometry);
  triangle(b, 1, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}});
  const InitFailure f = b.init();
  EXPECT_EQ(f.nr, 112);
  EXPECT_EQ(f.routine, "ELMIDM");
  EXPECT_EQ(f.text, "      16      97");
}

// Mode 0 writes only the state; NEL 0 writes none but checks the material.
TEST_F(MembraneInit, ModesAndMaterialCheck) {
  MembraneBlock b(4, 2);
  triangle(b, 1, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}});
  triangle(b, 2, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}});
  InitFailure f;
  ELMIDM(b.call(0, &f));
  EXPECT_FALSE(f.failed());
  for (int e = 1; e <= 2; ++e)
    for (int v = 1; v <= 19; ++v) {
      const bool one = v == 7 || v == 8 || v == 9 || v == 13 || v == 14 || v == 15;
      EXPECT_EQ(b.state(e, v), one ? 1.0 : 0.0) << e << " " << v;
    }
  for (double v : b.out) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(b.vol[0], -1.0);
  EXPECT_EQ(b.vol[1], -1.0);

  // Mode 1: element data only.
  MembraneBlock m1(4, 1);
  triangle(m1, 1, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}});
  m1.model = 2;
  InitFailure f1;
  ELMIDM(m1.call(1, &f1));
  EXPECT_FALSE(f1.failed());
  for (double v : m1.se) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(m1.data(1, 1), 1.0);

  for (int mode : {0, 2}) {
    MembraneBlock none(4, 0);
    none.model = 2;
    InitFailure f2;
    ELMIDM(none.call(mode, &f2));
    EXPECT_EQ(f2.nr, 48) << mode;
    EXPECT_EQ(f2.text, " ");
    for (double v : none.se) EXPECT_EQ(v, 0.0);
    none.model = 1;
    InitFailure f3;
    ELMIDM(none.call(mode, &f3));
    EXPECT_FALSE(f3.failed());
  }
}

struct BadCase {
  const char* name;
  std::array<std::array<double, 3>, 3> p;
  double rechgn;
};

// Degenerate elements: collinear, coinciding nodes, and L exactly RECHGN.
TEST_F(MembraneInit, DegenerateElementsTable) {
  const BadCase cases[] = {
      {"collinear", {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}}, 1e-18},
      {"coinciding", {{{1, 2, 3}, {1, 2, 3}, {0, 1, 0}}}, 1e-18},
      {"L equal to RECHGN", {{{0, 0, 0}, {2, 0, 0}, {0, 0.25, 0}}}, 0.5},
      {"not a number", {{{0, 0, 0}, {NAN, 0, 0}, {0, 1, 0}}}, 1e-18},
  };
  for (const BadCase& c : cases) {
    vars::realVar("MACHZAHL:RECHGN") = c.rechgn;
    MembraneBlock b(4, 3);
    triangle(b, 1, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}});
    triangle(b, 2, c.p);
    triangle(b, 3, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}});
    InitFailure f;
    ELMIDM([&] {
      ElementBlock eb = b.call(2, &f);
      eb.IEL1 = 4;  // mesh numbers 4, 5, 6
      return eb;
    }());
    EXPECT_EQ(f.element, 5) << c.name;
    EXPECT_EQ(f.nr, 49) << c.name;
    EXPECT_EQ(f.text, "       5") << c.name;
  }
  // Just above RECHGN is sound.
  vars::realVar("MACHZAHL:RECHGN") = 0.4999;
  MembraneBlock b(4, 1);
  triangle(b, 1, {{{0, 0, 0}, {2, 0, 0}, {0, 0.25, 0}}});
  EXPECT_FALSE(b.init().failed());
}

// Perpendicular to the XY-plane: warning 8, e1 the unit edge 1 -> 2; the test is relative
// to the normal's length, so the same element in mm and in m gets the same frame.
TEST_F(MembraneInit, PerpendicularElementWarnsAndUsesTheFirstEdge) {
  MembraneBlock b(4, 2);
  triangle(b, 1, {{{0, 0, 0}, {1, 0, 0}, {0.5, 0, 2}}});    // in the XZ-plane
  triangle(b, 2, {{{0, 0, 0}, {3, 4, 0}, {0, 0, 1}}});      // in a vertical plane
  InitFailure f;
  ELMIDM(b.call(2, &f));
  EXPECT_FALSE(f.failed());
  ASSERT_EQ(f.warnings.size(), 2u);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(f.warnings[size_t(k)].element, k + 1);
    EXPECT_EQ(f.warnings[size_t(k)].nr, 8);
    EXPECT_EQ(f.warnings[size_t(k)].routine, "ELMIDM");
    EXPECT_EQ(f.warnings[size_t(k)].text, "       " + std::to_string(k + 1));
  }
  EXPECT_EQ(b.data(1, 1), 1.0); EXPECT_EQ(b.data(1, 2), 0.0); EXPECT_EQ(b.data(1, 3), 0.0);
  EXPECT_NEAR(b.data(2, 1), 0.6, 1e-15); EXPECT_NEAR(b.data(2, 2), 0.8, 1e-15); EXPECT_EQ(b.data(2, 3), 0.0);
  EXPECT_GT(b.data(2, kDataVolFactor.first), 0.0);

  // A slight tilt, |n_z| / L = 5e-9: perpendicular at every scale.
  for (double scale : {1.0, 1e-3, 1e3}) {
    MembraneBlock s(4, 1);
    triangle(s, 1, {{{0, 0, 0}, {scale, 0, 0}, {0, 5e-9 * scale, scale}}});
    InitFailure fs;
    ELMIDM(s.call(2, &fs));
    EXPECT_EQ(fs.warnings.size(), 1u) << scale;
    EXPECT_EQ(s.data(1, 1), 1.0) << scale;
  }
  // A tilt of 2e-8 is not perpendicular, in mm as in m.
  for (double scale : {1.0, 1e-3, 1e3}) {
    MembraneBlock s(4, 1);
    triangle(s, 1, {{{0, 0, 0}, {scale, 0, 0}, {0, 2e-8 * scale, scale}}});
    InitFailure fs;
    ELMIDM(s.call(2, &fs));
    EXPECT_TRUE(fs.warnings.empty()) << scale;
  }
}

// Without a failure record the error stops at once and the warning goes to the message file.
TEST_F(MembraneInit, DirectCallsReportThemselves) {
  test::MessageFile msg;
  {
    MembraneBlock b(4, 1);
    triangle(b, 1, {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}});
    ELMIDM(b.call(2));
  }
  const std::string text = msg.text();
  EXPECT_NE(text.find(" WARNUNG AUS DER SUBROUTINE ELMIDM"), std::string::npos) << text;
  EXPECT_NE(text.find(" The element        1 lies perpendicular to the XY-plane."), std::string::npos) << text;
  MembraneBlock bad(4, 1);
  triangle(bad, 1, {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}});
  test::StopCapture capture;
  EXPECT_EQ(test::stopStatusOf([&] { ELMIDM(bad.call(2)); }), 6);
  EXPECT_NE(msg.text().find(" The element        1 is degenerated."), std::string::npos) << msg.text();
  MembraneBlock other(4, 1);
  other.model = 2;
  EXPECT_EQ(test::stopStatusOf([&] { ELMIDM(other.call(0)); }), 6);
  EXPECT_NE(msg.text().find(" ERROR REPORTED BY SUBROUTINE <ELMIDM> :\n As of now, calculations can only use material ST14."),
            std::string::npos)
      << msg.text();
}

}  // namespace
