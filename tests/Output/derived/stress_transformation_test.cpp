// Push-forward of the output copy's stresses by element type (TRADSP), the walk over the
// groups (TRASIG) and the rule check of the triangular shells.
#include "Output/derived/stress_transformation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Model/element_family.h"
#include "Element/shell3/shell3_layout.h"
#include "Element/shell4/shell4_element.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "support/shell_mesh.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;
using namespace kovran::var;

namespace {

constexpr int32_t NV = 8;
const double kS[6] = {100.0, -40.0, 25.0, 12.0, -7.0, 3.0};

// One vector block of NEL elements with NODES nodes, point records of 6 stresses.
struct Case {
  int32_t type, nodes, npl, layers, nel = 3, h3 = 2;
  std::vector<int32_t> gr = std::vector<int32_t>(21, 0);
  std::vector<double> xe, u, wk = std::vector<double>(size_t(NV) * 459), se, out;
  std::vector<int32_t> offsets;
  std::vector<double> th;  // the elements' own thicknesses, or empty
  Case(int32_t t, int32_t n, int32_t p, int32_t l, int32_t comps = 6) : type(t), nodes(n), npl(p), layers(l) {
    gr[2] = npl, gr[3] = h3, gr[4] = comps, gr[12] = layers;
    xe.assign(size_t(NV) * 3 * nodes, 0.0);
    u.assign(xe.size(), 0.0);
    se.assign(size_t(nel) * spe(), 0.0);
    out.assign(size_t(nel) * 15, 0.0);
    for (int32_t m = 1; m <= npl * layers; ++m) offsets.push_back(int32_t((m - 1) * R()));
    for (int32_t e = 1; e <= nel; ++e)
      for (int32_t m = 1; m <= npl * layers; ++m)
        for (int32_t c = 0; c < comps; ++c) rec(e, m)[c] = kS[c] * (1.0 + 0.1 * m) + e;
  }
  int64_t R() const { return h3 + 2 * gr[4]; }
  int64_t spe() const { return int64_t(npl) * layers * R(); }
  double* rec(int32_t e, int32_t m) { return se.data() + (e - 1) * spe() + (m - 1) * R(); }
  double& x(int32_t e, int32_t a, int32_t c) { return xe[size_t(e - 1 + NV * (a - 1 + nodes * (c - 1)))]; }
  double& d(int32_t e, int32_t a, int32_t c) { return u[size_t(e - 1 + NV * (a - 1 + nodes * (c - 1)))]; }
  bool run() {
    ResultBlock b;
    b.GR = GroupRecord(gr.data());
    b.type = type;
    b.first = 1;
    b.NEL = nel;
    b.NV = NV;
    b.MXKOEL = 3 * nodes;
    b.MXELFR = 3 * nodes;
    b.MXRWOK = 459;
    b.XE = xe.data();
    b.U = u.data();
    b.WK = wk.data();
    b.SE = se.data();
    b.spe = spe();
    b.OUT = out.data();
    b.ope = 15;
    b.thickness = 1.0;
    b.TH = th.empty() ? nullptr : th.data();
    return TRADSP(b, offsets.data());
  }
};

// Family doubles: F = I + u (x) grad N with node 2's gradient (1, 0, 0), the others 0; a
// triangular shell whose first base vector is (L, 0, 0) with L the x-stretch in X.
FamilyServices doubles(double lambda) {
  FamilyServices s;
  auto grad = [](int32_t nodes) {
    return [nodes](int32_t nv, int32_t nel, double* g) {
      for (int32_t c = 0; c < 3 * nodes; ++c)
        for (int32_t e = 0; e < nel; ++e) g[e + nv * c] = c == 1 ? 1.0 : 0.0;
    };
  };
  s.ELMT4SHAPE = [g = grad(4)](const double*, int32_t nv, int32_t nel, double* out) { g(nv, nel, out); };
  s.ELMT10SHAPE = [g = grad(10)](const double*, const double*, int32_t nv, int32_t nel, double* out, double* detj) {
    g(nv, nel, out);
    for (int32_t e = 0; e < nel; ++e) detj[e] = 1.0;
  };
  s.ELMC20SHPD = [g = grad(20)](const double*, int32_t nv, int32_t nel, const double*, const double*, const double*,
                                double* out) { g(nv, nel, out); };
  s.TRIGEO = [lambda](const double*, int32_t nv, const GroupRecord&, const double*, const double*, int32_t nel,
                      int32_t, double* geo) {
    for (int32_t c = 0; c < kTriangleGeometryColumns; ++c)
      for (int32_t e = 0; e < nel; ++e) {
        double v = 0.0;
        if (c == 2 || c == 5 || c == 8) v = 1.0;  // directors (0, 0, 1)
        if (c == 12) v = lambda;                  // A1 = (lambda, 0, 0)
        if (c == 16) v = 1.0;                     // A2 = (0, 1, 0)
        geo[e + nv * c] = v;
      }
    return false;
  };
  return s;
}

class StressTransformation : public ::testing::Test {
 protected:
  void SetUp() override {
    test::shellDataBase();
    setIstop(false);
  }
};

struct TypeRow {
  std::string what;
  int32_t type, nodes, npl, layers;
  double factor;  // S'11 / S11 under the stretch
};

std::vector<TypeRow> typeRows() {
  return {{"IHEXA1", IHEXA1.get(), 8, 4, 2, 1.2 * 1.2},  {"ITSHL1", ITSHL1.get(), 6, 3, 3, 1.2 * 1.2},
          {"ITETA2", ITETA2.get(), 4, 1, 1, 1.2},        {"ITETA3", ITETA3.get(), 10, 4, 1, 1.2},
          {"IHEXA4", IHEXA4.get(), 20, 27, 1, 1.2},      {"IQUAD1", IQUAD1.get(), 4, 4, 1, 1.2 * 1.2}};
}

// The unit cube (hexahedra), node 2 at (1, 0, 0) otherwise.
void referenceNodes(Case& k) {
  const double cube[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const double quad[4][3] = {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
  for (int32_t e = 1; e <= k.nel; ++e)
    for (int32_t a = 1; a <= k.nodes; ++a)
      for (int32_t c = 1; c <= 3; ++c) {
        if (k.nodes == 8) k.x(e, a, c) = cube[a - 1][c - 1];
        else if (k.nodes == 4 && (k.type == IQUAD1.get() || k.type == IQUAD2.get())) k.x(e, a, c) = quad[a - 1][c - 1];
        else k.x(e, a, c) = a == 2 && c == 1 ? 1.0 : 0.0;
      }
}

TEST_F(StressTransformation, IdentityAndStretchByType) {
  const double lambda = 1.2;
  ScopedResultServices guard(doubles(1.0));
  for (const TypeRow& r : typeRows()) {
    const int32_t comps = r.type == IQUAD1.get() ? 4 : 6;
    Case k(r.type, r.nodes, r.npl, r.layers, comps);
    referenceNodes(k);
    const std::vector<double> before = k.se;
    ASSERT_FALSE(k.run()) << r.what;
    for (size_t i = 0; i < before.size(); ++i) ASSERT_NEAR(k.se[i], before[i], 1e-12 * std::fabs(before[i])) << r.what;
  }
  ScopedResultServices stretched(doubles(lambda));
  for (const TypeRow& r : typeRows()) {
    const int32_t comps = r.type == IQUAD1.get() ? 4 : 6;
    Case k(r.type, r.nodes, r.npl, r.layers, comps);
    referenceNodes(k);
    for (int32_t e = 1; e <= k.nel; ++e)
      for (int32_t a = 1; a <= k.nodes; ++a) k.d(e, a, 1) = (lambda - 1.0) * k.x(e, a, 1);
    const std::vector<double> before = k.se;
    ASSERT_FALSE(k.run()) << r.what;
    // Points transformed: the first record of the linear tetrahedron only.
    const int32_t points = r.type == ITETA2.get() ? 1 : r.npl * r.layers;
    for (int32_t e = 1; e <= k.nel; ++e)
      for (int32_t m = 1; m <= r.npl * r.layers; ++m) {
        const double* s0 = before.data() + (e - 1) * k.spe() + (m - 1) * k.R();
        const double* s1 = k.rec(e, m);
        const double f = m <= points ? r.factor : 1.0;
        EXPECT_NEAR(s1[0], f * s0[0], 1e-12 * s0[0]) << r.what << " " << e << " " << m;
        for (int32_t c = comps; c < k.R(); ++c) EXPECT_EQ(s1[c], s0[c]) << r.what;  // strains and values stay
      }
  }
}

// The standard service: the face-node triangles' own geometry. Flat triangles (0, 0),
// (1, 0), (0, 1) of thicknesses 1, 2, 3 (the block's first 1), stretched by lambda along
// x: S11 grows by lambda^2, S22 and S33 stay (each director of unit length over its own
// element's thickness), as with the doubles.
TEST_F(StressTransformation, FaceNodeTrianglesTakeTheFamilyGeometry) {
  const double lambda = 1.2, corner[3][2] = {{0, 0}, {1, 0}, {0, 1}}, grad[6] = {-1, -1, 1, 0, 0, 1};
  for (const int32_t type : {ITSHL1.get(), ITSHL2.get()}) {
    Case k(type, 6, 3, 3);
    k.u.assign(size_t(NV) * 21, 0.0);  // current positions of the six nodes, then the extra values
    k.th = {1.0, 2.0, 3.0};
    for (int32_t e = 1; e <= k.nel; ++e) {
      for (int32_t n = 1; n <= 6; ++n) {
        const double* p = corner[(n - 1) % 3];
        const double x[3] = {lambda * p[0], p[1], (n > 3 ? 0.5 : -0.5) * e};
        for (int32_t c = 1; c <= 3; ++c) k.u[size_t(e - 1 + NV * (shell3::nodal(n, c) - 1))] = x[c - 1];
      }
      for (int32_t j = 0; j < 6; ++j) k.out[size_t(j * k.nel + e - 1)] = grad[j];
    }
    const std::vector<double> before = k.se;
    ASSERT_FALSE(k.run()) << type;
    for (int32_t e = 1; e <= k.nel; ++e)
      for (int32_t m = 1; m <= 9; ++m) {
        const double *s0 = before.data() + (e - 1) * k.spe() + (m - 1) * k.R(), *s1 = k.rec(e, m);
        EXPECT_NEAR(s1[0], lambda * lambda * s0[0], 1e-12 * std::fabs(s0[0])) << type << " " << e << " " << m;
        EXPECT_NEAR(s1[1], s0[1], 1e-12 * std::fabs(s0[1])) << type << " " << e << " " << m;
        EXPECT_NEAR(s1[2], s0[2], 1e-12 * std::fabs(s0[2])) << type << " " << e << " " << m;
      }
  }
}

TEST_F(StressTransformation, QuadrilateralTurnedAboutZ) {
  Case k(IQUAD2.get(), 4, 4, 1, 4);
  referenceNodes(k);
  const double s = 70.0, t = -20.0;
  for (int32_t e = 1; e <= k.nel; ++e) {
    for (int32_t a = 1; a <= 4; ++a) {
      const double x = k.x(e, a, 1), y = k.x(e, a, 2);
      k.d(e, a, 1) = -y - x;
      k.d(e, a, 2) = x - y;
    }
    for (int32_t m = 1; m <= 4; ++m) {
      double* r = k.rec(e, m);
      r[0] = s, r[1] = 0, r[2] = t, r[3] = 0;
    }
  }
  ASSERT_FALSE(k.run());
  for (int32_t e = 1; e <= k.nel; ++e)
    for (int32_t m = 1; m <= 4; ++m) {
      const double* r = k.rec(e, m);
      EXPECT_NEAR(r[0], 0.0, 1e-12);
      EXPECT_NEAR(r[1], s, 1e-12);
      EXPECT_EQ(r[2], t);
      EXPECT_NEAR(r[3], 0.0, 1e-12);
    }
}

TEST_F(StressTransformation, MembraneDropsTheOutOfPlaneComponents) {
  Case k(ITRIA1.get(), 3, 1, 1);
  for (int32_t e = 1; e <= k.nel; ++e) {
    k.x(e, 2, 1) = 1.0, k.x(e, 3, 2) = 1.0;
    const double words[15] = {1, 0, 0, 0, 1, 0, 0, 0, 1, -1, -1, 1, 0, 0, 1};
    for (int32_t w = 0; w < 15; ++w) k.out[size_t(w * k.nel + e - 1)] = words[w];
  }
  ASSERT_FALSE(k.run());
  for (int32_t e = 1; e <= k.nel; ++e) {
    const double* r = k.rec(e, 1);
    const double want[6] = {kS[0] * 1.1 + e, kS[1] * 1.1 + e, 0, kS[3] * 1.1 + e, 0, 0};
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(r[c], want[c], 1e-12) << c;
  }
}

TEST_F(StressTransformation, RotatedDeformedBrickRotatesItsStresses) {
  const double F[3][3] = {{1.15, 0.05, 0.0}, {-0.02, 0.95, 0.1}, {0.03, 0.0, 0.9}};
  const test::Mat3 q = test::rotation(0.8, {1, -2, 0.5});
  Case a(IHEXA1.get(), 8, 4, 2), b(IHEXA1.get(), 8, 4, 2);
  referenceNodes(a);
  referenceNodes(b);
  for (int32_t e = 1; e <= a.nel; ++e)
    for (int32_t n = 1; n <= 8; ++n) {
      double x[3], y[3];
      for (int i = 0; i < 3; ++i) x[i] = F[i][0] * a.x(e, n, 1) + F[i][1] * a.x(e, n, 2) + F[i][2] * a.x(e, n, 3);
      for (int i = 0; i < 3; ++i) y[i] = q[size_t(i)][0] * x[0] + q[size_t(i)][1] * x[1] + q[size_t(i)][2] * x[2];
      for (int i = 0; i < 3; ++i) {
        a.d(e, n, i + 1) = x[i] - a.x(e, n, i + 1);
        b.d(e, n, i + 1) = y[i] - b.x(e, n, i + 1);
      }
    }
  ASSERT_FALSE(a.run());
  ASSERT_FALSE(b.run());
  for (int32_t e = 1; e <= a.nel; ++e)
    for (int32_t m = 1; m <= 8; ++m) {
      const double* s = a.rec(e, m);
      const double S[3][3] = {{s[0], s[3], s[4]}, {s[3], s[1], s[5]}, {s[4], s[5], s[2]}};
      double w[3][3] = {};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          for (int k = 0; k < 3; ++k)
            for (int l = 0; l < 3; ++l) w[i][j] += q[size_t(i)][size_t(k)] * S[k][l] * q[size_t(j)][size_t(l)];
      const double* r = b.rec(e, m);
      const double want[6] = {w[0][0], w[1][1], w[2][2], w[0][1], w[0][2], w[1][2]};
      for (int c = 0; c < 6; ++c) EXPECT_NEAR(r[c], want[c], 1e-11 * 150.0) << e << " " << m << " " << c;
    }
}

TEST_F(StressTransformation, FourNodeShellInTheCurrentFramesOnlyWithCauchyStresses) {
  vars::realVar("STOFFGB:HOOKE1") = 210000.0;
  vars::realVar("STOFFGB:HOOKE2") = 0.3;
  const double l[3] = {1.2, 0.95, 0.9};
  std::vector<double> states[2], before;
  for (int turn = 0; turn < 2; ++turn) {
    test::ShellBlock s(3, 2, 3);
    for (int32_t e = 1; e <= 2; ++e)
      test::flatElement(s, e, {{{10.0 * e, 1}, {10.0 * e - 10, 1}, {10.0 * e - 10, -1}, {10.0 * e, -1}}}, 1.0, 0.5);
    ASSERT_FALSE(s.init().failed());
    const test::Mat3 q = test::rotation(turn ? M_PI / 2 : 0.0, {0, 0, 1});
    for (int32_t e = 1; e <= 2; ++e)
      for (int k = 1; k <= 8; ++k) {
        const double x[3] = {l[0] * s.ref(e, k, 1), l[1] * s.ref(e, k, 2), l[2] * s.ref(e, k, 3)};
        for (int i = 0; i < 3; ++i)
          s.cur(e, k, i + 1) = q[size_t(i)][0] * x[0] + q[size_t(i)][1] * x[1] + q[size_t(i)][2] * x[2] + (turn ? 5.0 : 0.0);
      }
    ASSERT_FALSE(ELMRQ4(s.call(), test::elasticStandIn(210000.0, 0.3)));
    for (size_t i = 0; i < s.se.size(); ++i) s.se[i] += s.sd[i];
    if (turn) before = s.se;
    std::vector<double> wk(size_t(s.ld) * (shell4::kWorkColumns + 16 * 3));
    ResultBlock b;
    b.GR = GroupRecord(s.gr.data());
    b.type = IQSHL1.get();
    b.NEL = 2;
    b.NV = s.ld;
    b.XE = s.xe.data();
    b.U = s.u.data();
    b.WK = wk.data();
    b.MXRWOK = int32_t(wk.size() / size_t(s.ld));
    b.SE = s.se.data();
    b.spe = s.stateLength();
    b.OUT = s.out.data();
    for (const bool cauchy : {false, true}) {
      vars::logVar("DATPOST:LCAUOK") = cauchy;
      if (cauchy || !turn) {
        ASSERT_FALSE(TRADSP(b, nullptr));
        continue;
      }
      ASSERT_FALSE(TRADSP(b, nullptr));
      EXPECT_EQ(s.se, before);  // yield stresses alone: the records as stored
    }
    states[turn] = s.se;
  }
  // The turned strip shows the unturned values, 11 = lambda^2 S11 of the stored stress.
  test::ShellBlock ref(3, 2, 3);
  for (int32_t e = 1; e <= 2; ++e)
    for (int32_t k = 1; k <= 3; ++k)
      for (int32_t g = 1; g <= 4; ++g) {
        const size_t at = size_t(shell4::pointRecord(e, k, g, ref.stateLength(), ref.npv()));
        const double S11 = before[at];
        ASSERT_GT(S11, 1000.0);
        EXPECT_NEAR(states[1][at], l[0] * l[0] * S11, 1e-10 * S11);
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(states[1][at + size_t(c)], states[0][at + size_t(c)], 1e-10 * S11) << c;
        for (size_t c = 4; c < size_t(ref.npv()); ++c) EXPECT_EQ(states[1][at + c], before[at + c]);
      }
}

TEST_F(StressTransformation, TriangularShellRuleOfTwoPointsStops) {
  test::StopCapture stop;
  test::MessageFile msg;
  const arrays::IntArray TYPINF{arrays::arrayAt("ELEMTYP:TYPINF")}, GRPINF{arrays::arrayAt("ELEMTYP:GRPINF")};
  test::freshDataFields(100000);
  vars::intVar("NAKBLK") = 1;
  const int32_t row[] = {1, 1, 2, 2, 6, 0, 1, 1, 1, 0, 0, 0, 3, 0, 6};
  for (int c = 0; c < 15; ++c) TYPINF(1, c + 1) = row[c];
  GRPINF(1, 1) = ITSHL1.get(), GRPINF(1, 2) = 4;
  EXPECT_EQ(test::stopStatusOf([] { TRASIG(); }), 6);
  EXPECT_NE(msg.text().find(" The number of Gauss points:  2 is not correct."), std::string::npos) << msg.text();
}

}  // namespace
