#include "datamanagement/checked_build.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Dafeld/data_fields.h"
#include "Element/hexa8/hexa8_layout.h"
#include "Solver/Zelmar_PKesto/solver_layout.h"
#include "datamanagement/typed_pools.h"
#include "support/stop_capture.h"

namespace kovran {
namespace {

std::string stderrOf(void (*fn)(), int* status) {
  testing::internal::CaptureStderr();
  *status = test::stopStatusOf(fn);
  return testing::internal::GetCapturedStderr();
}

TEST(CheckedBuild, RangeReportNamesTheViewAndStops) {
  int st = 0;
  const std::string out = stderrOf([] { viewOutOfRange("IWORK", 12, 10); }, &st);
  EXPECT_EQ(st, 6);
  EXPECT_NE(out.find(" VIEW IWORK: index 12 outside 1..10"), std::string::npos) << out;
}

// Indices outside a view stop only in the checked build; inside they pass in both.
TEST(CheckedBuild, ViewIndicesAreCheckedInTheCheckedBuild) {
  // Ten words with one to spare on each side, so that the release build reads inside.
  static int32_t spare[12] = {};
  static int32_t* const words = spare + 1;
  struct Case {
    void (*fn)();
    bool outside;
  };
  const Case cases[] = {
      {[] { (void)lk::IWork{words, 10}(1); }, false},
      {[] { (void)lk::IWork{words, 10}(10); }, false},
      {[] { (void)lk::IWork{words, 10}.at(11); }, false},  // the end of the array
      {[] { (void)lk::IWork{words, 10}(11); }, true},
      {[] { (void)lk::IWork{words, 10}(0); }, true},
      {[] { (void)lk::OneBased<int32_t>{words, 10}[10]; }, false},
      {[] { (void)lk::OneBased<int32_t>{words, 10}[11]; }, true},
      {[] { (void)lk::OneBased<int32_t>{words + 10, 0}[1]; }, false},  // length not known
      // A row of a field: columns 0..n-1 a stride apart.
      {[] { (void)FieldView<int32_t>::Row(words, 2, 5)[4]; }, false},
      {[] { (void)FieldView<int32_t>::Row(words, 2, 5)[5]; }, true},
      {[] { (void)FieldView<int32_t>::Row(words, 1, 5)[-1]; }, true},
      // An element block of 5 rows.
      {[] { (void)hexa8::BlockView<int32_t>{words, 5}(5, 2); }, false},
      {[] { (void)hexa8::BlockView<int32_t>{words, 5}(6, 1); }, true},
      {[] { (void)hexa8::BlockView<int32_t>{words, 5}(0, 2); }, true},
      // The control record of a pool (outside it only where the check stops first).
      {[] { static PoolControl c; (void)c[kPoolHeaderWords]; }, false},
      {[] { static PoolControl c; if (kCheckedBuild) (void)c[kPoolHeaderWords + 1]; }, true},
  };
  for (const Case& c : cases) {
    int st = 0;
    stderrOf(c.fn, &st);
    EXPECT_EQ(st, c.outside && kCheckedBuild ? 6 : -1) << &c - cases;
  }
}

}  // namespace
}  // namespace kovran
