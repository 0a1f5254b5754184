// Contact between deformable bodies: a block UPPER whose lower face lies 0.2 inside the
// top face of a block LOWER. The penetration check fixes the penetrating nodes (when they
// moved in far enough), reports the largest intersection and asks for a repetition above
// |VERKRI|; the status update releases a node that left its patch and fixes it on the next.
#include "Driver/contact/deformable_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driver/contact/contact_fixture.h"
#include "Driver/contact/deformable_prisms.h"

namespace kovran::test {
namespace {

constexpr arrays::IntArray kKontab{arrays::arrayAt("KONTAKT:KONTAB")};
constexpr arrays::IntArray kTypnod{arrays::arrayAt("ELEMTYP:TYPNOD")};

class DeformableStatus : public ContactTest {
 protected:
  // LOWER: nodes 1-8, top face 5-8 at z = 0 over [0, 1]^2 (patch 1); beside it at x in
  // [1, 2] patch 3 (6, 17, 18, 7) of body LOWER2; UPPER: nodes 9-16, lower face 9-12 at
  // z = -DEPTH over [0.2, 0.8]^2 (patch 2, normal down, or up with FACESUP). Nodes 9-12
  // came down by MOVED in this increment.
  void scene(double depth, double moved, bool upperFacesUp = false) {
    const int32_t nodes = 18;
    blank(nodes);
    const std::vector<Vec> x = {{0, 0, -1},     {1, 0, -1},     {1, 1, -1},     {0, 1, -1},  {0, 0, 0},   {1, 0, 0},
                                {1, 1, 0},      {0, 1, 0},      {0.2, 0.2, 0},  {0.8, 0.2, 0}, {0.8, 0.8, 0}, {0.2, 0.8, 0},
                                {0.2, 0.2, 1},  {0.8, 0.2, 1},  {0.8, 0.8, 1},  {0.2, 0.8, 1}, {2, 0, 0},   {2, 1, 0}};
    placeNodes(x);
    for (int32_t n = 9; n <= 12; ++n) {
      realField(rfld::NodeCoords)(n, 3) = moved - depth;
      realField(rfld::DofIncrDisp)(3 * (n - 1) + 3) = -moved;
    }
    // Bodies (sets count the nodes off): 1-8 LOWER, 9-16 UPPER, 17-18 LOWER2.
    vars::intVar("SETINFO:NAKSET").set(3);
    const arrays::IntArray topolo{arrays::arrayAt("SETINFO:TOPOLO")};
    const arrays::TextArray setnam{arrays::arrayAt("SETINFO:SETNAM")};
    topolo(1, 2) = 8, topolo(2, 2) = 8, topolo(3, 2) = 2;
    setnam.set(1, "LOWER"), setnam.set(2, "UPPER"), setnam.set(3, "LOWER2");
    IDAFL(0, ifld::NodeNumMapB, nodes, 1);
    IDAFL(0, ifld::NodeI107, nodes, 1);
    for (int32_t n = 1; n <= nodes; ++n) intField(ifld::NodeNumMapB)(n) = n, intField(ifld::NodeI107)(n) = 100 + n;
    // Surface nodes: the two faces and the second patch's far corners.
    const std::vector<int32_t> surf = {5, 6, 7, 8, 9, 10, 11, 12, 17, 18};
    const std::vector<int32_t> body = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3};
    vars::intVar("KONTAKT:NAOKN").set(int32_t(surf.size()));
    IDAFL(1, ifld::FieldI64, 2 * int32_t(surf.size()), 1);
    for (size_t i = 0; i < surf.size(); ++i) {
      intField(ifld::FieldI64)(int64_t(i) + 1) = surf[i];
      intField(ifld::FieldI64)(int64_t(surf.size() + i) + 1) = body[i];
    }
    const std::vector<std::array<int32_t, 6>> faces = {
        {5, 6, 7, 8, 1, 1}, upperFacesUp ? std::array<int32_t, 6>{9, 10, 11, 12, 2, 2} : std::array<int32_t, 6>{9, 12, 11, 10, 2, 2},
        {6, 17, 18, 7, 3, 3}};
    vars::intVar("GLSTEUR:NAFLA").set(int32_t(faces.size()));
    IDAFL(1, ifld::FaceI68, int32_t(faces.size()), 6);
    for (size_t f = 0; f < faces.size(); ++f)
      for (int c = 0; c < 6; ++c) intField(ifld::FaceI68)(int64_t(f) + 1, c + 1) = faces[f][size_t(c)];
    RDAFL(1, rfld::ContactR63, 5 * int32_t(faces.size()), 4);
    RDAFL(1, rfld::NodeR72, nodes, 3);
    IDAFL(1, ifld::NodeI72, nodes, 2);
    // Elements: 1 the LOWER block, 2 the UPPER block, 3 a stand-in owning patch 3.
    IDAFL(1, ifld::ElemNodes, 3, 8);
    IDAFL(1, ifld::ElemTypeCode, 3, 1);
    const int32_t en[3][8] = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}, {17, 18, 6, 7, 2, 3, 17, 18}};
    for (int32_t e = 1; e <= 3; ++e) {
      intField(ifld::ElemTypeCode)(e) = 1;
      for (int c = 1; c <= 8; ++c) intField(ifld::ElemNodes)(e, c) = en[e - 1][c - 1];
    }
    kTypnod(1) = 8;
    kKontab.fill(1);
    for (int32_t b = 1; b <= 3; ++b) kKontab(b, b) = 0;
    vars::intVar("GLSTEUR:MKDEF").set(2);
    vars::realVar("KONTAKT:VORDIS").set(0.25);
    vars::realVar("KONTAKT:VERKRI").set(-0.01);
    vars::logVar("KONTAKT:KRITEK").set(true);
    vars::logVar("GLSTEUR:INZMOD").set(false);
    vars::logVar("GLSTEUR:MODINZ").set(false);
  }
  static int32_t on(int32_t n, int32_t c = 1) { return intField(ifld::NodeI72)(n, c); }
  // A fresh data base and listing for the next case.
  void fresh() {
    TearDown();
    SetUp();
  }
};

