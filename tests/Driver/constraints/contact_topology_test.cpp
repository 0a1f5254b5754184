// Contact set-up of the tools: flat and smoothed prisms, smoothing codes, curved edge
// lengths, bulge measures, the set of every patch and the reset of the tool data.
#include "Driver/constraints/contact_topology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Model/tools/tool_kinematics.h"
#include "Model/tools/tool_prisms.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

namespace kovran::test {
namespace {

using Vec = std::array<double, 3>;
using Tri = std::array<int32_t, 3>;
using Quad = std::array<int32_t, 4>;

constexpr IntVar NAPAT = vars::intVar("GLSTEUR:NAPAT");
constexpr IntVar NAPATV = vars::intVar("GLSTEUR:NAPATV");
constexpr IntVar NAPNT = vars::intVar("GLSTEUR:NAPNT");
constexpr IntVar MOOKO = vars::intVar("GLSTEUR:MOOKO");
constexpr IntVar NASSET = vars::intVar("SETINFO:NASSET");
constexpr IntVar NCONTP = vars::intVar("KONTAKT:NCONTP");
constexpr IntVar MXPRIS = vars::intVar("KONTAKT:MXPRIS");
constexpr RealVar DIST = vars::realVar("KONTAKT:DIST");
constexpr RealVar RLMAX = vars::realVar("KONTAKT:RLMAX");
constexpr LogVar MKMITF = vars::logVar("KONTAKT:MKMITF");

double plane(int32_t p, int32_t k, int32_t c) { return realField(rfld::FieldR62)(p + (k - 1) * NAPAT.get(), c); }

class ToolSetUp : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup setup;
    setup.arrayBlocks = true;
    startupDataBase(setup);
    freshDataFields(40000);
    MOOKO = 1;
    MXPRIS = 4;
    NCONTP = 0;
  }
  // One tool of the points and triangles (FieldI101 0, no quadrilaterals).
  void tool(const std::vector<Vec>& pts, const std::vector<Tri>& tris) {
    points(pts);
    NAPAT = int32_t(tris.size());
    NAPATV = 0;
    IDAFL(0, ifld::ToolFacetNodes, NAPAT.get(), 3);
    IDAFL(0, ifld::ToolFacetI60, 1, 1);
    IDAFL(1, ifld::FieldI101, NAPAT.get(), 1);
    for (int32_t f = 1; f <= NAPAT.get(); ++f)
      for (int c = 1; c <= 3; ++c) intField(ifld::ToolFacetNodes)(f, c) = tris[size_t(f - 1)][size_t(c - 1)];
    ranges();
  }
  // One tool of quadrilaterals, each stored as (1, 2, 3) and (1, 3, 4).
  void quadTool(const std::vector<Vec>& pts, const std::vector<Quad>& quads) {
    points(pts);
    const int32_t nq = int32_t(quads.size());
    NAPAT = 2 * nq;
    NAPATV = nq;
    IDAFL(0, ifld::ToolFacetNodes, 2 * nq, 3);
    IDAFL(0, ifld::ToolFacetI60, nq, 4);
    IDAFL(1, ifld::FieldI101, 2 * nq, 1);
    for (int32_t q = 1; q <= nq; ++q) {
      const Quad& c = quads[size_t(q - 1)];
      for (int j = 1; j <= 4; ++j) intField(ifld::ToolFacetI60)(q, j) = c[size_t(j - 1)];
      const Tri a{c[0], c[1], c[2]}, b{c[0], c[2], c[3]};
      for (int j = 1; j <= 3; ++j) {
        intField(ifld::ToolFacetNodes)(2 * q - 1, j) = a[size_t(j - 1)];
        intField(ifld::ToolFacetNodes)(2 * q, j) = b[size_t(j - 1)];
      }
      intField(ifld::FieldI101)(2 * q - 1) = 1;
      intField(ifld::FieldI101)(2 * q) = -1;
    }
    ranges();
  }
  static void points(const std::vector<Vec>& pts) {
    NAPNT = int32_t(pts.size());
    RDAFL(0, rfld::ToolPointCoords, NAPNT.get(), 3);
    for (int32_t i = 1; i <= NAPNT.get(); ++i)
      for (int c = 1; c <= 3; ++c) realField(rfld::ToolPointCoords)(i, c) = pts[size_t(i - 1)][size_t(c - 1)];
  }
  static void ranges() {
    NASSET = 1;
    tools::TOSOLO(1, 1) = 1, tools::TOSOLO(1, 2) = NAPNT.get();
    tools::TOSOLO(1, 3) = 1, tools::TOSOLO(1, 4) = NAPAT.get();
  }
  // A closed faceted cylinder of radius 1 about z with N facets and height H.
  static std::vector<Vec> ring(int n, double h) {
    std::vector<Vec> pts;
    for (double z : {0.0, h})
      for (int k = 0; k < n; ++k) {
        const double a = 2.0 * M_PI * k / n;
        pts.push_back({std::cos(a), std::sin(a), z});
      }
    return pts;
  }
  static std::vector<Quad> ringQuads(int n) {
    std::vector<Quad> q;
    for (int k = 0; k < n; ++k) {
      const int32_t a = k + 1, b = (k + 1) % n + 1;
      q.push_back({a, b, b + n, a + n});
    }
    return q;
  }
  static std::vector<Tri> ringTris(int n) {
    std::vector<Tri> t;
    for (const Quad& q : ringQuads(n)) {
      t.push_back({q[0], q[1], q[2]});
      t.push_back({q[0], q[2], q[3]});
    }
    return t;
  }
};

