// The stiffness phase of ITSHL1: the material stiffness against a dense product, the
// geometric stiffness against second differences of the stress power, the element
// matrix against differences of the residual phase's forces, rigid motions, the driver's
// factor, points, errors and failures, and the bits of every block length and team.
#include <gtest/gtest.h>
#include <omp.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Element/shell3/shell3_init.h"
#include "Element/shell3/shell3_kinematics.h"
#include "Element/shell3/shell3_layout.h"
#include "Element/shell3/shell3_points.h"
#include "Element/shell3/shell3_residual.h"
#include "Element/shell3/shell3_stiffness.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/kernel_isa.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/startup_variables.h"
#include "support/kinematic_point.h"
#include "support/shell_mesh.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

namespace kovran::test {
namespace {

using namespace kovran::shell3;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class Shell3Stiffness : public ::testing::Test {
 protected:
  void SetUp() override {
    shellDataBase();
    freshDataFields(400000);
    triangleBodies({{"SHEET", 200, {1, 0, 0}}});
    triangleMaterial();
    vars::intVar("GLSTEUR:LSSODU") = 0;
    vars::intVar("GLSTEUR:MXRWOK") = kWorkColumns;
    vars::intVar("INCITER:ITEI") = 2;
    vars::intVar("KONTAKT:ITEIK") = 1;
    vars::realVar("STOFFGB:SKALD1") = 1.0;
    setIstop(false);
  }
  int32_t itshl1() const { return vars::intVar("ELEMTYP:ITSHL1").get(); }
  MessageFile msg;
  UnitFile out{96, "listing", "run.out"};
};

// A block of operator arrays (117 slots) and its views.
struct Operators {
  int32_t ld;
  std::vector<double> v;
  explicit Operators(int32_t l) : ld(l), v(size_t(l) * 117) {}
  TriangleOperators op() {
    double* p = v.data();
    return {p, p + 45 * ld, p + 90 * ld, p + 105 * ld, p + 114 * ld};
  }
  double at(int32_t off, int32_t e, int32_t s) const { return v[size_t(e - 1) + size_t(ld) * size_t(off + s - 1)]; }
  // B(c, u) of element e, c in the stress order 11, 22, 33, 12, 13, 23.
  void dense(int32_t e, double B[6][21]) const {
    static constexpr int32_t kRow[6] = {1, 2, 0, 3, 4, 5};
    for (int32_t c = 0; c < 6; ++c)
      for (int32_t n = 1; n <= 3; ++n) {
        for (int32_t k = 1; k <= 3; ++k) {
          const int32_t m = 3 * (n - 1) + k, r = kRow[c];
          B[c][midUnknown(n, k) - 1] = r ? at(0, e, m + 9 * (r - 1)) : 0.0;
          B[c][directorUnknown(n, k) - 1] = r ? at(45, e, m + 9 * (r - 1)) : at(105, e, m);
        }
        B[c][extraUnknown(n) - 1] = kRow[c] ? at(90, e, n + 3 * (kRow[c] - 1)) : at(114, e, n);
      }
  }
};

// w B^T F D F B of element e, D(c, d) in column c + 6(d - 1) of TANG.
void denseMaterial(const Operators& o, const std::vector<double>& tang, int32_t ld, int32_t e, double w,
                   double K[21][21]) {
  double B[6][21];
  o.dense(e, B);
  static constexpr double f[6] = {1, 1, 1, 2, 2, 2};
  for (int32_t i = 0; i < 21; ++i)
    for (int32_t j = 0; j < 21; ++j) {
      double s = 0;
      for (int32_t c = 0; c < 6; ++c)
        for (int32_t d = 0; d < 6; ++d)
          s += B[c][i] * f[c] * tang[size_t(e - 1) + size_t(ld) * size_t(c + 6 * d)] * f[d] * B[d][j];
      K[i][j] = w * s;
    }
}

TEST_F(Shell3Stiffness, MaterialStiffnessIsTheDenseProductInBothStorages) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-1, 1);
  const int32_t ld = 8, nel = 5;
  Operators o(ld);
  for (double& v : o.v) v = u(rng);
  std::vector<double> tang(size_t(ld) * 36);
  for (double& v : tang) v = 1000 * u(rng);  // not symmetric
  const double area[5] = {0.5, 0.2, 0.9, 1.1, 0.3}, th[5] = {0.1, 0.2, 0.3, 0.4, 0.5};
  TrianglePoint pt;
  pt.nblk = ld, pt.nel = nel, pt.ngaus = 4, pt.igaus = 2, pt.wthk = 0.3, pt.etad2 = 0.5, pt.area = area, pt.thick = th;
  const double wI = 0.5 / 3.0;
  struct Form {
    const char* what;
    bool packed;
    int32_t n;
  };
  for (const Form& form : {Form{"packed", true, 21}, Form{"full", false, 21}, Form{"full 22", false, 22}}) {
    const int32_t len = form.packed ? 231 : form.n * form.n;
    std::vector<double> ke(size_t(ld) * size_t(len), kNaN), t = tang;
    auto run = [&](int32_t ipkt) {
      t = tang;
      if (form.packed)
        MSTFSY(ke.data(), ipkt, pt, o.op(), t.data());
      else
        MSTFUS(ke.data(), form.n, ipkt, pt, o.op(), t.data());
    };
    auto slot = [&](int32_t e, int64_t s) { return ke[size_t(e - 1) + size_t(ld) * size_t(s - 1)]; };
    run(1);
    for (int32_t e = 1; e <= nel; ++e) {
      const double w = wI * area[e - 1] * 0.3 * th[e - 1];
      double K[21][21];
      denseMaterial(o, tang, ld, e, w, K);
      double scale = 0;
      for (auto& r : K)
        for (double v : r) scale = std::max(scale, std::fabs(v));
      for (int32_t i = 1; i <= 21; ++i)
        for (int32_t j = 1; j <= 21; ++j) {
          if (form.packed && i > j) continue;
          const int64_t s = form.packed ? packed(i, j) : full(i, j, form.n);
          EXPECT_NEAR(slot(e, s), K[i - 1][j - 1], 1e-13 * scale) << form.what << " " << i << " " << j;
        }
      if (!form.packed)
        for (int32_t k = 1; k <= 22; ++k)
          if (form.n == 22) EXPECT_TRUE(std::isnan(slot(e, full(22, k, 22))) && std::isnan(slot(e, full(k, 22, 22))));
      // TANG holds the weighted tangent.
      static constexpr double f[6] = {1, 1, 1, 2, 2, 2};
      for (int32_t c = 0; c < 6; ++c)
        for (int32_t d = 0; d < 6; ++d) {
          const size_t q = size_t(e - 1) + size_t(ld) * size_t(c + 6 * d);
          EXPECT_DOUBLE_EQ(t[q], f[c] * f[d] * w * tang[q]);
        }
      if (form.packed) {
        // The packed slots run over the upper triangle column by column.
        const std::array<std::array<int32_t, 3>, 7> order = {
            {{1, 1, 1}, {2, 1, 2}, {3, 2, 2}, {7, 1, 4}, {210, 20, 20}, {211, 1, 21}, {231, 21, 21}}};
        for (const auto& [s, i, j] : order) EXPECT_NEAR(slot(e, s), K[i - 1][j - 1], 1e-13 * scale) << s;
      }
    }
    for (int32_t e = nel + 1; e <= ld; ++e)
      for (int32_t s = 1; s <= len; ++s) EXPECT_TRUE(std::isnan(slot(e, s)));
    for (int32_t e = nel + 1; e <= ld; ++e)
      for (int32_t c = 0; c < 36; ++c) EXPECT_EQ(t[size_t(e - 1) + size_t(ld) * size_t(c)], tang[size_t(e - 1) + size_t(ld) * size_t(c)]);
    // A later point adds its contribution.
    const std::vector<double> first = ke;
    run(2);
    for (int32_t e = 1; e <= nel; ++e)
      for (int32_t s = 1; s <= len; ++s)
        if (std::isfinite(first[size_t(e - 1) + size_t(ld) * size_t(s - 1)]))
          EXPECT_NEAR(slot(e, s), 2 * first[size_t(e - 1) + size_t(ld) * size_t(s - 1)],
                      1e-14 * std::fabs(first[size_t(e - 1) + size_t(ld) * size_t(s - 1)]) + 1e-300);
  }
  // NEL 0 changes nothing, not even TANG.
  std::vector<double> ke(size_t(ld) * 231, 7.0), t = tang;
  pt.nel = 0;
  MSTFSY(ke.data(), 1, pt, o.op(), t.data());
  EXPECT_EQ(t, tang);
  for (double v : ke) EXPECT_EQ(v, 7.0);
}