TEST_F(DeformableStatus, PenetratedNodesAreFixedAndTheLargestIntersectionRepeats) {
  vars::intVar("KONTAKT:IMELDE").set(3);
  scene(0.2, 0.3);
  contact::VERDEC(0);
  for (int32_t n = 9; n <= 12; ++n) EXPECT_EQ(on(n), 1) << n;
  for (int32_t n : {5, 6, 7, 8, 17, 18}) EXPECT_EQ(on(n), 0) << n;
  EXPECT_TRUE(vars::logVar("GLSTEUR:INZMOD").get());
  EXPECT_TRUE(vars::logVar("GLSTEUR:MODINZ").get());  // every surface node was free
  EXPECT_FALSE(vars::logVar("KONTAKT:KRITEK").get());
  const std::string l = listing();
  EXPECT_NE(l.find("\n " + padded("UPPER") + " KNOTEN      109 WIRD AUF\n " + padded("LOWER") +
                   " PATCH MIT DEN KNOTEN      105     106     107     108\n GEFESSELT. DER ABSTAND BETRAEGT"),
            std::string::npos)
      << l;
  EXPECT_NE(l.find("\n\n ANZAHL GEFESSELTER KNOTEN AUF DEF. KOERPER LOWER        :             4\n\n"), std::string::npos)
      << l;
  EXPECT_NE(l.find(" MAXIMALE VERSCHNEIDUNG IN UPPER"), std::string::npos) << l;
  EXPECT_NE(l.find(" 2.000000E-01\n"), std::string::npos) << l;
  EXPECT_NE(l.find("\n ITERATION WIRD WIEDERHOLT, DA MAXIMALE VERSCHNEIDUNG\n GROESSER IST ALS DER ZULAESSIGE WERT VON"),
            std::string::npos)
      << l;
}

