// Stabilisation element list: pairs of membrane triangles, folded pairs at the end,
// tied nodes through their representatives, the capacity retry and its error.
#include "Driver/equations/stabilisation_setup.h"
#include "Driver/equations/equation_setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/startup_variables.h"
#include "startup/variable_blocks.h"
#include "support/element_families.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

constexpr int32_t kTri = 8, kQuad = 5;

struct Mesh {
  std::vector<std::vector<int32_t>> elements;
  std::vector<double> coords;
  std::vector<int32_t> types;  // empty: all triangles
};

void load(const Mesh& m) {
  test::AssemblyModelSpec s;
  s.elements = m.elements;
  s.coords = m.coords;
  s.groups = {test::GroupSpec{int32_t(m.elements.size()), kTri, 4}};
  test::buildAssemblyModel(s);
  const int32_t nakel = int32_t(m.elements.size());
  IDAFL(0, ifld::ElemTypeCode, nakel, 1);
  for (int32_t e = 1; e <= nakel; ++e)
    intField(ifld::ElemTypeCode)(e) = m.types.empty() ? kTri : m.types[size_t(e - 1)];
  vars::intVar("ELEMTYP:MEMBRN").set(1);
  vars::intVar("NSTDEG").set(0);
  vars::logVar("BMFLAG").set(false);
}

std::vector<int32_t> row(int32_t field, int32_t e) {
  auto f = intField(field);
  std::vector<int32_t> r;
  for (int32_t j = 1; j <= f.cols(); ++j) r.push_back(f(e, j));
  return r;
}

using R = std::vector<int32_t>;

// Nodes 1..4 a flat square split along 2-3; node 5 inside triangle 1 2 3.
const std::vector<double> kSquare = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0.2, 0.2, 0};

class StabSetup : public ::testing::Test {
 protected:
  void TearDown() override {
    setStabCapacityFactors(0, 0);
    Dms::word(hdr::AbortFlag) = 0;
  }
  test::UnitFile listing_{96, "stab", "stab.out"};
};

}  // namespace

TEST_F(StabSetup, FlatPairGivesOneActiveElementAndPrintsNothing) {
  load({{{1, 2, 3}, {2, 4, 3}}, kSquare, {}});
  INTSTA();
  ASSERT_EQ(vars::intVar("NSTAEL").get(), 1);
  EXPECT_EQ(vars::intVar("NSTDEG").get(), 0);
  EXPECT_EQ(row(ifld::StabElemNodes, 1), (R{2, 3, 1, 4}));
  EXPECT_EQ(row(ifld::StabI181, 1), (R{1, 2}));
  EXPECT_EQ(listing_.text(), "");
  // The scratch fields are released.
  for (int32_t n = 4; n <= 10; ++n) EXPECT_EQ(tempIntField(n).size(), 1) << n;
}

TEST_F(StabSetup, FoldedPairSitsInTheLastRowAndIsCounted) {
  // Element 2 lies folded onto element 1; element 3 is the flat neighbour.
  load({{{1, 2, 3}, {2, 5, 3}, {2, 4, 3}}, kSquare, {}});
  INTSTA();
  ASSERT_EQ(vars::intVar("NSTAEL").get(), 3);
  EXPECT_EQ(vars::intVar("NSTDEG").get(), 1);
  EXPECT_EQ(row(ifld::StabI181, 1), (R{1, 3}));
  EXPECT_EQ(row(ifld::StabI181, 2), (R{2, 3}));
  EXPECT_EQ(row(ifld::StabElemNodes, 2), (R{3, 2, 5, 4}));
  EXPECT_EQ(row(ifld::StabI181, 3), (R{1, 2}));
  EXPECT_EQ(row(ifld::StabElemNodes, 3), (R{2, 3, 1, 5}));
  std::string line = " ANZAHL DER DEGENERIERTEN STABE-ELEMENTE";
  line.resize(57, ' ');
  EXPECT_EQ(listing_.text(), "\n" + line + ":             1\n");
}

TEST_F(StabSetup, NoElementAcrossANodeOrAnotherElementType) {
  // 1 2 3 and 3 4 5 touch at node 3 only; 2 6 3 is a quadrilateral's corner triangle.
  load({{{1, 2, 3}, {3, 4, 5}, {2, 6, 3}},
        {0, 0, 0, 1, 0, 0, 0, 1, 0, -1, 1, 0, -1, 2, 0, 1, 1, 0},
        {kTri, kTri, kQuad}});
  vars::intVar("NSTAEL").set(9);
  INTSTA();
  EXPECT_EQ(vars::intVar("NSTAEL").get(), 0);
  EXPECT_EQ(vars::intVar("NSTDEG").get(), 0);
  EXPECT_EQ(intField(ifld::StabElemNodes).size(), 1);
}