TEST_F(Shell3Stiffness, TranslationPairsNeverReadTheThicknessRowOfTheTangent) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1, 1);
  const int32_t ld = 4, nel = 3;
  Operators o(ld);
  for (double& v : o.v) v = u(rng);
  std::vector<double> tang(size_t(ld) * 36);
  for (double& v : tang) v = u(rng);
  std::vector<double> poisoned = tang;
  for (int32_t e = 0; e < ld; ++e)
    for (int32_t k = 0; k < 6; ++k) {
      poisoned[size_t(e) + size_t(ld) * size_t(2 + 6 * k)] = kNaN;  // row 3
      poisoned[size_t(e) + size_t(ld) * size_t(k + 12)] = kNaN;     // column 3
    }
  const double area[3] = {0.5, 0.2, 0.9}, th[3] = {0.1, 0.2, 0.3};
  TrianglePoint pt;
  pt.nblk = ld, pt.nel = nel, pt.area = area, pt.thick = th;
  for (bool packedForm : {true, false}) {
    std::vector<double> a(size_t(ld) * 441), b(size_t(ld) * 441), t1 = tang, t2 = poisoned;
    if (packedForm) {
      MSTFSY(a.data(), 1, pt, o.op(), t1.data());
      MSTFSY(b.data(), 1, pt, o.op(), t2.data());
    } else {
      MSTFUS(a.data(), 21, 1, pt, o.op(), t1.data());
      MSTFUS(b.data(), 21, 1, pt, o.op(), t2.data());
    }
    for (int32_t e = 0; e < nel; ++e)
      for (auto [i, j] : {std::pair{1, 1}, std::pair{1, 7}, std::pair{7, 1}, std::pair{3, 15}}) {
        if (packedForm && i > j) continue;
        const size_t s = size_t(e) + size_t(ld) * size_t((packedForm ? packed(i, j) : full(i, j, 21)) - 1);
        EXPECT_TRUE(std::isfinite(b[s]));
        EXPECT_EQ(a[s], b[s]) << i << " " << j;
      }
  }
}

// ---- geometric stiffness -------------------------------------------------------------