TEST_F(ToolSetUp, AFlatPlateKeepsTheFlatPrisms) {
  tool({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {1, 0.5, 0}},
       {{1, 2, 5}, {2, 3, 5}, {3, 4, 5}, {4, 1, 5}});
  NUKGE1(0);
  std::vector<double> smoothed(realField(rfld::FieldR62).span().begin(), realField(rfld::FieldR62).span().end());
  PRISMA();
  for (int32_t p = 1; p <= 4; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(intField(ifld::PatchI100)(p), 1);
    for (int32_t k = 1; k <= 4; ++k)
      for (int32_t c = 1; c <= 4; ++c)
        EXPECT_NEAR(smoothed[size_t((c - 1) * 16 + p + (k - 1) * 4 - 1)], plane(p, k, c), 1e-14);
    const FieldView<int32_t> f = intField(ifld::ToolFacetNodes);
    const FieldView<double> x = realField(rfld::ToolPointCoords);
    const int32_t ends[3][2] = {{1, 2}, {2, 3}, {1, 3}};
    for (int e = 0; e < 3; ++e) {
      double d2 = 0.0;
      for (int c = 1; c <= 3; ++c) {
        const double d = x(f(p, ends[e][1]), c) - x(f(p, ends[e][0]), c);
        d2 += d * d;
      }
      EXPECT_EQ(realField(rfld::PatchR22)(p, e + 1), std::sqrt(d2));
    }
    EXPECT_EQ(realField(rfld::ContactR24)(p), 0.0);
  }
  EXPECT_EQ(realField(rfld::ContactR24)(5), 0.0);
  for (int32_t p = 1; p <= 4; ++p) EXPECT_EQ(intField(ifld::PatchI67)(p), 1);
}

// The edge plane of a patch that holds the points A -> B.
struct EdgePlane {
  int32_t row;
  double sign;
};
EdgePlane edgeOf(int32_t p, int32_t a, int32_t b) {
  const FieldView<int32_t> f = intField(ifld::ToolFacetNodes);
  const int32_t c[3] = {f(p, 1), f(p, 2), f(p, 3)};
  for (int e = 0; e < 3; ++e) {
    const int32_t s = c[e], t = c[(e + 1) % 3];
    if (s == a && t == b) return {e + 2, 1.0};
    if (s == b && t == a) return {e + 2, -1.0};
  }
  return {0, 0.0};
}

