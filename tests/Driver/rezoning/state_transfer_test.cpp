// The state transfer after a rezoning step, on unit squares split along their diagonal
// (the real bisection and new net): plane meshes carry nothing; one point without
// extrapolation copies the parent into its children bitwise; extrapolated values rebuild
// parent and children (closed form at the centroid); several points as the rule on the
// elements; groups of different models copy; a new node's values from its edge's ends
// and its frame (orthonormal, right-handed, also where the ends' vectors cancel); no
// rotations with node pairs; a new shell node on the surface of its ends' directors (the
// offset against a circle's arc); links of the new nodes; after a hand-made coarsening the
// corner mean and the rule.
#include "Driver/rezoning/state_transfer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/inverse_distance.h"
#include "Driver/rezoning/new_net.h"
#include "Driver/rezoning/rezoning_record.h"
#include "Driver/rezoning/new_net_fixture.h"
#include "Model/element_group.h"
#include "support/stop_capture.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/rezoning.h"

using namespace kovran;
using namespace kovran::rez;

namespace {

std::vector<double> copyOf(std::span<const double> s) { return {s.begin(), s.end()}; }

class StateTransfer : public test::NewNet {
 protected:
  // Group 1 of TYPE with P points, V values, K layers (model 1); a second group of
  // model 2 when MIXED.
  static void groups(int32_t type, int32_t p, int32_t v, int32_t k, bool mixed) {
    vars::intVar("ELEMTYP:NAKBLK").set(mixed ? 2 : 1);
    for (int32_t g = 1; g <= (mixed ? 2 : 1); ++g) {
      const ElementGroup grp(g);
      grp.set(GroupInfo::Type, type);
      grp.set(GroupInfo::Model, g);
      grp.set(GroupCol::ElementCount, 1);
      grp.set(GroupCol::PointsPerLayer, p);
      grp.set(GroupCol::StateVariables, v);
      grp.set(GroupCol::StressComponents, 0);
      grp.set(GroupCol::Layers, k);
    }
  }

  // The squares refined at MARKED and the new net built; then a state of P V K values
  // per element (old elements 1 + e + i / 64, new ones 0) and mesh-point values
  // W(q, j) = q + j / 8 for the old points.
  void build(const test::Squares& q, const std::vector<int32_t>& marked, int32_t p, int32_t v, int32_t k,
             bool mixed = false) {
    load(q);
    nodeValues();
    refine(marked);
    NEWNET();
    ASSERT_FALSE(TRCBCK("test"));
    groups(q.type, p, v, k, mixed);
    const int64_t len = int64_t(p) * v * k;
    RDAFL(0, rfld::ElemGroupState, int32_t(var::NAKEL * len), 1);
    const FieldView<int32_t> map = intField(ifld::RezI93);
    for (int32_t e = 1; e <= var::NAKEL; ++e)
      for (int64_t i = 1; i <= len; ++i)
        realField(rfld::ElemGroupState)((map(e) - 1) * len + i) = e <= q.elems() ? 1.0 + e + double(i) / 64.0 : 0.0;
    const int32_t nold = q.pairs ? q.nodes() / 2 : q.nodes();
    RDAFL(0, rfld::RezR83, nold, v * k);
    for (int32_t m = 1; m <= nold; ++m)
      for (int32_t j = 1; j <= v * k; ++j) realField(rfld::RezR83)(m, j) = m + j / 8.0;
    var::GEWINT = 0.0;
    var::EXTMET = 0;
  }

