#include <gtest/gtest.h>

#include <string>

#include "Input/load_steps/block_reader.h"
#include "Input/load_steps/load_step_readers.h"
#include "Input/load_steps/tool_sets_fixture.h"
#include "Model/setup_actions.h"
#include "Model/tools/tool_tables.h"

namespace kovran::test {
namespace {

using namespace kovran::tools;

constexpr IntVar REITYP = vars::intVar("REIBUNG:REITYP");
constexpr IntVar REITAU = vars::intVar("REIBUNG:REITAU");
constexpr IntVar INKI = vars::intVar("INCITER:INKI");

class FrictionCard : public ToolSetsTest {
 protected:
  int friction(const std::string& cards, int32_t given = 1) { return read(cards, FRICTP, given); }
};

TEST_F(FrictionCard, OneToolGroupResetsTheOthers) {
  for (int32_t s = 1; s <= 3; ++s) CREI.set(s, 0.3);
  INKI = 2;
  REITAU = 1;
  ASSERT_EQ(friction("FRICTION, 1\nMATRIZE\n0.12, 0.5, 1, 2.0\n"), -1) << messages();
  EXPECT_EQ(REITYP.get(), 1);
  EXPECT_EQ(CREI.get(2), 0.12);
  EXPECT_EQ(VKON.get(2), 0.5);
  EXPECT_EQ(IQUA(2), 1);
  EXPECT_EQ(FQUA.get(2), 2.0);
  EXPECT_EQ(CREI.get(1), 0.0);
  EXPECT_EQ(CREI.get(3), 0.0);
  EXPECT_EQ(VKON.get(1), 0.1);
  EXPECT_TRUE(contains(listing(), " ANALYSE WIRD MIT  REIBUNG DURCHGEFUEHRT.")) << listing();
  EXPECT_TRUE(contains(listing(), " SKALIERUNGSFAKTOR   DER REIBKRAEFTE"));
  // A deformable body gets its own coefficient.
  ASSERT_EQ(friction("FRICTION, 1\nBLECH\n0.2\n"), -1) << messages();
  EXPECT_EQ(CREID.get(1), 0.2);
  EXPECT_EQ(VKOND.get(1), 0.1);
  // The default call keeps friction on and the values.
  ASSERT_EQ(friction("", 0), -1);
  EXPECT_EQ(REITYP.get(), 1);
  EXPECT_EQ(CREID.get(1), 0.2);
  EXPECT_TRUE(contains(listing(), " DIE PARAMETER FUER \"REIBUNG\" WERDEN NICHT MODIFIZIERT."));
  // -1 switches it off and keeps the tables.
  ASSERT_EQ(friction("FRICTION, -1\n"), -1);
  EXPECT_EQ(REITYP.get(), 0);
  EXPECT_EQ(CREID.get(1), 0.2);
  EXPECT_TRUE(contains(listing(), " ANALYSE WIRD OHNE REIBUNG DURCHGEFUEHRT."));
}

TEST_F(FrictionCard, ModelChanges) {
  struct Case {
    int32_t inki, before;
    const char* card;
    int number;  // 0: accepted
  };
  const Case cases[] = {
      {2, 1, "FRICTION, 0, 2", 0},   {2, 2, "FRICTION, 0, 4", 138}, {2, 4, "FRICTION, 0, 1", 139},
      {0, 1, "FRICTION, 0, 5", 140}, {0, 2, "FRICTION, 0, 4", 0},   {0, 1, "FRICTION, -2", 129},
      {0, 1, "FRICTION, 0, 1, -1.0", 142},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    SetUp();
    INKI = c.inki;
    REITAU = c.before;
    SetupActions actions = setupActions();
    actions.deformableTopology = [] {};
    SetupActionsGuard guard(actions);
    const int st = friction(std::string(c.card) + "\n");
    if (c.number == 0) {
      EXPECT_EQ(st, -1) << messages();
    } else {
      EXPECT_EQ(st, 6);
      EXPECT_EQ(number(), c.number) << messages();
    }
  }
}

TEST_F(FrictionCard, ChecksOfTheGroups) {
  struct Case {
    int32_t elgooc;
    const char* cards;
    int number;
  };
  const Case cases[] = {
      {1, "FRICTION, 0, 2\n", 143},  // also without groups
      {1, "FRICTION, 1, 1\nSTEMPEL\n0.1\n", 0},
      {0, "FRICTION, 1\nSTEMPEL\n0.1, 0.1, 1, 0.0\n", 131},
      {0, "FRICTION, 1\nSTEMPEL\n0.1, 0.1, 0, 0.0\n", 0},
      {0, "FRICTION, 1\nSTEMPEL\n0.1, -0.1\n", 131},
      {0, "FRICTION, 1\nSTEMPEL\n-0.1\n", 142},  // a negative coefficient pushes the sheet on
      {0, "FRICTION, 1\nSTEMPEL\n0.0\n", 0},
      {0, "FRICTION, 1\nSTEMPEL\n0.1, 0.1, 2\n", 135},
      {0, "FRICTION, 1\nHAMMER\n0.1\n", 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    SetUp();
    vars::intVar("GLSTEUR:ELGOOC").set(c.elgooc);
    INKI = 1;
    REITAU = 2;
    REITYP = 1;
    const int st = friction(c.cards);
    if (c.number == 0) {
      EXPECT_EQ(st, -1) << messages();
    } else {
      EXPECT_EQ(st, 6);
      EXPECT_EQ(number(), c.number) << messages();
    }
  }
}

TEST_F(FrictionCard, UserModelsGetTheirFieldsAfterTheTopology) {
  int topology = 0;
  SetupActions actions = setupActions();
  actions.deformableTopology = [&topology] { ++topology; };
  SetupActionsGuard guard(actions);
  // Model 3 reads one smoothing card whatever the count.
  ASSERT_EQ(friction("FRICTION, 5, 3\n0.25\n"), -1) << messages();
  EXPECT_EQ(topology, 1);
  EXPECT_EQ(VKON.get(1), 0.25);
  EXPECT_EQ(VKON.get(3), 0.25);
  EXPECT_EQ(realField(rfld::NodeR121).rows(), 4);
  EXPECT_EQ(vars::realVar("REIBUNG:REIMUE").get(), 0.1);
  EXPECT_TRUE(contains(listing(), " USER-DEFINIERTE REIBUNG :  (Letzte Modifikation 11.04.2007)")) << listing();
  EXPECT_EQ(REITAU.get(), 3);
  // A blank smoothing field leaves the reset values.
  SetUp();
  SetupActionsGuard again(actions);
  ASSERT_EQ(friction("FRICTION, 2, 4\nSTEMPEL\n0.1\nMATRIZE\n0.2\n"), -1) << messages();
  EXPECT_EQ(intField(ifld::NodeI121)(1), -1);
  EXPECT_EQ(realField(rfld::NodeR121).cols(), 3);
  EXPECT_EQ(realField(rfld::NodeR122).rows(), 12);
}

TEST_F(FrictionCard, TopologyFailureIsLeftPending) {
  SetupActions actions = setupActions();
  actions.deformableTopology = [] { Dms::word(hdr::AbortFlag) = 1; };
  SetupActionsGuard guard(actions);
  ASSERT_EQ(friction("FRICTION, 1, 3\n0.25\n"), -1);
  EXPECT_NE(realField(rfld::NodeR121).rows(), 4) << "the user fields wait for a topology";
  EXPECT_TRUE(contains(messages(), "FRICTP")) << messages();
}

}  // namespace
}  // namespace kovran::test
