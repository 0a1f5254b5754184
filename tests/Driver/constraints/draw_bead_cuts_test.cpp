// Draw beads over the blank surface: the cut search against a table of segments over
// triangles and quadrilaterals, the repeated cuts, the resumed search, the point-in-triangle
// interpolation, the surface faces and the bead frame.
#include "Driver/constraints/draw_bead_cuts.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/named_variable.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/material_fixture.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

namespace kovran::test {
namespace {

constexpr IntVar NAKKN = vars::intVar("GLSTEUR:NAKKN");
constexpr IntVar NAKEL = vars::intVar("GLSTEUR:NAKEL");
constexpr IntVar NAOBEL = vars::intVar("GLSTEUR:NAOBEL");
constexpr IntVar NAOKN = vars::intVar("KONTAKT:NAOKN");
constexpr IntVar NAKSET = vars::intVar("SETINFO:NAKSET");

using P2 = std::array<double, 2>;

// w of the faces: the plane 1 + u/2 + v/4.
double plane(double u, double v) { return 1.0 + 0.5 * u + 0.25 * v; }

class BeadCuts : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup setup;
    setup.arrayBlocks = true;
    startupDataBase(setup);
    freshDataFields(40000);
  }
  void TearDown() override { Dms::word(hdr::AbortFlag) = 0; }
  // Nodes at the (u, v) points on the plane; faces: (type, corner nodes), side 0.
  void surface(const std::vector<P2>& nodes, const std::vector<std::pair<int32_t, std::vector<int32_t>>>& faces) {
    const int32_t n = int32_t(nodes.size()), ne = int32_t(faces.size());
    NAKKN = n;
    NAKEL = ne;
    RDAFL(0, rfld::BeadR187, n, 3);
    for (int32_t i = 1; i <= n; ++i) {
      const P2& p = nodes[size_t(i - 1)];
      realField(rfld::BeadR187)(i, 1) = p[0], realField(rfld::BeadR187)(i, 2) = p[1];
      realField(rfld::BeadR187)(i, 3) = plane(p[0], p[1]);
    }
    IDAFL(0, ifld::ElemNodes, ne, 8);
    IDAFL(0, ifld::ElemTypeCode, ne, 1);
    IDAFL(0, ifld::SurfElemI179, ne, 2);
    for (int32_t& v : intField(ifld::ElemNodes).span()) v = 0;
    for (int32_t e = 1; e <= ne; ++e) {
      intField(ifld::ElemTypeCode)(e) = faces[size_t(e - 1)].first;
      const std::vector<int32_t>& c = faces[size_t(e - 1)].second;
      for (size_t k = 0; k < c.size(); ++k) intField(ifld::ElemNodes)(e, int32_t(k) + 1) = c[k];
      intField(ifld::SurfElemI179)(e, 1) = e;
      intField(ifld::SurfElemI179)(e, 2) = 0;
    }
    NAOBEL = ne;
  }
  // Bead segments (A, B) on line element 1 with the in-plane direction (t1, t2).
  static void segments(const std::vector<std::pair<P2, P2>>& s, double t1 = 1.0, double t2 = 0.0) {
    const int32_t n = int32_t(s.size());
    RDAFL(0, rfld::BeadR177, 2 * n, 3);
    IDAFL(0, ifld::BeadI177, n, 2);
    RDAFL(0, rfld::LineR178, 1, 2);
    realField(rfld::LineR178)(1, 1) = t1, realField(rfld::LineR178)(1, 2) = t2;
    for (int32_t i = 1; i <= n; ++i) {
      for (int c = 0; c < 2; ++c) {
        realField(rfld::BeadR177)(2 * i - 1, c + 1) = s[size_t(i - 1)].first[size_t(c)];
        realField(rfld::BeadR177)(2 * i, c + 1) = s[size_t(i - 1)].second[size_t(c)];
      }
      intField(ifld::BeadI177)(i, 1) = 1;
      intField(ifld::BeadI177)(i, 2) = 1;
    }
  }
  static std::vector<BeadCut> search(size_t capacity, int32_t& npara) {
    std::vector<BeadCut> cuts;
    CutResume resume;
    while (!BEADSN(cuts, capacity, resume, npara)) capacity += 1;
    return cuts;
  }
  static constexpr int32_t kTriangle = 8, kHexahedron = 6;
};

