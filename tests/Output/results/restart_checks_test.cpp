#include "Output/results/restart_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "datamanagement/named_variable.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"

using namespace kovran;
using namespace kovran::var;

namespace {

class RestartChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup setup;
    setup.arrayBlocks = true;
    startupDataBase(setup);
    test::freshDataFields(20000);
    INKI = 5;
    MINITE = 1;
    MAXITE = 20;
    NAKBLK = 1;
    NAKKN = 8;
    NAKEL = 1;
    NSYSFR = 24;
    RDAFL(0, rfld::NodeCoords, 8, 3);
    IDAFL(0, ifld::ElemNodes, 1, 20);
    RDAFL(0, rfld::DofTotalDisp, 24, 1);
  }
};

TEST_F(RestartChecks, APointOfThisProgramPasses) { EXPECT_EQ(loadedPointFault(5), ""); }

// One size at a time: what the check says.
TEST_F(RestartChecks, EachSizeTheProgramCannotTakeIsNamed) {
  struct Case {
    IntVar variable;
    int32_t value;
    const char* fault;
  };
  const std::vector<Case> cases = {
      {MXKNEL, -1, "MXKNEL = -1, this program has 20"},
      {MXKOEL, 65536, "MXKOEL = 65536, this program has 60"},
      {MXELTY, 65536, "MXELTY = 65536, this program has 50"},
      {MAXBLK, 7, "MAXBLK = 7, this program has 100"},
      {INKI, 65536, "INKI = 65536, the point's increment is 5"},
      {NAKBLK, 101, "NAKBLK = 101 outside 0 .. MAXBLK = 100"},
      {NAKBLK, -1, "NAKBLK = -1 outside 0 .. MAXBLK = 100"},
      {MINITE, 65536, "MINITE = 65536 outside 0 .. MAXITE = 20"},
      {NAKKN, 9, "NAKKN = 9 outside 0 .. rows of NodeCoords = 8"},
      {NAKEL, -1, "NAKEL = -1 outside 0 .. rows of ElemNodes = 1"},
      {NSYSFR, 2147483647, "NSYSFR = 2147483647 outside 0 .. rows of DofTotalDisp = 24"},
  };
  for (const Case& c : cases) {
    const int32_t was = c.variable.get();
    c.variable.set(c.value);
    EXPECT_EQ(loadedPointFault(5), c.fault) << c.fault;
    c.variable.set(was);
  }
  EXPECT_EQ(loadedPointFault(5), "");
}

}  // namespace