// Element states in the element unknowns and the geometry arrays DEPS32 and METR32 read.
struct TriangleState {
  int32_t ld, nel;
  std::vector<double> M, D, eta;  // per element: 9, 9, 3
  std::vector<double> sgrad, th, z, geo;
  TriangleState(int32_t l, int32_t n)
      : ld(l), nel(n), M(size_t(n) * 9), D(size_t(n) * 9), eta(size_t(n) * 3), sgrad(size_t(n) * 6),
        th(size_t(n)), z(size_t(n)), geo(size_t(l) * 26, kNaN) {}
  TrianglePointInput input() const {
    const double* p = geo.data();
    return {p, p + 9 * ld, p + 12 * ld, p + 18 * ld, p + 24 * ld};
  }
  double N(int32_t e, int32_t c, int32_t a) const { return sgrad[size_t(e - 1) + size_t(nel) * size_t(2 * (c - 1) + a - 1)]; }
  // Unknown u (element order) of element e.
  double& unknown(int32_t e, int32_t u) {
    if (u > 18) return eta[size_t(3 * (e - 1) + u - 19)];
    const int32_t c = (u - 1) / 6 + 1, k = (u - 1) % 6;
    return k < 3 ? M[size_t(9 * (e - 1) + 3 * (c - 1) + k)] : D[size_t(9 * (e - 1) + 3 * (c - 1) + k - 3)];
  }
  void build() {
    auto g = [&](int32_t e, int32_t s) -> double& { return geo[size_t(e - 1) + size_t(ld) * size_t(s - 1)]; };
    for (int32_t e = 1; e <= nel; ++e) {
      const double* m = &M[size_t(9 * (e - 1))];
      const double* d = &D[size_t(9 * (e - 1))];
      const double* h = &eta[size_t(3 * (e - 1))];
      for (int32_t s = 0; s < 9; ++s) g(e, 1 + s) = d[s];
      for (int32_t c = 0; c < 3; ++c) g(e, 10 + c) = h[c];
      for (int32_t a = 1; a <= 2; ++a) {
        for (int32_t k = 0; k < 3; ++k) {
          double x = 0, y = 0;
          for (int32_t c = 1; c <= 3; ++c) x += N(e, c, a) * m[3 * (c - 1) + k], y += N(e, c, a) * d[3 * (c - 1) + k];
          g(e, 13 + 3 * (a - 1) + k) = x;
          g(e, 19 + 3 * (a - 1) + k) = y;
        }
        double s = 0;
        for (int32_t c = 1; c <= 3; ++c) s += N(e, c, a) * h[c - 1];
        g(e, 25 + a - 1) = s;
      }
    }
  }
  static TriangleState random(int32_t ld, int32_t nel, uint32_t seed) {
    TriangleState s(ld, nel);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int32_t e = 1; e <= nel; ++e) {
      // A rotated triangle with tilted directors, its own thickness and height.
      const std::array<std::array<double, 3>, 3> x = {
          {{0.1 * u(rng), 0.1 * u(rng), 0.1 * u(rng)}, {1 + 0.1 * u(rng), 0.2 * u(rng), 0.3 * u(rng)}, {0.2 * u(rng), 1 + 0.1 * u(rng), 0.2 * u(rng)}}};
      for (int32_t c = 0; c < 3; ++c)
        for (int32_t k = 0; k < 3; ++k) {
          s.M[size_t(9 * (e - 1) + 3 * c + k)] = x[size_t(c)][size_t(k)];
          s.D[size_t(9 * (e - 1) + 3 * c + k)] = (k == 2 ? 1.0 : 0.0) + 0.2 * u(rng);
        }
      for (int32_t c = 0; c < 3; ++c) s.eta[size_t(3 * (e - 1) + c)] = 0.3 * u(rng);
      const double xi[3] = {0, 1 + 0.2 * u(rng), 0.2 * u(rng)}, et[3] = {0, 0.2 * u(rng), 1 + 0.2 * u(rng)};
      const double P = (xi[1] - xi[0]) * (et[2] - et[0]) - (xi[2] - xi[0]) * (et[1] - et[0]);
      const double b1[3] = {et[1] - et[2], et[2] - et[0], et[0] - et[1]}, b2[3] = {xi[2] - xi[1], xi[0] - xi[2], xi[1] - xi[0]};
      for (int32_t c = 1; c <= 3; ++c) {
        s.sgrad[size_t(e - 1) + size_t(nel) * size_t(2 * (c - 1))] = b1[c - 1] / P;
        s.sgrad[size_t(e - 1) + size_t(nel) * size_t(2 * (c - 1) + 1)] = b2[c - 1] / P;
      }
      s.th[size_t(e - 1)] = 0.5 + 0.3 * u(rng);
      s.z[size_t(e - 1)] = 0.4 * u(rng) * s.th[size_t(e - 1)];
    }
    s.build();
    return s;
  }
};

// S11 E11 + S22 E22 + S33 E33 + 2 (S12 E12 + S13 E13 + S23 E23), E = C/2 of METR32.
std::vector<double> power(TriangleState& s, int32_t ngaus, int32_t igaus, const std::vector<double>& S) {
  s.build();
  std::vector<double> C(size_t(s.ld) * 6);
  METR32(s.nel, s.ld, ngaus, igaus, s.z.data(), s.th.data(), s.input(), C.data());
  std::vector<double> p(size_t(s.nel));
  for (int32_t e = 0; e < s.nel; ++e) {
    auto c = [&](int k) { return C[size_t(e) + size_t(s.ld) * size_t(k)]; };
    auto t = [&](int k) { return S[size_t(e) + size_t(s.ld) * size_t(k)]; };
    p[size_t(e)] = 0.5 * (t(0) * c(0) + t(1) * c(1) + t(2) * c(2)) + t(3) * c(3) + t(4) * c(4) + t(5) * c(5);
  }
  return p;
}

// Mixed second differences of the power in unknowns a and b, Richardson-extrapolated.
std::vector<double> secondDifference(TriangleState& s, int32_t ngaus, int32_t igaus, const std::vector<double>& S,
                                     int32_t a, int32_t b) {
  auto diff = [&](double h) {
    std::vector<double> r(size_t(s.nel), 0.0);
    for (int sa : {1, -1})
      for (int sb : {1, -1}) {
        for (int32_t e = 1; e <= s.nel; ++e) s.unknown(e, a) += sa * h, s.unknown(e, b) += sb * h;
        const std::vector<double> p = power(s, ngaus, igaus, S);
        for (int32_t e = 1; e <= s.nel; ++e) s.unknown(e, a) -= sa * h, s.unknown(e, b) -= sb * h;
        for (int32_t e = 0; e < s.nel; ++e) r[size_t(e)] += sa * sb * p[size_t(e)] / (4 * h * h);
      }
    return r;
  };
  const std::vector<double> d1 = diff(1e-2), d2 = diff(5e-3);
  std::vector<double> r(size_t(s.nel));
  for (int32_t e = 0; e < s.nel; ++e) r[size_t(e)] = (4 * d2[size_t(e)] - d1[size_t(e)]) / 3;
  return r;
}

bool directorExtraPair(int32_t i, int32_t j) {
  auto director = [](int32_t u) { return u <= 18 && (u - 1) % 6 >= 3; };
  return (director(i) && j > 18) || (director(j) && i > 18);
}

bool structural(int32_t i, int32_t j) {
  if (i > 18 || j > 18) return true;
  return (i - 1) % 3 == (j - 1) % 3;
}

