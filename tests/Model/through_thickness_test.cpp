// Gauss and Simpson points through the thickness and the layer-count fallback.
#include "Model/through_thickness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "startup/variable_blocks.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

namespace kovran {
namespace {

constexpr IntVar MAXLAG = vars::intVar("ELEMTYP:MAXLAG");

double poly(double z, int k) { return std::pow(z, k); }

TEST(ThroughThickness, GaussIntegratesPolynomialsExactly) {
  startupDataBase();
  const double t = 2.5;
  for (int32_t n = 1; n <= 10; ++n) {
    std::vector<double> z(static_cast<size_t>(n)), w(static_cast<size_t>(n));
    int32_t nl = n;
    GAUINT(nl, t, z.data(), w.data());
    EXPECT_EQ(nl, n);
    for (int i = 1; i < n; ++i) EXPECT_LT(z[size_t(i - 1)], z[size_t(i)]);
    // T * sum w f(z) is the integral over [-T/2, T/2] for degrees up to 2n-1.
    for (int k = 0; k <= 2 * n - 1; ++k) {
      double s = 0;
      for (int i = 0; i < n; ++i) s += w[size_t(i)] * poly(z[size_t(i)], k);
      const double exact = k % 2 ? 0.0 : 2 * std::pow(t / 2, k + 1) / (k + 1) / t;
      EXPECT_NEAR(s, exact, 1e-13 * std::max(1.0, exact)) << n << " " << k;
    }
  }
  double z, w;
  int32_t one = 1;
  GAUINT(one, 7.0, &z, &w);
  EXPECT_EQ(z, 0.0);
  EXPECT_EQ(w, 1.0);
}

TEST(ThroughThickness, SimpsonWeights) {
  double z[5], w[5];
  SIMINT(3, 2.0, z, w);
  EXPECT_EQ(z[0], -1.0);
  EXPECT_EQ(z[1], 0.0);
  EXPECT_EQ(z[2], 1.0);
  EXPECT_DOUBLE_EQ(w[0], 1.0 / 6);
  EXPECT_DOUBLE_EQ(w[1], 2.0 / 3);
  EXPECT_DOUBLE_EQ(w[2], 1.0 / 6);
  SIMINT(5, 1.0, z, w);
  const double e[5] = {1, 4, 2, 4, 1};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(w[i], e[i] / 12);
  test::MessageFile msg("simint");
  EXPECT_EQ(test::stopStatusOf([&] { SIMINT(4, 1.0, z, w); }), 6);
  EXPECT_NE(msg.text().find(" Uknown operation: NLAGE=     4"), std::string::npos) << msg.text();
}

TEST(ThroughThickness, LayerCountFallback) {
  startupDataBase();
  test::MessageFile msg("gauint");
  std::vector<double> z(12), w(12);
  MAXLAG = 5;
  int32_t n = 0;
  GAUINT(n, 1.0, z.data(), w.data());
  EXPECT_EQ(n, 5);
  std::string m = msg.text();
  EXPECT_NE(m.find("THE GIVEN NUMBER OF LAYERS (     0 ) IS INCORRECT."), std::string::npos) << m;

  MAXLAG = 11;
  n = 12;
  EXPECT_EQ(test::stopStatusOf([&] { GAUINT(n, 1.0, z.data(), w.data()); }), 6);
  m = msg.text();
  EXPECT_NE(m.find("THE GIVEN NUMBER OF LAYERS (    12 ) IS INCORRECT."), std::string::npos) << m;
  EXPECT_NE(m.find(" Uknown operation: NLAGE=    11"), std::string::npos) << m;
}

}  // namespace
}  // namespace kovran
