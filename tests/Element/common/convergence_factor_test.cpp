#include "Element/common/convergence_factor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "startup/variable_blocks.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

class Skalfk : public ::testing::Test {
 protected:
  void SetUp() override { startupDataBase(); }
  static void state(int iabkr1, double reamax, double resmax, double rxmax, double rbmax, int itei) {
    vars::intVar("IABKR1") = iabkr1;
    vars::realVar("REAMAX") = reamax;
    vars::realVar("RESMAX") = resmax;
    vars::realVar("RXMAX") = rxmax;
    vars::realVar("RBMAX") = rbmax;
    vars::intVar("ITEI") = itei;
  }
};

TEST_F(Skalfk, TableOfConvergenceStates) {
  const double fs = 0.5, fe = 5.0;
  const double thr = 1e-6 * 1e-3;  // EPSDS * EPS3
  struct Case {
    const char* what;
    int iabkr1;
    double reamax, resmax, rxmax, rbmax;
    int itei;
    double want;
  } cases[] = {
      {"both forces small: q 1e-5", 1, 0.005, 0.002, 1.0, 1.0, 2, 1.0},
      {"force ratio 4", 1, 0.005, 0.02, 1.0, 1e-9, 2, fs},
      {"small reaction: displacement ratio 1e-2", 1, 0.0005, 0.02, 1.0, 1e-2, 2, 1 + (fs - 1) / (1 + 2 * fe)},
      {"displacement at the threshold: q 1", 0, 0, 0, thr, 1e-20, 2, fs},
      {"q exactly 1e-4", 0, 0, 0, 1.0, 1e-4, 2, 1.0},
      {"q 1e-3", 0, 0, 0, 1.0, 1e-3, 2, 1 + (fs - 1) / (1 + 3 * fe)},
      {"first iteration", 1, 0.005, 0.002, 1.0, 1.0, 1, fs},
      {"NaN force ratio falls through to the displacements", 1, NAN, NAN, 1.0, 1e-6, 2, 1.0},
  };
  for (const auto& c : cases) {
    state(c.iabkr1, c.reamax, c.resmax, c.rxmax, c.rbmax, c.itei);
    EXPECT_NEAR(SKALFK(fs, fe), c.want, 1e-15) << c.what;
  }
  state(0, 0, 0, 1.0, 1.0000001e-4, 2);
  EXPECT_NEAR(SKALFK(fs, fe), 1 + (fs - 1) / (1 + 4 * fe), 1e-8);
  state(0, 0, 0, 1.0, 1e-2, 2);
  EXPECT_EQ(SKALFK(fs, 0.0), fs);
}

TEST_F(Skalfk, ElmsppChoosesStorageAndStopsWhenShort) {
  test::StopCapture stop;
  test::MessageFile msg;
  struct Case {
    int symfla, lssodu;
    int64_t avail;
    int flag;
  } cases[] = {{1, 1, 171, -1}, {1, 2, 324, 0}, {0, 0, 324, 0}, {1, 0, 324, 0}, {2, 1, 500, -1}};
  for (const auto& c : cases) {
    vars::intVar("SYMFLA") = c.symfla;
    vars::intVar("LSSODU") = c.lssodu;
    int32_t flag = 7;
    ELMSPP(flag, c.avail, 18, "TRISTF");
    EXPECT_EQ(flag, c.flag);
  }
  vars::intVar("SYMFLA") = 1;
  vars::intVar("LSSODU") = 2;
  int32_t flag = 7;
  EXPECT_EQ(test::stopStatusOf([&] { ELMSPP(flag, 323, 18, "TRISTF"); }), 6);
  EXPECT_EQ(flag, 0);
  std::string t = msg.text();
  EXPECT_NE(t.find("TRISTF"), std::string::npos);
  EXPECT_NE(t.find(" The dimension of the element matrix:      323"), std::string::npos) << t;
  EXPECT_NE(t.find(" is not correct.         Required is:      324"), std::string::npos) << t;
}

}  // namespace
