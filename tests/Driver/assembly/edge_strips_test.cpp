// Edge strips in the stored matrix: the symmetric 9 x 9 strip at its places, the elastic
// strip of an undeformed symmetry edge, the wall test and its records, the count line.
#include "Driver/assembly/edge_strips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Driver/assembly/hinge_strips.h"
#include "Solver/Zelmar_PKesto/model_fields.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

constexpr double kE = 210000.0, kPi = 3.14159265358979323846;

// Two triangles (1, 2, 3) and (2, 4, 3); edge 1-2 on a symmetry plane and on a wall.
struct EdgeStrips : ::testing::Test {
  test::Model m;
  int32_t neq = 0;
  std::vector<double> faces = {0, 1, 0};
  std::vector<int32_t> nodeFaces = {1, 1, 0, 0};
  std::vector<int32_t> sym = {1, 1, 1, 2, 0, 0};

  void SetUp() override {
    test::freshSolverDataBase(2'000'000);
    m.ndof = {3, 3, 3, 3};
    m.elements = {{1, 2, 3}, {2, 4, 3}};
    test::defineModel(m);
    test::solverSettings(0);
    test::buildMatrixStructure();
    neq = vars::intVar("NSYSFR").get();
    auto x = realField(rfld::NodeCoords);
    const double c[4][3] = {{0, 0, 0}, {1, 0, 0}, {0.3, 0.8, 0}, {1.2, 0.9, 0}};
    for (int n = 0; n < 4; ++n)
      for (int j = 0; j < 3; ++j) x(n + 1, j + 1) = c[n][j];
    RDAFL(0, rfld::ElemThickness, 2, 1);
    realField(rfld::ElemThickness)(1) = 0.8, realField(rfld::ElemThickness)(2) = 0.8;
    RDAFL(0, rfld::ElemGroupState, 38, 1);
    for (double& v : realField(rfld::ElemGroupState).span()) v = 0.0;
    for (double& v : realField(rfld::DofR36).span()) v = 0.0;
    for (double& v : tempRealField(tfld::ElemD16).span()) v = 0.0;
    clearMatrix();
    vars::intVar("NAKSY").set(1), vars::logVar("MITSYM").set(true);
    vars::intVar("MOOKO").set(1), vars::logVar("KNTSWC").set(true);
    vars::intVar("ITEI").set(2), vars::intVar("ITEIK").set(1);
  }
  std::vector<double> stored() const {
    auto k = smemReals(smem::SYSMKB);
    return {k.begin(), k.begin() + (smemInts(smem::SCOLS)[neq] - 1)};
  }
  void clearMatrix() {
    auto k = smemReals(smem::SYSMKB);
    std::fill(k.begin(), k.end(), 0.0);
  }
  double* work() const { return tempRealField(tfld::ElemD16).span().data(); }
  void symmetry() {
    auto x = realField(rfld::NodeCoords);
    AUFSYM(x.span().data(), 4, intField(ifld::ElemNodes).span().data(), 2, 3,
           intField(ifld::NodeDofStart).span().data(), 5, realField(rfld::ElemThickness).span().data(),
           realField(rfld::ElemGroupState).span().data(), 38, realField(rfld::DofR36).span().data(), neq, 0,
           sym.data(), 1, 6, work());
  }
  int32_t walls() {
    auto x = realField(rfld::NodeCoords);
    return AUFKRB(x.span().data(), 4, intField(ifld::ElemNodes).span().data(), 2, 3,
                  intField(ifld::NodeDofStart).span().data(), 5, realField(rfld::ElemThickness).span().data(),
                  realField(rfld::DofR36).span().data(), neq, faces.data(), int32_t(faces.size() / 3), 3,
                  nodeFaces.data(), 4, int32_t(nodeFaces.size() / 4), 0, work());
  }
  Vec3 X(int n) const {
    auto x = realField(rfld::NodeCoords);
    return {x(n, 1), x(n, 2), x(n, 3)};
  }
  // Every stored entry equals S (a x d)(a x d)^T of the strip on nodes 1, 2, 3.
  void expectStrip(const StripTerm& s, double scale) const {
    double b[9];
    for (int i = 0; i < 3; ++i)
      for (int r = 0; r < 3; ++r) b[3 * i + r] = s.a[i] * s.d[size_t(r)];
    auto ia = smemInts(smem::SCOLS);
    auto ja = smemInts(smem::SROWI);
    auto k = smemReals(smem::SYSMKB);
    int32_t inStrip = 0;
    for (int32_t i = 1; i <= neq; ++i)
      for (int32_t p = ia[i - 1]; p < ia[i]; ++p) {
        const int32_t j = ja[p - 1];
        const double want = i <= 9 && j <= 9 ? scale * s.S * b[i - 1] * b[j - 1] : 0.0;
        inStrip += i <= 9 && j <= 9;
        EXPECT_NEAR(k[p - 1], want, 1e-9 * std::fabs(s.S)) << i << " " << j;
      }
    EXPECT_EQ(inStrip, 45);  // the whole upper triangle of the strip
    for (int32_t k = 0; k < neq; ++k) EXPECT_EQ(work()[k], 0.0);
  }
};

}  // namespace

