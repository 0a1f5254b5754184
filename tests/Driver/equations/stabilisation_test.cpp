// Choice of the rigid-body stabilisation: main tool direction, boundary conditions,
// the automatic tool's geometry and the node variants.
#include "Driver/equations/stabilisation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "datamanagement/named_arrays.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/element_families.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

constexpr arrays::RealArray FHAUPT{arrays::arrayAt("INCITER:FHAUPT")}, VSTAR{arrays::arrayAt("WERKZEUG:VSTAR")},
    FSOLL{arrays::arrayAt("WERKZEUG:FSOLL")};
constexpr arrays::IntArray KNOTSB{arrays::arrayAt("INCITER:KNOTSB")}, BSTAR{arrays::arrayAt("WERKZEUG:BSTAR")},
    TOSOLO{arrays::arrayAt("SETINFO:TOSOLO")};

// A flat blank of 4 x 4 squares over [-3, 3]^2 at z = -0.5 (nodes 5 per row, 1.5 apart).
int32_t gridNode(int32_t i, int32_t j) { return 1 + i + 5 * j; }

void blank(int32_t type = 8) {
  test::AssemblyModelSpec s;
  for (int32_t j = 0; j <= 4; ++j)
    for (int32_t i = 0; i <= 4; ++i) s.coords.insert(s.coords.end(), {-3 + 1.5 * i, -3 + 1.5 * j, -0.5});
  for (int32_t j = 0; j < 4; ++j)
    for (int32_t i = 0; i < 4; ++i) {
      s.elements.push_back({gridNode(i, j), gridNode(i + 1, j), gridNode(i, j + 1)});
      s.elements.push_back({gridNode(i + 1, j), gridNode(i + 1, j + 1), gridNode(i, j + 1)});
    }
  s.groups = {test::GroupSpec{int32_t(s.elements.size()), type, 4}};
  test::buildAssemblyModel(s);
  const int32_t nakel = int32_t(s.elements.size()), nakkn = vars::intVar("NAKKN").get();
  IDAFL(0, ifld::ElemTypeCode, nakel, 1);
  for (int32_t e = 1; e <= nakel; ++e) intField(ifld::ElemTypeCode)(e) = type, realField(rfld::ElemR8)(e) = 1.0;
  IDAFL(0, ifld::NodeI107, nakkn, 1);
  for (int32_t n = 1; n <= nakkn; ++n) intField(ifld::NodeI107)(n) = 100 + n;
  vars::intVar("SPFLAG").set(1);
  vars::intVar("MOOKO").set(1);
  vars::intVar("IMELDE").set(2);
  vars::intVar("IFKD").set(0);
  vars::intVar("IFKE").set(0);
  vars::intVar("NASSET").set(0);
}

struct Tool {
  int32_t kind;
  std::vector<double> dir;
  std::vector<std::vector<double>> points;
  std::vector<std::vector<int32_t>> facets;  // local point numbers from 1
};

void tools(const std::vector<Tool>& ts) {
  int32_t np = 0, nf = 0;
  for (const Tool& t : ts) np += int32_t(t.points.size()), nf += int32_t(t.facets.size());
  RDAFL(0, rfld::ToolPointCoords, std::max(np, 1), 3);
  IDAFL(0, ifld::ToolFacetNodes, std::max(nf, 1), 3);
  int32_t p0 = 1, f0 = 1, k = 0;
  for (const Tool& t : ts) {
    ++k;
    BSTAR(k) = t.kind;
    for (int32_t c = 1; c <= 3; ++c) {
      VSTAR.set(k, c, t.dir[size_t(c - 1)]);
      FSOLL.set(k, c, t.dir[size_t(c - 1)]);
    }
    TOSOLO(k, 1) = p0, TOSOLO(k, 2) = int32_t(t.points.size());
    TOSOLO(k, 3) = f0, TOSOLO(k, 4) = int32_t(t.facets.size());
    for (size_t p = 0; p < t.points.size(); ++p)
      for (int32_t c = 1; c <= 3; ++c) realField(rfld::ToolPointCoords)(p0 + int32_t(p), c) = t.points[p][size_t(c - 1)];
    for (size_t f = 0; f < t.facets.size(); ++f)
      for (int32_t c = 1; c <= 3; ++c) intField(ifld::ToolFacetNodes)(f0 + int32_t(f), c) = p0 - 1 + t.facets[f][size_t(c - 1)];
    p0 += int32_t(t.points.size()), f0 += int32_t(t.facets.size());
  }
  vars::intVar("NASSET").set(k);
}