TEST_F(ToolSetUp, SmoothedNeighboursShareTheirEdgePlaneReversed) {
  const int n = 12;
  for (int flat : {0, 1}) {
    SCOPED_TRACE(flat ? "flat prisms" : "smoothed");
    SetUp();
    NCONTP = flat ? -1 : 0;
    tool(ring(n, 0.5), ringTris(n));
    NUKGE1(0);
    double worst = 0.0;
    // Facet k's triangles (a, b, b+n) and (a, b+n, a+n) share a -> b+n; the first and
    // facet k+1's second (b, c+n, b+n) share b -> b+n.
    for (int k = 0; k < n; ++k) {
      const int32_t a = k + 1, b = (k + 1) % n + 1;
      const int32_t p1 = 2 * k + 1, p2 = 2 * k + 2, q2 = 2 * ((k + 1) % n) + 2;
      const std::pair<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>> pairs[] = {
          {{p1, p2}, {a, b + n}}, {{p1, q2}, {b, b + n}}};
      for (const auto& [pq, ab] : pairs) {
        const EdgePlane e1 = edgeOf(pq.first, ab.first, ab.second), e2 = edgeOf(pq.second, ab.first, ab.second);
        ASSERT_NE(e1.row, 0);
        ASSERT_NE(e2.row, 0);
        ASSERT_EQ(e1.sign, -e2.sign);
        for (int c = 1; c <= 4; ++c)
          worst = std::max(worst, std::abs(plane(pq.first, e1.row, c) + plane(pq.second, e2.row, c)));
      }
    }
    if (flat) {
      EXPECT_GT(worst, 1e-3);
      EXPECT_EQ(intField(ifld::PatchI100).size(), 1);
      EXPECT_EQ(realField(rfld::PointR21).size(), 1);
      EXPECT_EQ(realField(rfld::ContactR23).size(), 1);
    } else {
      EXPECT_LT(worst, 1e-12);
      for (int32_t p = 1; p <= NAPAT.get(); ++p) EXPECT_EQ(intField(ifld::PatchI100)(p), 0);
    }
  }
}

TEST_F(ToolSetUp, CurvedEdgeOfSixtyDegreesConvergesToTheHermiteLength) {
  quadTool(ring(6, 0.5), ringQuads(6));
  NUKGE1(0);
  // Triangle (A_k, A_k+1, B_k+1): edge 1-2 runs round the cylinder, 2-3 along its axis.
  for (int32_t p = 1; p <= NAPAT.get(); p += 2) {
    EXPECT_NEAR(realField(rfld::PatchR22)(p, 1), std::sqrt(12.0 / 11.0), 5e-5);
    EXPECT_NEAR(realField(rfld::PatchR22)(p, 2), 0.5, 1e-12);
    EXPECT_GT(realField(rfld::ContactR24)(p), 0.0);
    EXPECT_EQ(realField(rfld::ContactR24)(p), realField(rfld::ContactR24)(p + 1));
  }
  double most = 0.0;
  for (int32_t p = 1; p <= NAPAT.get(); ++p) most = std::max(most, realField(rfld::ContactR24)(p));
  EXPECT_EQ(realField(rfld::ContactR24)(NAPAT.get() + 1), most);
  // Points average the normals of their quadrilaterals: radial.
  for (int32_t i = 1; i <= NAPNT.get(); ++i) {
    const FieldView<double> x = realField(rfld::ToolPointCoords), n = realField(rfld::PointR21);
    EXPECT_NEAR(n(i, 1), x(i, 1), 1e-14);
    EXPECT_NEAR(n(i, 2), x(i, 2), 1e-14);
    EXPECT_NEAR(n(i, 3), 0.0, 1e-14);
  }
  // Kept curved lengths survive a rebuild; selector 1 recomputes them.
  realField(rfld::PatchR22)(1, 1) = 7.0;
  PRISMM(-1);
  EXPECT_EQ(realField(rfld::PatchR22)(1, 1), 7.0);
  PRISMM(1);
  EXPECT_NEAR(realField(rfld::PatchR22)(1, 1), std::sqrt(12.0 / 11.0), 5e-5);
}