  // Distinct system values at the old nodes: DofI18 0 at the first unknown of every
  // node, 1 at the second, at the third 1 for node 1 and 0 elsewhere.
  static void nodeValues() {
    const int32_t nsys = var::NSYSFR;
    for (const int32_t f : {rfld::DofTotalDisp, rfld::DofIncrDisp, rfld::DofR36, rfld::DofDamping, rfld::DofR43}) {
      RDAFL(0, f, nsys, 1);
      for (int32_t i = 1; i <= nsys; ++i) realField(f)(i) = 0.25 * f + 0.125 * i;
    }
    IDAFL(0, ifld::DofI18, nsys, 1);
    for (int32_t n = 1; n <= var::NAKKN; ++n)
      for (int32_t j = 1; j <= intField(ifld::NodeI5)(n); ++j)
        intField(ifld::DofI18)(intField(ifld::NodeDofStart)(n) + j) = j == 1 ? 0 : j == 2 ? 1 : n == 1 ? 1 : 0;
    RDAFL(0, rfld::NodeFrames, var::NAKKN, 9);
    for (const int32_t f : {ifld::NodeI49, ifld::NodeI50}) {
      IDAFL(0, f, var::NAKKN, 1);
      for (int32_t& x : intField(f).span()) x = 7;
    }
  }

  // A mesh with rotations (SHELLM) on the unit square, node pairs or not: node 3's frame
  // turned by 45 degrees about x, the others the identity; the reference directors the
  // frames' third vectors, or all z (FLAT).
  void shellMesh(bool pairs, bool flat) {
    var::SHELLM = true;
    load({1, pairs, int32_t(pairs ? var::ITSHL1 : var::ITRIA1)});
    nodeValues();
    RDAFL(0, rfld::NodeRotations, var::NAKKN, 9);
    RDAFL(0, rfld::NodeDirectors, var::NAKKN, 3);
    const double s = std::sqrt(0.5);
    for (int32_t n = 1; n <= var::NAKKN; ++n) {
      const double r[9] = {1, 0, 0, 0, n == 3 ? s : 1.0, n == 3 ? s : 0.0, 0, n == 3 ? -s : 0.0, n == 3 ? s : 1.0};
      for (int c = 1; c <= 9; ++c) realField(rfld::NodeRotations)(n, c) = r[c - 1];
      for (int c = 1; c <= 3; ++c) realField(rfld::NodeDirectors)(n, c) = flat ? (c == 3 ? 1.0 : 0.0) : r[5 + c];
    }
  }

