// Distance of a blank node from the tool patches: the feature table of one patch, the
// edge and corner rules, sets against sets, and the grid search against a search over
// every patch of a set.
#include "Driver/contact/tool_distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Driver/contact/contact_fixture.h"
#include "Driver/contact/contact_search.h"
#include "Driver/contact/smoothed_projection.h"
#include "Model/tools/tool_prisms.h"
#include "support/smoothing_fields.h"

namespace kovran::test {
namespace {

using contact::ToolGeometry;

struct FaceResult {
  int32_t patch, side;
  double dist;
};

class ToolDistance : public ContactTest {
 protected:
  void SetUp() override {
    ContactTest::SetUp();
    markContactGridFirstCall();
    vars::intVar("INCITER:INKI").set(1);
    vars::intVar("INCITER:INKA").set(1);
    vars::intVar("KONTAKT:HIDCON").set(3);
  }
  // The tools, their grid and the geometry the search reads.
  ToolGeometry tools(const std::vector<ToolShape>& shapes) {
    toolSet(shapes);
    markContactGridFirstCall();
    for (int32_t s = 1; s <= int32_t(shapes.size()); ++s) tools::TSTAR(s) = 0;
    KONSOR();
    ToolGeometry g = ToolGeometry::current();
    mark_.assign(size_t(g.napat), 0);
    list_.assign(size_t(g.napat), 0);
    return g;
  }
  struct Found {
    int32_t patch;
    double dist;
  };
  Found search(const ToolGeometry& g, Vec x, double radius) {
    Found f{};
    contact::ABSWKZ(g, 1, x.data(), radius, 0, mark_.data(), list_.data(), false, 0, f.patch, f.dist);
    EXPECT_EQ(mark_, std::vector<int32_t>(mark_.size(), 0));
    return f;
  }
  // A roof: two slopes of 45 degrees meeting in the ridge x = 0, z = 0 (y from 0 to 1).
  static ToolShape roof() {
    return {"ROOF",
            {{-1, 0, -1}, {0, 0, 0}, {0, 1, 0}, {-1, 1, -1}, {1, 0, -1}, {1, 1, -1}},
            {{{1, 2, 3}}, {{1, 3, 4}}, {{2, 5, 6}}, {{2, 6, 3}}}};
  }
  // A wavy sheet of N x N squares over [0, 4]^2 shifted by D.
  static ToolShape wave(int32_t n, Vec d) {
    ToolShape s{"WAVE", {}, {}};
    for (int32_t j = 0; j <= n; ++j)
      for (int32_t i = 0; i <= n; ++i) {
        const double x = 4.0 * i / n, y = 4.0 * j / n;
        s.points.push_back({x + d[0], y + d[1], 0.3 * std::sin(x) * std::cos(y) + d[2]});
      }
    auto at = [n](int32_t i, int32_t j) { return j * (n + 1) + i + 1; };
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i) {
        s.patches.push_back({{at(i, j), at(i + 1, j), at(i + 1, j + 1)}});
        s.patches.push_back({{at(i, j), at(i + 1, j + 1), at(i, j + 1)}});
      }
    return s;
  }
  std::vector<int32_t> mark_, list_;
};

TEST_F(ToolDistance, TheFeatureOfAPatchFromItsSides) {
  const Vec p1{0, 0, 0}, p2{1, 0, 0}, p3{0, 1, 0};
  toolSet({{"T", {p1, p2, p3}, {{{1, 2, 3}}}}});
  const ToolGeometry g = ToolGeometry::current();
  struct Case {
    Vec x;
    int32_t feature, a, b;
    double dist;
  };
  const Case cases[] = {
      {{0.2, 0.2, 0.1}, 0, 0, 0, 0.1},
      {{0.5, 0.0, -0.2}, 0, 0, 0, 0.2},  // on a side plane: inside
      {{0.5, -0.3, 0.4}, 1, 1, 2, 0.5},
      {{0.6, 0.6, 0.0}, 1, 2, 3, 0.2 / std::sqrt(2.0)},
      {{-0.3, 0.5, 0.4}, 1, 3, 1, 0.5},
      {{-0.3, -0.4, 0.0}, 2, 1, 1, 0.5},                 // sides 1 and 3
      {{1.5, -0.1, 0.0}, 2, 2, 2, std::sqrt(0.26)},      // sides 1 and 2
      {{-0.1, 1.5, 0.0}, 2, 3, 3, std::sqrt(0.26)},      // sides 2 and 3
      {{1.2, 0.3, 0.0}, 1, 2, 3, 0.5 / std::sqrt(2.0)},  // foot near P2
      {{-2.0, -0.5, 0.0}, 2, 1, 1, std::sqrt(4.25)},     // sides 1 and 3, far off
  };
  for (const Case& c : cases) {
    double q = -1;
    int32_t a = -1, b = -1, f = -2;
    contact::DIDREI(c.x.data(), p1.data(), p2.data(), p3.data(), g.plane(1, 0, c.x.data()),
                    g.plane(1, 1, c.x.data()), g.plane(1, 2, c.x.data()), g.plane(1, 3, c.x.data()), q, a, b,
                    f);
    EXPECT_EQ(f, c.feature) << c.x[0] << " " << c.x[1];
    EXPECT_EQ(a, c.a) << c.x[0] << " " << c.x[1];
    EXPECT_EQ(b, c.b) << c.x[0] << " " << c.x[1];
    EXPECT_NEAR(q, c.dist, 1e-14) << c.x[0] << " " << c.x[1];
  }
}

TEST_F(ToolDistance, OutsideAllThreeSidesIsNotDeterminable) {
  MessageFile msg;
  const Vec p1{0, 0, 0}, p2{1, 0, 0}, p3{0, 1, 0}, x{5, 5, 5};
  double q = 7.0;
  int32_t a = 7, b = 7, f = 7;
  contact::DIDREI(x.data(), p1.data(), p2.data(), p3.data(), 1.0, 0.5, 0.5, 0.5, q, a, b, f);
  EXPECT_EQ(f, -1);
  EXPECT_EQ(q, 7.0);
  EXPECT_EQ(a, 7);
  const std::string text = msg.text();
  EXPECT_NE(text.find(" MELDUNG AUS DER SUBROUTINE DIDREI"), std::string::npos) << text;
  EXPECT_NE(text.find(" The place of a node in regard to a patch prism"), std::string::npos) << text;
  EXPECT_NE(text.find(" is not determinable."), std::string::npos) << text;
}

TEST_F(ToolDistance, AnEdgeOfNoLengthGivesTheCornerDistance) {
  const Vec a{1, 2, 3}, x{1, 2, 5};
  double d = 0;
  int32_t flag = 7;
  contact::DIKANT(x.data(), a.data(), a.data(), d, flag);
  EXPECT_EQ(d, 2.0);
  EXPECT_EQ(flag, -1);
}

// On a curved edge the distance is that of the nearest point of the Hermite curve.
TEST_F(ToolDistance, ACurvedEdgeMeasuresToItsCurve) {
  const Vec a{0, 0, 0}, b{1, 0, 0}, d0{1, 0, 0.8}, d1{1, 0.3, -0.8};
  auto at = [&](double t) {
    const double t2 = t * t, t3 = t2 * t;
    Vec c;
    for (int k = 0; k < 3; ++k)
      c[size_t(k)] = (2 * t3 - 3 * t2 + 1) * a[size_t(k)] + (-2 * t3 + 3 * t2) * b[size_t(k)] +
                     (t3 - 2 * t2 + t) * d0[size_t(k)] + (t3 - t2) * d1[size_t(k)];
    return c;
  };
  const Vec xs[] = {{0.3, 0.0, 0.4}, {0.5, 0.1, 0.05}, {0.8, -0.2, 0.3}, {0.5, 0.05, -0.3}};
  for (const Vec& x : xs) {
    double sampled = 1e300;
    for (int32_t i = 0; i <= 200000; ++i) {
      const Vec c = at(i / 200000.0);
      const double dx = x[0] - c[0], dy = x[1] - c[1], dz = x[2] - c[2];
      sampled = std::min(sampled, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    double d = 0, straight = 0;
    int32_t flag = 7, flat = 7;
    contact::DIKANT(x.data(), a.data(), b.data(), d, flag, d0.data(), d1.data());
    contact::DIKANT(x.data(), a.data(), b.data(), straight, flat);
    EXPECT_EQ(flag, 0);
    EXPECT_NEAR(d, sampled, 1e-6) << x[0] << " " << x[2];
    EXPECT_GT(std::abs(straight - sampled), 1e-3) << x[0] << " " << x[2];
  }
  // A point on the curve.
  const Vec on = at(0.37);
  double d = 1;
  int32_t flag = 7;
  contact::DIKANT(on.data(), a.data(), b.data(), d, flag, d0.data(), d1.data());
  EXPECT_NEAR(d, 0.0, 1e-9);
}

TEST_F(ToolDistance, NearestPatchEdgeAndCornerRules) {
  struct Case {
    const char* what;
    std::vector<ToolShape> shapes;
    Vec x;
    double radius;
    int32_t patch;
    double dist;
  };
  const Case cases[] = {
      {"behind a patch", {plate("P")}, {0.3, 0.2, -0.1}, 0.5, -1, 0.1},
      {"in front of a patch", {plate("P")}, {0.2, 0.7, 0.2}, 0.5, 2, 0.2},
      {"nothing in reach", {plate("P")}, {0.3, 0.2, 5.0}, 1.0, 0, 1e10},
      {"beyond the radius", {plate("P")}, {0.3, 0.2, 0.4}, 0.3, 0, 1e10},
      {"open boundary edge", {plate("P")}, {0.5, -0.0005, 0.05}, 0.5, 0, 1e10},
      {"corner of a plate", {plate("P")}, {-0.0003, -0.0003, 0.01}, 0.5, 0, 1e10},
      {"ridge of a roof", {roof()}, {0.0, 0.5, 0.001}, 0.5, 1, 0.001},
      {"penetrated beats nearer", {plate("A"), plate("B", 0.0, -0.25)}, {0.3, 0.2, -0.2}, 0.5, -1, 0.2},
      {"deeper beats shallower",
       {plate("A", 0.0, -0.1), plate("B", 0.0, 0.0)},
       {0.3, 0.2, -0.2},
       0.5,
       -3,
       0.2},
      {"nearer of two outside", {plate("A", 0.0, -0.3), plate("B", 0.0, -0.1)}, {0.3, 0.2, 0.0}, 0.5, 3, 0.1},
  };
  for (const Case& c : cases) {
    const ToolGeometry g = tools(c.shapes);
    const Found f = search(g, c.x, c.radius);
    EXPECT_EQ(f.patch, c.patch) << c.what;
    EXPECT_NEAR(f.dist, c.dist, 1e-12) << c.what;
  }
}

TEST_F(ToolDistance, ExcludedSetsAndSetsOutOfTheSearchAreSkipped) {
  const ToolGeometry all = tools({plate("A"), plate("B", 0.0, -0.05)});
  EXPECT_EQ(search(all, {0.3, 0.2, 0.0}, 0.5).patch, -1);
  tools::TSTAR(1) = -1;
  EXPECT_EQ(search(ToolGeometry::current(), {0.3, 0.2, 0.0}, 0.5).patch, 3);
  tools::TSTAR(1) = 0;
  // Node 1 may not touch set 1.
  IDAFL(1, ifld::NodeNumMapB, 1, 1);
  IDAFL(1, ifld::FieldI62, 2, 1);
  IDAFL(1, ifld::FieldI63, 1, 1);
  intField(ifld::NodeNumMapB)(1) = 1;
  intField(ifld::FieldI62)(1) = 1, intField(ifld::FieldI62)(2) = 2;
  intField(ifld::FieldI63)(1) = 1;
  vars::intVar("GLSTEUR:NAKKN").set(1);
  EXPECT_EQ(search(ToolGeometry::current(), {0.3, 0.2, 0.0}, 0.5).patch, 3);
}

TEST_F(ToolDistance, FlatCandidatesLieInsideTheSidesWithinEps3) {
  const ToolGeometry g = tools({plate("P")});
  struct Case {
    Vec x;
    std::vector<int32_t> want;
  };
  const Case cases[] = {
      {{0.5, -0.0009, 0.1}, {1}}, {{0.5, -0.0011, 0.1}, {}},
      {{0.5, 0.5, 0.1}, {1, 2}},  // on the diagonal: both
      {{0.3, 0.2, 0.6}, {}},      // farther than the radius from the plane
      {{NAN, 0.2, 0.1}, {}},      {{1e300, 0.2, 0.1}, {}},
  };
  for (const Case& c : cases) {
    int32_t n = -1;
    contact::PATSUC(g, 1, c.x.data(), 0.5, mark_.data(), list_.data(), n);
    EXPECT_EQ(std::vector<int32_t>(list_.begin(), list_.begin() + std::max(n, 0)), c.want) << c.x[1];
    EXPECT_EQ(mark_, std::vector<int32_t>(mark_.size(), 0));
  }
  // A radius that is no number reaches nothing.
  const Vec x{0.3, 0.2, 0.1};
  int32_t n = -1;
  contact::PATSUC(g, 1, x.data(), NAN, mark_.data(), list_.data(), n);
  EXPECT_EQ(n, 0);
}

// Mid-surface contact: the two faces of a sheet 0.2 thick, the lower one first.
TEST_F(ToolDistance, TheSheetFacesOfMidSurfaceContact) {
  const Vec x{0.3, 0.2, 0.0}, m{0.0, 0.0, 1.0};
  struct Case {
    const char* what;
    double plateAt;
    int32_t current, stored;
    std::array<int32_t, 3> held;
    int32_t patch, side;
    double dist;
  };
  const Case cases[] = {
      {"free: the nearer face", -0.12, 0, 0, {1, 1, 1}, 1, -1, 0.02},
      {"free: the lower face penetrates", -0.05, 0, 0, {1, 1, 1}, -1, -1, 0.05},
      {"on a patch: its stored side", -0.12, 1, 1, {1, 1, 1}, 1, 1, 0.22},
      {"z held: no offset in z", -0.12, 0, 0, {1, 1, 0}, 1, -1, 0.12},
      {"all held: no offset", -0.12, 0, 0, {0, 0, 0}, 1, -1, 0.12},
  };
  for (const Case& c : cases) {
    const ToolGeometry g = tools({plate("DOWN", 0.0, c.plateAt)});
    FaceResult r{};
    contact::ABSWKM(g, 1, x.data(), 0.3, c.current, c.stored, m.data(), 0.2, c.held.data(), mark_.data(),
                    list_.data(), r.patch, r.dist, r.side);
    EXPECT_EQ(r.patch, c.patch) << c.what;
    EXPECT_EQ(r.side, c.side) << c.what;
    EXPECT_NEAR(r.dist, c.dist, 1e-12) << c.what;
  }
  // The upper face 0.15 below a plate facing down, the lower face 0.15 above one facing
  // up: the earlier result (set 1, upper face) keeps the tie.
  ToolShape above = plate("UP", 0.0, 0.25);
  above.patches = {{{1, 3, 2}}, {{1, 4, 3}}};
  const ToolGeometry twin = tools({above, plate("DOWN", 0.0, -0.25)});
  FaceResult r{};
  const std::array<int32_t, 3> free{1, 1, 1};
  contact::ABSWKM(twin, 1, x.data(), 0.5, 0, 0, m.data(), 0.2, free.data(), mark_.data(), list_.data(),
                  r.patch, r.dist, r.side);
  EXPECT_EQ(r.patch, 1);
  EXPECT_EQ(r.side, 1);
  EXPECT_NEAR(r.dist, 0.15, 1e-15);
}

TEST_F(ToolDistance, NormalsOfMidSurfaceContactAndTheLargestTranslation) {
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0.6, 0, 0.8}, angles[2] = {0.3, 0.2};
  double m[3];
  contact::midSurfaceNormal(true, frame, angles, m);
  EXPECT_EQ(std::vector<double>(m, m + 3), (std::vector<double>{0.6, 0, 0.8}));
  contact::midSurfaceNormal(false, frame, angles, m);
  EXPECT_EQ(std::vector<double>(m, m + 3), (std::vector<double>{std::sin(0.2), -std::sin(0.3) * std::cos(0.2),
                                                                std::cos(0.3) * std::cos(0.2)}));
  const double u[8] = {3, 4, 0, 9, 0, 1, 2, 2};
  const int32_t start[2] = {0, 5};
  EXPECT_EQ(contact::MAXBET(u, start, 2), 5.0);
  EXPECT_EQ(contact::MAXBET(u, start, 0), -1e10);
}

// The grid gives what a search over every patch of each set gives: for each HIDCON and
// after moving tools and points alike.
TEST_F(ToolDistance, TheGridSearchEqualsTheSearchOverAllPatches) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> u(-0.5, 4.5), h(-0.4, 0.6);
  std::vector<Vec> pts(400);
  for (Vec& p : pts) p = {u(rng), u(rng), h(rng)};
  const Vec shift{12.5, -3.25, 7.0};
  std::vector<Found> first;
  for (int32_t hidcon : {1, 2, 3, 3}) {
    const bool moved = first.size() == 3 * pts.size();
    vars::intVar("KONTAKT:HIDCON").set(hidcon);
    markContactGridFirstCall();
    const Vec d = moved ? shift : Vec{0, 0, 0};
    ToolShape second = wave(6, {d[0] + 0.5, d[1], d[2] - 0.35});
    second.name = "LOWER";
    const ToolGeometry g = tools({wave(12, d), second});
    // The grid's copy of the planes by patch gives the plane field's values bit for bit.
    ASSERT_NE(g.patchPlanes, nullptr);
    ToolGeometry fields = g;
    fields.patchPlanes = nullptr;
    for (int32_t p = 1; p <= g.napat; ++p)
      for (int32_t row = 0; row < 4; ++row) {
        const Vec& x = pts[size_t(p) % pts.size()];
        EXPECT_EQ(g.plane(p, row, x.data()), fields.plane(p, row, x.data())) << p << " " << row;
      }
    // The same geometry with one cell holding every patch of its set.
    ToolGeometry whole = g;
    whole.hidcon = 1;
    std::vector<int32_t> list, ptr{1};
    for (int32_t s = 1; s <= g.sets; ++s) {
      for (int32_t p = tools::TOSOLO(s, 3); p < tools::TOSOLO(s, 3) + tools::TOSOLO(s, 4); ++p)
        list.push_back(p);
      ptr.push_back(int32_t(list.size()) + 1);
      if (s < g.sets) ptr.push_back(int32_t(list.size()) + 1);
    }
    whole.search.hidcon = 1;
    whole.search.ptrRows[0] = 2;
    whole.search.list[0] = list;
    whole.search.ptr[0] = ptr;
    indexRuns(whole.search, g.napat);
    int32_t hits = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
      const Vec x{pts[i][0] + d[0], pts[i][1] + d[1], pts[i][2] + d[2]};
      const Found a = search(g, x, 0.3), b = search(whole, x, 0.3), c = search(fields, x, 0.3);
      EXPECT_EQ(a.patch, b.patch) << i;
      EXPECT_EQ(a.dist, b.dist) << i;
      EXPECT_EQ(a.patch, c.patch) << i;
      EXPECT_EQ(a.dist, c.dist) << i;
      hits += a.patch != 0;
      if (!moved) {
        first.push_back(a);
      } else {
        EXPECT_EQ(a.patch, first[i].patch) << i;
        EXPECT_NEAR(a.dist, first[i].dist, 1e-12) << i;
      }
    }
    EXPECT_GT(hits, 100);
  }
}