TEST_F(EdgeStrips, UndeformedSymmetryEdgeGetsTheElasticStrip) {
  symmetry();
  StripTerm s;
  ASSERT_TRUE(symmetryStrip(X(1), X(2), X(3), X(1), X(2), X(3), 0.8, 0.0, 1e-12, s));
  EXPECT_NEAR(s.kappa, 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(s.S, s.area * kE * 0.8 * 0.8 * 0.8 / 12);
  expectStrip(s, 1.0);
  // Twice the same edge in the record: twice the strip.
  clearMatrix();
  sym = {1, 2, 1, 2, 2, 1};
  symmetry();
  StripTerm r;
  ASSERT_TRUE(symmetryStrip(X(2), X(1), X(3), X(2), X(1), X(3), 0.8, 0.0, 1e-12, r));
  // The reversed edge gives the same strip.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::fabs(r.d[size_t(i)]), std::fabs(s.d[size_t(i)]), 1e-12);
  expectStrip(s, 2.0);
}

TEST_F(EdgeStrips, CompressedElementStaysFinite) {
  realField(rfld::ElemGroupState)(19) = -0.2;  // exp(phi) - 1 < 0
  realField(rfld::DofR36)(9) = 0.3;            // a large curvature: plastic branch
  symmetry();
  for (double v : stored()) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(EdgeStrips, WallStripOfTheFirstElementWithItsCountLine) {
  test::UnitFile listing(96, "lst", "lst.out");
  EXPECT_EQ(walls(), 1);
  StripTerm s;
  ASSERT_TRUE(wallStrip(X(1), X(2), X(3), Vec3{0, 1, 0}, 0.8, 1e-12, s));
  EXPECT_DOUBLE_EQ(s.S, (0.8 + 0.8 * 1.0 * 0.8) / 2 * kE * 0.8 * 0.8 * 0.8 / 12 / 10);
  expectStrip(s, 1.0);
  EXPECT_EQ(listing.text().find("ANZAHL"), std::string::npos);  // not the first Newton iteration
  vars::intVar("ITEI").set(1);
  clearMatrix();
  walls();
  std::string line = " ANZAHL DER IN-PLANE KONTAKTRANDBEDINGUNGEN";
  line.resize(57, ' ');
  EXPECT_NE(listing.text().find("\n" + line + ": " + "     " + "       1\n"), std::string::npos) << listing.text();
}

TEST_F(EdgeStrips, TiltedWallFacesGiveNoStrip) {
  for (double deg : {4.0, 5.0, 10.0}) {
    SCOPED_TRACE(deg);
    const double a = deg * kPi / 180;
    faces = {0, std::cos(a), std::sin(a)};
    clearMatrix();
    EXPECT_EQ(walls(), deg < 5.0 ? 1 : 0);
  }
  // One node in contact: skipped.
  faces = {0, 1, 0};
  nodeFaces = {1, 0, 0, 0};
  EXPECT_EQ(walls(), 0);
  for (double v : stored()) EXPECT_EQ(v, 0.0);
}

TEST(WallRecords, AtMostTwoAndInSearchOrder) {
  const Vec3 y[3] = {{0, 0, 0}, {1, 0, 0}, {0.5, 0.8, 0}};
  // Walls perpendicular to each edge in the plane.
  auto wall = [&](int a, int b) {
    Vec3 t = sub3(y[b], y[a]);
    Vec3 n{-t[1], t[0], 0};
    const double l = std::sqrt(dot3(n, n));
    return Vec3{n[0] / l, n[1] / l, 0};
  };
  const Vec3 normals[4] = {wall(0, 1), wall(1, 2), wall(2, 0), Vec3{0, 0, 0}};
  Vec3 opposite = normals[0];
  for (double& v : opposite) v = -v;
  auto normal = [&](int32_t g) { return g == 4 ? opposite : normals[g - 1]; };
  // Every edge along a wall: the first two edges only.
  const int32_t all[3][2] = {{1, 3}, {1, 2}, {2, 3}};
  WallRecord r[2];
  ASSERT_EQ(wallEdges(y, [&](int32_t k, int32_t j) { return all[k - 1][j - 1]; }, normal, 1e-12, r), 2);
  EXPECT_EQ(r[0].a, 1); EXPECT_EQ(r[0].b, 2); EXPECT_EQ(r[0].face, 1);
  EXPECT_EQ(r[1].a, 2); EXPECT_EQ(r[1].b, 3); EXPECT_EQ(r[1].face, 2);
  // Two passing pairs on the first edge: both records there.
  const int32_t twice[3][2] = {{1, 4}, {1, 4}, {2, 3}};
  ASSERT_EQ(wallEdges(y, [&](int32_t k, int32_t j) { return twice[k - 1][j - 1]; }, normal, 1e-12, r), 2);
  EXPECT_EQ(r[0].a, 1); EXPECT_EQ(r[0].face, 1);
  EXPECT_EQ(r[1].a, 1); EXPECT_EQ(r[1].b, 2); EXPECT_EQ(r[1].face, 4);
}
