// The Mindlin shell's element routine and initial data on blocks built here with their
// node frames: the hand-over of vectors and packed or full matrices against central
// differences of the forces, the initial data of the block types and models, the
// errors of degenerate elements, Hooke's law of a backward block; the result services
// (thickness, principal values, layer stresses) against closed forms; the Kirchhoff
// shell's element routine on the same blocks (its bending operator, sampling points and
// matrix against the differences of its forces).
#include "Element/layered/mindlin_element.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Element/layered/layered_block.h"
#include "Element/layered/kirchhoff_element.h"
#include "Element/layered/kirchhoff_steps.h"
#include "Element/layered/layered_results.h"
#include "Model/through_thickness.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_tables.h"
#include "support/data_base.h"
#include "support/shell_mesh.h"

using namespace kovran;
using namespace kovran::layered;

namespace {

using V3 = std::array<double, 3>;
using Tri = std::array<V3, 3>;

constexpr arrays::RealArray kDir1{arrays::arrayAt("STOFFGB:DIR1")};

V3 unit(const V3& a) {
  const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  return {a[0] / l, a[1] / l, a[2] / l};
}
V3 crossV(const V3& a, const V3& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }

// A block of NEL elements (leading dimension NV), element e on nodes 3e-2..3e with frames
// T1 = e1, T2 = e2, director e3 of its initial plane.
struct MindlinBlock {
  static constexpr int kLp = 23;
  int nv, nel, layers;
  std::vector<double> xe, u, ke, re, wk, tw, out, se, sd, th, vol;
  std::vector<int32_t> gr = std::vector<int32_t>(21, 0), ipf;
  int32_t lenelm = 120, mxelfr = 15, model = 6;
  MindlinBlock(int nvIn, int nelIn, int layersIn)
      : nv(nvIn), nel(nelIn), layers(layersIn), xe(size_t(nv) * 9), u(size_t(nv) * 9), ke(size_t(nv) * 225),
        re(size_t(nv) * 15), wk(size_t(nv) * 962), tw(size_t(nv) * 697), out(size_t(nel) * 22),
        se(size_t(nel) * kLp * size_t(layers)), sd(se.size()), th(size_t(nel)), vol(size_t(nel)),
        ipf(size_t(layers) * size_t(nel)) {
    gr[2] = 1, gr[3] = kLp - 12, gr[4] = 6, gr[12] = layers, gr[13] = 22;
    IDAFL(0, ifld::ElemNodes, nel, 3);
    RDAFL(0, rfld::NodeRotations, 3 * nel, 9);
    RDAFL(0, rfld::NodeDirectors, 3 * nel, 3);
    for (int e = 1; e <= nel; ++e)
      for (int n = 1; n <= 3; ++n) intField(ifld::ElemNodes)(e, n) = 3 * (e - 1) + n;
  }
  double& x(int e, int n, int i) { return xe[size_t(e - 1) + size_t(nv) * size_t(3 * (i - 1) + n - 1)]; }
  double& cur(int e, int n, int i) { return u[size_t(e - 1) + size_t(nv) * size_t(3 * (i - 1) + n - 1)]; }
  double& frame(int e, int n, int k) { return realField(rfld::NodeRotations)(3 * (e - 1) + n, k); }
  void place(int e, const Tri& p, double t) {
    const V3 d12 = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const V3 d13 = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    const V3 e1 = unit(d12), e3 = unit(crossV(e1, d13)), e2 = crossV(e3, e1);
    th[size_t(e - 1)] = t;
    for (int n = 1; n <= 3; ++n) {
      for (int i = 1; i <= 3; ++i) {
        x(e, n, i) = cur(e, n, i) = p[size_t(n - 1)][size_t(i - 1)];
        frame(e, n, i) = e1[size_t(i - 1)], frame(e, n, 3 + i) = e2[size_t(i - 1)], frame(e, n, 6 + i) = e3[size_t(i - 1)];
        realField(rfld::NodeDirectors)(3 * (e - 1) + n, i) = e3[size_t(i - 1)];
      }
    }
  }
  // Unknown a (1..15) of element e moved by D: a translation, or the director turned
  // about T1 (a = 5n - 1: d -= D T2) or T2 (a = 5n: d += D T1).
  void perturb(int e, int a, double d) {
    const int n = (a - 1) / 5 + 1, j = (a - 1) % 5;
    if (j < 3) {
      cur(e, n, j + 1) += d;
      return;
    }
    for (int i = 1; i <= 3; ++i) frame(e, n, 6 + i) += j == 3 ? -d * frame(e, n, 3 + i) : d * frame(e, n, i);
  }
  ElementBlock call(int mode = 2) {
    ElementBlock b;
    b.XE = xe.data(), b.U = u.data(), b.NV = nv, b.KE = ke.data(), b.LENELM = lenelm, b.MXELFR = mxelfr;
    b.RE = re.data(), b.WK = wk.data(), b.MXRWOK = 962, b.TW = tw.data(), b.MXTWOK = 697;
    b.SE = se.data(), b.SD = sd.data(), b.OUT = out.data(), b.VOL = vol.data(), b.TH = th.data();
    b.IPF = ipf.data(), b.GR = GroupRecord(gr.data()), b.IEL1 = 1, b.NEL = nel, b.MODEL = model, b.NGP = layers;
    b.LP = kLp, b.IMODE = mode;
    return b;
  }
  // The chunk of the block as the result writers hand it on.
  LayeredBlock chunk() {
    LayeredBlock l;
    l.U = u.data(), l.NV = nv, l.MXELFR = mxelfr, l.SE = se.data(), l.stateLength = int64_t(se.size());
    l.OUT = out.data(), l.outputLength = int64_t(out.size()), l.WK = wk.data(), l.MXRWOK = 962;
    l.first = 1, l.NEL = nel, l.model = model, l.GR = GroupRecord(gr.data());
    return l;
  }
  // Value K (0-based) of the stress group of layer L of element E; the strain and
  // history groups follow at 6 and 12.
  double& point(int e, int L, int k) { return se[size_t((e - 1) * layers + (L - 1)) * kLp + size_t(k)]; }
  double vec(int e, int j) const { return re[size_t(e - 1) + size_t(nv) * size_t(j - 1)]; }
  double packed(int e, int m) const { return ke[size_t(e - 1) + size_t(nv) * size_t(m - 1)]; }
};

// Element E's packed matrix PACKED of block B (three rows) against central differences of
// ELEM's handed-over forces at step H, the node frames turned as the Newton update turns
// them and put back; with EMPTYROW the block's third row stays without forces.
void expectForceDifferences(const MindlinBlock& b, const std::vector<double>& packed, int e, double h,
                            bool (*elem)(const ElementBlock&, int32_t), bool emptyRow) {
  auto K = [&](int r, int c) {
    return packed[size_t(e - 1) + 3 * size_t(mindlinPacked(std::min(r, c), std::max(r, c)) - 1)];
  };
  double kmax = 0.0;
  for (int m = 1; m <= 120; ++m) kmax = std::fmax(kmax, std::fabs(packed[size_t(e - 1) + 3 * size_t(m - 1)]));
  ASSERT_GT(kmax, 0.0);
  for (int a = 1; a <= 15; ++a) {
    double f[2][15];
    for (int side = 0; side < 2; ++side) {
      MindlinBlock m = b;
      const std::vector<double> frames(realField(rfld::NodeRotations).span().begin(),
                                       realField(rfld::NodeRotations).span().end());
      m.perturb(e, a, side == 0 ? h : -h);
      ASSERT_FALSE(elem(m.call(), 1));
      for (int j = 1; j <= 15; ++j) f[side][j - 1] = m.vec(e, j);
      if (emptyRow)
        for (int j = 1; j <= 15; ++j) EXPECT_EQ(m.vec(3, j), 0.0);
      std::copy(frames.begin(), frames.end(), realField(rfld::NodeRotations).span().begin());
    }
    for (int j = 1; j <= 15; ++j) {
      const double tol = 1e-4 * std::sqrt(std::fabs(K(j, j) * K(a, a))) + 1e-8 * kmax;
      EXPECT_NEAR((f[0][j - 1] - f[1][j - 1]) / (2 * h), K(j, a), tol) << e << ": " << j << "," << a;
    }
  }
}

class MindlinElement : public ::testing::Test {
 protected:
  void SetUp() override {
    test::shellDataBase();
    test::freshDataFields(400000);
    test::triangleBodies({{"SHEET", 8, {1, 0, 0}}});
    setIstop(false);
    vars::realVar("STOFFGB:HOOKE1") = 1000.0;
    vars::realVar("STOFFGB:HOOKE2") = 0.3;
    vars::realVar("STOFFGB:SKALD1") = 1.0;
    vars::realVar("STOFFGB:SKALD2") = 0.0;
    vars::intVar("STOFFGB:NWPAAR") = 0;
    vars::realVar("ELEMTYP:FSKF") = 1.0;
    vars::realVar("ELEMTYP:FSHEAR") = 0.0;
    vars::intVar("ELEMTYP:ISHEAR") = 0;
    vars::intVar("INCITER:ITEI") = 1;
    vars::intVar("KONTAKT:ITEIK") = 1;
    vars::intVar("INCITER:BLOTYP") = 0;
    vars::intVar("GLSTEUR:LSSODU") = 1;
    kDir1.set(1, 0.0), kDir1.set(2, 1.0), kDir1.set(3, 0.0);
  }
};

const Tri kA = {{{0.2, -0.1, 0.3}, {1.3, 0.2, 0.1}, {0.5, 1.1, 0.4}}};
const Tri kB = {{{0.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, {0.4, 1.5, 0.0}}};

// Two elements in a block of three rows: the packed matrix (m = 5 is (2, 3)) and the
// full rows hold the same symmetric matrix, and it is the central differences of the
// handed-over forces at rest.
TEST_F(MindlinElement, HandedOverMatrixIsTheDifferencesOfTheHandedOverForces) {
  MindlinBlock b(3, 2, 3);
  b.place(1, kA, 0.1);
  b.place(2, kB, 0.02);
  crm_Init(b.call(2));
  EXPECT_EQ(b.out[kCosM - 1], 1.0);  // model 6: the local x axis whatever DIR1 says
  EXPECT_EQ(b.out[kSinM - 1], 0.0);
  ASSERT_FALSE(crm_Elem(b.call(), 0));
  std::vector<double> packed = b.ke;
  EXPECT_EQ(mindlinPacked(2, 3), 5);
  EXPECT_EQ(mindlinPacked(15, 15), 120);
  EXPECT_EQ(b.packed(1, 121), 0.0);  // nothing past the 120 values
  vars::intVar("GLSTEUR:LSSODU") = 0;
  b.lenelm = 225;
  ASSERT_FALSE(crm_Elem(b.call(), 0));
  for (int e = 1; e <= 2; ++e)
    for (int j = 1; j <= 15; ++j)
      for (int k = 1; k <= j; ++k) {
        const double p = packed[size_t(e - 1) + 3 * size_t(mindlinPacked(k, j) - 1)];
        EXPECT_EQ(b.packed(e, (k - 1) * 15 + j), p);
        EXPECT_EQ(b.packed(e, (j - 1) * 15 + k), p);
      }
  for (double v : b.re) EXPECT_EQ(v, 0.0);
  for (int e = 1; e <= 2; ++e) expectForceDifferences(b, packed, e, e == 1 ? 1e-7 : 1e-6, crm_Elem, true);
}

TEST_F(MindlinElement, InitialDataOfTheBlockTypes) {
  for (const int blotyp : {0, 2}) {
    vars::intVar("INCITER:BLOTYP") = blotyp;
    MindlinBlock b(2, 1, 2);
    b.model = 7;
    b.place(1, kB, 0.05);
    // Directors tilted: R0 their in-plane components.
    for (int n = 1; n <= 3; ++n) {
      const V3 d = unit({0.01 * n, -0.02, 1.0});
      for (int i = 1; i <= 3; ++i) realField(rfld::NodeDirectors)(n, i) = d[size_t(i - 1)];
    }
    std::fill(b.se.begin(), b.se.end(), 3.0);
    crm_Init(b.call(2));
    const CrInit in{b.out.data()};
    EXPECT_EQ(in.ThickM0(), 0.05);
    EXPECT_DOUBLE_EQ(in.Vol0(), 0.5 * 2.0 * 1.5 * 0.05);
    EXPECT_EQ(b.vol[0], in.Vol0());
    EXPECT_NEAR(in.CosM(), 0.0, 1e-15);  // DIR1 = y for model 7
    EXPECT_NEAR(in.SinM(), 1.0, 1e-15);
    const double r01 = blotyp == 0 ? unit({0.01, -0.02, 1.0})[0] : 0.0;
    EXPECT_NEAR(in.R0(1), r01, 1e-15) << blotyp;
    for (int L = 0; L < 2; ++L) {
      const double* p = b.se.data() + L * MindlinBlock::kLp;
      for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(p[6 + j], 0.0);
        EXPECT_EQ(p[12 + j], 0.0);
      }
      EXPECT_EQ(p[9], 3.0);
      EXPECT_EQ(b.ipf[size_t(L)], 5);
    }
  }
}

TEST_F(MindlinElement, DegenerateElementsAreErrors49And171) {
  const struct {
    const char* what;
    Tri p;
    double t;
    bool zeroDirector;
    int nr;
  } cases[] = {
      {"zero thickness", kB, 0.0, false, 171},
      {"NaN thickness", kB, std::nan(""), false, 171},
      {"coincident corners", {{{0, 0, 0}, {0, 0, 0}, {0, 1, 0}}}, 0.1, false, 49},
      {"collinear corners", {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}}, 0.1, false, 49},
      {"zero director", kB, 0.1, true, 49},
  };
  for (const auto& c : cases) {
    MindlinBlock b(3, 2, 1);
    b.place(1, kB, 0.1);
    b.place(2, kB, 0.1);
    for (int n = 1; n <= 3; ++n)
      for (int i = 1; i <= 3; ++i) b.x(2, n, i) = c.p[size_t(n - 1)][size_t(i - 1)];
    b.th[1] = c.t;
    if (c.zeroDirector)
      for (int i = 1; i <= 3; ++i) realField(rfld::NodeDirectors)(5, i) = 0.0;
    InitFailure f;
    ElementBlock eb = b.call(2);
    eb.INITFAIL = &f;
    crm_Init(eb);
    EXPECT_EQ(f.nr, c.nr) << c.what;
    EXPECT_EQ(f.element, 2) << c.what;
    EXPECT_EQ(f.routine, "crm_Init");
  }
}