// Inside a scope the status routines share the grid's runs while the grid's fields stay
// where they are; a grid built anew (other lists) gives new runs. Outside, equal lists
// take the runs of the last build again, the side-by-side planes those of the field now:
// copied in place when no grid holds the runs, else into runs of their own.
TEST_F(ToolDistance, GridRunsAreTakenAgainWhileTheListsStayAndFollowThePlanes) {
  const ToolGeometry g = tools({wave(8, {0, 0, 0})});
  ASSERT_TRUE(g.search.runs && g.patchPlanes);
  const double d = realField(rfld::FieldR62)(1, 4);
  EXPECT_EQ(ToolGeometry::current().search.runs, g.search.runs);
  realField(rfld::FieldR62)(1, 4) = d + 0.5;
  {
    const ToolGeometry moved = ToolGeometry::current();
    EXPECT_NE(moved.search.runs, g.search.runs);
    EXPECT_EQ(moved.patchPlanes[3], d + 0.5);
    EXPECT_EQ(g.patchPlanes[3], d);
  }
  const void* held = ToolGeometry::current().search.runs.get();
  realField(rfld::FieldR62)(1, 4) = d + 0.25;
  const ToolGeometry again = ToolGeometry::current();
  EXPECT_EQ(again.search.runs.get(), held);
  EXPECT_EQ(again.patchPlanes[3], d + 0.25);
  EXPECT_EQ(g.patchPlanes[3], d);
  realField(rfld::FieldR62)(1, 4) = d;
  {
    contact::ToolGeometryScope scope;
    const ToolGeometry a = ToolGeometry::current(), b = ToolGeometry::current();
    ASSERT_TRUE(a.search.runs);
    EXPECT_EQ(a.search.runs, b.search.runs);
    vars::intVar("KONTAKT:HIDCON").set(2);
    markContactGridFirstCall();
    KONSOR();
    const ToolGeometry c = ToolGeometry::current();
    EXPECT_NE(c.search.runs, a.search.runs);
    const Found f = search(c, {2.0, 2.0, 0.1}, 0.3), h = search(g, {2.0, 2.0, 0.1}, 0.3);
    EXPECT_EQ(f.patch, h.patch);
    EXPECT_EQ(f.dist, h.dist);
  }
  // Inside a scope the runs of its first reading serve as they are (a plane changed there,
  // which a status update never does, shows nothing compared or copied); after it the
  // planes are followed again.
  vars::intVar("KONTAKT:HIDCON").set(3);
  markContactGridFirstCall();
  KONSOR();
  {
    contact::ToolGeometryScope scope;
    const ToolGeometry a = ToolGeometry::current();
    realField(rfld::FieldR62)(1, 4) = d + 0.75;
    const ToolGeometry b = ToolGeometry::current();
    EXPECT_EQ(b.search.runs, a.search.runs);
    EXPECT_EQ(b.patchPlanes[3], d);
  }
  EXPECT_EQ(ToolGeometry::current().patchPlanes[3], d + 0.75);
  realField(rfld::FieldR62)(1, 4) = d;
  EXPECT_EQ(ToolGeometry::current().patchPlanes[3], d);
}

}  // namespace
}  // namespace kovran::test