  static std::vector<int32_t> childrenOf(int32_t e) {
    std::vector<int32_t> c;
    for (int32_t l = intField(ifld::RezI85)(e); l > 0; l = intField(ifld::RezI87)(l)) c.push_back(intField(ifld::RezI86)(l));
    return c;
  }
  static int64_t perElement() { return realField(rfld::ElemGroupState).size() / var::NAKEL; }
  static std::vector<double> stateOf(int32_t creation) {
    const int64_t len = perElement(), r = intField(ifld::RezI93)(creation);
    const auto s = realField(rfld::ElemGroupState).span();
    return {s.begin() + (r - 1) * len, s.begin() + r * len};
  }
};

TEST_F(StateTransfer, PlaneAndAxisymmetricMeshesCarryNothing) {
  for (const bool axisym : {false, true}) {
    build({1, false, int32_t(var::ITRIA1)}, {1}, 1, 4, 1);
    var::AXISYM = axisym, var::PLANE = !axisym;
    const std::vector<double> state = copyOf(realField(rfld::ElemGroupState).span()),
                              coords = copyOf(realField(rfld::NodeCoords).span());
    REZINT(true);
    EXPECT_EQ(copyOf(realField(rfld::ElemGroupState).span()), state);
    EXPECT_EQ(copyOf(realField(rfld::NodeCoords).span()), coords);
    var::AXISYM = false, var::PLANE = false;
  }
}

// One point, nothing extrapolated; and groups of different models whatever EXTMET says.
TEST_F(StateTransfer, ChildrenCopyTheirParentBitwise) {
  for (const bool mixed : {false, true}) {
    build({1, false, int32_t(var::ITRIA1)}, {1}, 1, 4, 2, mixed);
    var::EXTMET = mixed ? 1 : 0;
    realField(rfld::ElemThickness)(intField(ifld::RezI93)(1)) = 1.75;
    const std::vector<double> parent1 = stateOf(1), parent2 = stateOf(2);
    REZINT(true);
    EXPECT_EQ(stateOf(1), parent1);
    EXPECT_EQ(stateOf(2), parent2);
    int children = 0;
    for (const int32_t p : {1, 2})
      for (const int32_t c : childrenOf(p)) {
        ++children;
        EXPECT_EQ(stateOf(c), p == 1 ? parent1 : parent2) << mixed << " child " << c;
        EXPECT_EQ(realField(rfld::ElemThickness)(intField(ifld::RezI93)(c)),
                  realField(rfld::ElemThickness)(intField(ifld::RezI93)(p)));
      }
    EXPECT_EQ(children, 2);
    // The new node on the diagonal 1-3 is there in both cases.
    EXPECT_EQ(realField(rfld::NodeCoords)(intField(ifld::RezI94)(5), 1), 0.5) << mixed;
    EXPECT_EQ(realField(rfld::NodeCoords)(intField(ifld::RezI94)(5), 2), 0.5) << mixed;
  }
}

// One point at the centroid: corner weights 1/d (squared distances), the nearest corner
// (ties to the higher number) another g/d. The new mesh point 5 is the mean of 1 and 3.
TEST_F(StateTransfer, ExtrapolatedValuesRebuildParentAndChildren) {
  for (const double g : {0.0, 0.5}) {
    build({1, false, int32_t(var::ITRIA1)}, {1}, 1, 3, 2);
    var::EXTMET = 1;
    var::GEWINT = g;
    REZINT(true);
    const FieldView<double> w = realField(rfld::RezR83), x = realField(rfld::RezR81);
    for (int32_t j = 1; j <= 6; ++j) EXPECT_DOUBLE_EQ(w(5, j), 0.5 * (w(1, j) + w(3, j)));
    for (int32_t e = 1; e <= var::NAKEL; ++e) {
      const std::vector<double> s = stateOf(e);
      int32_t c[3];
      double d[3] = {0, 0, 0};
      for (int k = 0; k < 3; ++k) c[k] = intField(ifld::RezI81)(e, k + 1);
      for (int i = 1; i <= 3; ++i) {
        const double centre = (x(c[0], i) + x(c[1], i) + x(c[2], i)) / 3.0;
        for (int k = 0; k < 3; ++k) d[k] += (x(c[k], i) - centre) * (x(c[k], i) - centre);
      }
      const int n = d[0] < d[1] && d[0] < d[2] ? 0 : d[1] <= d[0] && d[1] < d[2] ? 1 : 2;
      for (int32_t j = 1; j <= 6; ++j) {
        double num = g * w(c[n], j) / d[n], den = g / d[n];
        for (int k = 0; k < 3; ++k) num += w(c[k], j) / d[k], den += 1.0 / d[k];
        EXPECT_NEAR(s[size_t(j - 1)], num / den, 1e-14) << g << " " << e << " " << j;
      }
    }
  }
}

TEST_F(StateTransfer, SeveralPointsFollowTheRuleOnRefinedElementsOnly) {
  test::Squares q{2, false, int32_t(var::ITRIA1)};
  build(q, {1}, 3, 2, 2);
  var::GEWINT = 0.25;
  const std::vector<double> untouched3 = stateOf(3), untouched4 = stateOf(4);
  REZINT(true);
  // The rule on the parents and children (one body moved: compare at final numbers).
  std::vector<double> expect = copyOf(realField(rfld::ElemGroupState).span());
  std::vector<int32_t> target(size_t(var::NAKEL), 0);
  for (const int32_t p : {1, 2}) {
    target[size_t(p - 1)] = intField(ifld::RezI93)(p);
    for (const int32_t c : childrenOf(p)) target[size_t(c - 1)] = intField(ifld::RezI93)(c);
  }
  std::ranges::fill(expect, -1.0);
  IDWTRF(0, var::NAKEL, 3, 2, 2, expect, fieldTable(intField(ifld::RezI81)), fieldTable(realField(rfld::RezR81)),
         fieldTable(realField(rfld::RezR83)), target, 0.25);
  const auto state = realField(rfld::ElemGroupState).span();
  for (size_t i = 0; i < expect.size(); ++i)
    if (expect[i] != -1.0) EXPECT_EQ(state[i], expect[i]) << i;
  EXPECT_EQ(stateOf(3), untouched3);
  EXPECT_EQ(stateOf(4), untouched4);
}

TEST_F(StateTransfer, ANewNodeTakesTheMeansOfItsEdgesEnds) {
  build({1, false, int32_t(var::ITRIA1)}, {1}, 1, 1, 1);
  const FieldView<int32_t> start = intField(ifld::NodeDofStart);
  const int32_t x = intField(ifld::RezI94)(5), a = intField(ifld::RezI94)(1), b = intField(ifld::RezI94)(3);
  REZINT(true);
  for (const int32_t f : {rfld::DofTotalDisp, rfld::DofIncrDisp, rfld::DofR36, rfld::DofDamping})
    for (int32_t j = 1; j <= 3; ++j)
      EXPECT_EQ(realField(f)(start(x) + j), 0.5 * (realField(f)(start(a) + j) + realField(f)(start(b) + j))) << f;
  // DofI18: (0, 0) -> 0 with the mean DofR43, (1, 1) -> 1, (1, 0) -> 1; DofR43 set only
  // where the unknown is prescribed.
  const int32_t free[3] = {0, 1, 1};
  for (int32_t j = 1; j <= 3; ++j) {
    EXPECT_EQ(intField(ifld::DofI18)(start(x) + j), free[j - 1]) << j;
    EXPECT_EQ(intField(ifld::DofEqnNo)(start(x) + j), 1);
    const double r43 = realField(rfld::DofR43)(start(x) + j);
    if (j == 1)
      EXPECT_EQ(r43, 0.5 * (realField(rfld::DofR43)(start(a) + 1) + realField(rfld::DofR43)(start(b) + 1)));
    else
      EXPECT_EQ(r43, 0.0);
  }
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(realField(rfld::NodeFrames)(x, c), c == 1 || c == 5 || c == 9 ? 1.0 : 0.0);
  EXPECT_EQ(intField(ifld::NodeI49)(x), 0);
  EXPECT_EQ(intField(ifld::NodeI50)(x), 0);
  EXPECT_EQ(intField(ifld::NodeI49)(a), 7);
}

void expectFrame(const double* f) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double d = 0;
      for (int k = 0; k < 3; ++k) d += f[3 * i + k] * f[3 * j + k];
      EXPECT_NEAR(d, i == j ? 1.0 : 0.0, 1e-15) << i << j;
    }
  double c[3];
  KREUZP(f, f + 3, c);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[k], f[6 + k], 1e-15);
}

