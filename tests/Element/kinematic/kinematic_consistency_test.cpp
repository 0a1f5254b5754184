// The tangents of material models 1 and 2 against central differences of their stress
// update in the Green strain, at yielding points with a prior history and a rotated A.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Element/kinematic/kinematic_laws.h"
#include "Element/kinematic/kinematic_tangent.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/stoffgb.h"
#include "startup/variable_blocks.h"
#include "support/kinematic_point.h"

namespace kovran {
namespace {

using test::KinematicCall;

class KinConsistency : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    var::SYMFLA = 0;
    var::LSSODU = 1;
    vars::realVar("FTOL").set(1e-12);
  }
};

TEST_F(KinConsistency, TangentIsTheDerivativeOfTheUpdate) {
  const std::array<std::array<double, 6>, 3> history = {
      std::array<double, 6>{1.006, 0.997, 0.997, 0.0, 0.0, 0.0},
      std::array<double, 6>{1.009, 0.996, 0.995, 0.003, 0.0, 0.0},
      std::array<double, 6>{1.011, 0.994, 0.995, 0.004, 0.002, -0.001}};
  const std::array<double, 6> cNow = {1.0135, 0.9925, 0.9935, 0.0055, 0.0028, -0.0012};
  for (int model : {1, 2}) {
    test::kinematicMaterial(model);
    KinematicCall b(model, 1, test::kinematicRecord(model));
    for (const auto& c : history) {
      b.setC(0, c);
      b.run(1);
      ASSERT_EQ(b.fail, 0);
    }
    ASSERT_GT(b.st(0, 16), 0.0);
    // A turned by a plastic spin about an oblique axis: A R, R a rotation.
    const double t = 0.3, ax[3] = {0.48, 0.6, 0.64};
    double R[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) R[i][j] = (i == j ? std::cos(t) : 0.0) + (1 - std::cos(t)) * ax[i] * ax[j];
    R[0][1] -= std::sin(t) * ax[2], R[1][0] += std::sin(t) * ax[2], R[0][2] += std::sin(t) * ax[1];
    R[2][0] -= std::sin(t) * ax[1], R[1][2] -= std::sin(t) * ax[0], R[2][1] += std::sin(t) * ax[0];
    constexpr int gi[9] = {0, 1, 2, 0, 0, 1, 1, 2, 2}, gj[9] = {0, 1, 2, 1, 2, 2, 0, 0, 1};
    double A[3][3];
    for (int g = 0; g < 9; ++g) A[gi[g]][gj[g]] = b.st(0, 7 + g);
    for (int g = 0; g < 9; ++g) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += A[gi[g]][k] * R[k][gj[g]];
      b.st(0, 7 + g) = s;
    }
    // The C of the current iterate in the frame of the turned A: C_A = A^-T Ce A^-1 with Ce
    // that of the unturned state, so that the point is still loaded.
    const std::vector<double> start = b.state;
    auto update = [&](const std::array<double, 6>& c) {
      b.state = start;
      b.setC(0, c);
      b.run(1);
      EXPECT_EQ(b.fail, 0);
      std::array<double, 6> s{};
      for (int k = 0; k < 6; ++k) s[size_t(k)] = b.s(0, k + 1);
      return s;
    };
    // Rotate the load with the history: C -> R^T C R keeps the point yielding.
    std::array<double, 6> c0{};
    {
      const int si[6] = {0, 1, 2, 0, 0, 1}, sj[6] = {0, 1, 2, 1, 2, 2};
      double C[3][3];
      for (int k = 0; k < 6; ++k) C[si[k]][sj[k]] = C[sj[k]][si[k]] = cNow[size_t(k)];
      for (int k = 0; k < 6; ++k) {
        double s = 0.0;
        for (int p = 0; p < 3; ++p)
          for (int q = 0; q < 3; ++q) s += R[p][si[k]] * C[p][q] * R[q][sj[k]];
        c0[size_t(k)] = s;
      }
    }
    update(c0);
    ASSERT_GT(b.dst(0, 16), 0.0) << model;
    // The tangent at the converged state.
    const int32_t n = 1, w = b.ns;
    std::vector<double> tan(36), H = b.state, dH = b.incr, T(36), P(9), V(9), pack(std::size_t{uint32_t(w)}), st(std::size_t{uint32_t(w)}),
        kinv(36), S(6), qp(9), lam(1), eps(1), D(36), M(36);
    std::vector<int32_t> list(1);
    auto f = model == 1 ? VEP14A : VEP34A;
    f(n, 1, b.E, b.nu, 1.0, tan.data(), b.C.data(), H.data(), dH.data(), list.data(), nullptr, T.data(), P.data(),
      V.data(), pack.data(), st.data(), kinv.data(), S.data(), qp.data(), lam.data(), eps.data(), D.data(),
      M.data(), b.param.data());
    ASSERT_EQ(list[0], 1);
    // Central differences in the Green strain, engineering shears.
    const double h = 1e-7;
    double diff = 0.0, norm = 0.0;
    for (int c = 0; c < 6; ++c) {
      std::array<double, 6> up = c0, dn = c0;
      const double dc = c < 3 ? 2 * h : h;
      up[size_t(c)] += dc, dn[size_t(c)] -= dc;
      const auto su = update(up), sd = update(dn);
      for (int r = 0; r < 6; ++r) {
        const double fd = (su[size_t(r)] - sd[size_t(r)]) / (2 * h), tg = tan[size_t(r + 6 * c)];
        diff += (tg - fd) * (tg - fd);
        norm += fd * fd;
      }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3e", std::sqrt(diff / norm));
    RecordProperty(model == 1 ? "mismatch1" : "mismatch2", text);
    EXPECT_LE(std::sqrt(diff / norm), 1e-5) << "model " << model;
    EXPECT_EQ(kinematicElasticFallbacks(), 0);
  }
}

}  // namespace
}  // namespace kovran
