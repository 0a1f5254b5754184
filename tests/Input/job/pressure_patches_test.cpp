// Pressure-load patch checks: face codes on three- and six-node elements, faces of
// hexahedra, patches between two hexahedra and patches that fit nothing.
#include "Input/job/pressure_patches.h"

#include <gtest/gtest.h>

#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "Driver/assembly/element_framework.h"
#include "datamanagement/named_arrays.h"
#include "startup/variable_blocks.h"
#include "support/card_input.h"
#include "support/data_base.h"
#include "support/material_fixture.h"
#include "support/stop_capture.h"

namespace kovran {
namespace {

using test::CardInput;

constexpr IntVar NAKBLK = vars::intVar("ELEMTYP:NAKBLK");
constexpr IntVar NAKKN = vars::intVar("GLSTEUR:NAKKN");
constexpr IntVar NAKEL = vars::intVar("GLSTEUR:NAKEL");
constexpr IntVar NAKDE = vars::intVar("GLSTEUR:NAKDE");
const arrays::IntArray TYPINF{arrays::arrayAt("ELEMTYP:TYPINF")};
const arrays::IntArray TYPNOD{arrays::arrayAt("ELEMTYP:TYPNOD")};

struct Element {
  int type;
  std::vector<int> nodes;
};

// One group per element (groups in element order), nodes 1..NODES, the patches.
void mesh(int nodes, const std::vector<Element>& elements, const std::vector<std::vector<int>>& patches) {
  ELTABI();
  const int ne = int(elements.size());
  NAKKN = nodes;
  NAKEL = ne;
  NAKDE = int(patches.size());
  NAKBLK = ne;
  IDAFL(1, ifld::ElemNodes, ne, 20);
  IDAFL(1, ifld::ElemTypeCode, ne, 1);
  IDAFL(1, ifld::NodeNumMapA, nodes, 1);
  IDAFL(1, ifld::PresElemNodes, patches.empty() ? 1 : int(patches.size()), 6);
  for (int n = 1; n <= nodes; ++n) intField(ifld::NodeNumMapA)(n) = n;
  for (int e = 1; e <= ne; ++e) {
    const Element& el = elements[size_t(e - 1)];
    intField(ifld::ElemTypeCode)(e) = el.type;
    for (size_t k = 0; k < el.nodes.size(); ++k) intField(ifld::ElemNodes)(e, int(k + 1)) = el.nodes[k];
    TYPINF(e, 2) = 1;
    TYPINF(e, 15) = TYPNOD(el.type);
  }
  for (size_t p = 0; p < patches.size(); ++p)
    for (size_t k = 0; k < patches[p].size(); ++k)
      intField(ifld::PresElemNodes)(int(p + 1), int(k + 1)) = patches[p][k];
}

class PressurePatches : public ::testing::Test {
 protected:
  void SetUp() override { test::freshDataFields(40000); }
  CardInput in{"drk"};
};

TEST_F(PressurePatches, FaceCodesOfTrianglesAndHexahedra) {
  // Element 1: triangle (type 8), element 2: six-node shell (type 3), element 3: brick.
  mesh(20, {{8, {1, 2, 3}}, {3, {4, 5, 6, 7, 8, 9}}, {6, {10, 11, 12, 13, 14, 15, 16, 17}}},
       {{1, 2, 3}, {3, 2, 1}, {2, 3, 1}, {4, 5, 6}, {7, 8, 9}, {5, 4, 6}, {10, 11, 12, 13}, {14, 17, 16, 15}});
  CHKDRK();
  const FieldView<int32_t> r = intField(ifld::PresElemI165);
  const int expected[8][2] = {{1, 1}, {1, -1}, {1, 1}, {2, 1}, {2, 2}, {2, -1}, {3, 0}, {3, 0}};
  for (int p = 0; p < 8; ++p) {
    EXPECT_EQ(r(p + 1, 1), expected[p][0]) << p + 1;
    EXPECT_EQ(r(p + 1, 2), expected[p][1]) << p + 1;
  }
}

TEST_F(PressurePatches, PatchesThatFitNoElementOrTwo) {
  const std::vector<Element> bricks = {{6, {1, 2, 3, 4, 5, 6, 7, 8}}, {6, {5, 6, 7, 8, 9, 10, 11, 12}}};
  struct Case {
    std::vector<int> patch;
    int error;
  };
  const Case cases[] = {
      {{5, 6, 7, 8}, 24},   // the common face of the two bricks
      {{1, 9, 3, 4}, 25},   // P3 opposite P1, but P2 is no corner of that face
      {{13, 1, 2, 3}, 25},  // the first node belongs to no element
      {{1, 2, 3}, 25},      // a triangle never fits a brick
  };
  for (const Case& c : cases) {
    test::freshDataFields(40000);
    mesh(13, bricks, {c.patch});
    EXPECT_EQ(test::stopStatusOf([] { CHKDRK(); }), 6);
    EXPECT_EQ(test::errorNumber(in.messages()), c.error);
  }
  // A quadrilateral on a triangle never fits.
  test::freshDataFields(40000);
  mesh(4, {{8, {1, 2, 3}}}, {{1, 2, 3, 4}});
  EXPECT_EQ(test::stopStatusOf([] { CHKDRK(); }), 6);
  EXPECT_EQ(test::errorNumber(in.messages()), 25);
  // An outer face of the two bricks fits once.
  test::freshDataFields(40000);
  mesh(12, bricks, {{9, 10, 11, 12}});
  CHKDRK();
  EXPECT_EQ(intField(ifld::PresElemI165)(1, 1), 2);
}

TEST(PressurePatchFits, DegeneratedBrickCountsSixCorners) {
  test::CardInput in("drkdeg");
  test::freshDataFields(40000);
  mesh(8, {{6, {1, 2, 3, 1, 5, 6, 7, 5}}}, {});
  std::vector<int32_t> count(8), start(8);
  int32_t total = 0;
  KNELZA(count, start, total);
  EXPECT_EQ(total, 6);
  EXPECT_EQ(count[0], 1);  // node 1 once, although it stands twice
  EXPECT_EQ(count[3], 0);
}

}  // namespace
}  // namespace kovran