// Frames (e1, e2, e3) of the two ends.
TEST(NewNodeFrame, OrthonormalRightHandedAlsoWhereTheEndsCancel) {
  const double s = std::sqrt(0.5);
  struct Case {
    std::array<double, 9> a, b;
    std::array<double, 3> e3;  // expected third vector
  };
  const Case cases[] = {
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {s, s, 0, -s, s, 0, 0, 0, 1}, {0, 0, 1}},  // turned about z
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, s, s, 0, -s, s}, {0, -std::sin(M_PI / 8), std::cos(M_PI / 8)}},
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 1}},  // first vectors cancel
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 0, 0}},  // third vectors cancel
      {{0, 0, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 0}},    // no third vector, e1 along it
  };
  for (const Case& c : cases) {
    double f[9];
    newFrame(c.a.data(), c.b.data(), f);
    for (double v : f) ASSERT_TRUE(std::isfinite(v));
    expectFrame(f);
    if (c.e3[0] != 0 || c.e3[1] != 0 || c.e3[2] != 0)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(f[6 + k], c.e3[size_t(k)], 1e-15);
  }
}

// Shell rotations of the new node (no node pairs); with node pairs none are rebuilt.
TEST_F(StateTransfer, RotationsOfNewNodesOnlyWithoutNodePairs) {
  for (const bool pairs : {false, true}) {
    shellMesh(pairs, false);
    refine({1});
    NEWNET();
    groups(pairs ? var::ITSHL1 : var::ITRIA1, 1, 1, 1, false);
    RDAFL(0, rfld::ElemGroupState, var::NAKEL, 1);
    REZINT(true);
    const int32_t x = intField(ifld::RezI94)(pairs ? 9 : 5);
    double f[9];
    for (int c = 1; c <= 9; ++c) f[c - 1] = realField(rfld::NodeRotations)(x, c);
    if (pairs) {
      for (double v : f) EXPECT_EQ(v, 0.0);
    } else {
      expectFrame(f);
      EXPECT_NEAR(f[7], -std::sin(M_PI / 8), 1e-15);
      for (int c = 1; c <= 3; ++c) EXPECT_NEAR(realField(rfld::NodeDirectors)(x, c), f[5 + c], 1e-15);
    }
    // With node pairs each node of the new point follows the same node of the ends.
    if (pairs)
      for (int32_t k = 0; k < 2; ++k) {
        const int32_t n = intField(ifld::RezI94)(9 + k), a = intField(ifld::RezI94)(1 + 4 * k),
                      b = intField(ifld::RezI94)(3 + 4 * k);
        EXPECT_EQ(realField(rfld::NodeCoords)(n, 3),
                  0.5 * (realField(rfld::NodeCoords)(a, 3) + realField(rfld::NodeCoords)(b, 3)));
      }
    var::SHELLM = false;
  }
}

