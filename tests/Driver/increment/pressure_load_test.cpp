// Pressure loads on the pressure elements and the volume control of the pressure level.
#include "Driver/increment/pressure_load.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "Driver/increment/increment_fixture.h"
#include "Driver/increment/load_setup.h"
#include "datamanagement/named_arrays.h"

namespace kovran::test {
namespace {

using Point = std::array<double, 3>;

constexpr IntVar NAKDE = vars::intVar("GLSTEUR:NAKDE"), MOOKO = vars::intVar("GLSTEUR:MOOKO"),
                 MOODL = vars::intVar("GLSTEUR:MOODL"), VFLAG = vars::intVar("GLSTEUR:VFLAG"),
                 NAKKN = vars::intVar("GLSTEUR:NAKKN"), NSYSFR = vars::intVar("GLSTEUR:NSYSFR"),
                 ITEI = vars::intVar("INCITER:ITEI"), ITEIK = vars::intVar("KONTAKT:ITEIK");
constexpr RealVar EPS3 = vars::realVar("MACHZAHL:EPS3"), MDLAST = vars::realVar("KONTAKT:MDLAST"),
                  TOTPRA = vars::realVar("KONTAKT:TOTPRA"), ACTPRA = vars::realVar("KONTAKT:ACTPRA"),
                  VOLNUG = vars::realVar("KONTAKT:VOLNUG"), DDLVFA = vars::realVar("KONTAKT:DDLVFA"),
                  DLVFA = vars::realVar("KONTAKT:DLVFA"), LVFA = vars::realVar("KONTAKT:LVFA"),
                  DZEIT = vars::realVar("INCITER:DZEIT");
constexpr arrays::RealArray kVwerk{arrays::arrayAt("WERKZEUG:VWERK")};

Point minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point cross(const Point& a, const Point& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Point& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// A mesh of pressure elements only: the nodes at X (as coordinates plus the total
// displacement SHIFT), three unknowns each, the elements' node lists (a triangle has 0
// in place of its fourth node), user numbers in reverse order through NodeNumMapA.
class PressureLoad : public IncrementTest {
 protected:
  void SetUp() override {
    IncrementTest::SetUp();
    EPS3 = 0.001;
  }
  void mesh(const std::vector<Point>& x, const std::vector<std::array<int32_t, 4>>& elements,
            const Point& shift = {0.0, 0.0, 0.0}) {
    const int32_t nodes = int32_t(x.size()), dofs = 3 * nodes, ne = int32_t(elements.size());
    NAKKN = nodes;
    NSYSFR = dofs;
    NAKDE = ne;
    RDAFL(1, rfld::NodeCoords, nodes, 3);
    IDAFL(1, ifld::NodeDofStart, nodes + 1, 1);
    IDAFL(1, ifld::NodeNumMapA, nodes, 1);
    IDAFL(1, ifld::NodeI50, nodes, 1);
    IDAFL(1, ifld::NodeContactFaces, nodes, 2);
    IDAFL(1, ifld::DofEqnNo, dofs, 1);
    for (int32_t f : {rfld::DofR36, rfld::DofIterDisp, rfld::DofPressureLoad}) RDAFL(1, f, dofs, 1);
    IDAFL(1, ifld::PresElemNodes, ne, 6);
    RDAFL(1, rfld::PresElemLoadA, ne, 1);
    RDAFL(1, rfld::PresElemLoadB, ne, 1);
    for (int32_t t = 1; t <= nodes; ++t) {
      intField(ifld::NodeDofStart)(t) = 3 * (t - 1);
      intField(ifld::NodeNumMapA)(t) = nodes + 1 - t;
      for (int c = 1; c <= 3; ++c) {
        realField(rfld::NodeCoords)(t, c) = x[size_t(t - 1)][size_t(c - 1)] - shift[size_t(c - 1)];
        realField(rfld::DofR36)(3 * (t - 1) + c) = shift[size_t(c - 1)];
      }
    }
    intField(ifld::NodeDofStart)(nodes + 1) = dofs;
    for (int32_t d = 1; d <= dofs; ++d) intField(ifld::DofEqnNo)(d) = 1;
    for (int32_t e = 1; e <= ne; ++e)
      for (int j = 1; j <= 4; ++j) {
        const int32_t t = elements[size_t(e - 1)][size_t(j - 1)];
        intField(ifld::PresElemNodes)(e, j) = t == 0 ? 0 : nodes + 1 - t;  // user numbers
      }
  }
  static void pressures(int32_t field, const std::vector<double>& p) {
    for (size_t e = 0; e < p.size(); ++e) realField(field)(int32_t(e + 1)) = p[e];
  }
  static Point nodeValue(int32_t field, int32_t t) {
    FieldView<double> v = realField(field);
    return {v(3 * t - 2), v(3 * t - 1), v(3 * t)};
  }
  static Point sum(int32_t field) {
    Point s{0, 0, 0};
    for (int32_t t = 1; t <= NAKKN.get(); ++t)
      for (int c = 0; c < 3; ++c) s[size_t(c)] += nodeValue(field, t)[size_t(c)];
    return s;
  }
  static double dotFields(int32_t a, int32_t b) {
    double s = 0.0;
    for (int32_t i = 1; i <= NSYSFR.get(); ++i) s += realField(a)(i) * realField(b)(i);
    return s;
  }
  void drucka() {
    DRUCKA(realField(rfld::DofPressureLoad).span().data(), realField(rfld::PresElemLoadA).span().data());
  }
};

// A non-rectangular planar quadrilateral in the plane z = x / 2 and a triangle beside it.
const std::vector<Point> kPatch = {{0, 0, 0}, {2, 0, 1}, {2.5, 1.5, 1.25}, {0, 1, 0}, {4, 0, 2}};

TEST_F(PressureLoad, PlanarPatchCarriesPressureTimesAreaAlongItsNormal) {
  mesh(kPatch, {{1, 2, 3, 4}, {2, 5, 3, 0}}, {0.5, -1.0, 0.25});
  pressures(rfld::PresElemLoadA, {3.0, -2.0});
  drucka();
  // Areas from the triangles of each element, the normal of the plane z = x / 2.
  const Point p1 = kPatch[0], p2 = kPatch[1], p3 = kPatch[2], p4 = kPatch[3], p5 = kPatch[4];
  const double quad = 0.5 * norm(cross(minus(p2, p1), minus(p3, p1))) + 0.5 * norm(cross(minus(p3, p1), minus(p4, p1)));
  const double tri = 0.5 * norm(cross(minus(p5, p2), minus(p3, p2)));
  const Point n = {-0.5 / std::sqrt(1.25), 0.0, 1.0 / std::sqrt(1.25)};
  const double total = 3.0 * quad - 2.0 * tri;
  const Point s = sum(rfld::DofPressureLoad);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(s[size_t(c)], total * n[size_t(c)], 1e-13) << c;
  // A node of the quadrilateral only: a quarter of its load.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(nodeValue(rfld::DofPressureLoad, 1)[size_t(c)], 0.75 * quad * n[size_t(c)], 1e-14);
  EXPECT_NEAR(MDLAST.get(), (3.0 * quad + 2.0 * tri) / (quad + tri), 1e-14);
  EXPECT_NEAR(TOTPRA.get(), quad + tri, 1e-14);
  EXPECT_EQ(ACTPRA.get(), 100.0);
}

TEST_F(PressureLoad, ElementsThatCarryNothing) {
  struct Case {
    const char* what;
    std::vector<double> p;
    std::vector<std::array<int32_t, 4>> elements;
    int contactNodes;  // nodes 1.. of the mesh in tool contact, with MOOKO 1
    bool loaded;       // the quadrilateral carries its load
    double actpra;     // loaded share of the area
  };
  const double eps2 = 0.001 * 0.001;
  const Case cases[] = {
      {"pressure below EPS3^2", {0.99 * eps2}, {{1, 2, 3, 4}}, 0, false, 100.0},
      {"pressure of EPS3^2", {eps2}, {{1, 2, 3, 4}}, 0, true, 100.0},
      {"zero area", {5.0, 1.0}, {{1, 1, 1, 1}, {1, 2, 3, 4}}, 0, true, 100.0},
      {"three nodes on a tool", {5.0}, {{1, 2, 3, 4}}, 3, true, 100.0},
      {"four nodes on a tool", {5.0}, {{1, 2, 3, 4}}, 4, false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    mesh(kPatch, c.elements);
    MOOKO = c.contactNodes > 0 ? 1 : 0;
    for (int32_t t = 1; t <= c.contactNodes; ++t) intField(ifld::NodeContactFaces)(t, 1) = 7;
    pressures(rfld::PresElemLoadA, c.p);
    fill(rfld::DofPressureLoad, 9.0);  // cleared first
    drucka();
    const double area = 0.5 * norm(cross(minus(kPatch[2], kPatch[0]), minus(kPatch[3], kPatch[1])));
    const double fz = sum(rfld::DofPressureLoad)[2];
    EXPECT_TRUE(std::isfinite(fz));
    EXPECT_NEAR(fz, c.loaded ? c.p.back() * area / std::sqrt(1.25) : 0.0, 1e-12);
    EXPECT_NEAR(ACTPRA.get(), c.actpra, 1e-12);
    const bool counted = c.loaded || c.contactNodes == 4;
    EXPECT_NEAR(TOTPRA.get(), counted ? area : 0.0, 1e-14);
    EXPECT_NEAR(MDLAST.get(), c.loaded ? c.p.back() : 0.0, 1e-12);
  }
}

// The tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1) with outward faces, volume 1/6,
// and the unit cube as six outward quadrilaterals.
const std::vector<Point> kTetra = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const std::vector<std::array<int32_t, 4>> kTetraFaces = {{1, 3, 2, 0}, {1, 2, 4, 0}, {1, 4, 3, 0}, {2, 3, 4, 0}};
const std::vector<Point> kCube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const std::vector<std::array<int32_t, 4>> kCubeFaces = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                                        {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};

TEST_F(PressureLoad, VolumeGradientOfAClosedSurface) {
  struct Case {
    const char* what;
    std::vector<Point> x;
    std::vector<std::array<int32_t, 4>> faces;
    double volume;
  };
  const Case cases[] = {{"tetrahedron", kTetra, kTetraFaces, 1.0 / 6.0}, {"cube", kCube, kCubeFaces, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    mesh(c.x, c.faces, {0.25, 0.5, -1.0});
    std::vector<double> q(c.faces.size(), 1.0);
    std::vector<double> g(size_t(NSYSFR.get()), 7.0);
    AUFVOL(g.data(), q.data());
    double translation = 0.0, stretch = 0.0;
    const double eps = 1e-3;
    for (int32_t t = 1; t <= NAKKN.get(); ++t)
      for (int i = 0; i < 3; ++i) {
        const double gi = g[size_t(3 * (t - 1) + i)];
        translation += gi * (i == 0 ? 0.3 : i == 1 ? -0.7 : 1.1);
        // eps times the position: the total displacement counts.
        stretch += gi * eps * c.x[size_t(t - 1)][size_t(i)];
      }
    EXPECT_NEAR(translation, 0.0, 1e-15);
    EXPECT_NEAR(stretch, 3.0 * eps * c.volume, 1e-15);
  }
}

TEST_F(PressureLoad, DistributionIsScaledToAnAreaWeightedMeanOfOne) {
  mesh(kCube, kCubeFaces);
  // Unit faces: the mean of the nonzero values is (1 + 3 + 2 + 2) / 4 = 2.
  std::vector<double> q = {1.0, 3.0, 0.0, 2.0, 0.0, 2.0};
  std::vector<double> g(size_t(NSYSFR.get()));
  AUFVOL(g.data(), q.data());
  EXPECT_EQ(q, (std::vector<double>{0.5, 1.5, 0.0, 1.0, 0.0, 1.0}));

  std::vector<double> zero(6, 0.0);
  EXPECT_EQ(stopStatusOf([&] { AUFVOL(g.data(), zero.data()); }), 6);
  EXPECT_TRUE(contains(messages(), " ERROR REPORTED BY SUBROUTINE <AUFVOL> :")) << messages();
  EXPECT_TRUE(contains(messages(), " The given pressure load spread has a mean value of zero.")) << messages();
  EXPECT_TRUE(contains(messages(), "ERROR MESSAGE --->       134")) << messages();
}

// A solver double: DofIterDisp := DofIterDisp / k on the free unknowns (the prescribed
// rows are identities), k growing along the unknowns; it counts its calls by mode.
struct DiagonalSolver {
  int solves = 0, factorisations = 0, others = 0;
  void operator()(int32_t mode) {
    if (mode == 1) ++factorisations;
    else if (mode == 2) ++solves;
    else ++others;
    if (mode != 2) return;
    for (int32_t i = 1; i <= NSYSFR.get(); ++i)
      if (intField(ifld::DofEqnNo)(i) == 1) realField(rfld::DofIterDisp)(i) /= 1.0 + 0.25 * double(i);
  }
};

class VolumeControl : public PressureLoad {
 protected:
  void SetUp() override {
    PressureLoad::SetUp();
    mesh(kTetra, kTetraFaces, {0.1, 0.0, 0.2});
    MOODL = 1;
    VFLAG = 1;
    DZEIT = 0.5;
    VOLNUG = 2.0;
    kVwerk.set(1, 0.25);
    kVwerk.set(150, 0.5);
    for (int c = 1; c <= 3; ++c) intField(ifld::DofEqnNo)(c) = 0;  // node 1 held
    pressures(rfld::PresElemLoadB, {1.0, 2.0, 1.0, 4.0});
    pressures(rfld::PresElemLoadA, {10.0, 10.0, 10.0, 10.0});
    fill(rfld::DofIterDisp, -0.3);
    ITEIK = 1;
  }
  void volste(DiagonalSolver& solver) {
    std::vector<double> vwerk(150);
    for (int32_t s = 1; s <= 150; ++s) vwerk[size_t(s - 1)] = kVwerk.get(s);
    VOLSTE(vwerk.data(), 150, [&solver](int32_t mode) { solver(mode); });
  }
};

TEST_F(VolumeControl, FirstIterationChangesTheVolumeByTheRequiredAmountLaterOnesKeepIt) {
  DiagonalSolver solver;
  ITEI = 1;
  const std::vector<double> before = values(rfld::DofIterDisp);
  volste(solver);
  EXPECT_EQ(solver.solves, 1);
  EXPECT_EQ(solver.factorisations + solver.others, 0);
  EXPECT_NEAR(dotFields(rfld::DofIterDisp, rfld::DofR38), (2.0 - 0.75) * 0.5, 1e-14);
  EXPECT_EQ(values(rfld::DofR37), before);
  // The prescribed unknowns keep their increments.
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(realField(rfld::DofIterDisp)(i), before[size_t(i - 1)]);
  // The pressure level: the distribution raised by DDLVFA, scaled to a mean of 1 (the
  // face areas 1/2, 1/2, 1/2 and sqrt(3)/2).
  const double dd = DDLVFA.get(), big = std::sqrt(3.0) / 2.0, mean = (2.0 + 4.0 * big) / (1.5 + big);
  EXPECT_EQ(DLVFA.get(), dd);
  EXPECT_NEAR(realField(rfld::PresElemLoadB)(4), 4.0 / mean, 1e-15);
  EXPECT_NEAR(realField(rfld::PresElemLoadA)(4), 10.0 + dd * 4.0 / mean, 1e-13);
  // The pressure load follows the new level.
  const std::vector<double> load = values(rfld::DofPressureLoad);
  drucka();
  EXPECT_EQ(values(rfld::DofPressureLoad), load);

  // Later iterations keep the volume and add to the level.
  for (int32_t itei : {2, 3}) {
    SCOPED_TRACE(itei);
    ITEI = itei;
    fill(rfld::DofIterDisp, 0.01 * itei);
    const std::vector<double> gradient = values(rfld::DofR38);
    const double level = DLVFA.get();
    volste(solver);
    EXPECT_NEAR(dotFields(rfld::DofIterDisp, rfld::DofR38), 0.0, 1e-14);
    EXPECT_EQ(values(rfld::DofR38), gradient);  // set up once per contact iteration
    EXPECT_EQ(DLVFA.get(), level + DDLVFA.get());
  }
  EXPECT_EQ(solver.solves, 3);
  EXPECT_EQ(solver.factorisations + solver.others, 0);
}

TEST_F(VolumeControl, ToolsThatDisplaceTheRequiredVolumeLeaveOnlyTheDeformation) {
  DiagonalSolver solver;
  ITEI = 1;
  VOLNUG = 0.75;
  volste(solver);
  EXPECT_NEAR(dotFields(rfld::DofIterDisp, rfld::DofR38), 0.0, 1e-15);
}

TEST_F(VolumeControl, UnitPressureThatChangesNoVolumeIsAnError) {
  DiagonalSolver solver;
  ITEI = 1;
  for (int32_t i = 1; i <= NSYSFR.get(); ++i) intField(ifld::DofEqnNo)(i) = 0;  // nothing can move
  EXPECT_EQ(stopStatusOf([&] { volste(solver); }), 6);
  EXPECT_TRUE(contains(messages(), " ERROR REPORTED BY SUBROUTINE <VOLSTE> :")) << messages();
  EXPECT_TRUE(contains(messages(), "ERROR MESSAGE --->        41")) << messages();
  EXPECT_FALSE(contains(messages(), "NaN")) << messages();
}

TEST_F(PressureLoad, LoadControlAddsTheRateOverTheStepAndAssembles) {
  mesh(kPatch, {{1, 2, 3, 4}});
  MOODL = 1;
  VFLAG = 0;
  DZEIT = 0.5;
  LVFA = 1.0;
  TDAFL(1, tfld::DofD13, NSYSFR.get(), 1);
  for (int32_t f : {rfld::DofR41, rfld::DofR42, rfld::DofR43}) RDAFL(1, f, NSYSFR.get(), 1);
  IDAFL(1, ifld::DofI18, NSYSFR.get(), 1);
  IDAFL(1, ifld::NodeI49, NAKKN.get(), 1);
  pressures(rfld::PresElemLoadA, {1.0});
  pressures(rfld::PresElemLoadB, {4.0});
  LASTAU();
  EXPECT_EQ(realField(rfld::PresElemLoadA)(1), 3.0);
  EXPECT_EQ(MDLAST.get(), 3.0);
  EXPECT_EQ(DLVFA.get(), 2.0);
  const double area = 0.5 * norm(cross(minus(kPatch[2], kPatch[0]), minus(kPatch[3], kPatch[1])));
  EXPECT_NEAR(sum(rfld::DofPressureLoad)[2], 3.0 * area / std::sqrt(1.25), 1e-13);
  // Under volume control LASTAU leaves the pressure to the volume control.
  VFLAG = 1;
  LASTAU();
  EXPECT_EQ(realField(rfld::PresElemLoadA)(1), 3.0);
}

}  // namespace
}  // namespace kovran::test