// A square at height z over [-a, a]^2 as two upward facets.
void square(Tool& t, double a, double z) {
  const int32_t b = int32_t(t.points.size());
  for (auto [x, y] : {std::pair{-a, -a}, {a, -a}, {a, a}, {-a, a}}) t.points.push_back({x, y, z});
  t.facets.push_back({b + 1, b + 2, b + 3});
  t.facets.push_back({b + 1, b + 3, b + 4});
}

Tool flatPunch() {
  Tool t{3, {0, 0, 1}, {}, {}};
  square(t, 1.5, 1.0);
  square(t, 3.0, 0.0);
  return t;
}

Tool pointedPunch() {
  Tool t{3, {0, 0, 1}, {{0, 0, 1}, {-0.5, -0.5, 0}, {0.5, -0.5, 0}, {0.5, 0.5, 0}, {-0.5, 0.5, 0}}, {}};
  for (int32_t k = 0; k < 4; ++k) t.facets.push_back({1, 2 + k, 2 + (k + 1) % 4});
  square(t, 10.0, 0.0);
  return t;
}

void hold(int32_t node, int32_t dir) { intField(ifld::DofI18)(intField(ifld::NodeDofStart)(node) + dir) = 0; }

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

class StabChoice : public ::testing::Test {
 protected:
  test::UnitFile listing_{96, "stabwah", "stab.out"};
};

}  // namespace

TEST_F(StabChoice, MainDirectionWithinFiveDegrees) {
  blank();
  // Opposite directions along one axis: the first tool's direction.
  tools({Tool{0, {0, 0, 2}, {}, {}}, Tool{0, {0, 0, -1}, {}, {}}});
  STBWAH();
  EXPECT_TRUE(vars::logVar("FHFLAG").get());
  EXPECT_EQ(FHAUPT.get(3), 1.0);
  const std::string text = listing_.text();
  EXPECT_TRUE(has(text, " STABILISIERUNG: ERMITTELTE WERKZEUGHAUPTRICHTUNG       X: ")) << text;
  EXPECT_TRUE(has(text, std::string(55, ' ') + " Z:      1.000000")) << text;
  // 6 degrees apart: none, the stabilisation off.
  const double a = 6.0 * M_PI / 180.0;
  tools({Tool{0, {0, 0, 1}, {}, {}}, Tool{4, {std::sin(a), 0, std::cos(a)}, {}, {}}});
  vars::realVar("SPNLOS").set(3.0);
  STBWAH();
  EXPECT_FALSE(vars::logVar("FHFLAG").get());
  EXPECT_FALSE(vars::logVar("LAFLAG").get());
  EXPECT_EQ(vars::realVar("SPNLOS").get(), 0.0);
  EXPECT_TRUE(has(listing_.text(), " STABILISIERUNG: KEINE WERKZEUGHAUPTRICHUTNG GEFUNDEN."));
  // Switched off or without contact: nothing is chosen.
  tools({Tool{0, {0, 0, 1}, {}, {}}});
  vars::intVar("MOOKO").set(0);
  STBWAH();
  EXPECT_FALSE(vars::logVar("FHFLAG").get());
}

TEST_F(StabChoice, BoundaryConditionsHoldingTheBlank) {
  blank();
  tools({flatPunch()});
  hold(gridNode(0, 0), 1);
  hold(gridNode(4, 4), 2);
  STBWAH();
  EXPECT_TRUE(vars::logVar("FHFLAG").get());
  EXPECT_FALSE(vars::logVar("LAFLAG").get());
  EXPECT_EQ(vars::realVar("SPNLOS").get(), 0.25);
  EXPECT_TRUE(has(listing_.text(), " STABILISIERUNG: RANDBEDINGUNGEN VERHINDERN STARRRKOERPERBEWEGUNG."));
}

