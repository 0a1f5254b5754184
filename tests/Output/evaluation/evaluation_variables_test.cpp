// The evaluation variables of a result output: a full table takes no more, and a value
// set afterwards reaches only an entry of the caller's own.
#include "Output/evaluation/evaluation_variables.h"

#include <gtest/gtest.h>

#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "support/data_base.h"
#include "startup/variable_blocks.h"

using namespace kovran;

namespace {

const arrays::TextArray VARNAM{arrays::arrayAt("DATPOST:VARNAM")};
const arrays::RealArray VARVAL{arrays::arrayAt("DATPOST:VARVAL")};

TEST(EvaluationVariables, AFullTableTakesNoMore) {
  DataBaseSetup s;
  s.arrayBlocks = true;
  startupDataBase(s);
  const IntVar VARANZ = vars::intVar("DATPOST:VARANZ");
  VARANZ = 0;
  for (int i = 1; i <= 99; ++i) ASSERT_TRUE(EVVREG("V" + std::to_string(i), i));
  // The last free entry, then its value replaced.
  EXPECT_TRUE(EVVREG("THINNING_MIN", 1.0));
  EVVSET(0, -3.0);
  EXPECT_EQ(VARVAL.get(100), -3.0);
  EXPECT_EQ(VARNAM.get(100), "THINNING_MIN" + std::string(28, ' '));
  // The 101st is dropped and says so; the older entries keep their values.
  EXPECT_FALSE(EVVREG("THINNING_MAX", 2.0));
  EXPECT_EQ(VARANZ.get(), 100);
  EXPECT_EQ(VARVAL.get(100), -3.0);
  EVVSET(1, 5.0);  // beyond the table: nothing
  for (int i = 1; i <= 99; ++i) EXPECT_EQ(VARVAL.get(i), i);
  EVVSET(-1, 7.0);
  EXPECT_EQ(VARVAL.get(99), 7.0);
}

}  // namespace