TEST_F(BeadCuts, CutsOfOneSegmentOverOneFace) {
  struct Case {
    const char* what;
    P2 a, b;
    int32_t type;
    bool cut;
    P2 p1, p2;
    double t1 = 1.0;
  };
  // Triangle (0,0) (2,0) (0,2); the quadrilateral (0,0) (2,0) (2,2) (0,2).
  const Case cases[] = {
      {"crossing", {-1, 0.5}, {3, 0.5}, kTriangle, true, {0, 0.5}, {1.5, 0.5}},
      {"end inside", {-1, 0.5}, {0.5, 0.5}, kTriangle, true, {0, 0.5}, {0.5, 0.5}},
      {"start inside", {0.5, 0.5}, {-1, 0.5}, kTriangle, true, {0.5, 0.5}, {0, 0.5}, -1.0},
      {"fully inside", {0.2, 0.2}, {0.8, 0.4}, kTriangle, true, {0.2, 0.2}, {0.8, 0.4}},
      {"against the line's direction", {0.2, 0.2}, {0.8, 0.4}, kTriangle, true, {0.8, 0.4}, {0.2, 0.2}, -1.0},
      {"shorter than EPS3", {0.5, 0.5}, {0.5005, 0.5}, kTriangle, false, {}, {}},
      {"a cut shorter than EPS3", {-1, 0.5}, {0.0005, 0.5}, kTriangle, false, {}, {}},
      {"beside the face", {3, 3}, {4, 3}, kTriangle, false, {}, {}},
      {"through a corner and the opposite edge", {-1, -1}, {2, 2}, kTriangle, true, {0, 0}, {1, 1}},
      {"quadrilateral crossed", {-1, 1.8}, {3, 1.8}, kHexahedron, true, {0, 1.8}, {2, 1.8}},
      {"end inside the half 1-3-4", {-1, 1.8}, {0.5, 1.8}, kHexahedron, true, {0, 1.8}, {0.5, 1.8}},
      {"inside both halves", {0.5, 0.2}, {0.4, 1.5}, kHexahedron, true, {0.5, 0.2}, {0.4, 1.5}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.type == kTriangle)
      surface({{0, 0}, {2, 0}, {0, 2}}, {{kTriangle, {1, 2, 3}}});
    else
      surface({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{kHexahedron, {1, 2, 3, 4}}});
    segments({{c.a, c.b}}, c.t1, c.t1 == 0.0 ? 1.0 : 0.0);
    int32_t npara = -1;
    const std::vector<BeadCut> cuts = search(8, npara);
    EXPECT_EQ(npara, 0);
    ASSERT_EQ(cuts.size(), c.cut ? 1u : 0u);
    if (!c.cut) continue;
    EXPECT_NEAR(cuts[0].p1[0], c.p1[0], 1e-12);
    EXPECT_NEAR(cuts[0].p1[1], c.p1[1], 1e-12);
    EXPECT_NEAR(cuts[0].p2[0], c.p2[0], 1e-12);
    EXPECT_NEAR(cuts[0].p2[1], c.p2[1], 1e-12);
    EXPECT_NEAR(cuts[0].p1[2], plane(c.p1[0], c.p1[1]), 1e-12) << "w on the face";
    EXPECT_NEAR(cuts[0].p2[2], plane(c.p2[0], c.p2[1]), 1e-12);
    EXPECT_EQ(cuts[0].face, 1);
    EXPECT_EQ(cuts[0].segment, 1);
  }
}