// A new shell node between ends whose directors differ leaves the chord for the surface
// they describe: its reference place by the reference directors (a flat sheet: the chord's
// midpoint), its current place by the frames' third vectors; DofR36 takes the difference.
TEST_F(StateTransfer, ANewShellNodeStandsOnTheSurfaceOfItsEndsDirectors) {
  shellMesh(false, true);
  const FieldView<int32_t> start = intField(ifld::NodeDofStart);
  auto place = [&](int32_t n, int32_t c) {
    return realField(rfld::NodeCoords)(n, c) + realField(rfld::DofR36)(start(n) + c) +
           realField(rfld::DofIncrDisp)(start(n) + c);
  };
  refine({1});
  NEWNET();
  groups(var::ITRIA1, 1, 1, 1, false);
  RDAFL(0, rfld::ElemGroupState, var::NAKEL, 1);
  const int32_t x = intField(ifld::RezI94)(5), a = intField(ifld::RezI94)(1), b = intField(ifld::RezI94)(3);
  double pa[3], pb[3], da[3], db[3], off[3];
  for (int c = 1; c <= 3; ++c)
    pa[c - 1] = place(a, c), pb[c - 1] = place(b, c), da[c - 1] = realField(rfld::NodeRotations)(a, 6 + c),
          db[c - 1] = realField(rfld::NodeRotations)(b, 6 + c);
  surfaceOffset(pa, pb, da, db, off);
  REZINT(true);
  ASSERT_GT(std::hypot(off[0], off[1], off[2]), 0.01);
  for (int c = 1; c <= 3; ++c) {
    EXPECT_EQ(realField(rfld::NodeCoords)(x, c),
              0.5 * (realField(rfld::NodeCoords)(a, c) + realField(rfld::NodeCoords)(b, c)))
        << c;
    EXPECT_NEAR(place(x, c), 0.5 * (pa[c - 1] + pb[c - 1]) + off[c - 1], 1e-13) << c;
  }
  var::SHELLM = false;
}

