// The ten-node geometry and the initial data of the nonlinear tetrahedra.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "Element/tetra/tetra_element.h"
#include "Element/tetra/tetra_geometry.h"
#include "Model/element_family.h"
#include "Model/element_traits.h"
#include "datamanagement/startup_variables.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

// Corners of the unit tetrahedron, the mid-side nodes at the edge midpoints.
std::vector<std::array<double, 3>> unitTet10() {
  std::vector<std::array<double, 3>> p = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const int edge[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
  for (const auto& e : edge) {
    std::array<double, 3> m{};
    for (int j = 0; j < 3; ++j) m[size_t(j)] = 0.5 * (p[size_t(e[0])][size_t(j)] + p[size_t(e[1])][size_t(j)]);
    p.push_back(m);
  }
  return p;
}

// A block of NEL tetrahedra of NODES nodes with point records of LP words.
struct Block {
  int nv, nel, nodes, ngp, lp;
  std::vector<double> xe, se, vol, param = std::vector<double>(40, 0.0);
  std::vector<int32_t> ipf;
  Block(int nodesIn, int nelIn, int ngpIn, int lpIn)
      : nv(nelIn + 1), nel(nelIn), nodes(nodesIn), ngp(ngpIn), lp(lpIn), xe(size_t(nv) * 3 * nodes),
        se(size_t(nel) * ngp * lp, 0.25), vol(size_t(nel), -1.0), ipf(size_t(ngp), 0) {
    for (int k = 0; k < 40; ++k) param[size_t(k)] = 100.0 + k + 1;  // entry k + 1
  }
  double& x(int e, int a, int j) { return xe[size_t(e - 1) + size_t(nv) * (a - 1 + nodes * (j - 1))]; }
  void place(int e, const std::vector<std::array<double, 3>>& p) {
    for (int a = 1; a <= nodes; ++a)
      for (int j = 1; j <= 3; ++j) x(e, a, j) = p[size_t(a - 1)][size_t(j - 1)];
  }
  double word(int e, int g, int w) const { return se[size_t(((e - 1) * ngp + g - 1) * lp + w - 1)]; }
  ElementBlock call(int model, int mode, InitFailure* f) {
    ElementBlock b;
    b.XE = xe.data(), b.NV = nv, b.SE = se.data(), b.VOL = vol.data(), b.IPF = ipf.data(), b.IEL1 = 1,
    b.NEL = nel, b.NGP = ngp, b.LP = lp, b.MODEL = model, b.IMODE = mode, b.INITFAIL = f,
    b.PARAM = model == 2 || model == 3 ? param.data() : nullptr;
    return b;
  }
};

// The mirror image of the ten-node element: corners 2, 3 and the nodes that follow them.
std::vector<std::array<double, 3>> mirrored() {
  auto p = unitTet10();
  std::swap(p[1], p[2]);
  std::swap(p[4], p[6]);
  std::swap(p[8], p[9]);
  return p;
}

class TetraInit : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
  }
};

std::vector<double> shapeAt(const Block& b, const double l[4], std::vector<double>* dn = nullptr) {
  std::vector<double> vj(size_t(b.nv)), jac(size_t(b.nv) * 12), q(size_t(b.nv) * 16), d(size_t(b.nv) * 30);
  tetra::ELMT10SHAPE(b.xe.data(), l, b.nv, b.nel, vj.data(), jac.data(), q.data(), d.data());
  if (dn) *dn = d;
  return vj;
}

TEST_F(TetraInit, TenNodeDerivativesOfTheUnitTetrahedron) {
  Block b(10, 1, 4, 23);
  b.place(1, unitTet10());
  auto dn = [&](const std::vector<double>& d, int k, int c) { return d[size_t(b.nv) * size_t(k - 1 + 10 * c)]; };
  for (int j = 1; j <= 4; ++j) {
    double l[4];
    tetra::tet10Rule(j, l);
    std::vector<double> d;
    const std::vector<double> vj = shapeAt(b, l, &d);
    EXPECT_NEAR(vj[0], 0.1666666518, 5e-11) << j;
    for (int c = 0; c < 3; ++c) {
      double sum = 0.0;
      for (int k = 1; k <= 10; ++k) sum += dn(d, k, c);
      EXPECT_NEAR(sum, 0.0, 1e-14) << j << " " << c;
    }
    if (j == 1) {
      const double want[4][3] = {{-1.34164075, -1.34164075, -1.34164075},
                                 {-0.4472136, 0, 0},
                                 {1.78885435, -0.55278643, -0.55278643},
                                 {0.55278643, 0.55278643, 0}};
      const int node[4] = {1, 2, 5, 6};
      for (int n = 0; n < 4; ++n)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(dn(d, node[n], c), want[n][c], 5e-8) << node[n] << " " << c;
    } else {
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(dn(d, 1, c), 0.4472136, 5e-8) << j;
    }
    // The derived results' service gives the same derivatives and volume factor.
    std::vector<double> grad(size_t(b.nv) * 30), detj(size_t(b.nv));
    tetra::tet10Gradients(b.xe.data(), l, b.nv, b.nel, grad.data(), detj.data());
    EXPECT_EQ(detj[0], vj[0]);
    for (int k = 0; k < 30; ++k) EXPECT_EQ(grad[size_t(b.nv) * size_t(k)], d[size_t(b.nv) * size_t(k)]);
  }
  const double centroid[4] = {0.25, 0.25, 0.25, 0.25};
  std::vector<double> d;
  shapeAt(b, centroid, &d);
  for (int c = 0; c < 3; ++c) {
    for (int k = 1; k <= 4; ++k) EXPECT_NEAR(dn(d, k, c), 0.0, 1e-15);
    EXPECT_NEAR(dn(d, 5, c), c == 0 ? 0.0 : -1.0, 1e-15);
    EXPECT_NEAR(dn(d, 6, c), c == 2 ? 0.0 : 1.0, 1e-15);
  }
}