TEST_F(BeadCuts, RepeatedCutsAreRemovedAndTheResumedSearchFindsTheSameList) {
  // A square of two triangles split along its diagonal, a hexahedron's face entered twice
  // beside it; segments along the diagonal, across both, and across the hexahedron's face.
  surface({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {3, 0}, {5, 0}, {5, 2}, {3, 2}},
          {{kTriangle, {1, 2, 3}}, {kTriangle, {1, 3, 4}}, {kHexahedron, {5, 6, 7, 8}}, {kHexahedron, {5, 6, 7, 8}}});
  segments({{{-1, -1}, {3, 3}}, {{-1, 0.5}, {6, 0.5}}, {{4, -1}, {4, 3}}}, 1.0, 1.0);
  int32_t npara = 0;
  const std::vector<BeadCut> ample = search(100, npara);
  EXPECT_EQ(npara, 3) << "the diagonal over both triangles, the hexahedron's face twice (two segments)";
  ASSERT_EQ(ample.size(), 1u + 3u + 1u);
  EXPECT_EQ(ample[0].segment, 1);
  EXPECT_EQ(ample[1].segment, 2);
  EXPECT_EQ(ample[1].face, 1);
  EXPECT_EQ(ample[2].face, 2);
  EXPECT_EQ(ample[3].face, 3) << "of the two entries the first";
  EXPECT_EQ(ample[4].segment, 3);
  // Every cut runs along its line element.
  for (const BeadCut& c : ample) EXPECT_GE((c.p2[0] - c.p1[0]) + (c.p2[1] - c.p1[1]), 0.0);
  int32_t again = 0;
  const std::vector<BeadCut> resumed = search(1, again);
  EXPECT_EQ(again, npara);
  ASSERT_EQ(resumed.size(), ample.size());
  for (size_t i = 0; i < ample.size(); ++i) {
    EXPECT_EQ(resumed[i].face, ample[i].face);
    EXPECT_EQ(resumed[i].segment, ample[i].segment);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(resumed[i].p1[j], ample[i].p1[j]);
  }
  // A list that is full with its last cut needs no continuation.
  std::vector<BeadCut> cuts;
  CutResume resume;
  int32_t n = 0;
  EXPECT_TRUE(BEADSN(cuts, 8, resume, n)) << "2 + 4 + 2 cuts before the repeated ones go";
}

TEST(PointInTriangle, InterpolatesAPlaneAndTakesItsEdges) {
  startupDataBase();
  const double p1[3] = {0, 0, plane(0, 0)}, p2[3] = {2, 0, plane(2, 0)}, p3[3] = {0, 2, plane(0, 2)};
  struct Case {
    double u, v;
    bool inside;
  };
  for (const Case& c : {Case{0.5, 0.7, true}, Case{1.0, 0.0, true}, Case{1.0, 1.0, true}, Case{0.0, 0.0, true},
                        Case{1.0, -1e-9, false}, Case{1.0, 1.0 + 1e-9, false}, Case{-1e-9, 1.0, false}}) {
    SCOPED_TRACE(testing::Message() << c.u << ", " << c.v);
    double q[3] = {c.u, c.v, -7.0};
    EXPECT_EQ(DREIPU(p1, p2, p3, q), c.inside);
    EXPECT_NEAR(q[2], c.inside ? plane(c.u, c.v) : -7.0, 1e-14);
  }
  const double flat[3] = {4, 0, 0};
  double q[3] = {1, 0, -7};
  EXPECT_FALSE(DREIPU(p1, p2, flat, q)) << "a degenerate triangle";
}