TEST_F(StabChoice, FlatTopLetsTheGeometryDecideAPointedToolTheBoundaryConditions) {
  blank();
  // Only directions along the main direction are held: no lateral direction.
  hold(gridNode(0, 0), 3);
  tools({flatPunch()});
  vars::intVar("IFKD").set(1);
  STBWAH();
  EXPECT_TRUE(vars::logVar("LAFLAG").get());
  EXPECT_EQ(vars::realVar("SPNLOS").get(), 10.0);
  // Under the punch's first top corner (-1.5, -1.5); the farthest node turns.
  EXPECT_EQ(KNOTSB(1), gridNode(1, 1));
  EXPECT_EQ(KNOTSB(2), gridNode(4, 4));
  std::string text = listing_.text();
  EXPECT_TRUE(has(text, " STABILISIERUNG: KNOTEN     107 VERHINDERT EINE STARRKOERPER-VERSCHIEBUNG.")) << text;
  EXPECT_TRUE(has(text, " STABILISIERUNG: KNOTEN     125 VERHINDERT EINE STARRKOERPER-DREHUNG."));
  EXPECT_TRUE(has(text, " DIE STABILISIERUNG ORIENTIERT SICH AN DER GEOMETRIE DES AUTOMATISCHEN WERKZEUGES."));
  // A pointed tool: the centroid of the blank and its farthest node.
  tools({pointedPunch()});
  STBWAH();
  EXPECT_TRUE(vars::logVar("LAFLAG").get());
  EXPECT_EQ(KNOTSB(1), gridNode(2, 2));
  EXPECT_EQ(KNOTSB(2), gridNode(0, 0));
  EXPECT_TRUE(has(listing_.text().substr(text.size()), " DIE STABILISIERUNG ORIENTIERT SICH AN DEN RANDBEDINGUNGEN."));
}

TEST_F(StabChoice, OneLateralDirectionWithTheGeometry) {
  blank();
  tools({flatPunch()});
  // x held along the edges x = -3 and x = 3: the lateral direction x, n = z x x = y.
  for (int32_t j = 0; j <= 4; ++j) hold(gridNode(0, j), 1), hold(gridNode(4, j), 1);
  STBWAH();
  EXPECT_TRUE(vars::logVar("LAFLAG").get());
  // The top's y = -1.5: the first held node at that height.
  EXPECT_EQ(KNOTSB(1), gridNode(0, 1));
  EXPECT_EQ(KNOTSB(2), 0);
  EXPECT_TRUE(has(listing_.text(), "GEOMETRIE DES AUTOMATISCHEN WERKZEUGES."));
}

TEST_F(StabChoice, PlaneStrainWithTheGeometryDecidingSwitchesOff) {
  blank(5);
  tools({flatPunch()});
  STBWAH();
  EXPECT_FALSE(vars::logVar("LAFLAG").get());
  EXPECT_FALSE(vars::logVar("FHFLAG").get());
  EXPECT_EQ(vars::realVar("SPNLOS").get(), 0.0);
}

TEST_F(StabChoice, WithoutAnAutomaticToolTheBoundaryConditionsDecide) {
  // A force-controlled tool only (kind 1): no tool to examine. Layered shells of ITSHL3:
  // the centroid takes six nodes of each element.
  test::AssemblyModelSpec s;
  s.elements = {{1, 2, 3, 4, 5, 6}};
  s.coords = {0, 0, 0, 1, 0, 0, 0, 1, 0, 10, 10, 0, 10, 11, 0, 11, 10, 0};
  s.groups = {test::GroupSpec{1, 9, 4}};
  test::buildAssemblyModel(s);
  IDAFL(0, ifld::ElemTypeCode, 1, 1);
  intField(ifld::ElemTypeCode)(1) = 9;
  realField(rfld::ElemR8)(1) = 2.0;
  vars::intVar("SPFLAG").set(1);
  vars::intVar("MOOKO").set(1);
  vars::intVar("IMELDE").set(0);
  tools({Tool{1, {0, 0, -5}, {}, {}}});
  STBWAH();
  EXPECT_TRUE(vars::logVar("LAFLAG").get());
  EXPECT_EQ(FHAUPT.get(3), -1.0);
  EXPECT_EQ(KNOTSB(1), 4);
  EXPECT_EQ(KNOTSB(2), 1);
  EXPECT_EQ(listing_.text(), "");
}