TEST_F(Shell3Stiffness, GeometricStiffnessIsTheSecondDerivativeOfTheStressPower) {
  struct Case {
    int32_t ngaus, igaus;
    bool exact;  // also the director-extra pairs
  };
  const int32_t ld = 6, nel = 4;
  for (const Case& c : {Case{1, 1, true}, Case{4, 4, true}, Case{3, 2, false}, Case{4, 1, false}}) {
    TriangleState s = TriangleState::random(ld, nel, 17);
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> S(size_t(ld) * 6);
    for (double& v : S) v = 100 * u(rng);
    const std::vector<double> S0 = S;
    std::vector<double> area(static_cast<size_t>(nel)), ke(size_t(ld) * 231, 0.0), kf(size_t(ld) * 441, 0.0), Sf = S;
    for (int32_t e = 0; e < nel; ++e) area[size_t(e)] = 0.3 + 0.1 * e;
    for (int32_t e = 0; e < ld; ++e)
      for (int32_t p : {2, 4, 8, 23}) ke[size_t(e) + size_t(ld) * size_t(p - 1)] = kNaN;
    for (int32_t e = 0; e < ld; ++e)
      for (auto [i, j] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{4, 8}, std::pair{8, 4}})
        kf[size_t(e) + size_t(ld) * size_t(full(i, j, 21) - 1)] = kNaN;
    TrianglePoint pt;
    pt.nblk = ld, pt.nel = nel, pt.ngaus = c.ngaus, pt.igaus = c.igaus, pt.wthk = 0.4, pt.etad2 = 0.3;
    pt.area = area.data(), pt.thick = s.th.data();
    GSTFSY(ke.data(), pt, s.sgrad.data(), s.z.data(), s.input(), S.data());
    GSTFUS(kf.data(), 21, pt, s.sgrad.data(), s.z.data(), s.input(), Sf.data());
    EXPECT_EQ(S, Sf);
    const double wI = inPlaneWeight(c.ngaus, c.igaus, 0.3);
    for (int32_t e = 1; e <= nel; ++e)
      for (int32_t k = 0; k < 6; ++k) {
        const size_t q = size_t(e - 1) + size_t(ld) * size_t(k);
        EXPECT_EQ(S[q], (wI * area[size_t(e - 1)] * 0.4 * s.th[size_t(e - 1)]) * S0[q]);
      }
    double scale = 0;
    for (int32_t e = 0; e < nel; ++e)
      for (int32_t p = 1; p <= 231; ++p) {
        const double v = ke[size_t(e) + size_t(ld) * size_t(p - 1)];
        if (std::isfinite(v)) scale = std::max(scale, std::fabs(v));
      }
    ASSERT_GT(scale, 0.0);
    int32_t departed = 0;
    for (int32_t j = 1; j <= 21; ++j)
      for (int32_t i = 1; i <= j; ++i) {
        const int32_t p = packed(i, j);
        const std::vector<double> d = secondDifference(s, c.ngaus, c.igaus, S, i, j);
        for (int32_t e = 1; e <= nel; ++e) {
          const double got = ke[size_t(e - 1) + size_t(ld) * size_t(p - 1)];
          const double fi = kf[size_t(e - 1) + size_t(ld) * size_t(full(i, j, 21) - 1)];
          const double fj = kf[size_t(e - 1) + size_t(ld) * size_t(full(j, i, 21) - 1)];
          const bool packedSentinel = p == 2 || p == 4 || p == 8 || p == 23;
          const bool fullSentinel = (i == 1 && j == 2) || (i == 4 && j == 8);
          if (packedSentinel) EXPECT_TRUE(std::isnan(got)) << p;
          if (fullSentinel) EXPECT_TRUE(std::isnan(fi) && std::isnan(fj)) << i << " " << j;
          if (!packedSentinel && !fullSentinel) {
            EXPECT_EQ(fi, got) << i << " " << j;
            EXPECT_EQ(fj, got) << i << " " << j;
          }
          if (!structural(i, j)) {
            if (std::isfinite(got)) EXPECT_EQ(got, 0.0);
            EXPECT_NEAR(d[size_t(e - 1)], 0.0, 1e-6 * scale);
            continue;
          }
          if (!c.exact && directorExtraPair(i, j)) {
            departed += std::fabs(got - d[size_t(e - 1)]) > 1e-6 * scale;
            continue;
          }
          EXPECT_NEAR(got, d[size_t(e - 1)], 1e-6 * scale) << c.ngaus << "/" << c.igaus << " (" << i << "," << j << ")";
        }
      }
    if (!c.exact) EXPECT_GT(departed, 0);
  }
}

TEST_F(Shell3Stiffness, GeometricStiffnessOfTheFirstStressAlone) {
  const int32_t ld = 4, nel = 2;
  TriangleState s = TriangleState::random(ld, nel, 23);
  std::vector<double> S(size_t(ld) * 6, 0.0), ke(size_t(ld) * 231);
  for (size_t q = 0; q < ke.size(); ++q) ke[q] = 0.25 * double(q % 7);
  const std::vector<double> before = ke;
  const double sigma = 150.0, area[2] = {0.4, 0.7};
  for (int32_t e = 0; e < ld; ++e) S[size_t(e)] = sigma;
  TrianglePoint pt;
  pt.nblk = ld, pt.nel = nel, pt.ngaus = 3, pt.igaus = 3, pt.wthk = 0.5, pt.area = area, pt.thick = s.th.data();
  GSTFSY(ke.data(), pt, s.sgrad.data(), s.z.data(), s.input(), S.data());
  for (int32_t e = 1; e <= nel; ++e) {
    const double w = (kC13 * area[e - 1] * 0.5) * s.th[size_t(e - 1)];
    EXPECT_EQ(S[size_t(e - 1)], w * sigma);
    const double n11 = s.N(e, 1, 1), n21 = s.N(e, 2, 1);
    auto grew = [&](int32_t p) {
      const size_t q = size_t(e - 1) + size_t(ld) * size_t(p - 1);
      return ke[q] - before[q];
    };
    for (int32_t p : {1, 3, 6}) EXPECT_NEAR(grew(p), w * sigma * n11 * n11, 1e-13 * w * sigma * n11 * n11);
    EXPECT_NEAR(grew(22), w * sigma * n11 * n21, 1e-13 * std::fabs(w * sigma * n11 * n21));
  }
  for (int32_t e = nel + 1; e <= ld; ++e)
    for (int32_t p = 1; p <= 231; ++p)
      EXPECT_EQ(ke[size_t(e - 1) + size_t(ld) * size_t(p - 1)], before[size_t(e - 1) + size_t(ld) * size_t(p - 1)]);
  for (int32_t e = nel; e < ld; ++e) EXPECT_EQ(S[size_t(e)], sigma);
}