// The offset against the circle through both ends square to its radii (the normals, of
// either sign): the arc's midpoint within a relative O(angle^2), none for equal normals or
// none given.
TEST(SurfaceOffset, TheMidpointOfAnArcFromItsEndsNormals) {
  const double R = 10.0;
  for (const double deg : {5.0, 10.0, 40.0})
    for (const double sign : {1.0, -1.0}) {
      const double h = 0.5 * deg * M_PI / 180.0;
      const double a[3] = {-R * std::sin(h), 0.0, R * std::cos(h)}, b[3] = {R * std::sin(h), 0.0, R * std::cos(h)};
      double da[3], db[3], off[3];
      for (int k = 0; k < 3; ++k) da[k] = sign * a[k] / R, db[k] = sign * b[k] / R;
      surfaceOffset(a, b, da, db, off);
      const double sagitta = R - R * std::cos(h);
      EXPECT_EQ(off[0], 0.0);
      EXPECT_EQ(off[1], 0.0);
      EXPECT_NEAR(off[2] / sagitta, 1.0, 0.5 * h * h) << deg;
    }
  const double a[3] = {0, 0, 0}, b[3] = {1, 2, 0}, d[3] = {0, 0, 1}, none[3] = {0, 0, 0};
  double off[3];
  for (const double* n : {d, none}) {
    surfaceOffset(a, b, n, n, off);
    for (double v : off) EXPECT_EQ(v, 0.0);
  }
}

// Body 2's square linked to body 1's (nodes 5, 7 follow 1, 3): both diagonals split,
// the two new points linked to each other.
TEST_F(StateTransfer, NewNodesOnLinkedEdgesAreLinked) {
  load({2, false, int32_t(var::ITRIA1)});
  nodeValues();
  var::NVERBE = 2, var::BEDEVE = 6;
  IDAFL(0, ifld::FieldI112, 2, 4);
  IDAFL(0, ifld::FieldI75, 2, 2);
  IDAFL(0, ifld::FieldI73, 7, 1);
  IDAFL(0, ifld::FieldI74, 12, 1);
  RDAFL(0, rfld::FieldR74, 12, 1);
  RDAFL(0, rfld::FieldR75, 6, 1);
  std::ranges::fill(intField(ifld::FieldI112).span(), 0);
  const int32_t follow[2][2] = {{5, 1}, {7, 3}};
  for (int32_t l = 1; l <= 2; ++l) {
    intField(ifld::FieldI112)(l, 1) = follow[l - 1][0], intField(ifld::FieldI112)(l, 2) = follow[l - 1][1];
    intField(ifld::FieldI75)(l, 1) = 3 * (l - 1), intField(ifld::FieldI75)(l, 2) = 123;
    for (int32_t d = 1; d <= 3; ++d) {
      const int32_t k = 3 * (l - 1) + d, p = 2 * k - 1;
      intField(ifld::FieldI73)(k) = p;
      intField(ifld::FieldI74)(p) = intField(ifld::NodeDofStart)(follow[l - 1][0]) + d;
      intField(ifld::FieldI74)(p + 1) = intField(ifld::NodeDofStart)(follow[l - 1][1]) + d;
      realField(rfld::FieldR74)(p) = -1.0, realField(rfld::FieldR74)(p + 1) = 1.0;
    }
  }
  intField(ifld::FieldI73)(7) = 13;
  IDAFL(0, ifld::RezI92, var::NAKKN, 1);
  std::ranges::fill(intField(ifld::RezI92).span(), 0);
  for (const auto& f : follow) intField(ifld::RezI92)(f[0]) = f[1], intField(ifld::RezI92)(f[1]) = f[0];
  refine({1, 3});
  ASSERT_EQ(test::stopStatusOf([] { NEWNET(); }), -1) << messages();
  groups(var::ITRIA1, 1, 1, 1, false);
  RDAFL(0, rfld::ElemGroupState, var::NAKEL, 1);
  ASSERT_EQ(test::stopStatusOf([] { REZINT(true); }), -1) << messages();
  ASSERT_EQ(var::NVERBE.get(), 4);
  EXPECT_EQ(var::BEDEVE.get(), 12);
  const int32_t p9 = intField(ifld::RezI94)(9), p10 = intField(ifld::RezI94)(10);
  EXPECT_EQ(intField(ifld::FieldI112)(3, 1), p9);
  EXPECT_EQ(intField(ifld::FieldI112)(3, 2), p10);
  EXPECT_EQ(intField(ifld::FieldI112)(4, 1), p10);
  EXPECT_EQ(intField(ifld::FieldI112)(4, 2), p9);
  EXPECT_EQ(intField(ifld::RezI92).size(), 1) << "released";
}