// The smoothed prisms are built two patches at a time: a patch gets the same bits as the
// first or the second of a pair and as the odd last one. A far patch in front shifts every
// ring patch to the other lane; a degenerate patch in either lane stops PRISMM.
TEST_F(ToolSetUp, SmoothedPrismsAreTheSameInEitherLane) {
  const int n = 12;
  struct Patch {
    std::vector<double> planes, tangents, lengths;
  };
  auto patches = [&](int32_t first) {
    std::vector<Patch> out;
    const int32_t napat = NAPAT.get();
    for (int32_t p = first; p <= napat; ++p) {
      Patch q;
      for (int32_t k = 1; k <= 4; ++k)
        for (int32_t c = 1; c <= 4; ++c) q.planes.push_back(plane(p, k, c));
      for (int32_t r = 0; r < 6; ++r)
        for (int32_t c = 1; c <= 3; ++c) q.tangents.push_back(realField(rfld::ContactR23)(p + r * napat, c));
      for (int32_t c = 1; c <= 3; ++c) q.lengths.push_back(realField(rfld::PatchR22)(p, c));
      out.push_back(q);
    }
    return out;
  };
  std::vector<Vec> pts = ring(n, 0.5);
  tool(pts, ringTris(n));
  NUKGE1(0);
  const std::vector<Patch> alone = patches(1);
  SetUp();
  std::vector<Tri> tris = {{2 * n + 1, 2 * n + 2, 2 * n + 3}};
  for (const Tri& t : ringTris(n)) tris.push_back(t);
  for (const Vec& v : std::vector<Vec>{{10, 0, 0}, {11, 0, 0}, {10, 1, 0.5}}) pts.push_back(v);
  tool(pts, tris);
  NUKGE1(0);
  const std::vector<Patch> shifted = patches(2);
  ASSERT_EQ(alone.size(), shifted.size());
  for (size_t p = 0; p < alone.size(); ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(alone[p].planes, shifted[p].planes);
    EXPECT_EQ(alone[p].tangents, shifted[p].tangents);
    EXPECT_EQ(alone[p].lengths, shifted[p].lengths);
  }
  for (int32_t bad : {1, 2, 2 * n + 1}) {
    SCOPED_TRACE(bad);
    SetUp();
    tool(pts, tris);
    NUKGE1(0);
    // Corner 2 of patch BAD onto corner 1.
    const FieldView<int32_t> f = intField(ifld::ToolFacetNodes);
    const FieldView<double> x = realField(rfld::ToolPointCoords);
    for (int c = 1; c <= 3; ++c) x(f(bad, 2), c) = x(f(bad, 1), c);
    test::MessageFile msg;
    EXPECT_EQ(test::stopStatusOf([] { PRISMM(0); }), 6);
    EXPECT_NE(msg.text().find("ERROR REPORTED BY SUBROUTINE <PRISMM>"), std::string::npos) << msg.text();
    EXPECT_NE(msg.text().find(" of tool (rigid body) is degenerated."), std::string::npos) << msg.text();
  }
}