// ---- the driver ----------------------------------------------------------------------

// The tangent of triangleElasticLaw (engineering shears).
TriangleTangent standInTangent() {
  return [](const TriangleTangentCall& c) {
    const double lambda = c.nu * c.E / ((1 + c.nu) * (1 - 2 * c.nu)), mu = c.E / (2 * (1 + c.nu));
    for (int32_t d = 0; d < 6; ++d)
      for (int32_t r = 0; r < 6; ++r)
        for (int32_t e = 0; e < c.nel; ++e)
          c.tang[e + (r + 6 * d) * c.nblk] = (r < 3 && d < 3 ? lambda : 0.0) + (r == d ? (r < 3 ? 2 * mu : mu) : 0.0);
    return false;
  };
}

// EVRYY slot of face-node unknown q.
int32_t evryySlot(int32_t q) {
  if (q <= 12) return q % 4 == 0 ? nodalExtra(q / 4) : nodal((q - 1) / 4 + 1, (q - 1) % 4 + 1);
  return nodal((q - 13) / 3 + 4, (q - 13) % 3 + 1);
}

// A pre-stressed element block: random triangles, rotated and strained, with extra values.
void prestressed(TriangleShellBlock& b, uint32_t seed) {
  const Mat3 q = rotation(0.7, {0.3, -0.5, 0.8});
  deformedBlock(
      b, seed,
      [&](std::array<double, 3> x) {
        const double y[3] = {1.004 * x[0] + 0.002 * x[1], 0.998 * x[1] + 0.001 * x[0], x[2] * 1.003 + 0.001 * x[0]};
        std::array<double, 3> r{};
        for (size_t i = 0; i < 3; ++i) r[i] = q[i][0] * y[0] + q[i][1] * y[1] + q[i][2] * y[2] + 0.1 * double(i);
        return r;
      },
      0.05);
}