TEST_F(StabSetup, TiedEdgeNodesAreFoundThroughTheirRepresentatives) {
  // Nodes 4 and 5 lie on 2 and 3 and are tied to them; the row with third entry 1 is no tie.
  load({{{1, 2, 3}, {4, 5, 6}}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {}});
  vars::intVar("NVERBE").set(3);
  IDAFL(0, ifld::FieldI112, 3, 4);
  auto t = intField(ifld::FieldI112);
  t(1, 1) = 4, t(1, 2) = 2, t(1, 3) = 0;
  t(2, 1) = 3, t(2, 2) = 5, t(2, 3) = 0;
  t(3, 1) = 6, t(3, 2) = 1, t(3, 3) = 1;
  vars::intVar("NVERKO").set(2);
  IDAFL(0, ifld::LinkNodes, 2, 5);
  INTSTA();
  ASSERT_EQ(vars::intVar("NSTAEL").get(), 1);
  EXPECT_EQ(row(ifld::StabElemNodes, 1), (R{2, 3, 1, 6}));
  EXPECT_EQ(vars::intVar("NVERKO").get(), 0);
  EXPECT_EQ(intField(ifld::LinkNodes).size(), 1);
}

TEST_F(StabSetup, SingleElementAndNonMembraneMeshesAreLeftAlone) {
  load({{{1, 2, 3}}, kSquare, {}});
  IDAFL(0, ifld::StabElemNodes, 2, 4);
  vars::intVar("NSTAEL").set(2);
  INTSTA();
  EXPECT_EQ(vars::intVar("NSTAEL").get(), 0);
  EXPECT_EQ(intField(ifld::StabElemNodes).rows(), 2);
  load({{{1, 2, 3}, {2, 4, 3}}, kSquare, {}});
  vars::intVar("ELEMTYP:MEMBRN").set(0);
  vars::intVar("NSTAEL").set(5);
  INTSTA();
  EXPECT_EQ(vars::intVar("NSTAEL").get(), 5);
  // The coupled bending model with its switch takes none.
  vars::intVar("ELEMTYP:MEMBRN").set(1);
  vars::logVar("BMFLAG").set(true);
  vars::logVar("BMSTAB").set(true);
  INTSTA();
  EXPECT_EQ(vars::intVar("NSTAEL").get(), 0);
  vars::logVar("BMSTAB").set(false);
}

TEST_F(StabSetup, CapacityRetriesOnceThenStopsWithError28) {
  // Six triangles on the edge 1-2 give 4 + 4 + 3 + 2 + 1 pairs, more than 2 NAKEL.
  Mesh m;
  m.coords = {0, 0, 0, 1, 0, 0};
  for (int32_t k = 0; k < 6; ++k) {
    const double a = k * M_PI / 3.0 + 0.1;
    m.coords.insert(m.coords.end(), {0.5, std::cos(a), std::sin(a)});
    m.elements.push_back({1, 2, 3 + k});
  }
  load(m);
  INTSTA();
  ASSERT_EQ(vars::intVar("NSTAEL").get(), 14);
  // The search of an element ends after its fourth pair.
  EXPECT_EQ(row(ifld::StabI181, 1), (R{1, 2}));
  int32_t first = 0;
  for (int32_t e = 1; e <= 14; ++e) first += intField(ifld::StabI181)(e, 1) == 1;
  EXPECT_EQ(first, 4);
  load(m);
  setStabCapacityFactors(1, 2);
  test::MessageFile msg;
  test::StopCapture cap;
  EXPECT_EQ(test::stopStatusOf([] { INTSTA(); }), 6);
  EXPECT_NE(msg.text().find(" WHILE TRYING TO BUILT THE LIST OF STABI-ELEMENTS,"), std::string::npos);
  EXPECT_NE(msg.text().find("<INTSTA>"), std::string::npos) << msg.text();
  // Fourteen pairs fit the second capacity of 3 NAKEL.
  load(m);
  setStabCapacityFactors(1, 3);
  INTSTA();
  EXPECT_EQ(vars::intVar("NSTAEL").get(), 14);
}