// u = A x at the nodes of a curved element: the gradient of u is A at every point.
TEST_F(TetraInit, TenNodeElementReproducesAffineMotion) {
  Block b(10, 1, 4, 23);
  auto p = unitTet10();
  p[4][1] += 0.05, p[7][0] -= 0.04, p[9][2] += 0.03;
  b.place(1, p);
  const double A[3][3] = {{0.1, 0.2, -0.3}, {0.4, -0.5, 0.6}, {0.7, 0.85, 0.95}};
  for (int j = 1; j <= 4; ++j) {
    double l[4];
    tetra::tet10Rule(j, l);
    std::vector<double> d;
    shapeAt(b, l, &d);
    for (int i = 0; i < 3; ++i)
      for (int c = 0; c < 3; ++c) {
        double g = 0.0;
        for (int k = 1; k <= 10; ++k) {
          double u = 0.0;
          for (int m = 0; m < 3; ++m) u += A[i][m] * p[size_t(k - 1)][size_t(m)];
          g += u * d[size_t(b.nv) * size_t(k - 1 + 10 * c)];
        }
        EXPECT_NEAR(g, A[i][c], 1e-13) << j << " " << i << " " << c;
      }
  }
}

// Volume factors of distorted and inverted elements, point by point.
TEST_F(TetraInit, TenNodeVolumeFactors) {
  auto swapped = unitTet10();
  std::swap(swapped[1], swapped[2]);
  auto moved = unitTet10();
  moved[4] = {1.2, 0.0, 0.0};
  const struct {
    std::vector<std::array<double, 3>> nodes;
    double vj[4], tol;
  } cases[] = {
      {swapped, {0.3157378396, 0.0175954739, 0.0175954739, 0.3157378396}, 5e-11},
      {mirrored(), {-0.1666666518, -0.1666666518, -0.1666666518, -0.1666666518}, 5e-11},
      {moved, {0.37537, -0.04203, 0.16667, 0.16667}, 5e-6},
  };
  for (const auto& t : cases) {
    Block b(10, 1, 4, 23);
    b.place(1, t.nodes);
    for (int j = 1; j <= 4; ++j) {
      double l[4];
      tetra::tet10Rule(j, l);
      EXPECT_NEAR(shapeAt(b, l)[0], t.vj[j - 1], t.tol) << j;
      EXPECT_EQ(tetra::tet10DetA(b.xe.data(), b.nv, 0, l) / 6.0, shapeAt(b, l)[0]);
    }
  }
}

// Initialisation of the ten-node element: a positive element passes, a mirrored one,
// one with a single inverted point (the positive total) and a NaN coordinate are error
// 250 of the lowest such element; the volume is stored first.
TEST_F(TetraInit, TenNodeVolumeAndError250) {
  Block b(10, 4, 4, 23);
  for (int e = 1; e <= 4; ++e) b.place(e, unitTet10());
  InitFailure f;
  ELMT10INI(b.call(4, 1, &f));
  EXPECT_FALSE(f.failed());
  for (int e = 0; e < 4; ++e) EXPECT_NEAR(b.vol[size_t(e)], 0.1666666518, 5e-11);
  auto moved = unitTet10();
  moved[4] = {1.2, 0.0, 0.0};
  const struct {
    std::vector<std::array<double, 3>> nodes;
    bool nan;
  } bad[] = {{mirrored(), false}, {moved, false}, {unitTet10(), true}};
  for (const auto& t : bad) {
    Block c(10, 4, 4, 23);
    for (int e = 1; e <= 4; ++e) c.place(e, unitTet10());
    c.place(3, t.nodes);
    c.place(4, t.nodes);
    if (t.nan) c.x(3, 7, 2) = c.x(4, 7, 2) = std::numeric_limits<double>::quiet_NaN();
    InitFailure g;
    ELMT10INI(c.call(4, 2, &g));
    ASSERT_TRUE(g.failed());
    EXPECT_EQ(g.element, 3);
    EXPECT_EQ(g.nr, 250);
    EXPECT_TRUE(g.input);
    EXPECT_EQ(g.routine, "ELMT10INI");
    EXPECT_EQ(g.text, " ");
    EXPECT_NEAR(c.vol[1], 0.1666666518, 5e-11);
    if (!t.nan) EXPECT_NE(c.vol[2], -1.0);
  }
  // Without a caller that keeps it, the error ends the run.
  Block m(10, 1, 4, 23);
  m.place(1, mirrored());
  test::MessageFile msg;
  test::StopCapture cap;
  EXPECT_EQ(test::stopStatusOf([&] { ELMT10INI(m.call(4, 1, nullptr)); }), 6);
  EXPECT_NE(msg.text().find("ERROR NUMBER --->"), std::string::npos) << msg.text();
  EXPECT_NE(msg.text().find("Negative volume encountered for Tetra10 Element."), std::string::npos) << msg.text();
}

