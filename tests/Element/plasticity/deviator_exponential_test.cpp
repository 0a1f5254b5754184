#include "Element/plasticity/deviator_exponential.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "datamanagement/dms_area.h"
#include "datamanagement/record_io.h"
#include "startup/variable_blocks.h"
#include "support/run_binary.h"

using namespace kovran;

namespace {

struct ExpRun {
  std::vector<double> e;
  Logical flag;
};

ExpRun expOf(const std::vector<std::vector<double>>& as, int ia = 1, int ie = -1, int iel1 = 1) {
  int nv = int(as.size()) + 1;
  if (ie < 0) ie = int(as.size());
  std::vector<double> a(6 * nv, 0.0), w8(6 * nv), w9(6 * nv), w10(6 * nv), f(nv), g(nv);
  ExpRun r{std::vector<double>(6 * nv, -4.0), kTrue};
  for (size_t k = 0; k < as.size(); ++k)
    for (int c = 0; c < 6; ++c) a[c * nv + k] = as[k][c];
  std::vector<int32_t> list(2 * nv);
  for (int k = 0; k < nv; ++k) list[k] = 3 + k;
  DEVEXP(nv, ia, ie, iel1, list.data(), a.data(), r.e.data(), w8.data(), w9.data(), w10.data(), f.data(), g.data(),
         r.flag);
  return r;
}

// Reference: scaling and squaring of the Taylor series.
void refExp(const std::vector<double>& a6, double out[6]) {
  double a[3][3] = {{a6[0], a6[3], a6[4]}, {a6[3], a6[1], a6[5]}, {a6[4], a6[5], a6[2]}};
  int sq = 10;
  for (auto& r : a)
    for (double& x : r) x /= 1024.0;
  double e[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, t[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int n = 1; n < 20; ++n) {
    double u[3][3] = {};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) u[i][j] += t[i][k] * a[k][j] / n;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) e[i][j] += (t[i][j] = u[i][j]);
  }
  for (int s = 0; s < sq; ++s) {
    double u[3][3] = {};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) u[i][j] += e[i][k] * e[k][j];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) e[i][j] = u[i][j];
  }
  const int I[6] = {0, 1, 2, 0, 0, 1}, J[6] = {0, 1, 2, 1, 2, 2};
  for (int c = 0; c < 6; ++c) out[c] = e[I[c]][J[c]];
}

class Devexp : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    rio::close(7);
    rio::close(96);
    ASSERT_EQ(rio::open({7, (dir / "msg.inf").string(), rio::Status::Replace}), 0);
    ASSERT_EQ(rio::open({96, (dir / "run.out").string(), rio::Status::Replace}), 0);
    Dms::setHdr(hdr::DEBUG, 1);  // the debug line names the element
  }
  void TearDown() override {
    Dms::setHdr(hdr::DEBUG, 0);
    rio::close(7);
    rio::close(96);
  }
  std::string listing() {
    rio::flush(96);
    return dir.read("run.out");
  }
  test::TempDir dir{"devexp"};
};

TEST_F(Devexp, ClosedFormCases) {
  ExpRun r = expOf({{0.2, -0.1, -0.1, 0, 0, 0}, {0, 0, 0, 0.3, 0, 0}, {1, 0, -1, 0, 0, 0}, {0, 0, 0, 0, 0, 0}});
  EXPECT_FALSE(isTrue(r.flag));
  const int nv = 5;
  const double want[4][6] = {{std::exp(0.2), std::exp(-0.1), std::exp(-0.1), 0, 0, 0},
                             {std::cosh(0.3), std::cosh(0.3), 1, std::sinh(0.3), 0, 0},
                             {std::exp(1.0), 1, std::exp(-1.0), 0, 0, 0},
                             {1, 1, 1, 0, 0, 0}};
  for (int k = 0; k < 4; ++k)
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(r.e[c * nv + k], want[k][c], 4e-15) << k << " " << c;
  for (int c = 0; c < 6; ++c) EXPECT_EQ(r.e[c * nv + 3], want[3][c]);  // zero tensor: exactly I
  for (int c = 0; c < 6; ++c) EXPECT_EQ(r.e[c * nv + 4], -4.0);        // row outside the range
  EXPECT_EQ(listing(), "");
}

TEST_F(Devexp, AgreesWithSeriesAndMixedRangesAgree) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-2, 2);
  std::vector<std::vector<double>> as;
  for (int n = 0; n < 50; ++n) {
    std::vector<double> a(6);
    for (double& x : a) x = u(rng);
    double m = (a[0] + a[1] + a[2]) / 3;
    for (int c = 0; c < 3; ++c) a[c] -= m;
    as.push_back(a);
  }
  ExpRun alone = expOf(as);
  std::vector<std::vector<double>> mixed = as;
  mixed.insert(mixed.begin() + 10, {0.2, -0.1, -0.1, 0, 0, 0});
  ExpRun withSeries = expOf(mixed);
  for (size_t k = 0; k < as.size(); ++k) {
    double ref[6];
    refExp(as[k], ref);
    size_t km = k < 10 ? k : k + 1;
    for (int c = 0; c < 6; ++c) {
      EXPECT_NEAR(alone.e[c * 51 + k], ref[c], 1e-11 * std::fmax(1.0, std::fabs(ref[c])));
      EXPECT_EQ(alone.e[c * 51 + k], withSeries.e[c * 52 + km]);
    }
  }
}

TEST_F(Devexp, RangeCheckOnTheLargestEigenvalue) {
  EXPECT_FALSE(isTrue(expOf({{-998, 499, 499, 0, 0, 0}}).flag));
  EXPECT_FALSE(isTrue(expOf({{500, -250, -250, 0, 0, 0}}).flag));
  EXPECT_EQ(listing(), "");
  // The second row exceeds the limit; the warning names the element of row 2, the first.
  ExpRun r = expOf({{0, 0, 0, 0, 0, 0}, {0.1, -0.05, -0.05, 0, 0, 0}, {-1002, 501, 501, 0, 0, 0}}, 2, 3, 100);
  EXPECT_TRUE(isTrue(r.flag));
  std::string l = listing();
  EXPECT_NE(l.find(" WARNUNG: AUS DER SUBROUTINE DEVEXP IM INKREMENT"), std::string::npos) << l;
  EXPECT_NE(l.find(" WIEDERHOLUNG DES ZEITSCHRITTES DA STOFFGESETZ-ITERATION NICHT KONVERGENT."), std::string::npos);
  EXPECT_NE(l.find(" INTELM =     103"), std::string::npos) << l;  // 100 + LIST(2) - 1 = 100 + 4 - 1
  EXPECT_TRUE(vars::logVar("STOFF").get());
  EXPECT_TRUE(isTrue(expOf({{NAN, 0, 0, 0, 0, 0}}).flag));  // a non-finite eigenvalue refuses too
  ExpRun empty = expOf({{-1002, 501, 501, 0, 0, 0}}, 2, 1);
  EXPECT_FALSE(isTrue(empty.flag));
  EXPECT_EQ(empty.e[0], -4.0);
}

}  // namespace