// A backward block computes the layers of a Barlat89 group by Hooke's law: the plastic
// strain stays.
TEST_F(MindlinElement, BackwardBlockComputesHookesLaw) {
  MindlinBlock b(2, 1, 1);
  b.model = 8;
  b.place(1, kB, 0.1);
  crm_Init(b.call(2));
  for (int n = 1; n <= 3; ++n) b.cur(1, n, 1) *= 1.005;  // 0.5 % stretch along x
  vars::intVar("INCITER:BLOTYP") = 1;
  ASSERT_FALSE(crm_Elem(b.call(), 1));
  const double eps = std::log(1.005);
  const double D = 1000.0 / (1 - 0.09);
  // The material axis 1 is DIR1 = y.
  EXPECT_NEAR(b.sd[0], 0.3 * D * eps, 1e-9);
  EXPECT_NEAR(b.sd[1], D * eps, 1e-9);
  EXPECT_NEAR(b.sd[7], eps, 1e-15);
  for (int j = 12; j < 18; ++j) EXPECT_EQ(b.sd[size_t(j)], 0.0);
}

// The thickness change: a layer without plastic strain and s1 + s2 = 0 keeps the
// thickness; plastic strains h and the plane-stress elastic part give exp(-(h1 + h2) -
// (s1 + s2) nu / E) - 1.
TEST_F(MindlinElement, ThicknessChangeOfTheLayers) {
  MindlinBlock b(3, 2, 3);
  b.place(1, kB, 0.1);
  b.place(2, kB, 0.02);
  crm_Init(b.call(2));
  for (int L = 1; L <= 3; ++L) {
    b.point(1, L, 0) = 50.0, b.point(1, L, 1) = -50.0;
    b.point(2, L, 0) = 100.0, b.point(2, L, 12) = -0.05, b.point(2, L, 13) = -0.05;
  }
  std::vector<double> thick(3, 7.0);
  crm_Thick(b.chunk(), thick.data());
  EXPECT_NEAR(thick[0], 0.0, 1e-12);
  EXPECT_NEAR(thick[1], 100.0 * std::expm1(0.1 - 100.0 * 0.3 / 1000.0), 1e-10);
  EXPECT_EQ(thick[2], 7.0);  // behind the chunk
}