// The start values of the point records by model and mode, for both nonlinear tetrahedra.
TEST_F(TetraInit, InitialStatesByModelAndMode) {
  for (int nodes : {4, 10}) {
    const int ngp = nodes == 4 ? 1 : 4;
    auto init = nodes == 4 ? ELMT4NINI : ELMT10INI;
    for (int model = 1; model <= 5; ++model) {
      Block b(nodes, 2, ngp, 30);
      if (nodes == 4) {
        const std::vector<std::array<double, 3>> u = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        b.place(1, u), b.place(2, u);
      } else {
        b.place(1, unitTet10()), b.place(2, unitTet10());
      }
      InitFailure f;
      init(b.call(model, 0, &f));
      EXPECT_EQ(b.vol[0], -1.0);  // mode 0: no volumes
      for (int e = 1; e <= 2; ++e)
        for (int g = 1; g <= ngp; ++g)
          for (int w = 1; w <= 30; ++w) {
            double want = 0.25;
            if (w == 7 || w == 8 || w == 9 || w == 13 || w == 14 || w == 15) want = 1.0;
            if (model == 2 || model == 3) {
              if (w >= 23 && w <= 25) want = 100.0 + w - 5;  // entries 18, 19, 20
              if (w == 26) want = 117.0;                       // entry 17
            }
            EXPECT_EQ(b.word(e, g, w), want) << nodes << " " << model << " " << w;
          }
      for (int g = 0; g < ngp; ++g) EXPECT_EQ(b.ipf[size_t(g)], 5);
      // Mode 1: volumes only.
      std::fill(b.se.begin(), b.se.end(), 0.5);
      std::fill(b.ipf.begin(), b.ipf.end(), 0);
      init(b.call(model, 1, &f));
      EXPECT_FALSE(f.failed());
      EXPECT_GT(b.vol[0], 0.16);
      for (double s : b.se) EXPECT_EQ(s, 0.5);
      for (int32_t p : b.ipf) EXPECT_EQ(p, 0);
    }
  }
}

TEST_F(TetraInit, FourNodeNonlinearVolumeError249) {
  Block b(4, 3, 1, 23);
  const std::vector<std::array<double, 3>> u = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const std::vector<std::array<double, 3>> s = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
  b.place(1, u), b.place(2, s), b.place(3, s);
  InitFailure f;
  ELMT4NINI(b.call(4, 2, &f));
  ASSERT_TRUE(f.failed());
  EXPECT_EQ(f.element, 2);
  EXPECT_EQ(f.nr, 249);
  EXPECT_EQ(f.routine, "ELMT4NINI");
  EXPECT_DOUBLE_EQ(b.vol[1], -1.0 / 6.0);
  EXPECT_EQ(b.word(1, 1, 7), 1.0);  // the state is initialised before the volumes
}

// The nonlinear types stop a group of a model outside 1-5 at its set-up (error 41 naming
// the type and the group), before any block is computed on an unformed tangent or stress.
TEST_F(TetraInit, ModelOutsideOneToFiveStopsAtGroupSetUp) {
  for (const std::string type : {"ITETA2", "ITETA3", "IHEXA4"}) {
    const ElementFamily* f = familyRecord(elementTypes()[size_t(elementTypeIndex(type))].code.get());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->init && f->groupSetup && f->stiffness && f->residual) << type;
    test::MessageFile msg;
    test::StopCapture cap;
    EXPECT_EQ(test::stopStatusOf([&] { f->groupSetup(3, 6); }), 6) << type;
    EXPECT_NE(msg.text().find("material model 6 not available for " + type + " (group 3)"), std::string::npos)
        << msg.text();
  }
}

}  // namespace