// The smoothed prisms' records keep their bits: every field PRISMM writes, hashed after a
// build, a rebuild with holder patches and kept lengths, and selector 1, on a turned surface
// half flat and half curved, as an odd number of triangles and as quadrilaterals, in one
// set and in two sets whose patches come in the other order.
TEST_F(ToolSetUp, SmoothedPrismRecordsKeepTheirBits) {
  const int m = 9;
  std::vector<Vec> pts;
  // Rotation of the quaternion (1, 2, 3, 4), exact in thirtieths.
  const double r[3][3] = {{-20, 4, 22}, {20, -10, 20}, {10, 28, 4}};
  for (int j = 0; j <= m; ++j)
    for (int i = 0; i <= m; ++i) {
      const double u = 0.5 * i, v = 0.5 * j, w = std::max(0.0, u - 2.0);
      const double a[3] = {u, v, 0.3 * w * w - 0.05 * w * v * v};
      Vec q;
      for (int k = 0; k < 3; ++k) q[size_t(k)] = (r[k][0] * a[0] + r[k][1] * a[1] + r[k][2] * a[2]) / 30.0;
      pts.push_back(q);
    }
  std::vector<Quad> quads;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      const int32_t a = j * (m + 1) + i + 1;
      quads.push_back({a, a + 1, a + m + 2, a + m + 1});
    }
  std::vector<Tri> tris;
  for (const Quad& q : quads) {
    tris.push_back({q[0], q[1], q[2]});
    tris.push_back({q[0], q[2], q[3]});
  }
  tris.pop_back();
  auto hash = [] {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) {
      for (int b = 0; b < 8; ++b) h = (h ^ ((v >> (8 * b)) & 0xff)) * 1099511628211ull;
    };
    for (int32_t f : {rfld::FieldR62, rfld::PointR20, rfld::PointR21, rfld::PatchR22, rfld::ContactR23,
                      rfld::ContactR24})
      for (double v : realField(f).span()) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        mix(bits);
      }
    for (int32_t c : intField(ifld::PatchI100).span()) mix(uint32_t(c));
    return h;
  };
  struct Case {
    bool quads, twoSets;
    std::array<uint64_t, 3> expected;
  };
  for (const Case& c : {Case{false, false, {0xae1ddb214c7f092bull, 0xd5082a3ca3f6000aull, 0x5b9bce5fb042a14cull}},
                       Case{true, false, {0x93a9fb89cfb49576ull, 0x6d5c5e13443c1ca1ull, 0x153396719a988cbeull}},
                       Case{false, true, {0x15220c38a8b8c2feull, 0x9210d14bc6d0a3a7ull, 0x295cc44a8bb9dd4bull}},
                       Case{true, true, {0x1b56feebbb69bf7bull, 0x46f814d0613f6451ull, 0xe59dfce68883716eull}}}) {
    SCOPED_TRACE(testing::Message() << c.quads << c.twoSets);
    SetUp();
    if (c.quads)
      quadTool(pts, quads);
    else
      tool(pts, tris);
    if (c.twoSets) {
      // Set 1 the patches from 41 on, set 2 the first 40.
      NASSET = 2;
      tools::TOSOLO(1, 3) = 41, tools::TOSOLO(1, 4) = NAPAT.get() - 40;
      tools::TOSOLO(2, 1) = 1, tools::TOSOLO(2, 2) = NAPNT.get();
      tools::TOSOLO(2, 3) = 1, tools::TOSOLO(2, 4) = 40;
    }
    NUKGE1(0);
    std::array<uint64_t, 3> got{};
    got[0] = hash();
    for (int32_t p = 1; p <= NAPAT.get(); p += 7) intField(ifld::PatchI100)(p) = -1;
    for (int32_t p = 1; p <= NAPAT.get(); p += 3) realField(rfld::PatchR22)(p, 2) = 0.0;
    PRISMM(0);
    got[1] = hash();
    // Flat, smoothed and held patches all there.
    for (int32_t code : {-1, 0, 1}) {
      const auto f = intField(ifld::PatchI100).span();
      EXPECT_GT(std::count(f.begin(), f.end(), code), 5) << code;
    }
    PRISMM(1);
    got[2] = hash();
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(got[k], c.expected[k]) << k << ": 0x" << std::hex << got[k];
  }
}

TEST_F(ToolSetUp, AQuadrilateralCountThatDisagreesIsAnInternalError) {
  quadTool(ring(6, 0.5), ringQuads(6));
  NUKGE1(0);
  intField(ifld::ToolFacetI60)(6, 4) = 0;  // the last row now a triangle
  test::MessageFile msg;
  EXPECT_EQ(test::stopStatusOf([] { PRISMM(0); }), 6);
  EXPECT_NE(msg.text().find("Dimension error for array INT060"), std::string::npos) << msg.text();
}

TEST_F(ToolSetUp, BadGeometryStopsWithItsError) {
  struct Case {
    const char* what;
    std::vector<Vec> pts;
    std::vector<Tri> tris;
    const char* text;
  };
  const Case cases[] = {
      {"collinear corners", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{1, 2, 3}}, " The patch "},
      {"two corners in one place", {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}}, {{1, 2, 3}}, " The patch "},
      {"knife edge", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}, {1, 3, 2}}, " The normal at node "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    tool(c.pts, c.tris);
    test::MessageFile msg;
    EXPECT_EQ(test::stopStatusOf([] { NUKGE1(0); }), 6);
    EXPECT_NE(msg.text().find(c.text), std::string::npos) << msg.text();
  }
}

