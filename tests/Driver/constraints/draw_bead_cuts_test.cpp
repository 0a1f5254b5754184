// Draw beads over the blank surface: the cut search against a table of segments over
// triangles and quadrilaterals, the repeated cuts, the resumed search, the point-in-triangle
// interpolation, the surface faces and the bead frame.
#include "Driver/constraints/draw_bead_cuts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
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

// The plain search: every segment against every face entry in order, the box test the only
// rejection, then the repeated cuts of each segment compared pair by pair.
std::vector<BeadCut> visitEveryFace(int32_t& npara) {
  const double eps3 = vars::realVar("MACHZAHL:EPS3").get();
  const auto pts = realField(rfld::BeadR177), pos = realField(rfld::BeadR187), tan = realField(rfld::LineR178);
  const auto segs = intField(ifld::BeadI177), list = intField(ifld::SurfElemI179);
  const auto en = intField(ifld::ElemNodes), types = intField(ifld::ElemTypeCode);
  std::vector<BeadCut> cuts;
  for (int32_t s = 1; s <= segs.rows(); ++s) {
    const double a[2] = {pts(2 * s - 1, 1), pts(2 * s - 1, 2)}, b[2] = {pts(2 * s, 1), pts(2 * s, 2)};
    if ((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) <= eps3 * eps3) continue;
    const double t[2] = {tan(segs(s, 1), 1), tan(segs(s, 1), 2)};
    for (int32_t k = 1; k <= NAOBEL.get(); ++k) {
      const int32_t e = list(k, 1);
      const beads::FaceCorners fc = beads::faceCorners(types(e), list(k, 2));
      double c[4][3], lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
      bool ok = true;
      for (int i = 0; i < fc.count; ++i) {
        const int32_t n = en(e, fc.first + i);
        ok = ok && n >= 1 && n <= pos.rows() && std::isfinite(pos(n, 1)) && std::isfinite(pos(n, 2));
        if (!ok) break;
        for (int j = 0; j < 3; ++j) c[i][j] = pos(n, j + 1);
        for (int j = 0; j < 2; ++j) lo[j] = std::min(lo[j], c[i][j]), hi[j] = std::max(hi[j], c[i][j]);
      }
      if (!ok || !(lo[0] < std::max(a[0], b[0]) + eps3 && hi[0] > std::min(a[0], b[0]) - eps3 &&
                   lo[1] < std::max(a[1], b[1]) + eps3 && hi[1] > std::min(a[1], b[1]) - eps3))
        continue;
      BeadCut x;
      if (!beads::faceCut(a, b, t, c, fc.count, x.p1, x.p2)) continue;
      x.face = k, x.segment = s;
      cuts.push_back(x);
    }
  }
  npara = 0;
  std::vector<char> dropped(cuts.size(), 0);
  auto close2 = [&](const double* x, const double* y) {
    return (x[0] - y[0]) * (x[0] - y[0]) + (x[1] - y[1]) * (x[1] - y[1]) < eps3 * eps3;
  };
  for (size_t j = 0; j < cuts.size(); ++j)
    for (size_t m = j + 1; !dropped[j] && m < cuts.size() && cuts[m].segment == cuts[j].segment; ++m) {
      const BeadCut &x = cuts[j], &y = cuts[m];
      if (dropped[m] || list(x.face, 2) != list(y.face, 2)) continue;
      const bool ends = close2(x.p1, y.p1) && close2(x.p2, y.p2);
      const bool middle = std::fabs((x.p1[0] + x.p2[0]) - (y.p1[0] + y.p2[0])) < eps3 &&
                          std::fabs((x.p1[1] + x.p2[1]) - (y.p1[1] + y.p2[1])) < eps3;
      if (ends || middle) dropped[m] = 1, ++npara;
    }
  std::vector<BeadCut> kept;
  for (size_t j = 0; j < cuts.size(); ++j)
    if (!dropped[j]) kept.push_back(cuts[j]);
  return kept;
}

