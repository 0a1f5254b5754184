// The force standing for a required tool pressure: the blank area near a tool from the
// contact search grid (nodes over the tool within the search distance, not those far
// above it or over another tool), and the pressure times that area along the summed
// normals of the nodes in contact.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Driver/contact/contact_fixture.h"
#include "Driver/increment/tool_feed.h"
#include "datamanagement/fortran_format.h"

namespace kovran::test {
namespace {

class PressureForce : public ContactTest {
 protected:
  void SetUp() override {
    ContactTest::SetUp();
    toolSet({plate("PUNCH"), plate("DIE", 5.0)});
    blank(4);
    IDAFL(1, ifld::NodeI5, 4, 1);
    for (int32_t& v : intField(ifld::NodeContactFaces).span()) v = 0;
    placeNodes({{0.25, 0.25, 0.001}, {0.75, 0.5, -0.002}, {0.5, 0.5, 1.0}, {5.5, 0.5, 0.0}});
    const double area[4] = {0.25, 0.5, 0.75, 1.0};
    for (int32_t n = 1; n <= 4; ++n) {
      realField(rfld::NodeR7)(n) = area[n - 1];
      intField(ifld::NodeI5)(n) = 3;
    }
    grid();
  }
};

TEST_F(PressureForce, TheAreaNearATool) {
  vars::realVar("KONTAKT:MBDICK").set(0.0);
  vars::realVar("KONTAKT:DIST").set(0.0);
  EXPECT_DOUBLE_EQ(PRAREA(1), 0.25 + 0.5);
  EXPECT_DOUBLE_EQ(PRAREA(2), 1.0);
  const double umgeb = 5.0 * 0.001;
  EXPECT_NE(listing().find("\n  PRAREA  : PRESSA " + fmt::E(0.75, 13, 6) + " UMGEB " + fmt::E(umgeb, 13, 6) + "\n"), std::string::npos)
      << listing();
}

TEST_F(PressureForce, ThePressureTimesTheAreaAlongTheNormals) {
  // Nodes 1 and 2 on facets of the punch; the facets' unit normals are those of the plate.
  intField(ifld::NodeContactFaces)(1, 1) = 1;
  intField(ifld::NodeContactFaces)(2, 1) = 2;
  const FieldView<double> planes = realField(rfld::FieldR62);
  const double n[3] = {planes(1, 1), planes(1, 2), planes(1, 3)};
  ASSERT_NEAR(std::abs(n[2]), 1.0, 1e-15);
  double f[3] = {0, 0, 0};
  DRUKRF(4.0, f, 1);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(f[c], 4.0 * 0.75 * n[c], 1e-12);
  // Without nodes in contact there is nothing to scale: the sum is the force.
  for (int32_t& v : intField(ifld::NodeContactFaces).span()) v = 0;
  DRUKRF(4.0, f, 1);
  EXPECT_EQ(f[2], 0.0);
}

}  // namespace
}  // namespace kovran::test
