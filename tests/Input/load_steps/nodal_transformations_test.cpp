#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Input/load_steps/load_step_readers.h"
#include "Input/load_steps/node_fields_fixture.h"

namespace kovran::test {
namespace {

class NodalTransformations : public NodeFieldsTest {
 protected:
  void SetUp() override {
    NodeFieldsTest::SetUp();
    mesh({3, 3, 3, 3});
    IDAFL(1, ifld::NodeI49, 4, 1);
  }
  int read(const std::string& cards) {
    job(cards);
    return stopStatusOf([] { TRANBP(96, 1); });
  }
  static int32_t system(int32_t node) { return intField(ifld::NodeI49)(node); }
  static double axis(int32_t c, int j) { return realField(rfld::FieldR49)(c, j); }
};

TEST_F(NodalTransformations, AxesFromTwoDirections) {
  ASSERT_EQ(read("NODAL TRANSFORMATIONS, 1\n2 3\n1.0,1.0,0.0,0.0,0.0,1.0\n"), -1) << messages();
  EXPECT_EQ(system(1), 0);
  EXPECT_EQ(system(2), 1);
  EXPECT_EQ(system(3), 1);
  ASSERT_EQ(realField(rfld::FieldR49).rows(), 1);
  ASSERT_EQ(realField(rfld::FieldR49).cols(), 9);
  const double r = std::sqrt(0.5);
  const double expected[9] = {r, r, 0, 0, 0, 1, r, -r, 0};
  for (int j = 1; j <= 9; ++j) EXPECT_NEAR(axis(1, j), expected[j - 1], 1e-15) << j;
  const std::string out = listing();
  EXPECT_TRUE(contains(out, std::string("\n FUER DIE FOLGENDEN KNOTEN :\n 2 3\n\n") +
                                " WURDEN FOLGENDE TRANSFORMATIONEN VORGEGEBEN :\n\n" +
                                " LOKALE X-Achse              :  7.071068E-01  7.071068E-01  0.000000E+00 \n" +
                                " LOKALE Y-Achse              :  0.000000E+00  0.000000E+00  1.000000E+00 \n" +
                                " LOKALE Z-Achse              :  7.071068E-01 -7.071068E-01  0.000000E+00 \n"))
      << out;
}

TEST_F(NodalTransformations, ALaterGroupWinsAndSystemsFollowTheCardOrder) {
  ASSERT_EQ(read("NODAL TRANSFORMATIONS, 2\n1 2\n1,0,0,0,1,0\n2 4\n0,1,0,0,0,1\n"), -1) << messages();
  EXPECT_EQ(system(1), 1);
  EXPECT_EQ(system(2), 2);
  EXPECT_EQ(system(3), 0);
  EXPECT_EQ(system(4), 2);
  EXPECT_EQ(realField(rfld::FieldR49).rows(), 2);
  EXPECT_EQ(axis(1, 1), 1.0);  // global axes
  EXPECT_EQ(axis(1, 5), 1.0);
  EXPECT_EQ(axis(1, 9), 1.0);
  EXPECT_EQ(axis(2, 2), 1.0);  // x along y, y along z, z along x
  EXPECT_EQ(axis(2, 6), 1.0);
  EXPECT_EQ(axis(2, 7), 1.0);
}

TEST_F(NodalTransformations, DeleteAndKeep) {
  ASSERT_EQ(read("NODAL TRANSFORMATIONS, 1\n1\n1,0,0,0,1,0\n"), -1);
  cardState().intGiven[1] = true;
  cardState().intFields[1] = -1;
  ASSERT_EQ(stopStatusOf([] { TRANBP(96, 0); }), -1);  // the default call keeps them
  EXPECT_EQ(system(1), 1);
  EXPECT_EQ(realField(rfld::FieldR49).rows(), 1);
  EXPECT_TRUE(contains(listing(), " DIE WERTE FUER \"TRANSFORMATIONEN\" WERDEN NICHT MODIFIZIERT.\n"));

  ASSERT_EQ(read("NODAL TRANSFORMATIONS, -1\n"), -1);
  EXPECT_EQ(system(1), 0);
  EXPECT_EQ(realField(rfld::FieldR49).size(), 1);  // released
  EXPECT_TRUE(contains(listing(), " DIE WERTE FUER \"TRANSFORMATIONEN\" WERDEN GELOESCHT.\n"));
}

TEST_F(NodalTransformations, DirectionChecks) {
  const double pi = std::acos(-1.0);
  auto card = [](double deg, double pi) {
    const double a = deg * pi / 180.0;
    return "1,0,0," + std::to_string(std::cos(a)) + "," + std::to_string(std::sin(a)) + ",0";
  };
  struct Case {
    std::string axes;
    int status;
    const char* line;
  };
  const Case cases[] = {
      {"0.03,0,0,0,1,0", 6, " exhibits a magnitude smaller than EPS3 = 1.000000E-03"},
      {"1,0,0,0,0,0.03", 6, " exhibits a magnitude smaller than EPS3 ="},
      {"0.04,0,0,0,1,0", -1, ""},
      {card(2.0, pi), 6, " transformation are parallel"},
      {card(3.0, pi), -1, ""},
      {"1,0,0,-1,0,0", 6, " transformation are parallel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axes);
    SetUp();
    IDAFL(1, ifld::NodeI49, 4, 1);
    EXPECT_EQ(read("NODAL TRANSFORMATIONS, 1\n1\n" + c.axes + "\n"), c.status);
    EXPECT_TRUE(contains(messages(), c.line)) << messages();
    if (c.status == 6) EXPECT_TRUE(contains(messages(), " ERROR REPORTED BY SUBROUTINE TRANB2")) << messages();
  }
  SetUp();
  EXPECT_EQ(read("NODAL TRANSFORMATIONS, -3\n"), 6);
  EXPECT_TRUE(contains(messages(), "<NODAL TRANSFORMATIONS> is not correct.")) << messages();
}

}  // namespace
}  // namespace kovran::test