// The solid shell's reading by the model: the log strain of models 6-9, the square of the
// stretch of models 1-5 (a negative value a stretch of 0).
TEST_F(MindlinElement, SolidShellThicknessReadsByTheModel) {
  MindlinBlock b(2, 1, 3);
  int32_t n = 3;
  double z[3], w[3];
  GAUINT(n, 2.0, z, w);
  struct Case {
    int model;
    double x[3], expected;
  } cases[] = {
      {7, {-0.2, 0.0, 0.0}, w[0] * 100.0 * std::expm1(-0.2)},
      {3, {0.81, 0.81, 0.81}, -10.0},
      {3, {-0.5, 1.0, 1.0}, -100.0 * w[0]},
  };
  for (const Case& c : cases) {
    b.model = c.model;
    for (int L = 1; L <= 3; ++L) b.point(1, L, 8) = c.x[L - 1];
    std::vector<double> thick(16, 7.0);
    crs_Thick(b.chunk(), thick.data());
    EXPECT_NEAR(thick[0], c.expected, 1e-12) << c.model;
    for (size_t j = 1; j < 16; ++j) EXPECT_EQ(thick[j], 0.0);  // all eight columns cleared
  }
  EXPECT_NEAR(w[0] * 100.0 * std::expm1(-0.2), -18.127 * w[0], 5e-4);
}

