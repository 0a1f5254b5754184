#include "Dafeld/field_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "Dafeld/data_fields.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {
class FieldChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    startupDataBase();
    JOBBLK("j", "o", "r", "m");
    ARRBLK();
    test::freshDataFields(100000);
  }
};

template <class F>
std::string stderrOf(F fn, int* status) {
  testing::internal::CaptureStderr();
  *status = test::stopStatusOf(fn);
  return testing::internal::GetCapturedStderr();
}
}  // namespace

TEST_F(FieldChecks, MemoryProbe) {
  bool fail = true;
  CHKMEM(0, "I", fail);
  EXPECT_FALSE(fail);
  CHKMEM(-5, "R", fail);
  EXPECT_FALSE(fail);
  CHKMEM(1000, "L", fail);
  EXPECT_FALSE(fail);
  CHKMEM(int64_t(1) << 61, "R", fail);
  EXPECT_TRUE(fail);
  int st = 0;
  stderrOf([&] { CHKMEM(10, "X", fail); }, &st);
  EXPECT_EQ(st, 6);
}

TEST_F(FieldChecks, IntactFieldsPassTheBoundCheck) {
  IDAFL(1, 5, 10, 2);
  RDAFL(1, 3, 7, 1);
  int st = 0;
  std::string out = stderrOf([] { DAFCHK("CPS04"); }, &st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(out.find("AM-SYSTEM STATUS REPORT"), std::string::npos) << out;
}

TEST_F(FieldChecks, OverwrittenEndMarkStops) {
  IDAFL(1, 5, 10, 1);
  intField(5).span().data()[10] = 0;  // first word of the end mark
  int st = 0;
  std::string out = stderrOf([] { DAFCHK("CPS04"); }, &st);
  EXPECT_EQ(st, 6);
  EXPECT_NE(out.find("END MARK HAS BEEN OVERWRITTEN. PROGRAM STOPS !"), std::string::npos) << out;
}

TEST_F(FieldChecks, TableThatDisagreesWithThePoolStops) {
  IDAFL(1, 5, 10, 1);
  fieldRows(FieldFamily::Integer, 5) = 11;
  int st = 0;
  std::string out = stderrOf([] { DAFCHK("CPS04"); }, &st);
  EXPECT_EQ(st, 6);
  EXPECT_NE(out.find("IDATIA"), std::string::npos) << out;
}

TEST_F(FieldChecks, ScratchFieldLeftDefinedListsTheTemporaryPool) {
  int64_t s = 0;
  TDADEF("I", 2, s, 3, 1);
  int st = 0;
  std::string out = stderrOf([] { DAFCHK("CPS04"); }, &st);
  EXPECT_EQ(st, -1);
  EXPECT_NE(out.find(">> AM-SYSTEM STATUS REPORT : LIST OF ARRAYS AFTER CPS04"), std::string::npos) << out;
}
