// Requested and available threads.
#include "startup/thread_count.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstdlib>
#include <string>

#include "support/stop_capture.h"
#include "support/unit_files.h"

namespace kovran {
namespace {

struct Env {
  explicit Env(const char* v) {
    if (v) setenv("OMP_NUM_THREADS", v, 1); else unsetenv("OMP_NUM_THREADS");
  }
  ~Env() { unsetenv("OMP_NUM_THREADS"); }
};

TEST(ThreadCount, RequestLimitedToTheAvailableCount) {
  struct Case {
    const char* env;
    int32_t requested, inUse, available;
  };
  const Case cases[] = {
      {"16", 2, 2, 16}, {"4", 8, 4, 4}, {"0", 3, 1, 1}, {"-5", 3, 1, 1},
      {" 3", 5, 3, 3},  {"6,2", 8, 6, 6}, {"100", 4, 4, 100},
  };
  for (const auto& c : cases) {
    Env e(c.env);
    int32_t threads = c.requested, navail = 0;
    THRANZ("LINUX", threads, navail, 7);
    EXPECT_EQ(threads, c.inUse) << c.env;
    EXPECT_EQ(navail, c.available) << c.env;
    EXPECT_EQ(omp_get_max_threads(), c.inUse) << c.env;
  }
}

// The counts take three columns, wider ones after a blank instead of "***".
TEST(ThreadCount, ReductionWarningShowsEveryCount) {
  struct Case {
    const char* env;
    int32_t requested;
    const char* line;
  };
  const Case cases[] = {
      {"2", 8, " WARNUNG: GEFORDERTE THREADS  8 WERDEN REDUZIERT AUF VERFUEGBAREN THREADS  2"},
      {"2", 999, " WARNUNG: GEFORDERTE THREADS999 WERDEN REDUZIERT AUF VERFUEGBAREN THREADS  2"},
      {"3", 99999, " WARNUNG: GEFORDERTE THREADS 99999 WERDEN REDUZIERT AUF VERFUEGBAREN THREADS  3"},
      {"1", 2147483647, " WARNUNG: GEFORDERTE THREADS 2147483647 WERDEN REDUZIERT AUF VERFUEGBAREN THREADS  1"},
  };
  for (const auto& c : cases) {
    Env e(c.env);
    test::MessageFile msg;
    int32_t threads = c.requested, navail = 0;
    THRANZ("LINUX", threads, navail, 7);
    EXPECT_EQ(msg.text(), std::string("\n") + c.line + "\n");
  }
}

TEST(ThreadCount, ProcessorsWithoutTheVariable) {
  Env e(nullptr);
  int32_t navail = 0;
  std::string bad;
  ASSERT_TRUE(availableThreads(navail, bad));
  EXPECT_EQ(navail, omp_get_num_procs());
}

TEST(ThreadCount, UnreadableVariableStops) {
  Env e("four");
  int32_t threads = 2, navail = 0;
  EXPECT_EQ(test::stopStatusOf([&] { THRANZ("LINUX", threads, navail, 7); }), 6);
}

TEST(ThreadCount, MoreThan64AvailableEndsWithStatus17) {
  Env e("65");
  int32_t threads = 2, navail = 0;
  EXPECT_EQ(test::stopStatusOf([&] { startThreads("LINUX", threads, navail, 7); }), 17);
  Env f("64");
  threads = 2;
  EXPECT_EQ(test::stopStatusOf([&] { startThreads("LINUX", threads, navail, 7); }), -1);
  EXPECT_EQ(threads, 2);
}

// The run bounds OpenMP's spin only where the environment chose neither word; a word of
// blanks chooses nothing.
TEST(ThreadCount, OpenMpSpinIsBoundedOnlyWhereNothingWasChosen) {
  struct Case {
    const char *policy, *spin;
    bool bounded;
  } cases[] = {{nullptr, nullptr, true},   {"", nullptr, true},         {"  ", "", true},
               {"passive", nullptr, false}, {"ACTIVE", nullptr, false}, {nullptr, "300000", false},
               {nullptr, "0", false},       {"passive", "1000", false}};
  for (const Case& c : cases)
    EXPECT_EQ(spinLeftToDefault(c.policy, c.spin), c.bounded)
        << (c.policy ? c.policy : "(unset)") << " / " << (c.spin ? c.spin : "(unset)");
}

}  // namespace
}  // namespace kovran