TEST_F(BeadCuts, SurfaceFacesByElementType) {
  // A hexahedron with its top face (5-8) on the surface, a three-node membrane and a
  // four-node shell; node 12 is not on the surface.
  NAKKN = 12;
  NAKEL = 3;
  IDAFL(0, ifld::ElemNodes, 3, 8);
  IDAFL(0, ifld::ElemTypeCode, 3, 1);
  IDAFL(0, ifld::FieldI64, 11, 1);
  for (int32_t& v : intField(ifld::ElemNodes).span()) v = 0;
  for (int32_t k = 1; k <= 8; ++k) intField(ifld::ElemNodes)(1, k) = k;
  intField(ifld::ElemNodes)(2, 1) = 5, intField(ifld::ElemNodes)(2, 2) = 6, intField(ifld::ElemNodes)(2, 3) = 9;
  for (int32_t k = 1; k <= 4; ++k) intField(ifld::ElemNodes)(3, k) = 8 + k;
  intField(ifld::ElemTypeCode)(1) = kHexahedron, intField(ifld::ElemTypeCode)(2) = kTriangle;
  intField(ifld::ElemTypeCode)(3) = 1;
  const int32_t marked[] = {5, 6, 7, 8, 9, 10, 11, 1, 2, 3, 4};
  NAOKN = 7;  // nodes 1 to 4 are listed behind the surface nodes
  for (int32_t i = 1; i <= 11; ++i) intField(ifld::FieldI64)(i) = marked[i - 1];
  OBEREL();
  ASSERT_EQ(NAOBEL.get(), 3);
  const std::vector<std::array<int32_t, 2>> want = {{1, 1}, {1, 1}, {2, 0}};
  for (int32_t k = 1; k <= 3; ++k) {
    EXPECT_EQ(intField(ifld::SurfElemI179)(k, 1), want[size_t(k - 1)][0]);
    EXPECT_EQ(intField(ifld::SurfElemI179)(k, 2), want[size_t(k - 1)][1]);
  }
  // A tetrahedron has no surface-face rule.
  intField(ifld::ElemTypeCode)(3) = 12;
  MessageFile msg;
  StopCapture cap;
  EXPECT_EQ(stopStatusOf([] { OBEREL(); }), 6);
  EXPECT_EQ(errorNumber(msg.text()), 125);
  EXPECT_NE(msg.text().find(" The type of element 12 is not suitable for\n calculations with projected lines."),
            std::string::npos)
      << msg.text();
}

TEST_F(BeadCuts, TheBeadFrameOfEachBodyIsItsLeastSpreadAxis) {
  // Three bodies of one triangle each: in the x-y, y-z and z-x planes.
  NAKKN = 9;
  NAKEL = 3;
  NAKSET = 3;
  const arrays::IntArray topolo{arrays::arrayAt("SETINFO:TOPOLO")};
  RDAFL(0, rfld::NodeCoords, 9, 3);
  RDAFL(0, rfld::DofR36, 27, 1);
  RDAFL(0, rfld::BeadR187, 9, 3);
  IDAFL(0, ifld::NodeDofStart, 10, 1);
  IDAFL(0, ifld::ElemNodes, 3, 3);
  const double tri[3][2] = {{0, 0}, {2, 0.5}, {0.3, 1}};
  for (int32_t b = 0; b < 3; ++b) {
    topolo(b + 1, 1) = 3 * b + 1, topolo(b + 1, 2) = 3, topolo(b + 1, 3) = b + 1, topolo(b + 1, 4) = 1;
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t n = 3 * b + k + 1;
      intField(ifld::ElemNodes)(b + 1, k + 1) = n;
      // Body 0 spans x, y; body 1 y, z; body 2 z, x; the third axis holds 7.
      double x[3] = {7, 7, 7};
      x[b] = tri[k][0], x[(b + 1) % 3] = tri[k][1];
      for (int c = 0; c < 3; ++c) realField(rfld::NodeCoords)(n, c + 1) = x[c];
      intField(ifld::NodeDofStart)(n) = 3 * (n - 1);
      for (int c = 1; c <= 3; ++c) realField(rfld::DofR36)(3 * (n - 1) + c) = 0.1 * c;
    }
  }
  const std::vector<int32_t> codes = BEADKO();
  EXPECT_EQ(codes, (std::vector<int32_t>{123, 123, 123, 231, 231, 231, 312, 312, 312}));
  // Node 5 (body 1, normal along x): (u, v, w) = (y, z, x) at the increment start.
  EXPECT_DOUBLE_EQ(realField(rfld::BeadR187)(5, 1), 2.0 + 0.2);
  EXPECT_DOUBLE_EQ(realField(rfld::BeadR187)(5, 2), 0.5 + 0.3);
  EXPECT_DOUBLE_EQ(realField(rfld::BeadR187)(5, 3), 7.0 + 0.1);
  // Node 8 (body 2, normal along y): (z, x, y).
  EXPECT_DOUBLE_EQ(realField(rfld::BeadR187)(8, 1), 2.0 + 0.3);
  EXPECT_DOUBLE_EQ(realField(rfld::BeadR187)(8, 3), 7.0 + 0.2);
}

}  // namespace
}  // namespace kovran::test
