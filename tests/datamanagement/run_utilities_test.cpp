// Date text and CPU time per thread.
#include "datamanagement/run_utilities.h"

#include <gtest/gtest.h>

#include <regex>

namespace kovran {
namespace {

TEST(RunUtilities, DateTextForm) {
  std::string t;
  DATZEI(t);
  ASSERT_EQ(t.size(), 24u);
  EXPECT_TRUE(std::regex_match(t, std::regex("[0-3][0-9]\\.[01][0-9]\\.[0-9]{4}  [0-2][0-9]:[0-5][0-9]:[0-6][0-9]    ")))
      << "[" << t << "]";
}

TEST(RunUtilities, CpuTimeDividedByTheThreadCount) {
  volatile double x = 0;
  for (int i = 0; i < 20000000; ++i) x = x + 1e-9 * i;
  setCpuThreadCount(1);
  double one = CPUSEK();
  setCpuThreadCount(4);
  double four = CPUSEK();
  setCpuThreadCount(1);
  EXPECT_GT(one, 0.0);
  EXPECT_LT(four, one * 0.5);
  UFLUSH(42);  // a unit that is not open is left alone
  NOPCP2();
}

}  // namespace
}  // namespace kovran