TEST_F(ToolSetUp, ResetsTheToolDataAndNothingWithoutContact) {
  tool({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}});
  DIST = 3.0;
  RLMAX = 2.0;
  tools::VSTAR.set(5, 2, 1.5);
  tools::TSTAR(1) = 4;
  tools::TSTAR(2) = 4;
  MOOKO = 0;
  NUKGE1(0);
  EXPECT_EQ(DIST.get(), 3.0);
  EXPECT_EQ(tools::TSTAR(1), 4);
  EXPECT_EQ(realField(rfld::FieldR62).size(), 1);
  MOOKO = 1;
  NUKGE1(1);
  EXPECT_EQ(DIST.get(), 0.0);
  EXPECT_EQ(RLMAX.get(), 0.0);
  EXPECT_EQ(tools::VSTAR.get(5, 2), 0.0);
  EXPECT_EQ(tools::TSTAR(1), -1);
  EXPECT_EQ(tools::TSTAR(2), 4);  // beyond NASSET
  EXPECT_EQ(tools::VKON.get(1), 1.0);
  EXPECT_EQ(intField(ifld::PatchI67)(1), 1);
}

TEST_F(ToolSetUp, AToolExchangeCarriesTheKeptToolsOverToTheirNewNumbers) {
  NCONTP = -1;
  // Before: set 1 patch 1 at z = 0, set 2 patch 2 at z = 1.
  tool({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, {{1, 2, 3}, {4, 5, 6}});
  NASSET = 2;
  tools::TOSOLO(1, 2) = 3, tools::TOSOLO(1, 4) = 1;
  tools::TOSOLO(2, 1) = 4, tools::TOSOLO(2, 2) = 3, tools::TOSOLO(2, 3) = 2, tools::TOSOLO(2, 4) = 1;
  NUKGE1(0);
  realField(rfld::FieldR62)(2, 4) = 9.25;  // kept as it stands, not rebuilt
  tools::VSTAR.set(2, 3, 4.5);
  tools::WSTAR.set(2, 8, -2.0);
  tools::TSTAR(2) = 5;
  tools::TSTAR(1) = 7;
  DIST = 2.0;
  RLMAX = 3.0;
  // After: new set 1 is old set 2, new set 2 a new tool at z = 2.
  tool({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {0, 0, 2}, {1, 0, 2}, {0, 1, 2}}, {{1, 2, 3}, {4, 5, 6}});
  NASSET = 2;
  tools::TOSOLO(1, 2) = 3, tools::TOSOLO(1, 4) = 1;
  tools::TOSOLO(2, 1) = 4, tools::TOSOLO(2, 2) = 3, tools::TOSOLO(2, 3) = 2, tools::TOSOLO(2, 4) = 1;
  ScratchField map('I', 1, 150, 5);
  const ScratchView<int32_t> m = map.view<int32_t>();
  for (int64_t i = 1; i <= 750; ++i) m(i) = 0;
  m(1) = 0, m(151) = 2;  // new set 1: old set 2
  m(2) = 1;              // new set 2: new
  m(301) = 1, m(302) = 2;
  NUKGE1(2);
  EXPECT_EQ(plane(1, 1, 4), 9.25);
  EXPECT_EQ(plane(2, 1, 4), 2.0);
  EXPECT_EQ(tools::VSTAR.get(1, 3), 4.5);
  EXPECT_EQ(tools::WSTAR.get(1, 8), -2.0);
  EXPECT_EQ(tools::VSTAR.get(2, 3), 0.0);
  EXPECT_EQ(tools::TSTAR(1), 5);
  EXPECT_EQ(tools::TSTAR(2), -1);
  EXPECT_EQ(tools::VKON.get(2), 1.0);
  EXPECT_EQ(DIST.get(), 2.0);
  EXPECT_EQ(RLMAX.get(), 3.0);
  EXPECT_EQ(intField(ifld::PatchI67)(2), 2);
}

TEST_F(ToolSetUp, MiddleLayerContactWithoutMiddleLayerElementsIsRefused) {
  tool({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}});
  MKMITF = true;
  test::MessageFile msg;
  EXPECT_EQ(test::stopStatusOf([] { NUKGE1(0); }), 6);
  EXPECT_NE(msg.text().find("ERROR MESSAGE --->        42"), std::string::npos) << msg.text();
}

}  // namespace
}  // namespace kovran::test
