#include <gtest/gtest.h>

#include <string>

#include "Input/load_steps/load_step_readers.h"
#include "Input/load_steps/node_fields_fixture.h"
#include "datamanagement/named_arrays.h"

namespace kovran::test {
namespace {

constexpr LogVar RIGFLA = vars::logVar("RIGTRAN:RIGFLA");
constexpr RealVar RIGDEL = vars::realVar("RIGTRAN:RIGDEL");
constexpr arrays::RealArray kRigma1{arrays::arrayAt("RIGTRAN:RIGMA1")}, kRigma2{arrays::arrayAt("RIGTRAN:RIGMA2")},
    kRigve1{arrays::arrayAt("RIGTRAN:RIGVE1")}, kRigve2{arrays::arrayAt("RIGTRAN:RIGVE2")};

class RigidBodyCard : public NodeFieldsTest {
 protected:
  void SetUp() override {
    NodeFieldsTest::SetUp();
    mesh({3, 3, 3, 3});
    RDAFL(0, rfld::DofR36, 12, 1);
    for (int32_t k = 1; k <= 12; ++k) realField(rfld::DofR36)(k) = 0.0;
    for (int32_t n = 1; n <= 4; ++n) realField(rfld::NodeCoords)(n, 2) = realField(rfld::NodeCoords)(n, 3) = 0.0;
  }
  int read(const std::string& cards, int32_t given = 1) {
    job(cards);
    return stopStatusOf([given] { RBMOVE(96, given); });
  }
  static void expectRows(const arrays::RealArray& m, const double rows[3][3]) {
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(m.get(i, j), rows[i - 1][j - 1], 1e-14) << i << " " << j;
  }
};

TEST_F(RigidBodyCard, TranslationAndTurnGiveTheFrames) {
  ASSERT_EQ(read("RIGID BODY TRANSFORMATIONS, 1\nTRANSLATE_ROTATE, 0.01\n10,0,0\n0,0,0\n0,0,2\n90\n"), -1)
      << messages();
  EXPECT_TRUE(RIGFLA.get());
  EXPECT_EQ(RIGDEL.get(), 0.01);
  const double ref[3] = {-10.0, 0.0, 0.0}, end[3] = {0.0, 0.0, 0.0};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(kRigve1.get(i), ref[i - 1], 1e-14);
    EXPECT_NEAR(kRigve2.get(i), end[i - 1], 1e-14);
  }
  const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const double turned[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
  expectRows(kRigma1, identity);
  expectRows(kRigma2, turned);
  EXPECT_TRUE(contains(listing(), " ROTATIONSACHSE              : 0.000000E+00  0.000000E+00  1.000000E+00 \n"))
      << listing();
  EXPECT_TRUE(contains(listing(), " LOKALES ENDPOSI. SYSTEM   X : ")) << listing();
}

TEST_F(RigidBodyCard, ReferencePointsFromNodesOrCoordinates) {
  // Nodes 2, 3, 4 at their positions at the increment start.
  realField(rfld::NodeCoords)(3, 2) = 1.0;
  realField(rfld::DofR36)(dof(4, 3)) = 2.0;
  ASSERT_EQ(read("RIGID BODY TRANSFORMATIONS, 1\nNODE_NUMBER\n2,3,4\n0,0,0\n1,0,0\n0,1,0\n"), -1) << messages();
  const double origin[3] = {2.0, 0.0, 0.0};
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(kRigve1.get(i), origin[i - 1]);
  EXPECT_TRUE(contains(listing(), " KNOTENNUMMER        4       : 4.000000E+00  0.000000E+00  2.000000E+00 \n"))
      << listing();

  for (const char* word : {"NODEPOSITION", "KNOTENLAGE", "NODE_POSITION"}) {
    SCOPED_TRACE(word);
    SetUp();
    ASSERT_EQ(read(std::string("RIGID BODY TRANSFORMATIONS, 1\n") + word + "\n0,0,0\n1,0,0\n0,1,0\n5,0,0\n5,1,0\n4,0,0\n"),
              -1)
        << messages();
    const double turned[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    expectRows(kRigma2, turned);
    EXPECT_TRUE(contains(listing(), " TRANSFORMATIONEN MITTELS KOORDINATEN DEFINIERT.\n"));
  }
}

TEST_F(RigidBodyCard, KeepAndDelete) {
  RIGFLA = true;
  ASSERT_EQ(read("RIGID BODY TRANSFORMATIONS, -1\n"), -1) << messages();
  EXPECT_FALSE(RIGFLA.get());
  EXPECT_TRUE(contains(listing(), " DIE WERTE FUER \"STARRKOERPERBEWEGUNG\" WERDEN GELOESCHT.\n"));
  SetUp();
  cardState().intGiven[1] = true;
  cardState().intFields[1] = 1;
  ASSERT_EQ(read("", 0), -1) << messages();
  EXPECT_FALSE(RIGFLA.get());
  EXPECT_TRUE(contains(listing(), " DIE WERTE FUER \"STARRKOERPERBEWEGUNG\" WERDEN NICHT MODIFIZIERT.\n"));
}

TEST_F(RigidBodyCard, Errors) {
  const std::string points = "0,0,0\n1,0,0\n0,1,0\n";
  struct Case {
    std::string cards;
    const char* routine;
    const char* number;
  };
  const Case cases[] = {
      {"RIGID BODY TRANSFORMATIONS, 2\n", "RBMOVE", "ERROR NUMBER --->       211"},
      {"RIGID BODY TRANSFORMATIONS, 1\nNODE POSITION\n", "RBMOV1", "ERROR NUMBER --->       211"},
      {"RIGID BODY TRANSFORMATIONS, 1\nNODE_NUMBER\n1,,3\n", "RBMOV1", "ERROR NUMBER --->       211"},
      {"RIGID BODY TRANSFORMATIONS, 1\nNODE_NUMBER\n1,2,5\n", "RBMOV1", "ERROR NUMBER --->       211"},
      {"RIGID BODY TRANSFORMATIONS, 1\nTRANSLATE_ROTATE\n0,0,0\n0,0,0\n0,0,0\n90\n", "RBMOV1",
       "ERROR NUMBER --->       211"},
      // Nodes on one line (x = n).
      {"RIGID BODY TRANSFORMATIONS, 1\nNODE_NUMBER\n1,2,3\n" + points, "RBMOV2", "ERROR MESSAGE --->        70"},
      {"RIGID BODY TRANSFORMATIONS, 1\nNODEPOS\n" + points + "1,1,0\n1,1,0\n0,1,0\n", "RBMOV2",
       "ERROR MESSAGE --->        69"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    SetUp();
    EXPECT_EQ(read(c.cards), 6);
    EXPECT_TRUE(contains(messages(), c.routine)) << messages();
    EXPECT_TRUE(contains(messages(), c.number)) << messages();
  }
}

}  // namespace
}  // namespace kovran::test