TEST_F(Shell3Stiffness, ElementMatrixIsTheDerivativeOfTheResidualForces) {
  const int32_t symfla = vars::intVar("STOFFGB:SYMFLA").get();
  const double ftol = vars::realVar("FTOL").get();
  struct Case {
    const char* what;
    int32_t model, ngaus, nlage;
    bool standIn, engineering = true;
  };
  for (const Case& c : {Case{"stand-in, one point", 5, 1, 3, true}, Case{"model 5 elastic", 5, 1, 3, false},
                        Case{"model 5 elastic, Hooke's law of ln Ce (unsymmetric)", 5, 1, 3, false, false},
                        Case{"stand-in, four points (small stresses: within the bound)", 4, 4, 2, true},
                        Case{"model 1 plastic (SYMFLA 0)", 1, 1, 3, false},
                        Case{"model 2 plastic (SYMFLA 0)", 2, 1, 3, false}}) {
    vars::logVar("ENGFLG") = c.engineering;
    const bool kinematic = c.model == 1 || c.model == 2;
    vars::intVar("STOFFGB:SYMFLA") = kinematic ? 0 : symfla;
    vars::realVar("FTOL") = kinematic ? 1e-12 : ftol;
    TriangleShellBlock b(8, 3, itshl1(), c.model, c.ngaus, c.nlage);
    if (kinematic) {
      kinematicMaterial(c.model);
      (c.model == 1 ? b.mst14 : b.mzste) = kinematicRecord(c.model);
    }
    prestressed(b, 31);
    const TriangleLaw law = c.standIn ? triangleElasticLaw() : triangleLaw();
    const TriangleTangent tangent = c.standIn ? standInTangent() : triangleTangent();
    auto forces = [&]() {
      EXPECT_FALSE(ELMRD2(b.call(), law));
      return b.re;
    };
    const std::vector<double> f0 = forces();
    if (kinematic) {
      double eps = 0.0;  // the points yielded: state column 16, record word 22
      for (int32_t k = 1; k <= c.nlage; ++k) eps = std::fmax(eps, b.change(1, k, 1, 22));
      EXPECT_GT(eps, 0.0) << c.what;
    }
    ASSERT_FALSE(ELMAD2(b.call(), tangent)) << c.what;
    const std::vector<double> K = b.ke;
    // Full storage by rows, as the scatter reads it.
    auto Kat = [&](int32_t e, int32_t i, int32_t j) { return K[size_t(e - 1) + size_t(b.ld) * size_t(full(j, i, 21) - 1)]; };
    for (int32_t e = 1; e <= b.nel; ++e) {
      double scale = 0, fmax = 0;
      for (int32_t i = 1; i <= 21; ++i) {
        fmax = std::max(fmax, std::fabs(f0[size_t(e - 1) + size_t(b.ld) * size_t(i - 1)]));
        for (int32_t j = 1; j <= 21; ++j) scale = std::max(scale, std::fabs(Kat(e, i, j)));
      }
      ASSERT_GT(fmax, 0.0);
      // Translation: no force.
      for (int32_t dir = 1; dir <= 3; ++dir)
        for (int32_t i = 1; i <= 21; ++i) {
          double s = 0;
          for (int32_t n = 1; n <= 3; ++n) s += Kat(e, i, firstFaceUnknown(n, dir)) + Kat(e, i, secondFaceUnknown(n, dir));
          EXPECT_NEAR(s, 0.0, 1e-12 * scale * 6) << c.what << " " << i;
        }
      // An infinitesimal rotation W turns the forces: K (W x) = W f.
      const double w[3] = {0.3, -0.2, 0.5};
      auto W = [&](const double x[3], double y[3]) {
        y[0] = w[1] * x[2] - w[2] * x[1], y[1] = w[2] * x[0] - w[0] * x[2], y[2] = w[0] * x[1] - w[1] * x[0];
      };
      double v[21] = {};
      for (int32_t n = 1; n <= 6; ++n) {
        const double x[3] = {b.cur(e, n, 1), b.cur(e, n, 2), b.cur(e, n, 3)};
        double y[3];
        W(x, y);
        for (int32_t k = 1; k <= 3; ++k) v[(n <= 3 ? firstFaceUnknown(n, k) : secondFaceUnknown(n - 3, k)) - 1] = y[k - 1];
      }
      double want[21] = {};
      for (int32_t n = 1; n <= 6; ++n) {
        double f[3], y[3];
        for (int32_t k = 1; k <= 3; ++k)
          f[k - 1] = f0[size_t(e - 1) + size_t(b.ld) * size_t((n <= 3 ? firstFaceUnknown(n, k) : secondFaceUnknown(n - 3, k)) - 1)];
        W(f, y);
        for (int32_t k = 1; k <= 3; ++k) want[(n <= 3 ? firstFaceUnknown(n, k) : secondFaceUnknown(n - 3, k)) - 1] = y[k - 1];
      }
      double wmax = 0;
      for (double x : want) wmax = std::max(wmax, std::fabs(x));
      for (int32_t i = 1; i <= 21; ++i) {
        double s = 0;
        for (int32_t j = 1; j <= 21; ++j) s += Kat(e, i, j) * v[j - 1];
        EXPECT_NEAR(s, want[i - 1], 1e-8 * wmax) << c.what << " rotation " << i;
      }
    }
    // Central differences of the forces in each face-node unknown, in the gather order.
    std::vector<double> scale(size_t(b.nel), 0.0);
    for (int32_t e = 1; e <= b.nel; ++e)
      for (int32_t i = 1; i <= 21; ++i)
        for (int32_t j = 1; j <= 21; ++j) scale[size_t(e - 1)] = std::max(scale[size_t(e - 1)], std::fabs(Kat(e, i, j)));
    for (int32_t j = 1; j <= 21; ++j) {
      auto column = [&](double h) {
        std::vector<double> d(b.re.size(), 0.0);
        for (int sg : {1, -1}) {
          for (int32_t e = 1; e <= b.nel; ++e) b.u[size_t(e - 1) + size_t(b.ld) * size_t(evryySlot(j) - 1)] += sg * h * b.th[size_t(e - 1)];
          const std::vector<double> f = forces();
          for (int32_t e = 1; e <= b.nel; ++e) b.u[size_t(e - 1) + size_t(b.ld) * size_t(evryySlot(j) - 1)] -= sg * h * b.th[size_t(e - 1)];
          for (size_t q = 0; q < d.size(); ++q) d[q] += sg * f[q];
        }
        return d;
      };
      const std::vector<double> d1 = column(1e-4), d2 = column(5e-5);
      for (int32_t e = 1; e <= b.nel; ++e) {
        const double h1 = 2e-4 * b.th[size_t(e - 1)], h2 = 1e-4 * b.th[size_t(e - 1)];
        for (int32_t i = 1; i <= 21; ++i) {
          const size_t q = size_t(e - 1) + size_t(b.ld) * size_t(i - 1);
          const double fd = (4 * d2[q] / h2 - d1[q] / h1) / 3;
          EXPECT_NEAR(Kat(e, i, j), fd, 1e-6 * scale[size_t(e - 1)]) << c.what << " (" << i << "," << j << ") " << e;
        }
      }
    }
    // Packed storage: the upper triangle of the same matrix when the tangent is symmetric
    // (the packed form transforms the upper triangle's symmetric completion).
    if (!c.standIn) continue;
    forces();
    vars::intVar("GLSTEUR:LSSODU") = 1;
    b.matrix(231);
    ASSERT_FALSE(ELMAD2(b.call(), tangent));
    for (int32_t e = 1; e <= b.nel; ++e)
      for (int32_t j = 1; j <= 21; ++j)
        for (int32_t i = 1; i <= j; ++i)
          EXPECT_NEAR(b.packedAt(e, packed(i, j)), Kat(e, i, j), 1e-12 * scale[size_t(e - 1)]) << c.what;
    vars::intVar("GLSTEUR:LSSODU") = 0;
  }
}

TEST_F(Shell3Stiffness, DriverFactorPointsAndFailure) {
  struct Call {
    int32_t point;
    double fac;
  };
  std::vector<Call> calls;
  int32_t failAt = 0;
  const TriangleTangent tangent = [&](const TriangleTangentCall& c) {
    calls.push_back({c.point, c.fac});
    standInTangent()(c);
    return int32_t(calls.size()) == failAt;
  };
  vars::realVar("STOFFGB:SKALD1") = 0.7;
  vars::intVar("INCITER:IABKR1") = 0;
  vars::realVar("INCITER:RBMAX") = 2.0;  // no convergence yet: SKALFK gives SKALD1
  vars::realVar("INCITER:RXMAX") = 1.0;
  struct Case {
    const char* what;
    int32_t itei, iteik, ngaus, nlage, failAt;
    double fac;
    size_t calls;
  };
  const Case cases[] = {
      {"first iteration of the first contact iteration", 1, 1, 1, 3, 0, 0.0, 3},
      {"first iteration of a later contact iteration", 1, 2, 1, 3, 0, 0.7, 3},
      {"four points, three layers", 3, 1, 4, 3, 0, 0.7, 12},
      {"failure at point 2", 2, 1, 3, 2, 2, 0.7, 2},
  };
  for (const Case& c : cases) {
    vars::intVar("INCITER:ITEI") = c.itei;
    vars::intVar("KONTAKT:ITEIK") = c.iteik;
    TriangleShellBlock b(8, 2, itshl1(), 5, c.ngaus, c.nlage);
    prestressed(b, 4);
    ASSERT_FALSE(ELMRD2(b.call(), triangleElasticLaw()));
    std::fill(b.ke.begin(), b.ke.end(), kNaN);
    calls.clear();
    failAt = c.failAt;
    EXPECT_EQ(ELMAD2(b.call(), tangent), c.failAt != 0) << c.what;
    ASSERT_EQ(calls.size(), c.calls) << c.what;
    for (size_t k = 0; k < calls.size(); ++k) {
      EXPECT_EQ(calls[k].fac, c.fac) << c.what;
      EXPECT_EQ(calls[k].point, int32_t(k % size_t(c.ngaus)) + 1) << c.what;
    }
    if (c.failAt) {
      // The first point's sum, never transformed, rows past the block untouched.
      for (int32_t e = 1; e <= b.nel; ++e) EXPECT_TRUE(std::isfinite(b.full(e, 1, 1)));
      continue;
    }
    // The point weights add up to the element's volume: the matrix of a constant state.
    for (int32_t e = 1; e <= b.nel; ++e)
      for (int32_t i = 1; i <= 21; ++i) ASSERT_TRUE(std::isfinite(b.full(e, i, i)));
  }
}