TEST_F(DeformableStatus, WhatKeepsANodeFree) {
  struct Case {
    const char* what;
    double moved;
    bool facesUp;
    int32_t lastLeft;  // NodeI72(., 2) of the penetrating nodes
    int32_t fixedOn;
  } cases[] = {
      {"moved in far enough", 0.3, false, 0, 1},
      {"moved in by less than 70 %", 0.1, false, 0, 0},
      {"normals less than 100 degrees apart", 0.3, true, 0, 0},
      {"the patch just left", 0.3, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    scene(0.2, c.moved, c.facesUp);
    for (int32_t n = 9; n <= 12; ++n) intField(ifld::NodeI72)(n, 2) = c.lastLeft;
    contact::VERDEC(0);
    for (int32_t n = 9; n <= 12; ++n) EXPECT_EQ(on(n), c.fixedOn) << n;
    EXPECT_EQ(vars::logVar("GLSTEUR:INZMOD").get(), c.fixedOn != 0);
  }
}

TEST_F(DeformableStatus, AcceptanceAndTheInitialPass) {
  // An intersection equal to |VERKRI| is accepted.
  scene(0.2, 0.3);
  vars::realVar("KONTAKT:VERKRI").set(-0.2);
  contact::VERDEC(0);
  EXPECT_EQ(on(9), 1);
  EXPECT_TRUE(vars::logVar("KONTAKT:KRITEK").get());
  // Mode 1 with a node fixed anywhere does nothing at all, not even the prisms.
  fresh();
  scene(0.2, 0.3);
  intField(ifld::NodeI72)(6, 1) = 2;
  realField(rfld::ContactR63)(1, 1) = 7.0;
  contact::VERDEC(1);
  EXPECT_EQ(on(9), 0);
  EXPECT_EQ(realField(rfld::ContactR63)(1, 1), 7.0);
  EXPECT_EQ(listing(), "\n");
  // Mode 1 with every node free: the initial fixing, MODINZ, no repetition.
  fresh();
  scene(0.2, 0.3);
  contact::VERDEC(1);
  EXPECT_EQ(on(9), 1);
  EXPECT_TRUE(vars::logVar("GLSTEUR:MODINZ").get());
  EXPECT_TRUE(vars::logVar("KONTAKT:KRITEK").get());
}

TEST_F(DeformableStatus, TouchingBodiesFixOnlyTheLowerNumberedBodysNode) {
  // MKDEF 1, the faces within 2 EPS3: the node of UPPER (body 2) on a patch of LOWER
  // (body 1) stays free; swapped numbers would fix it.
  scene(0.0015, 0.0);
  vars::intVar("GLSTEUR:MKDEF").set(1);
  vars::realVar("KONTAKT:DISTLM").set(1.0);
  contact::VERDEC(0);
  for (int32_t n = 9; n <= 12; ++n) EXPECT_EQ(on(n), 0) << n;
  fresh();
  scene(0.0015, 0.0);
  vars::intVar("GLSTEUR:MKDEF").set(2);
  contact::VERDEC(0);
  for (int32_t n = 9; n <= 12; ++n) EXPECT_EQ(on(n), 1) << n;
}

TEST_F(DeformableStatus, ANodeLeavingItsPatchIsReleasedAndFixedOnTheNext) {
  vars::intVar("KONTAKT:IMELDE").set(3);
  scene(0.2, 0.3);
  contact::VERDEC(0);
  ASSERT_EQ(on(10), 1);
  // Node 10 slides beyond x = 1 onto patch 3.
  realField(rfld::NodeCoords)(10, 1) = 1.5;
  vars::logVar("GLSTEUR:INZMOD").set(false);
  contact::PATDEC();
  EXPECT_EQ(on(10), 3);
  EXPECT_EQ(on(10, 2), 1);
  EXPECT_EQ(on(11), 1);
  EXPECT_TRUE(vars::logVar("GLSTEUR:INZMOD").get());
  const std::string l = listing();
  EXPECT_NE(l.find(" KNOTEN      110 VERLAESST\n"), std::string::npos) << l;
  EXPECT_NE(l.find(" GELOESTER KNOTEN VOM DEF. KOERPER LOWER "), std::string::npos) << l;
  EXPECT_NE(l.find(" GEFESSELTER KNOTEN AUF DEF. KOERPER LOWER2"), std::string::npos) << l;
  // A node inside its prism stays whatever its depth; without a patch to go to, a node
  // ends free, its old patch kept, and a release alone leaves INZMOD.
  realField(rfld::NodeCoords)(11, 3) = -5.0;
  realField(rfld::NodeCoords)(10, 1) = 5.0;
  vars::logVar("GLSTEUR:INZMOD").set(false);
  contact::PATDEC();
  EXPECT_EQ(on(11), 1);
  EXPECT_EQ(on(10), 0);
  EXPECT_EQ(on(10, 2), 3);
  EXPECT_FALSE(vars::logVar("GLSTEUR:INZMOD").get());
}

TEST_F(DeformableStatus, SegmentsInThePlaneAndTies) {
  // Segments 1 (0,0)-(1,0) of nodes 1-2, 2 (1,0)-(2,0) of nodes 2-3 and 3 a copy of 1;
  // normals (0, 1). Node 4 with normal (0, -1).
  const int32_t nafla = 3, ld = 3 * nafla;
  std::vector<double> planes(size_t(ld) * 3, 0.0);
  const double ends[3][2][2] = {{{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}, {{0, 0}, {1, 0}}};
  for (int32_t j = 1; j <= nafla; ++j) {
    planes[size_t(j - 1)] = 0.0, planes[size_t(ld + j - 1)] = 1.0;
    for (int c = 0; c < 2; ++c) {
      planes[size_t(c * ld + nafla + j - 1)] = ends[j - 1][0][c];
      planes[size_t(c * ld + 2 * nafla + j - 1)] = ends[j - 1][1][c];
    }
  }
  const std::vector<int32_t> faces = {1, 2, 1, 2, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1};  // ld 3, 6 columns
  std::vector<double> normals = {0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0};                      // ld 4
  contact::DeformablePatches p;
  p.planes = planes.data(), p.ldp = ld, p.faces = faces.data(), p.ldf = 3, p.nafla = nafla, p.twoD = true;
  p.normals = normals.data(), p.ldn = 4;
  const double du[3] = {0, 0, 0};
  struct Case {
    double x, y, s;
    std::vector<int32_t> candidates;
    int32_t chosen;
  } cases[] = {
      {0.5, -0.05, 0.1, {-1, -3}, 3},         // equal distances: the later segment
      {1.05, -0.05, 0.1, {-1, -2, -3}, 2},    // 1 and 3 only within the search distance
      {0.5, 0.00005, 0.1, {1, 3}, 3},         // in front by less than EPS4
      {0.5, 0.0002, 0.1, {1, 3}, 0},          // in front by more
      {0.5, -0.2, 0.1, {}, 0},                // beyond the search distance
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x + c.y);
    const double x[3] = {c.x, c.y, 0.0};
    int32_t list[3];
    const int32_t n = contact::PATKAN(p, x, c.s, 4, 1, list);
    EXPECT_EQ(std::vector<int32_t>(list, list + n), c.candidates);
    double w = 1.0;
    EXPECT_EQ(contact::PATWAH(p, list, n, x, du, 4, nullptr, nullptr, false, w), c.chosen);
    if (c.chosen) EXPECT_EQ(w, c.y);
  }
  // A node of the segment is never its candidate.
  const double x[3] = {0.5, -0.05, 0.0};
  int32_t list[3];
  EXPECT_EQ(contact::PATKAN(p, x, 0.1, 2, 1, list), 0);
}

TEST_F(DeformableStatus, TheGridGivesTheCandidatesOfTheScan) {
  // A wavy sheet of 30 x 30 cells, quadrilaterals and pairs of triangles in turn.
  const int32_t m = 30, nn = (m + 1) * (m + 1);
  std::vector<double> coords(size_t(3 * nn)), zero(size_t(3 * nn) + 3, 0.0);
  std::vector<int32_t> start;
  for (int32_t j = 0; j <= m; ++j)
    for (int32_t i = 0; i <= m; ++i) {
      const size_t k = size_t(i + (m + 1) * j);
      coords[k] = 0.1 * i, coords[size_t(nn) + k] = 0.1 * j;
      coords[2 * size_t(nn) + k] = 0.3 * std::sin(0.4 * i) * std::cos(0.3 * j);
    }
  for (int32_t k = 0; k <= nn; ++k) start.push_back(3 * k);
  std::vector<std::array<int32_t, 4>> quads;
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = 0; i < m; ++i) {
      const int32_t a = 1 + i + (m + 1) * j, b = a + 1, c = b + m + 1, d = a + m + 1;
      if ((i + j) % 3 == 0)
        quads.push_back({a, b, c, 0}), quads.push_back({a, c, d, 0});
      else
        quads.push_back({a, b, c, d});
    }
  const int32_t nafla = int32_t(quads.size());
  std::vector<int32_t> faces(size_t(6 * nafla), 0);
  for (int32_t f = 0; f < nafla; ++f) {
    for (int c = 0; c < 4; ++c) faces[size_t(c * nafla + f)] = quads[size_t(f)][size_t(c)];
    faces[size_t(5 * nafla + f)] = 1;
  }
  std::vector<double> planes(size_t(5 * nafla) * 4);
  contact::PRIDEF(coords.data(), nn, start.data(), zero.data(), zero.data(), planes.data(), 5 * nafla, faces.data(),
                  nafla, nafla, false);
  std::vector<int32_t> kontab(150 * 150, 1);
  contact::DeformablePatches p;
  p.planes = planes.data(), p.ldp = 5 * nafla, p.faces = faces.data(), p.ldf = nafla, p.nafla = nafla;
  p.kontab = kontab.data();
  const double smax = 0.05;
  const contact::PatchGrid grid(p, smax);
  uint32_t r = 12345;
  auto uniform = [&r] {
    r = r * 1664525u + 1013904223u;
    return double(r >> 8) / double(1u << 24);
  };
  std::vector<int32_t> a(static_cast<size_t>(nafla)), b(static_cast<size_t>(nafla));
  int64_t total = 0, examined = 0;
  for (int k = 0; k < 3000; ++k) {
    const double px = -0.1 + 3.2 * uniform(), py = -0.1 + 3.2 * uniform();
    const double x[3] = {px, py, 0.3 * std::sin(4.0 * px) * std::cos(3.0 * py) - 0.06 + 0.12 * uniform()};
    const double s = smax * uniform();
    const int32_t na = contact::PATKAN(p, x, s, 0, 1, a.data());
    const int32_t nb = contact::PATKAN(p, x, s, 0, 1, b.data(), &grid);
    ASSERT_EQ(std::vector<int32_t>(a.begin(), a.begin() + na), std::vector<int32_t>(b.begin(), b.begin() + nb)) << k;
    total += na;
    int32_t cnt = 0;
    grid.at(x, cnt);
    examined += cnt;
  }
  EXPECT_GT(total, 3000);
  EXPECT_LT(examined, 3000 * int64_t(nafla) / 20);  // a few cells' patches, not all
}

TEST_F(DeformableStatus, ThreadCountsGiveTheSameFixings) {
  std::vector<int32_t> first;
  std::string firstListing;
  for (int threads : {1, 4, 7}) {
    fresh();
    vars::intVar("KONTAKT:IMELDE").set(3);
    vars::intVar(":ANZPRZ").set(threads);
    scene(0.2, 0.3);
    contact::VERDEC(0);
    realField(rfld::NodeCoords)(10, 1) = 1.5;
    contact::PATDEC();
    std::vector<int32_t> got;
    for (int32_t n = 1; n <= 18; ++n) got.push_back(on(n)), got.push_back(on(n, 2));
    if (first.empty())
      first = got, firstListing = listing();
    EXPECT_EQ(got, first) << threads;
    EXPECT_EQ(listing(), firstListing) << threads;
  }
  vars::intVar(":ANZPRZ").set(1);
}

}  // namespace
}  // namespace kovran::test
