// The brick tables per layer count, the layer-count fallback and the tables read from
// worker threads.
#include "Element/common/brick_shape.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <string>
#include <vector>

#include "startup/variable_blocks.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

namespace kovran {
namespace {

TEST(BrickShape, LayerCountFallback) {
  startupDataBase();
  test::MessageFile msg("shapef");
  int32_t n = 0;
  std::vector<double> p(3 * 44), shape(32 * 44), wb(11);
  SHAPEF(3, n, p.data(), shape.data(), wb.data());
  EXPECT_EQ(n, 3);
  EXPECT_NE(msg.text().find("THE GIVEN NUMBER OF LAYERS (     0 ) IS INCORRECT."), std::string::npos) << msg.text();
}

TEST(BrickShape, BrickTables) {
  startupDataBase();
  std::vector<double> p(3 * 40), shape(32 * 40), w(10);
  int32_t n = 2;
  SHAPEF(11, n, p.data(), shape.data(), w.data());
  for (int q = 0; q < 4; ++q) EXPECT_EQ(p[size_t(3 * q + 2)], -0.5773502691896258);
  for (int q = 4; q < 8; ++q) EXPECT_EQ(p[size_t(3 * q + 2)], 0.5773502691896258);
  for (int32_t nl = 1; nl <= 10; ++nl) {
    int32_t m = nl;
    SHAPEF(11, m, p.data(), shape.data(), w.data());
    double ws = 0;
    for (int k = 0; k < nl; ++k) ws += w[size_t(k)];
    EXPECT_NEAR(ws, 2.0, 1e-14) << nl;
    for (int q = 0; q < 4 * nl; ++q) {
      const double* c = &shape[size_t(32 * q)];
      double sn = 0, s1 = 0, s2 = 0, s3 = 0;
      for (int j = 0; j < 8; ++j) {
        s1 += c[j];
        s2 += c[8 + j];
        s3 += c[16 + j];
        sn += c[24 + j];
      }
      EXPECT_NEAR(sn, 1.0, 1e-15);
      EXPECT_NEAR(s1, 0.0, 1e-15);
      EXPECT_NEAR(s2, 0.0, 1e-15);
      EXPECT_NEAR(s3, 0.0, 1e-15);
    }
  }
}

TEST(BrickShape, TablesReadFromWorkerThreads) {
  startupDataBase();
  const BrickTable& ref = brickTable(4);
  int bad = 0;
#pragma omp parallel num_threads(4) reduction(+ : bad)
  for (int r = 0; r < 200; ++r) {
    const int nl = 1 + (r + omp_get_thread_num()) % 10;
    const size_t un = static_cast<size_t>(nl);
    std::vector<double> p(12 * un), s(32 * 4 * un), w(un), z(un), wz(un);
    int32_t m = nl;
    SHAPEF(11, m, p.data(), s.data(), w.data());
    GAUINT(m, 1.0, z.data(), wz.data());
    if (nl == 4 && s != ref.shape) ++bad;
    if (&brickTable(nl) != &brickTable(nl)) ++bad;
  }
  EXPECT_EQ(bad, 0);
}

}  // namespace
}  // namespace kovran