TEST_F(Shell3Stiffness, PointWeightsOfTheFourPointRule) {
  // With the same operators and tangent at every point the contributions add to
  // AREA t B^T F D F B: the weights ETAD2 and (1 - ETAD2)/3 per layer sum to 1.
  std::mt19937 rng(12);
  std::uniform_real_distribution<double> u(-1, 1);
  const int32_t ld = 4, nel = 2;
  Operators o(ld);
  for (double& v : o.v) v = u(rng);
  std::vector<double> tang(size_t(ld) * 36);
  for (double& v : tang) v = u(rng);
  const double area[2] = {0.5, 0.8}, th[2] = {0.2, 0.4}, wl[3] = {5.0 / 18, 8.0 / 18, 5.0 / 18};
  for (double etad2 : {0.5, 0.1}) {
    std::vector<double> ke(size_t(ld) * 231, kNaN);
    int32_t ipkt = 0;
    for (int32_t k = 0; k < 3; ++k)
      for (int32_t p = 1; p <= 4; ++p) {
        TrianglePoint pt;
        pt.nblk = ld, pt.nel = nel, pt.ngaus = 4, pt.igaus = p, pt.wthk = wl[k], pt.etad2 = etad2;
        pt.area = area, pt.thick = th;
        std::vector<double> t = tang;
        MSTFSY(ke.data(), ++ipkt, pt, o.op(), t.data());
        const double wI = p == 4 ? etad2 : (1 - etad2) / 3;
        EXPECT_DOUBLE_EQ(t[0], wI * area[0] * wl[k] * th[0] * tang[0]);
      }
    for (int32_t e = 1; e <= nel; ++e) {
      double K[21][21];
      denseMaterial(o, tang, ld, e, area[e - 1] * th[e - 1], K);
      for (int32_t j = 1; j <= 21; ++j)
        for (int32_t i = 1; i <= j; ++i)
          EXPECT_NEAR(ke[size_t(e - 1) + size_t(ld) * size_t(packed(i, j) - 1)], K[i - 1][j - 1], 1e-12 * 100);
    }
  }
}

TEST_F(Shell3Stiffness, RuleAndMatrixLengthErrors) {
  struct Case {
    const char* what;
    int32_t ngaus, lssodu, lenelm, mxrwok, nr;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"two in-plane points", 2, 0, 441, 450, 111, {" The number of Gauss points: ", " 2 is not correct.", "ELMAD2"}},
      {"packed 200", 1, 1, 200, 450, 112,
       {" The dimension of the element matrix:      200", " is not correct.         Required is:      231", "ELMAD2"}},
      {"full 400", 1, 0, 400, 450, 112, {" The dimension of the element matrix:      400", "Required is:      441"}},
      {"full not a square", 1, 2, 500, 900, 112, {" The dimension of the element matrix:      500", "Required is:      529"}},
      {"full 484, work area too small", 1, 0, 484, 450, 112, {" The dimension of the element matrix:      450"}},
      {"full 484", 1, 0, 484, 461, 0, {}},
      {"packed 441", 1, 1, 441, 450, 0, {}},
  };
  for (const Case& c : cases) {
    vars::intVar("GLSTEUR:LSSODU") = c.lssodu;
    vars::intVar("GLSTEUR:MXRWOK") = c.mxrwok;
    TriangleShellBlock b(8, 2, itshl1(), 5, c.ngaus == 2 ? 1 : c.ngaus, 2);
    prestressed(b, 6);
    ASSERT_FALSE(ELMRD2(b.call(), triangleElasticLaw()));
    b.gr[2] = c.ngaus;
    b.matrix(c.lenelm);
    b.wk.assign(size_t(b.ld) * size_t(c.mxrwok), 0.0);
    MessageFile m;
    StopCapture cap;
    bool failed = true;
    const int status = stopStatusOf([&] { failed = ELMAD2(b.call(), standInTangent()); });
    EXPECT_EQ(status, c.nr ? 6 : -1) << c.what << m.text();
    if (!c.nr) {
      EXPECT_FALSE(failed);
      const int32_t n = c.lssodu == 1 ? 21 : 22;
      for (int32_t e = 1; e <= b.nel; ++e) EXPECT_TRUE(std::isfinite(c.lssodu == 1 ? b.packedAt(e, 231) : b.full(e, 21, 21, n)));
      if (n == 22)
        for (int32_t e = 1; e <= b.nel; ++e) EXPECT_EQ(b.full(e, 22, 22, 22), 0.0);
      continue;
    }
    EXPECT_NE(m.text().find("ERROR MESSAGE --->" + fmt::I(c.nr, 10)), std::string::npos) << c.what << m.text();
    for (const std::string& l : c.lines) EXPECT_NE(m.text().find(l), std::string::npos) << c.what << "\n" << m.text();
  }
}

