#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Input/load_steps/load_step_readers.h"
#include "Input/load_steps/node_fields_fixture.h"

namespace kovran::test {
namespace {

constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr LogVar AXISYM = vars::logVar("ELEMTYP:AXISYM");

class NodalLoads : public NodeFieldsTest {
 protected:
  void SetUp() override {
    NodeFieldsTest::SetUp();
    INKI = 5;
    mesh({3, 3, 2});
  }
  int read(const std::string& cards, int32_t given = 1) {
    job(cards);
    return stopStatusOf([given] { KNOTLP(96, given); });
  }
};

TEST_F(NodalLoads, PatternSelectsTheUnknowns) {
  struct Case {
    const char* pattern;
    const char* values;
    double value[3];
  };
  const Case cases[] = {
      {"*,K", "1.0,2.0", {0, 2.0, 0}},
      {"K,,K", "1.0,2.0,3.0", {1.0, 0, 3.0}},
      {"K", "-4.5", {-4.5, 0, 0}},
      {",,K", "", {0, 0, 0}},  // no value given: 0.0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    SetUp();
    realField(rfld::DofR43)(dof(2, 1)) = 8.0;  // an earlier load of a free unknown goes
    ASSERT_EQ(read(std::string("NODAL LOAD, 1\n1\n") + c.pattern + "\n" + (*c.values ? c.values : "0") + "\n"), -1)
        << messages();
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(kind(1, i), 1);
      EXPECT_EQ(value(1, i), c.value[i - 1]) << i;
    }
    EXPECT_EQ(value(2, 1), 0.0);
  }
}

TEST_F(NodalLoads, LoadOnAPrescribedUnknownFreesItWithAWarning) {
  prescribe(2, 2, 0.7);
  ASSERT_EQ(read("NODAL LOAD, 1\n1 2\n*,K\n0,5.0\n"), -1) << messages();
  EXPECT_EQ(kind(2, 2), 1);
  EXPECT_EQ(value(2, 2), 5.0);
  const std::string out = listing();
  EXPECT_TRUE(contains(out, std::string("\n FUER DIE FOLGENDEN KNOTEN:\n 1 2\n\n") +
                                " WURDEN FOLGENDE KNOTENLASTEN VORGEGEBEN :\n\n" +
                                " FREIHEITSGRAD           VORGESCHRIEBENER WERT\n" + "          2" +
                                std::string(18, ' ') + " 5.000000E+00\n" + "\n A C H T U N G :\n" +
                                " DIE RANDBEDINGUNG DES 2. FREIWERTS IM KNOTEN    102\n" +
                                " WIRD GELOESCHT, DA DORT EINE KNOTENLAST DEFINIERT\n WURDE.\n"))
      << out;
  EXPECT_EQ(out.find("A C H T U N G"), out.rfind("A C H T U N G"));  // node 1 was free
}

TEST_F(NodalLoads, DeleteKeepsTheRatesOfPrescribedUnknowns) {
  prescribe(1, 1, 0.3);
  realField(rfld::DofR43)(dof(1, 2)) = 4.0;
  ASSERT_EQ(read("NODAL LOAD, -1\n"), -1) << messages();
  EXPECT_EQ(value(1, 1), 0.3);
  EXPECT_EQ(kind(1, 1), 0);
  EXPECT_EQ(value(1, 2), 0.0);
  EXPECT_TRUE(contains(listing(), "\n\n DIE WERTE FUER \"KNOTENLAST\" WERDEN GELOESCHT.\n"));
}

TEST_F(NodalLoads, NoKeywordKeepsTheLoads) {
  realField(rfld::DofR43)(dof(1, 2)) = 4.0;
  cardState().intGiven[1] = true;
  cardState().intFields[1] = -1;
  ASSERT_EQ(stopStatusOf([] { KNOTLP(96, 0); }), -1);
  EXPECT_EQ(value(1, 2), 4.0);
  EXPECT_EQ(listing(), std::string("\n\n KNOTENLAST\n ----------\n\n") +
                           " DIE WERTE FUER \"KNOTENLAST\" WERDEN NICHT MODIFIZIERT.\n");
}

TEST_F(NodalLoads, Errors) {
  struct Case {
    const char* cards;
    const char* routine;
    const char* line;
    int number;
  };
  const Case cases[] = {
      {"NODAL LOAD, -2\n", "KNOTLP", "<NODAL LOAD> is not correct.", 129},
      {"NODAL LOAD, 1\n1\n,,,,,,,,K\n1\n", "KNOTL1", " ---> ,,,,,,,,K", 184},
      {"NODAL LOAD, 1\n1\nK,X\n1\n", "KNOTL1", " ---> K,X", 184},
      {"NODAL LOAD, 1\n1 3\n,,K\n1,2,3\n", "KNOTL1", " The number of degrees of freedom for node      103", 185},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    SetUp();
    EXPECT_EQ(read(c.cards), 6);
    EXPECT_TRUE(contains(messages(), std::string(" ERROR REPORTED BY SUBROUTINE ") + c.routine)) << messages();
    EXPECT_TRUE(contains(messages(), c.line)) << messages();
    EXPECT_TRUE(contains(messages(), "ERROR NUMBER --->       " + std::to_string(c.number))) << messages();
  }
}

TEST_F(NodalLoads, AxisymmetricLoadIsPerRing) {
  AXISYM = true;
  prescribe(2, 1, 0.5);
  ASSERT_EQ(read("NODAL LOAD, 1\n2\n*,K\n0,1.0\n"), -1) << messages();
  EXPECT_DOUBLE_EQ(value(2, 2), 4.0 * M_PI);  // radius 2.0
  EXPECT_EQ(value(2, 1), 0.5);                // a prescribed rate is not scaled
}

}  // namespace
}  // namespace kovran::test
