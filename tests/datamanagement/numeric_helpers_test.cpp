#include "datamanagement/numeric_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "datamanagement/layer_hooks.h"
#include "datamanagement/record_io.h"
#include "messages/error_catalogue.h"
#include "startup/variable_blocks.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"

namespace kovran {
namespace {

TEST(Binsuc, LastPlaceWithKeyNotAboveX) {
  const double keys[] = {1.0, 2.0, 3.0};
  const int32_t idx[] = {1, 2, 3};
  const std::pair<double, int32_t> cases[] = {{0.5, 0}, {1.0, 1}, {1.5, 1}, {2.0, 2},
                                              {2.5, 2}, {3.0, 3}, {7.0, 3}};
  for (auto [x, pos] : cases) EXPECT_EQ(BINSUC(idx, keys, 3, x), pos) << x;
  EXPECT_EQ(BINSUC(idx, keys, 0, 1.0), 0);
  EXPECT_EQ(BINSUC(idx, keys, 1, 0.0), 0);
  EXPECT_EQ(BINSUC(idx, keys, 1, 1.0), 1);
}

TEST(Binsuc, ThroughAPermutationAndWithRepeatedKeys) {
  // keys in idx order: 1, 2, 2, 2, 5, 8, 9
  const double keys[] = {9.0, 2.0, 1.0, 5.0, 2.0, 8.0, 2.0};
  const int32_t idx[] = {3, 2, 5, 7, 4, 6, 1};
  const std::pair<double, int32_t> cases[] = {{0.0, 0}, {1.0, 1}, {1.9, 1}, {2.0, 4}, {4.9, 4},
                                              {5.0, 5}, {8.5, 6}, {9.0, 7}, {100.0, 7}};
  for (auto [x, pos] : cases) EXPECT_EQ(BINSUC(idx, keys, 7, x), pos) << x;
}

TEST(Heapsr, SortsTheIndexListByItsKeys) {
  const double k2[] = {5.0, 3.0};
  int32_t two[] = {1, 2};
  HEAPSR(two, k2, 2);
  EXPECT_EQ(two[0], 2);
  EXPECT_EQ(two[1], 1);
  int32_t kept[] = {2, 1};
  HEAPSR(kept, k2, 2);
  EXPECT_EQ(kept[0], 2);

  std::mt19937 rng(7);
  for (int n : {3, 4, 17, 100}) {
    std::vector<double> keys(n);
    for (double& k : keys) k = (double)(rng() % 20);  // with repeats
    std::vector<int32_t> idx(n);
    std::iota(idx.begin(), idx.end(), 1);
    std::shuffle(idx.begin(), idx.end(), rng);
    std::vector<double> before(keys);
    HEAPSR(idx.data(), keys.data(), n);
    EXPECT_EQ(keys, before);
    for (int i = 1; i < n; ++i) EXPECT_LE(keys[idx[i - 1] - 1], keys[idx[i] - 1]) << n;
    std::vector<int32_t> sorted(idx);
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < n; ++i) EXPECT_EQ(sorted[i], i + 1);  // still a permutation
  }
}

TEST(Vectors, CrossProductAreaAndNorms) {
  double a[3] = {1.0, 2.0, 3.0};
  const double b[3] = {-2.0, 0.5, 4.0};
  KREUZP(a, b, a);  // result over its own input
  EXPECT_DOUBLE_EQ(a[0], 2.0 * 4.0 - 3.0 * 0.5);
  EXPECT_DOUBLE_EQ(a[1], 3.0 * -2.0 - 1.0 * 4.0);
  EXPECT_DOUBLE_EQ(a[2], 1.0 * 0.5 - 2.0 * -2.0);

  const double p1[3] = {0, 0, 0}, p2[3] = {2, 0, 0}, p3[3] = {0, 3, 0}, p4[3] = {4, 0, 0};
  EXPECT_DOUBLE_EQ(DREIFL(p1, p2, p3), 3.0);
  EXPECT_EQ(DREIFL(p1, p2, p4), 0.0);

  double v[3] = {3.0, 0.0, -4.0};
  VECNRM(v, 3);
  EXPECT_DOUBLE_EQ(v[0], 0.6);
  EXPECT_DOUBLE_EQ(v[2], -0.8);
  double z[2] = {0.0, 0.0};
  VECNRM(z, 2);
  EXPECT_EQ(z[0], 0.0);
  EXPECT_DOUBLE_EQ(VECABS(v, 3), 1.4);

  double w[2] = {0.0, 2.0};
  EXPECT_EQ(test::stopStatusOf([&] { VECNRC(w, 2, "NORMAL"); }), -1);
  EXPECT_DOUBLE_EQ(w[1], 1.0);
}

TEST(Vectors, RotationAboutAnAxis) {
  double a[3] = {1.0, 2.0, -2.0};
  VECNRM(a, 3);
  for (double phi : {0.3, -1.2, 2.5}) {
    double r[9], back[9];
    DRE3X3(a, phi, r);
    DRE3X3(a, -phi, back);
    for (int i = 0; i < 3; ++i) {
      double ra = 0.0;
      for (int k = 0; k < 3; ++k) ra += r[k * 3 + i] * a[k];
      EXPECT_NEAR(ra, a[i], 1e-15);  // the axis stays
      for (int j = 0; j < 3; ++j) {
        double p = 0.0;
        for (int k = 0; k < 3; ++k) p += r[k * 3 + i] * back[j * 3 + k];
        EXPECT_NEAR(p, i == j ? 1.0 : 0.0, 1e-15) << phi << " " << i << " " << j;
      }
    }
  }
  // Right-handed: a quarter turn about z takes x to y.
  const double z[3] = {0.0, 0.0, 1.0};
  double r[9];
  DRE3X3(z, std::acos(0.0), r);
  EXPECT_NEAR(r[0], 0.0, 1e-15);
  EXPECT_NEAR(r[1], 1.0, 1e-15);
  EXPECT_NEAR(r[3], -1.0, 1e-15);
}

TEST(Vectors, CheckedNormOfAZeroVectorIsErrorSixtySix) {
  test::TempDir dir("vecnrc");
  ASSERT_EQ(rio::open({7, (dir / "m.inf").string(), rio::Status::Replace}), 0);
  double tiny[2] = {1e-11, 0.0};  // squared length 1e-22
  setNumberedError(FEHMLD);  // the catalogue reports error 66
  EXPECT_EQ(test::stopStatusOf([&] { VECNRC(tiny, 2, "NORMAL"); }), 6);
  rio::close(7);
  std::string m = dir.read("m.inf");
  EXPECT_NE(m.find(" ERROR REPORTED BY SUBROUTINE <NORMAL> :\n A zero magnitude was computed at node !\n"),
            std::string::npos)
      << m;
  EXPECT_EQ(tiny[0], 1e-11);
}

TEST(Sets, UnitMatricesAndVectors) {
  std::vector<double> a(2 * 9, 7.0);
  EINMAT(a.data(), 2);
  for (int k = 0; k < 9; ++k)
    for (int i = 0; i < 2; ++i) EXPECT_EQ(a[k * 2 + i], (k == 0 || k == 4 || k == 8) ? 1.0 : 0.0);
  std::vector<double> v(3 * 3, 7.0);
  EINVEK(v.data(), 3);
  EXPECT_EQ(v, (std::vector<double>{0, 0, 0, 0, 0, 0, 1, 1, 1}));
}

TEST(Copies, AscendingDescendingAndTranspose) {
  std::vector<double> r = {1, 2, 3, 4, 5, 6};
  RCOPYB(r.data(), r.data() + 2, 4);  // shift up inside one array
  EXPECT_EQ(r, (std::vector<double>{1, 2, 1, 2, 3, 4}));
  std::vector<int32_t> i = {1, 2, 3, 4, 5, 6};
  ICOPYS(i.data() + 2, i.data(), 4);  // shift down
  EXPECT_EQ(i, (std::vector<int32_t>{3, 4, 5, 6, 5, 6}));
  ICOPYB(i.data(), i.data() + 1, 0);
  RCOPYS(r.data(), r.data() + 1, -3);
  EXPECT_EQ(i[1], 4);

  // a has 2 rows and 3 columns: a(i, j) = 10 i + j
  const double a[] = {11, 21, 12, 22, 13, 23};
  double b[6] = {};
  RTRANS(a, b, 3, 2);
  EXPECT_EQ(std::vector<double>(b, b + 6), (std::vector<double>{11, 12, 13, 21, 22, 23}));
  const int32_t ia[] = {11, 21, 12, 22, 13, 23};
  int32_t ib[6] = {};
  ITRANS(ia, ib, 3, 2);
  EXPECT_EQ(ib[1], 12);
  double keep[2] = {9, 9};
  RTRANS(a, keep, 0, 2);
  EXPECT_EQ(keep[0], 9);
  double e[3] = {};
  ELMSET(e, 3, 2.5);
  EXPECT_EQ(ELMGET(e, 3), 2.5);
}

TEST(Adrsum, RunningSumsOfCountsAndTheOverflowStop) {
  startupDataBase();
  const int32_t counts[5] = {3, 0, 2, 6, 0};
  int32_t start[6];
  ADRSUM(counts, start, 5);
  EXPECT_EQ(std::vector<int32_t>(start, start + 6), (std::vector<int32_t>{0, 3, 3, 5, 11, 11}));
  EXPECT_EQ(vars::intVar("NSYSFR").get(), 11);
  const int32_t huge[2] = {2000000000, 2000000000};
  EXPECT_EQ(test::stopStatusOf([&] { ADRSUM(huge, start, 2); }), 6);
}

}  // namespace
}  // namespace kovran