// The unit square's four triangles about its centre point 5, the point removed: two new
// triangles (1, 2, 3) and (1, 3, 4), creation numbers 5 and 6, final 1 and 2.
class CoarseningTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    test::freshDataFields(100'000);
  }
  void removal(int32_t p, int32_t v, int32_t k) {
    vars::intVar("ELEMTYP:NAKBLK").set(1);
    const ElementGroup grp(1);
    grp.set(GroupInfo::Type, var::ITRIA1);
    grp.set(GroupInfo::Model, 1);
    grp.set(GroupCol::ElementCount, 2);
    grp.set(GroupCol::PointsPerLayer, p);
    grp.set(GroupCol::StateVariables, v);
    grp.set(GroupCol::StressComponents, 0);
    grp.set(GroupCol::Layers, k);
    RezoningControl::facePairs = false;
    RezoningControl::elemsBefore = 4, RezoningControl::nodesBefore = 5;
    var::NAKTEL = 6, var::NAKTKN = 5, var::NAKEL = 2, var::NAKKN = 4;
    const double xy[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}};
    RDAFL(0, rfld::RezR81, 5, 3);
    RDAFL(0, rfld::RezR83, 5, v * k);
    for (int32_t m = 1; m <= 5; ++m) {
      realField(rfld::RezR81)(m, 1) = xy[m - 1][0], realField(rfld::RezR81)(m, 2) = xy[m - 1][1];
      realField(rfld::RezR81)(m, 3) = 0.0;
      for (int32_t j = 1; j <= v * k; ++j) realField(rfld::RezR83)(m, j) = 0.1 * m + j;
    }
    const int32_t conn[6][3] = {{1, 2, 5}, {2, 3, 5}, {3, 4, 5}, {4, 1, 5}, {1, 2, 3}, {1, 3, 4}};
    IDAFL(0, ifld::RezI81, 6, 3);
    IDAFL(0, ifld::RezI93, 6, 1);
    for (int32_t e = 1; e <= 6; ++e) {
      for (int c = 1; c <= 3; ++c) intField(ifld::RezI81)(e, c) = conn[e - 1][c - 1];
      intField(ifld::RezI93)(e) = e <= 4 ? 0 : e - 4;
    }
    RDAFL(0, rfld::ElemGroupState, 2 * p * v * k, 1);
  }
};

TEST_F(CoarseningTransfer, OnePointTakesTheCornerMean) {
  removal(1, 2, 2);
  REZINT(false);
  const FieldView<double> w = realField(rfld::RezR83), s = realField(rfld::ElemGroupState);
  const int32_t corners[2][3] = {{1, 2, 3}, {1, 3, 4}};
  for (int32_t e = 1; e <= 2; ++e)
    for (int32_t j = 1; j <= 4; ++j) {
      const auto& c = corners[e - 1];
      EXPECT_EQ(s((e - 1) * 4 + j), (w(c[0], j) + w(c[1], j) + w(c[2], j)) * 0.3333333333333333);
      EXPECT_NEAR(s((e - 1) * 4 + j), 0.1 * (c[0] + c[1] + c[2]) / 3.0 + j, 1e-14);
    }
}

TEST_F(CoarseningTransfer, SeveralPointsFollowTheRule) {
  removal(3, 2, 2);
  var::GEWINT = 0.5;
  REZINT(false);
  std::vector<double> expect(size_t(realField(rfld::ElemGroupState).size()), 0.0);
  IDWTRF(4, 6, 3, 2, 2, expect, fieldTable(intField(ifld::RezI81)), fieldTable(realField(rfld::RezR81)),
         fieldTable(realField(rfld::RezR83)), intField(ifld::RezI93).span(), 0.5);
  EXPECT_EQ(copyOf(realField(rfld::ElemGroupState).span()), expect);
  // Point 1 of the first triangle lies nearest to corner 1 (2/3 of its weight).
  EXPECT_LT(std::fabs(expect[0] - realField(rfld::RezR83)(1, 1)), std::fabs(expect[0] - realField(rfld::RezR83)(3, 1)));
}

}  // namespace