TEST_F(BeadCuts, TheGridSearchFindsTheCutsOfAVisitOfEveryFace) {
  // A 12 x 12 patch of shifted nodes in cells of triangles and hexahedral faces (some entered
  // twice, some with a second side at the same place), faces of 3 and 10 cells, a far cluster,
  // a face without finite corners and one without a node; segments along the node lines, through
  // nodes, horizontal, vertical, long and short, beside the blank and degenerate.
  uint64_t state = 12345;
  auto random = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return double(state >> 11) / double(1ull << 53);
  };
  const int32_t m = 12;
  std::vector<P2> nodes;
  for (int32_t j = 0; j <= m; ++j)
    for (int32_t i = 0; i <= m; ++i) {
      const bool inner = i > 0 && j > 0 && i < m && j < m && (i + j) % 3 != 0;
      nodes.push_back({i + (inner ? 0.3 * (random() - 0.5) : 0.0), j + (inner ? 0.3 * (random() - 0.5) : 0.0)});
    }
  auto at = [&](int32_t i, int32_t j) { return j * (m + 1) + i + 1; };
  std::vector<std::pair<int32_t, std::vector<int32_t>>> faces;
  std::vector<int32_t> sides;
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = 0; i < m; ++i) {
      const int32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      if ((i + 2 * j) % 5 < 2) {
        faces.push_back({kHexahedron, {a, b, c, d, a, b, c, d}}), sides.push_back(0);
        if (i % 4 == 0) faces.push_back({kHexahedron, {a, b, c, d, a, b, c, d}}), sides.push_back(0);
        if (j % 4 == 1) faces.push_back({kHexahedron, {a, b, c, d, a, b, c, d}}), sides.push_back(1);
      } else {
        faces.push_back({kTriangle, {a, b, c}}), sides.push_back(0);
        faces.push_back({kTriangle, {a, c, d}}), sides.push_back(0);
      }
    }
  // Along row 5 copies of triangles moved by less than EPS3: their cuts repeat the first ones
  // without being equal.
  for (int32_t i = 0; i < m; ++i) {
    const int32_t first = int32_t(nodes.size()) + 1;
    for (int32_t n : {at(i, 5), at(i + 1, 5), at(i + 1, 6)})
      nodes.push_back({nodes[size_t(n - 1)][0] + 0.0004, nodes[size_t(n - 1)][1] - 0.0003});
    faces.push_back({kTriangle, {first, first + 1, first + 2}}), sides.push_back(0);
  }
  const int32_t n0 = int32_t(nodes.size());
  for (const P2& p : {P2{-1, -1}, P2{2, -1}, P2{-1, 2}, P2{-2, 3}, P2{8, 3}, P2{3, 13}, P2{40, 40}, P2{41, 40},
                      P2{41, 41}, P2{5, 5}, P2{std::nan(""), 1}})
    nodes.push_back(p);
  faces.push_back({kTriangle, {n0 + 1, n0 + 2, n0 + 3}}), sides.push_back(0);
  faces.push_back({kTriangle, {n0 + 4, n0 + 5, n0 + 6}}), sides.push_back(0);
  faces.push_back({kTriangle, {n0 + 7, n0 + 8, n0 + 9}}), sides.push_back(0);
  faces.push_back({kTriangle, {n0 + 10, n0 + 10, n0 + 10}}), sides.push_back(0);
  faces.push_back({kTriangle, {n0 + 11, n0 + 1, n0 + 2}}), sides.push_back(0);
  faces.push_back({kTriangle, {0, n0 + 1, n0 + 2}}), sides.push_back(0);
  // Hand the faces over in a shuffled order: the grid's cells do not follow the entries.
  std::vector<size_t> shuffled(faces.size());
  for (size_t i = 0; i < shuffled.size(); ++i) shuffled[i] = i;
  for (size_t i = shuffled.size() - 1; i > 0; --i) std::swap(shuffled[i], shuffled[size_t(random() * double(i + 1))]);
  std::vector<std::pair<int32_t, std::vector<int32_t>>> entries;
  for (size_t i : shuffled) entries.push_back(faces[i]);
  surface(nodes, entries);
  for (size_t k = 0; k < shuffled.size(); ++k) intField(ifld::SurfElemI179)(int32_t(k) + 1, 2) = sides[shuffled[k]];

  std::vector<std::pair<P2, P2>> segs = {
      {{-0.5, 3}, {12.5, 3}},       {{4, -0.5}, {4, 12.5}},     {{0, 0}, {12, 12}},        {{1, 0}, {1, 12}},
      {{-3, -2}, {14, 11}},         {{6, 6}, {6.0004, 6}},      {{20, 20}, {30, 21}},      {{2.5, 2.5}, {2.7, 2.6}},
      {{12, 0}, {0, 12}},           {{-1, 12}, {13, 12}},       {{3, 7}, {3, 7.5}},        {{0.5, 11.5}, {11.5, 0.5}},
      {{40.5, 39}, {40.5, 42}},     {{5, -10}, {5, 30}},        {{-1.5, 2.5}, {9, 2.5}},   {{7.2, 1.1}, {7.9, 10.3}},
      {{-1, 5.5}, {13, 5.6}},       {{0.2, 5.1}, {12.3, 5.9}}};
  // Short ones over a moved copy and its first: runs of a few cuts, some already in order.
  for (int32_t i = 0; i < m; ++i) segs.push_back({{i + 0.2, 5.45}, {i + 0.8, 5.4 + 0.01 * i}});
  for (int r = 0; r < 40; ++r) {
    const P2 a{14 * random() - 1, 14 * random() - 1};
    const double len = r % 3 == 0 ? 0.3 * random() : 8 * random(), phi = 6.283185307179586 * random();
    segs.push_back({a, {a[0] + len * std::cos(phi), a[1] + len * std::sin(phi)}});
  }
  segments(segs, 0.6, 0.8);
  int32_t plainNpara = 0;
  const std::vector<BeadCut> plain = visitEveryFace(plainNpara);
  ASSERT_GT(plain.size(), 200u);
  ASSERT_GT(plainNpara, 20);
  for (size_t capacity : {size_t(100000000), size_t(1), size_t(37)}) {
    SCOPED_TRACE(capacity);
    int32_t npara = -1;
    const std::vector<BeadCut> got = search(capacity, npara);
    EXPECT_EQ(npara, plainNpara);
    ASSERT_EQ(got.size(), plain.size());
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].segment, plain[i].segment) << i;
      ASSERT_EQ(got[i].face, plain[i].face) << i;
      for (int j = 0; j < 3; ++j) {
        ASSERT_EQ(got[i].p1[j], plain[i].p1[j]) << i;
        ASSERT_EQ(got[i].p2[j], plain[i].p2[j]) << i;
      }
    }
  }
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