// The group set-up finds a matrix length the stiffness phase cannot use, once, before
// the assembly's region; a sound length passes.
TEST_F(Shell3Stiffness, GroupSetUpChecksTheMatrixLength) {
  struct Case {
    int32_t lssodu, lenelm, nr;
    const char* line;
  };
  const arrays::IntArray blkinf{arrays::arrayAt("ELEMTYP:BLKINF")};
  for (const Case& c : {Case{1, 200, 112, " The dimension of the element matrix:      200"}, Case{0, 231, 112, "Required is:      441"},
                        Case{0, 441, 0, ""}, Case{1, 231, 0, ""}}) {
    vars::intVar("GLSTEUR:LSSODU") = c.lssodu;
    vars::intVar("GLSTEUR:LENELM") = c.lenelm;
    vars::intVar("GLSTEUR:MXELFR") = 21;
    vars::intVar("GLSTEUR:MXIWOK") = 2;
    blkinf(3) = 1, blkinf(4) = 10, blkinf(5) = 6, blkinf(13) = 3, blkinf(14) = 8, blkinf(16) = 0;
    MessageFile m;
    StopCapture cap;
    const int status = stopStatusOf([&] { checkShell3Group(itshl1(), 5); });
    EXPECT_EQ(status, c.nr ? 6 : -1) << c.lenelm << m.text();
    if (c.nr) {
      EXPECT_NE(m.text().find(c.line), std::string::npos) << m.text();
      EXPECT_NE(m.text().find("ELMAD2"), std::string::npos) << m.text();
    }
  }
}

TEST_F(Shell3Stiffness, SameBitsForEveryBlockLengthAndTeam) {
  // The same 37 elements in blocks of 16, 63 and 128, with the model-4 law and tangent,
  // by one thread and by a team of 8 (each block on its own arrays): forces and matrices.
  // 37 is odd and no multiple of the kernels' chunks, so chunk edges and the lone last
  // lane fall on different elements for each block length.
  constexpr int32_t kCount = 37;
  TriangleShellBlock src(kCount, kCount, itshl1(), 4, 3, 3);
  std::mt19937 rng(70);
  std::uniform_real_distribution<double> u(-1, 1);
  deformedBlock(
      src, 3, [&](std::array<double, 3> x) { return std::array<double, 3>{1.004 * x[0] + 0.002 * u(rng), x[1], x[2]}; },
      0.1);
  const size_t rec = src.se.size() / size_t(kCount);
  auto matrices = [&](int32_t ld, int threads) {
    const int nblocks = (kCount + ld - 1) / ld;
    std::vector<TriangleShellBlock> blocks;
    for (int k = 0; k < nblocks; ++k) {
      const int32_t first = k * ld, nel = std::min(ld, kCount - first);
      blocks.emplace_back(ld, nel, itshl1(), 4, 3, 3);
      TriangleShellBlock& b = blocks.back();
      for (int32_t e = 1; e <= nel; ++e) {
        for (int32_t s = 0; s < 21; ++s) {
          b.xe[size_t(e - 1) + size_t(ld) * size_t(s)] = src.xe[size_t(first + e - 1) + size_t(kCount) * size_t(s)];
          b.u[size_t(e - 1) + size_t(ld) * size_t(s)] = src.u[size_t(first + e - 1) + size_t(kCount) * size_t(s)];
        }
        for (int32_t c = 1; c <= 8; ++c) b.output(e, c) = src.output(first + e, c);
        b.th[size_t(e - 1)] = src.th[size_t(first + e - 1)];
      }
      std::copy(src.se.begin() + std::ptrdiff_t(rec * size_t(first)), src.se.begin() + std::ptrdiff_t(rec * size_t(first + nel)),
                b.se.begin());
    }
    std::vector<char> failed(size_t(nblocks), 0);
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int k = 0; k < nblocks; ++k) {
      TriangleShellBlock& b = blocks[size_t(k)];
      failed[size_t(k)] = ELMRD2(b.call()) || ELMAD2(b.call());
    }
    std::vector<double> all;
    for (int k = 0; k < nblocks; ++k) {
      EXPECT_EQ(failed[size_t(k)], 0);
      TriangleShellBlock& b = blocks[size_t(k)];
      for (int32_t e = 1; e <= b.nel; ++e) {
        for (int32_t s = 1; s <= 441; ++s) all.push_back(b.ke[size_t(e - 1) + size_t(ld) * size_t(s - 1)]);
        for (int32_t q = 1; q <= 21; ++q) all.push_back(b.force(e, q));
      }
    }
    return all;
  };
  const std::vector<double> one = matrices(128, 1);
  ASSERT_EQ(one.size(), size_t(kCount * (441 + 21)));
  for (double v : one) ASSERT_TRUE(std::isfinite(v));
  for (int32_t ld : {16, 63, 128})
    for (int threads : {1, 8}) EXPECT_EQ(matrices(ld, threads), one) << ld << " " << threads;
  // Every kernel set the processor has: lane groups of two and of four.
  const KernelIsa start = kernelIsa();
  for (KernelIsa isa : {KernelIsa::Baseline, KernelIsa::Avx2, KernelIsa::Avx512}) {
    if (!setKernelIsa(isa)) continue;
    EXPECT_EQ(matrices(63, 1), one) << int(isa);
  }
  setKernelIsa(start);
}


// Models 1 and 2 through their tangents: at the initial state (C = I, no stress, no
// yielding point) every one is Hooke's law, so the matrices are model 4's.
TEST_F(Shell3Stiffness, KinematicHardeningModelsAtTheInitialState) {
  vars::intVar("GLSTEUR:LSSODU") = 1;
  vars::intVar("STOFFGB:SYMFLA") = 1;
  auto matrix = [&](int32_t model) {
    TriangleShellBlock b(4, 3, itshl1(), model, 3, 3);
    for (int32_t e = 1; e <= 3; ++e) b.flat(e, {{{0, 0}, {1.0 + 0.1 * e, 0.2}, {0.3, 0.9}}}, 0.8);
    b.rest();
    EXPECT_FALSE(b.init().failed());
    b.matrix(231);
    EXPECT_FALSE(ELMAD2(b.call()));
    return b.ke;
  };
  expectKinematicModelsAsModel4(matrix);
}

}  // namespace
}  // namespace kovran::test