namespace kovran::test {
namespace {

TEST_F(ToolDistance, SmoothedContactMeasuresFromTheSmoothedPatch) {
  for (int32_t ncontp : {1, 2, 8, 500}) {
    vars::intVar("KONTAKT:NCONTP").set(ncontp);
    tools({plate("PLATE")});
    straightSmoothing(0.0);
    ToolGeometry g = ToolGeometry::current();
    ASSERT_TRUE(g.smooth);
    // Straight edges: the plane distance, below and above.
    EXPECT_EQ(search(g, {0.7, 0.2, 0.25}, 0.5).patch, 1);
    EXPECT_NEAR(search(g, {0.7, 0.2, 0.25}, 0.5).dist, 0.25, 1e-12);
    EXPECT_EQ(search(g, {0.2, 0.7, -0.1}, 0.5).patch, -2);
    EXPECT_NEAR(search(g, {0.2, 0.7, -0.1}, 0.5).dist, 0.1, 1e-12);
    // Lifted tangents at the first corners bulge the patches upwards: nearer from above.
    straightSmoothing(0.5);
    g = ToolGeometry::current();
    const Vec x = {0.6, 0.3, 0.25};
    const Found f = search(g, x, 0.5);
    EXPECT_EQ(f.patch, 1);
    double d = 0.25, limit = 0.5, frame[9] = {};
    contact::FMTRAN(g.surface, ncontp, 1e-3, 1, 1, x.data(), d, limit, frame, 0);
    EXPECT_EQ(f.dist, d);
    EXPECT_LT(f.dist, 0.25 - 1e-3);
  }
}

TEST_F(ToolDistance, SmoothedCandidatesPassTheGridFilter) {
  vars::intVar("KONTAKT:NCONTP").set(1);
  const ToolGeometry flat = tools({plate("PLATE")});
  (void)flat;
  straightSmoothing(0.0);
  const ToolGeometry g = ToolGeometry::current();
  struct Case {
    Vec x;
    std::vector<int32_t> candidates;
  };
  // Inside a patch, within EPS3 of its flat triangle, beyond it, beyond the radius.
  const Case cases[] = {{{0.7, 0.2, 0.2}, {1}},
                        {{0.5, 0.5004, 0.2}, {1, 2}},
                        {{0.5, 0.51, 0.2}, {2}},
                        {{0.7, 0.2, 0.7}, {}}};
  for (const Case& c : cases) {
    int32_t n = 0;
    contact::PATSUC(g, 1, c.x.data(), 0.5, mark_.data(), list_.data(), n);
    EXPECT_EQ(std::vector<int32_t>(list_.begin(), list_.begin() + n), c.candidates) << c.x[1];
  }
}

// The grid filter of a single triangle read once (corners, INEXPT's side normals, the
// centre drop) keeps exactly FMTRAN mode -2's candidates, so the nearest patch is the
// same: on a wave with PRISMM's smoothing, then with its lengths, tangents and corner
// normals disturbed at random.
TEST_F(ToolDistance, TheSmoothedGridFilterReadOnceKeepsFmtransCandidates) {
  vars::intVar("KONTAKT:NCONTP").set(2);
  tools({wave(10, {0, 0, 0})});
  const int32_t napat = vars::intVar("GLSTEUR:NAPAT").get(), napnt = vars::intVar("GLSTEUR:NAPNT").get();
  test::smoothingFields(napat, napnt);
  PRISMM(0);
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-0.2, 4.2), z(-0.6, 0.6), r(0.02, 0.6), e(-0.15, 0.15);
  for (int32_t round = 0; round < 2; ++round) {
    if (round == 1) {
      for (int32_t f : {rfld::PatchR22, rfld::ContactR23, rfld::PointR20, rfld::PointR21})
        for (double& v : realField(f).span()) v *= 1.0 + e(rng);
      for (int32_t p = 1; p <= napat; ++p) intField(ifld::PatchI100)(p) = p % 2;
    }
    const ToolGeometry g = ToolGeometry::current();
    ASSERT_TRUE(g.smooth && g.filters);
    ToolGeometry plain = g;
    plain.filters = nullptr;
    int32_t found = 0, near = 0;
    for (int32_t k = 0; k < 600; ++k) {
      const double px = u(rng), py = u(rng);
      const Vec x{px, py, 0.3 * std::sin(px) * std::cos(py) + z(rng)};
      const double radius = r(rng);
      int32_t n = 0, m = 0;
      contact::PATSUC(g, 1, x.data(), radius, mark_.data(), list_.data(), n);
      const std::vector<int32_t> kept(list_.begin(), list_.begin() + n);
      contact::PATSUC(plain, 1, x.data(), radius, mark_.data(), list_.data(), m);
      EXPECT_EQ(kept, std::vector<int32_t>(list_.begin(), list_.begin() + m)) << round << " " << k;
      const Found a = search(g, x, radius), b = search(plain, x, radius);
      EXPECT_EQ(a.patch, b.patch) << round << " " << k;
      EXPECT_EQ(a.dist, b.dist) << round << " " << k;
      found += n, near += a.patch != 0;
    }
    EXPECT_GT(found, 200) << round;
    EXPECT_GT(near, 150) << round;
    // Inside a status update FMTRAN mode 0 keeps the patches' set-ups: near points in turn
    // (the same patches again) find what the search without them finds.
    contact::ToolGeometryScope update;
    const ToolGeometry held = ToolGeometry::current();
    ASSERT_NE(held.setupKey, 0u);
    for (int32_t k = 0; k < 300; ++k) {
      const double px = u(rng), py = u(rng), radius = r(rng);
      for (const double step : {0.0, 0.01, -0.02, 0.03}) {
        const Vec x{px + step, py, 0.3 * std::sin(px) * std::cos(py) + 0.1 * step};
        const Found a = search(held, x, radius), b = search(plain, x, radius);
        EXPECT_EQ(a.patch, b.patch) << round << " " << k;
        EXPECT_EQ(a.dist, b.dist) << round << " " << k;
      }
    }
  }
  // A status update reads them once.
  contact::ToolGeometryScope scope;
  const ToolGeometry a = ToolGeometry::current(), b = ToolGeometry::current();
  EXPECT_EQ(a.filters, b.filters);
  // A caller that never searches by PATSUC reads none; its search calls FMTRAN and finds
  // the same.
  const ToolGeometry bare = ToolGeometry::current(false);
  EXPECT_FALSE(bare.filters);
  EXPECT_EQ(bare.setupKey, 0u);
  int32_t near = 0;
  for (const Vec& x : {Vec{1.3, 2.1, 0.2}, Vec{2.6, 0.7, -0.1}, Vec{0.4, 3.5, 0.05}}) {
    const Vec on{x[0], x[1], 0.3 * std::sin(x[0]) * std::cos(x[1]) + x[2]};
    const Found f = search(a, on, 0.4), h = search(bare, on, 0.4);
    EXPECT_EQ(f.patch, h.patch);
    EXPECT_EQ(f.dist, h.dist);
    near += f.patch != 0;
  }
  EXPECT_EQ(near, 3);
}

// A reading of the filters and set-ups keeps the records of a patch whose plane and
// gathered values are as they were, and forms those of the others anew: after changes to
// a point, a tangent, a length, a plane, a corner normal and a flat code it equals a
// reading of every patch, record by record; a search with it finds what FMTRAN finds.
TEST_F(ToolDistance, AReadingKeepsTheRecordsOfPatchesAsTheyWere) {
  vars::intVar("KONTAKT:NCONTP").set(2);
  tools({wave(10, {0, 0, 0})});
  const int32_t napat = vars::intVar("GLSTEUR:NAPAT").get(), napnt = vars::intVar("GLSTEUR:NAPNT").get();
  test::smoothingFields(napat, napnt);
  PRISMM(0);
  const contact::TriangleFilters* first = ToolGeometry::current().filters.get();
  ASSERT_NE(first, nullptr);
  realField(rfld::ToolPointCoords)(7, 3) += 0.05;
  realField(rfld::ContactR23)(5 + 2 * napat, 1) *= 1.1;
  realField(rfld::PatchR22)(9, 2) *= 0.9;
  realField(rfld::FieldR62)(11, 4) += 1e-9;
  realField(rfld::PointR21)(30, 2) += 0.01;
  intField(ifld::PatchI100)(13) = 1;
  const ToolGeometry kept = ToolGeometry::current();
  EXPECT_EQ(kept.filters.get(), first);  // read in place
  const ToolGeometry fresh = ToolGeometry::current();  // the other one is held: every patch read
  ASSERT_NE(fresh.filters.get(), kept.filters.get());
  auto same = [](const double* a, const double* b, int n) { return std::memcmp(a, b, sizeof(double) * size_t(n)) == 0; };
  int32_t complete = 0;
  for (int32_t p = 1; p <= napat; ++p) {
    const contact::TriangleFilter &a = kept.filters->filter[size_t(p - 1)], &b = fresh.filters->filter[size_t(p - 1)];
    const contact::TriangleSetup &s = kept.filters->setup[size_t(p - 1)], &t = fresh.filters->setup[size_t(p - 1)];
    ASSERT_TRUE(same(a.plane, b.plane, 4) && same(&a.drop, &b.drop, 1)) << p;
    if (a.drop >= 0.0) ASSERT_TRUE(same(a.side[0], b.side[0], 9) && same(a.p[0], b.p[0], 9)) << p;
    ASSERT_EQ(s.patch, t.patch) << p;
    ASSERT_EQ(std::memcmp(&s.t, &t.t, sizeof s.t), 0) << p;
    ASSERT_TRUE(same(s.m12, t.m12, 3) && same(s.m23, t.m23, 3) && same(s.m13, t.m13, 3) && same(s.g, t.g, 3)) << p;
    if (s.patch != p) continue;
    ++complete;
    ASSERT_TRUE(same(s.ng, t.ng, 3)) << p;
    for (int k = 0; k < 3; ++k)
      ASSERT_TRUE(same(s.mid[k].edge, t.mid[k].edge, 3) && same(s.mid[k].cross, t.mid[k].cross, 3) &&
                  same(s.mid[k].median, t.mid[k].median, 3) && same(s.mid[k].normal, t.mid[k].normal, 3) &&
                  same(&s.mid[k].medianLength, &t.mid[k].medianLength, 1))
          << p;
  }
  EXPECT_EQ(complete, napat);
  ToolGeometry plain = kept;
  plain.filters = nullptr;
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-0.2, 4.2), z(-0.4, 0.4);
  int32_t near = 0;
  for (int32_t k = 0; k < 400; ++k) {
    const double px = u(rng), py = u(rng);
    const Vec x{px, py, 0.3 * std::sin(px) * std::cos(py) + z(rng)};
    const Found a = search(kept, x, 0.5), b = search(plain, x, 0.5);
    EXPECT_EQ(a.patch, b.patch) << k;
    EXPECT_EQ(a.dist, b.dist) << k;
    near += a.patch != 0;
  }
  EXPECT_GT(near, 150);
}

TEST_F(ToolDistance, SmoothedContactWithoutItsFieldsStops) {
  MessageFile msg;
  vars::intVar("KONTAKT:NCONTP").set(1);
  const ToolGeometry g = tools({plate("PLATE")});
  EXPECT_FALSE(g.smooth);
  EXPECT_EQ(stopStatusOf([&] { search(g, {0.7, 0.2, 0.25}, 0.5); }), 6);
  EXPECT_NE(msg.text().find("FMTRAN"), std::string::npos);
}

}  // namespace
}  // namespace kovran::test
