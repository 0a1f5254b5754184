#include "Dafeld/nominal_dimensions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {
class NominalDimensions : public ::testing::Test {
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

TEST_F(NominalDimensions, FieldsAgainstGivenSizes) {
  IDAFL(1, 5, 10, 2);
  const FieldTableWords& t = kFieldTableWords[1];
  std::vector<int32_t> w(440, 0);
  w[4] = 10, w[220 + 4] = 2;
  int st = 0;
  stderrOf([&] { CHKDIM(w.data(), 220, t.z, t.s, "integer"); }, &st);
  EXPECT_EQ(st, -1);
  w[220 + 4] = 3;
  std::string out = stderrOf([&] { CHKDIM(w.data(), 220, t.z, t.s, "integer"); }, &st);
  EXPECT_EQ(st, 6);
}

TEST_F(NominalDimensions, NominalSizesFromTheCounts) {
  int st = 0;
  std::string out = stderrOf([] { DIMANP(); }, &st);
  EXPECT_EQ(st, -1) << out;
  // With elements counted, integer field 1 must be NAKEL x MXKNEL.
  const IntVar nakel = vars::intVar("NAKEL");
  nakel = 5;
  out = stderrOf([] { DIMANP(); }, &st);
  EXPECT_EQ(st, 6);
  // Once integer field 1 has that size, the check goes on to the next field of the count.
  IDAFL(1, 1, 5, vars::intVar("MXKNEL"));
  std::string next = stderrOf([] { DIMANP(); }, &st);
  EXPECT_EQ(st, 6);
  EXPECT_NE(next, out);
}