// Principal values of a layer with tensor shears, the third value, the directions turned by
// the material angle.
TEST_F(MindlinElement, PrincipalValuesOfALayer) {
  const double r = std::sqrt(0.5);
  struct Case {
    int model, kind;
    double a, b, q, v1, v2, v3;
    V3 first;
  } cases[] = {
      {6, 1, 100.0, 0.0, 0.0, 100.0, 0.0, 0.0, {1, 0, 0}},
      {6, 1, 0.0, 0.0, 1.0, 1.0, -1.0, 0.0, {r, r, 0}},
      {6, 1, 0.0, 0.0, -1.0, 1.0, -1.0, 0.0, {r, -r, 0}},
      {6, 2, 0.0, 0.0, 0.002, 0.001, -0.001, 0.0, {r, r, 0}},
      {6, 2, 0.01, 0.004, 0.0, 0.01, 0.004, -0.014, {1, 0, 0}},
      {7, 1, 100.0, 0.0, 0.0, 100.0, 0.0, 0.0, {0, 1, 0}},  // material axis 1 along y
  };
  for (const Case& c : cases) {
    MindlinBlock b(2, 1, 2);
    b.model = c.model;
    b.place(1, kB, 0.1);
    crm_Init(b.call(2));
    const int g = c.kind == 2 ? 6 : 0;
    b.point(1, 2, g) = c.a, b.point(1, 2, g + 1) = c.b, b.point(1, 2, g + 2) = 3.0, b.point(1, 2, g + 3) = c.q;
    std::vector<double> values(2 * 15, 7.0), first(2 * 9, 7.0), second(2 * 9, 7.0);
    crm_Princ(b.chunk(), values.data(), first.data(), second.data(), 2, c.kind);
    const double expected[5] = {c.v1, c.v2, c.v3, 0.0, 0.0};
    for (int j = 0; j < 5; ++j) EXPECT_NEAR(values[size_t(2 * j)], expected[j], 1e-13) << c.model << " " << c.q << " " << j;
    const V3 second0 = {-c.first[1], c.first[0], 0.0};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(first[size_t(2 * i)], c.first[size_t(i)], 1e-12) << c.model << " " << c.q;
      EXPECT_NEAR(second[size_t(2 * i)], second0[size_t(i)], 1e-12) << c.model << " " << c.q;
    }
  }
  // Equal values: both the mean, the angle 0.
  const PlanePrincipal eq = planePrincipal(2.0, 2.0, 0.0);
  EXPECT_EQ(eq.major, 2.0);
  EXPECT_EQ(eq.minor, 2.0);
  EXPECT_EQ(eq.phi, 0.0);
}

