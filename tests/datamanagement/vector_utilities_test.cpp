#include "datamanagement/vector_utilities.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "datamanagement/dms_area.h"
#include "datamanagement/fork_policy.h"
#include "support/same_bits.h"

using namespace kovran;

namespace {
class VectorUtilities : public ::testing::Test {
 protected:
  void SetUp() override {
    Dms::clear();
    Dms::word(hdr::ParallelSwitch) = 1;
    a.resize(n), b.resize(n);
    for (int64_t i = 0; i < n; ++i) {
      a[i] = std::sin(0.37 * double(i)) * 1e3 + 1.0 / (i + 3);
      b[i] = std::cos(0.11 * double(i)) / 7.0;
    }
  }
  void TearDown() override { omp_set_num_threads(omp_get_num_procs()); }
  const int64_t n = 40009;  // above the vector grain: a team of its own
  std::vector<double> a, b;
};

using kovran::test::sameBits;
}  // namespace

TEST_F(VectorUtilities, LinearCombinationIsTheSameForEveryThreadCount) {
  const double factors[][2] = {{1.0, 1.0}, {1.0, -1.0}, {2.5, 1.0}, {-0.3, 1.7}, {NAN, 1.0}};
  for (const auto& f : factors) {
    std::vector<double> ref(n);
    for (int64_t i = 0; i < n; ++i) {
      double x = f[0] == 1.0 ? a[i] : a[i] * f[0];
      double y = f[1] == 1.0 ? b[i] : b[i] * f[1];
      ref[i] = x + y;
    }
    for (int t : {1, 2, 4, 8}) {
      omp_set_num_threads(t);
      std::vector<double> c(n, -1.0);
      VECADD(a.data(), f[0], b.data(), f[1], c.data(), n);
      EXPECT_TRUE(sameBits(c, ref)) << f[0] << " " << f[1] << " threads " << t;
    }
  }
  // C may be A itself.
  std::vector<double> c = a;
  VECADD(c.data(), 2.0, b.data(), 3.0, c.data(), n);
  for (int64_t i = 0; i < n; ++i) ASSERT_EQ(c[i], a[i] * 2.0 + b[i] * 3.0);
}

TEST_F(VectorUtilities, InsideAnotherRegionAndBeforeInitialisationRunSerially) {
  std::vector<double> ref(n), c(n), d(n);
  for (int64_t i = 0; i < n; ++i) ref[i] = a[i] * 0.25 + b[i] * 4.0;
  Dms::word(hdr::ParallelSwitch) = 4;
  EXPECT_FALSE(vectorRegionAllowed());
#pragma omp parallel num_threads(4)
  {
    int t = omp_get_thread_num(), nt = omp_get_num_threads();
    int64_t lo = n * t / nt, hi = n * (t + 1) / nt;
    VECADD(a.data() + lo, 0.25, b.data() + lo, 4.0, c.data() + lo, hi - lo);
  }
  EXPECT_TRUE(sameBits(c, ref));
  Dms::word(hdr::ParallelSwitch) = 0;
  VECADD(a.data(), 0.25, b.data(), 4.0, d.data(), n);
  EXPECT_TRUE(sameBits(d, ref));
}

TEST(ForkPolicy, NoLoopForksInsideARegionEvenOfOneThread) {
  omp_set_num_threads(4);
  EXPECT_TRUE(forkWorthwhile(1000000, ForkGrain::Element));
  EXPECT_FALSE(forkWorthwhile(15, ForkGrain::Element));
  // A team of one is not an active region: a nested team would start threads of its own.
  for (int team : {1, 3}) {
    bool forks = true;
    int inner = 0;
#pragma omp parallel num_threads(team)
    {
#pragma omp master
      {
        forks = forkWorthwhile(1000000, ForkGrain::Element);
#pragma omp parallel if (forks)
        inner = omp_get_num_threads();
      }
    }
    EXPECT_FALSE(forks) << "team of " << team;
    EXPECT_EQ(inner, 1) << "team of " << team;
  }
  omp_set_num_threads(omp_get_num_procs());
}

TEST_F(VectorUtilities, ScaleFillAndCopy) {
  std::vector<double> x(8, std::numeric_limits<double>::quiet_NaN());
  SKALIR(x.data(), 8, 1.0);
  for (double v : x) EXPECT_TRUE(std::isnan(v));
  std::vector<double> y = {1.0, -2.0, 3e300, 0.5};
  SKALIR(y.data(), 4, 0.0);
  for (double v : y) EXPECT_EQ(v, 0.0);
  for (int t : {1, 3, 8}) {
    omp_set_num_threads(t);
    std::vector<double> r(n, 0.0);
    RCOPYP(a.data(), r.data(), n);
    EXPECT_TRUE(sameBits(r, a));
    SKALIR(r.data(), n, -1.5);
    for (int64_t i = 0; i < n; ++i) ASSERT_EQ(r[i], -1.5 * a[i]);
    RSETZ(r.data(), n, 2.0);
    for (double v : r) ASSERT_EQ(v, 2.0);
    std::vector<int32_t> iv(n, 3), jv(n, 0);
    ISETZ(iv.data(), n - 1, 9);
    EXPECT_EQ(iv[n - 2], 9);
    EXPECT_EQ(iv[n - 1], 3);
    ICOPYP(iv.data(), jv.data(), n);
    EXPECT_EQ(iv, jv);
    LSETZ(jv.data(), n, 1);
    LCOPYP(jv.data(), iv.data(), n);
    EXPECT_EQ(iv, jv);
  }
}

TEST_F(VectorUtilities, EmptyAndNegativeCountsTouchNothing) {
  double c = 7.0;
  VECADD(nullptr, 2.0, nullptr, 3.0, &c, 0);
  RSETZ(&c, -5, 1.0);
  SKALIR(&c, 0, 3.0);
  RCOPYP(nullptr, &c, 0);
  VECAD2(nullptr, 2.0, nullptr, 2.0, &c, 1, 0, 1);
  EXPECT_EQ(c, 7.0);
}

TEST_F(VectorUtilities, TwoDimensionalFormKeepsThePadding) {
  // 3 rows of a leading dimension 5, 4 columns: rows 4 and 5 stay untouched.
  std::vector<double> x(20), y(20), z(20, -9.0);
  for (int i = 0; i < 20; ++i) x[i] = i, y[i] = 100.0 - i;
  VECAD2(x.data(), 2.0, y.data(), 1.0, z.data(), 5, 4, 3);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 5; ++i) {
      double want = i < 3 ? x[j * 5 + i] * 2.0 + y[j * 5 + i] : -9.0;
      EXPECT_EQ(z[j * 5 + i], want) << i << "," << j;
    }
}