// The layer stresses: at rest they come back as stored whatever the material angle (value
// 33 of the Mindlin shell 0); a stretch along x pushes them forward, S' = F S F^T.
TEST_F(MindlinElement, LayerStressesPushedForward) {
  {
    kDir1.set(1, std::cos(M_PI / 6)), kDir1.set(2, std::sin(M_PI / 6)), kDir1.set(3, 0.0);
    MindlinBlock b(2, 1, 2);
    b.model = 7;
    b.place(1, kB, 0.1);
    crm_Init(b.call(2));
    const double stored[6] = {100.0, 0.0, 5.0, 0.0, 0.0, 0.0};
    for (int L = 1; L <= 2; ++L)
      for (int k = 0; k < 6; ++k) b.point(1, L, k) = stored[k];
    ASSERT_FALSE(crm_Stress(b.chunk()));
    const double expected[6] = {100.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    for (int L = 1; L <= 2; ++L)
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(b.point(1, L, k), expected[k], 1e-12) << L << " " << k;
  }
  MindlinBlock b(2, 1, 1);
  b.place(1, kB, 0.1);
  crm_Init(b.call(2));
  for (int n = 1; n <= 3; ++n) b.cur(1, n, 1) *= 1.1;
  const double stored[6] = {100.0, 20.0, 0.0, 10.0, 10.0, -4.0};
  for (int k = 0; k < 6; ++k) b.point(1, 1, k) = stored[k];
  for (int k = 6; k < MindlinBlock::kLp; ++k) b.point(1, 1, k) = 0.01 * k;
  ASSERT_FALSE(crm_Stress(b.chunk()));
  const double expected[6] = {121.0, 20.0, 0.0, 11.0, 11.0, -4.0};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(b.point(1, 1, k), expected[k], 1e-11) << k;
  for (int k = 6; k < MindlinBlock::kLp; ++k) EXPECT_EQ(b.point(1, 1, k), 0.01 * k);  // strains, history kept
}

// The DKT operator of the right isosceles triangle (X2 1, X3 0, Y3 1: q5 0, r5 3, q4 -1.5,
// r4 1.5) at point 1: row 4 holds 0.25 and -0.25 in columns 3 and 4; the sampling points
// of three layers, points 7 to 9 in layer 3.
TEST_F(MindlinElement, KirchhoffOperatorAndSamplingPoints) {
  MindlinBlock b(2, 1, 3);
  b.model = 7;
  b.place(1, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, 0.1);
  b.se.resize(b.se.size() * 3), b.ipf.resize(b.ipf.size() * 3);
  crk_Init(b.call(2));
  CrBlock blk;
  blk.nElem = 1, blk.nLayer = 3, blk.PtStride = MindlinBlock::kLp;
  blk.W = {b.wk.data(), b.nv, kWorkComponents};
  blk.InitBase = b.out.data(), blk.InitCount = 1;
  kirchhoffOperator(blk, kXiPt[0], kEtaPt[0]);
  EXPECT_NEAR(blk.W(1, kirchOp(4, 3)), 0.25, 1e-13);
  EXPECT_NEAR(blk.W(1, kirchOp(4, 4)), -0.25, 1e-13);
  // Row 1, column 3 is -1 + eta r4 (6 xi - 2 = -1 at xi 1/6).
  EXPECT_NEAR(blk.W(1, kirchOp(1, 3)), -1.0 + kEtaPt[0] * 1.5, 1e-13);
  LayerPoints2D(blk);
  EXPECT_EQ(blk.nPlanePt, 3);
  EXPECT_EQ(blk.LayerStride, 3 * MindlinBlock::kLp);
  for (int k = 7; k <= 9; ++k) EXPECT_EQ(blk.LayerOfPt[k - 1], 3);
  EXPECT_EQ(blk.PlaneOfPt[8], 3);
  EXPECT_EQ(blk.pointBase(1, 8), 2 * 3 * MindlinBlock::kLp + MindlinBlock::kLp);
  // Every point starts at the log strain 0, flag 5.
  for (size_t k = 0; k < 9; ++k) EXPECT_EQ(b.ipf[k], 5);
}

// The Kirchhoff shell with Hill48 (elastic: a flow stress of 1e9) on two elements: the
// packed matrix symmetric and the central differences of the handed-over forces at rest;
// a stretch along x gives the plane-stress forces of the log strain.
TEST_F(MindlinElement, KirchhoffMatrixIsTheDifferencesOfItsForces) {
  vars::intVar("STOFFGB:NWPAAR") = 2;
  const arrays::RealArray sigma{arrays::arrayAt("STOFFGB:SIGMA")}, ldef{arrays::arrayAt("STOFFGB:LDEF")};
  sigma.set(1, 1e9), sigma.set(2, 1e9), ldef.set(1, 0.0), ldef.set(2, 1.0);
  MindlinBlock b(3, 2, 3);
  b.model = 7;
  b.place(1, kA, 0.1);
  b.place(2, kB, 0.02);
  // The Kirchhoff points: three per layer.
  b.se.resize(b.se.size() * 3), b.sd.resize(b.se.size()), b.ipf.resize(b.ipf.size() * 3);
  crk_Init(b.call(2));
  ASSERT_FALSE(crk_Elem(b.call(), 0));
  std::vector<double> packed = b.ke;
  for (int e = 1; e <= 2; ++e) expectForceDifferences(b, packed, e, 1e-7, crk_Elem, false);
  // A stretch of 1.01 of element 2 along x (no contraction): the x forces of corners 2
  // and 3 sum to Vol0 sigma11 / (2 lambda) (the derivative of the log strain 1 / lambda,
  // dN1/dx = -1/2), sigma11 = D ln(1.01).
  for (int n = 1; n <= 3; ++n) b.cur(2, n, 1) *= 1.01;
  ASSERT_FALSE(crk_Elem(b.call(), 1));
  const double sig = 1000.0 / (1 - 0.09) * std::log(1.01), f = 1.5 * 0.02 * sig / (2 * 1.01);
  EXPECT_NEAR(b.vec(2, 6) + b.vec(2, 11), f, 1e-9 * f);
}

// Both layered shells stretched beyond yield (von Mises in Hill48, model 7) in a later
// Newton iteration: the handed-over matrix is the central differences of the handed-over
// forces, so the card's plastic weight (here 1) reaches the layer laws. The first
// iteration of the first contact iteration takes the Kirchhoff shell's weight 0 (the
// elastic tangent), the Mindlin shell's the card's weight with the start tangent.
TEST_F(MindlinElement, PlasticMatrixOfALaterIterationIsTheDifferencesOfTheForces) {
  vars::intVar("STOFFGB:NWPAAR") = 2;
  const arrays::RealArray sigma{arrays::arrayAt("STOFFGB:SIGMA")}, ldef{arrays::arrayAt("STOFFGB:LDEF")};
  sigma.set(1, 2.0), sigma.set(2, 102.0), ldef.set(1, 0.0), ldef.set(2, 1.0);
  const arrays::RealArray hill{arrays::arrayAt("STOFFGB:MHIL48")};
  const double vonMises[6] = {0.5, 0.5, 0.5, 3.0, 3.0, 3.0};  // H, F, G, 2N, 2M, 2L
  for (int k = 0; k < 6; ++k) hill.set(4 + k, vonMises[k]);
  struct Case {
    const char* name;
    bool kirchhoff;
    bool (*elem)(const ElementBlock&, int32_t);
  };
  for (const Case c : {Case{"Kirchhoff", true, crk_Elem}, Case{"Mindlin", false, crm_Elem}}) {
    SCOPED_TRACE(c.name);
    MindlinBlock b(3, 2, 3);
    b.model = 7;
    b.place(1, kA, 0.1);
    b.place(2, kB, 0.02);
    if (c.kirchhoff) b.se.resize(b.se.size() * 3), b.sd.resize(b.se.size()), b.ipf.resize(b.ipf.size() * 3);
    (c.kirchhoff ? crk_Init : crm_Init)(b.call(2));
    for (int n = 1; n <= 3; ++n) b.cur(2, n, 1) *= 1.01;  // 5 times the yield strain along x
    vars::intVar("INCITER:ITEI") = 2;
    ASSERT_FALSE(c.elem(b.call(), 0));
    const std::vector<double> packed = b.ke;
    expectForceDifferences(b, packed, 2, 1e-8, c.elem, false);
    vars::intVar("INCITER:ITEI") = 1;
    ASSERT_FALSE(c.elem(b.call(), 0));
    // The stretch's own stiffness (x of corner 2): elastic at the start for the Kirchhoff
    // shell, plastic (far softer) once the weight is in.
    const int m = mindlinPacked(6, 6);
    if (c.kirchhoff)
      EXPECT_GT(b.packed(2, m), 5.0 * packed[size_t(1) + 3 * size_t(m - 1)]);
    else
      EXPECT_EQ(b.packed(2, m), packed[size_t(1) + 3 * size_t(m - 1)]);
  }
}

// The Kirchhoff shell's results, three in-plane points a layer: a thickness value and the
// principal values of each point in its own columns; the stresses of every point pushed by
// the in-plane rows (13, 23 too), value 33 set to 0.
TEST_F(MindlinElement, KirchhoffResultsPerInPlanePoint) {
  constexpr int kLp = MindlinBlock::kLp;
  MindlinBlock b(2, 1, 2);
  b.model = 7;
  b.place(1, kB, 0.1);
  b.se.resize(b.se.size() * 3), b.sd.resize(b.se.size()), b.ipf.resize(b.ipf.size() * 3);
  crk_Init(b.call(2));
  auto point = [&](int L, int p, int k) -> double& { return b.se[size_t((L - 1) * 3 + (p - 1)) * kLp + size_t(k)]; };
  // Thickness: the plastic strains h1 + h2 = -0.01 p at point p of both layers.
  for (int L = 1; L <= 2; ++L)
    for (int p = 1; p <= 3; ++p) point(L, p, 12) = point(L, p, 13) = -0.005 * p;
  std::vector<double> thick(2 * 3, 7.0);
  crk_Thick(b.chunk(), thick.data());
  for (int p = 1; p <= 3; ++p) EXPECT_NEAR(thick[size_t(2 * (p - 1))], 100.0 * std::expm1(0.01 * p), 1e-10) << p;
  for (int p = 1; p <= 3; ++p) EXPECT_EQ(thick[size_t(2 * (p - 1) + 1)], 7.0);  // behind the chunk
  // Principal strains of layer 2: point p uniaxial p / 1000, the engineering shear halved.
  for (int p = 1; p <= 3; ++p) point(2, p, 6) = 0.001 * p, point(2, p, 7) = 0.0, point(2, p, 9) = p == 3 ? 0.002 : 0.0;
  std::vector<double> values(2 * 15, 7.0), first(2 * 9, 7.0), second(2 * 9, 7.0);
  crk_Princ(b.chunk(), values.data(), first.data(), second.data(), 2, 2);
  const double r3 = 0.0015 + std::hypot(0.0015, 0.001), m3 = 0.0015 - std::hypot(0.0015, 0.001);
  const double expected[3][5] = {{0.001, 0.0, -0.001, 0, 0}, {0.002, 0.0, -0.002, 0, 0}, {r3, m3, -0.003, 0, 0}};
  for (int p = 1; p <= 3; ++p)
    for (int j = 1; j <= 5; ++j)
      EXPECT_NEAR(values[size_t(2 * (5 * (p - 1) + j - 1))], expected[p - 1][j - 1], 1e-15) << p << " " << j;
  // Material axis 1 along y (DIR1): the first direction of a uniaxial point is y.
  for (int p = 1; p <= 2; ++p)
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(first[size_t(2 * (3 * (p - 1) + i - 1))], i == 2 ? 1.0 : 0.0, 1e-12);
  // Stresses: a stretch along x of 1.1 (material axis 1 along y: stored 11 is along y).
  for (int n = 1; n <= 3; ++n) b.cur(1, n, 1) *= 1.1;
  const double stored[6] = {20.0, 100.0, 5.0, 10.0, -4.0, 10.0};
  for (int L = 1; L <= 2; ++L)
    for (int p = 1; p <= 3; ++p)
      for (int k = 0; k < 6; ++k) point(L, p, k) = stored[k];
  ASSERT_FALSE(crk_Stress(b.chunk()));
  const double pushed[6] = {20.0, 121.0, 0.0, 11.0, -4.0, 11.0};
  for (int L = 1; L <= 2; ++L)
    for (int p = 1; p <= 3; ++p)
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(point(L, p, k), pushed[k], 1e-11) << L << " " << p << " " << k;
}

}  // namespace
