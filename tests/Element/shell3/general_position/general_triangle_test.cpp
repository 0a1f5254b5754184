// The phases of the general-position triangle ITSHL2 on a block: the element matrix is
// the derivative of the forces on its upper triangle (packed) or whole (full storage),
// repeated recoveries give the same changes, every kernel set gives the same bits, a rigid
// motion of the rest state gives no forces.
#include "Element/shell3/general_position/general_triangle.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "Element/common/element_warnings.h"
#include "datamanagement/kernel_isa.h"
#include "datamanagement/startup_variables.h"
#include "support/distortional_record.h"
#include "support/kinematic_point.h"
#include "support/shell_mesh.h"
#include "support/unit_files.h"

namespace kovran::test {
namespace {

constexpr double kE = 210000.0, kNu = 0.3;
constexpr double kScale = 1e-3;  // the current state's strains

class GeneralTriangle : public ::testing::Test {
 protected:
  void SetUp() override {
    shellDataBase();
    freshDataFields(400000);
    triangleBodies({{"SHEET", 8, {1, 0.2, 0}}});
    vars::realVar("STOFFGB:HOOKE1") = kE;
    vars::realVar("STOFFGB:HOOKE2") = kNu;
    vars::intVar("ISOMST") = 1;
    // A yield stress out of reach: the law is elastic (Hooke's law of ln Ce).
    vars::realVar("MATLIB:A1") = 1e30;
    vars::realVar("MATLIB:A2") = 0.0;
    vars::realVar("MATLIB:A3") = 0.5;
    vars::realVar("FTOL") = 1e10;        // elastic
    vars::logVar("ENGFLG") = true;       // Hooke's law of Ce - I: a constant, symmetric tangent
    vars::intVar("STOFFGB:SYMFLA") = 0;  // the law's tangent as it is, not its symmetric part
    const arrays::RealArray dir1{arrays::arrayAt("STOFFGB:DIR1")};
    dir1.set(1, 1.0), dir1.set(2, 0.2), dir1.set(3, 0.0);
    vars::intVar("INCITER:ITEI") = 2;
    setIstop(false);
  }
  MessageFile msg;
  UnitFile out{96, "listing", "run.out"};
};

// The block with the phases' arrays: work 962 columns, the VETMP slice, the matrices.
struct Phases : TriangleShellBlock {
  std::vector<double> wk2, tw, ke;
  Phases(int32_t ld, int32_t nel, int32_t nlage, int32_t model = 4)
      : TriangleShellBlock(ld, nel, vars::intVar("ELEMTYP:ITSHL2").get(), model, 1, nlage),
        wk2(size_t(ld) * kGeneralTriangleWork, 0.0),
        tw(size_t(ld) * kGeneralTriangleStiffnessTemp, 0.0),
        ke(size_t(ld) * 441, 0.0) {}
  ElementBlock phase(bool full = false) {
    ElementBlock b = call(2);
    b.WK = wk2.data(), b.MXRWOK = kGeneralTriangleWork, b.TW = tw.data(),
    b.MXTWOK = kGeneralTriangleStiffnessTemp;
    b.KE = ke.data(), b.LENELM = full ? 441 : 231, b.MXELFR = 21;
    return b;
  }
  // Element-order value j of element e's current nodal values (21 slots).
  double& dof(int32_t e, int32_t j) {
    if (j <= 12) {
      const int32_t n = (j - 1) / 4 + 1, k = (j - 1) % 4 + 1;
      return k == 4 ? extra(e, n) : cur(e, n, k);
    }
    const int32_t n = 4 + (j - 13) / 3, k = (j - 13) % 3 + 1;
    return cur(e, n, k);
  }
};

// Curved, distorted elements with tilted fibres of their own thicknesses; a small random
// current state (elastic), on a stretch of STRETCH along x.
void shape(Phases& p, std::mt19937& rng, double stretch = 1.0) {
  std::uniform_real_distribution<double> u(-1, 1);
  for (int32_t e = 1; e <= p.nel; ++e) {
    const double t = 0.8 + 0.1 * e;
    const std::array<std::array<double, 3>, 3> m = {
        {{0.1 * u(rng), 0.1 * u(rng), 0.05 * u(rng)},
         {1.0 + 0.1 * u(rng), 0.1 * u(rng), 0.2 + 0.05 * u(rng)},
         {0.1 * u(rng), 1.0 + 0.1 * u(rng), -0.1 + 0.05 * u(rng)}}};
    for (int c = 1; c <= 3; ++c) p.corner(e, c, m[size_t(c - 1)], {0.05 * u(rng), 0.05 * u(rng), 1.0}, t);
    p.th[size_t(e - 1)] = t;
  }
  p.rest();
  for (int32_t e = 1; e <= p.nel; ++e) {
    for (int32_t n = 1; n <= 6; ++n) p.cur(e, n, 1) *= stretch;
    for (int32_t j = 1; j <= 21; ++j) p.dof(e, j) += kScale * u(rng);
  }
}

// The element matrix against central differences of the forces (full storage: every
// entry; packed: the upper triangle); the largest entry of the matrix returned.
double expectDerivativeOfTheForces(Phases& p, bool full) {
  auto K = [&](int32_t e, int32_t i, int32_t j) {
    const int32_t r = std::min(i, j), c = std::max(i, j);
    const int64_t pos = full ? int64_t(i - 1) * 21 + j : r + int64_t(c) * (c - 1) / 2;
    return p.ke[size_t(pos - 1) * size_t(p.ld) + size_t(e - 1)];
  };
  double largest = 0;
  for (int32_t e = 1; e <= p.nel; ++e)
    for (int32_t i = 1; i <= 21; ++i)
      for (int32_t j = 1; j <= 21; ++j) largest = std::max(largest, std::abs(K(e, i, j)));
  const double h = 1e-7;
  for (int32_t e = 1; e <= p.nel; ++e)
    for (int32_t j = 1; j <= 21; ++j) {
      const double keep = p.dof(e, j);
      p.dof(e, j) = keep + h;
      EXPECT_FALSE(ELMRD3(p.phase(full)));
      const std::vector<double> plus = p.re;
      p.dof(e, j) = keep - h;
      EXPECT_FALSE(ELMRD3(p.phase(full)));
      p.dof(e, j) = keep;
      // The law's tangent is not symmetric at finite strain: packed, the matrix takes it on
      // its upper triangle, where it is the derivative of the forces; full, everywhere.
      for (int32_t i = 1; i <= (full ? 21 : j); ++i) {
        const size_t at = size_t(i - 1) * size_t(p.ld) + size_t(e - 1);
        EXPECT_NEAR(K(e, i, j), (plus[at] - p.re[at]) / (2 * h), 1e-5 * largest) << e << " " << i << " " << j;
      }
    }
  return largest;
}

// Packed: the upper triangle is the derivative (of a symmetric tangent: the face transform
// mixes both triangles of the internal one); full storage: the whole matrix, also with the
// unsymmetric tangent of Hooke's law of ln Ce (ENGFLG off).
TEST_F(GeneralTriangle, TheMatrixIsTheDerivativeOfTheForces) {
  std::mt19937 rng(12);
  for (auto [full, engineering] : {std::pair{false, true}, {true, true}, {true, false}}) {
    SCOPED_TRACE(testing::Message() << "full " << full << ", ENGFLG " << engineering);
    vars::intVar("GLSTEUR:LSSODU") = full ? 2 : 1;
    vars::logVar("ENGFLG") = engineering;
    Phases p(3, 2, 5);
    shape(p, rng);
    ASSERT_FALSE(p.init().failed());
    ASSERT_FALSE(ELMRD3(p.phase(full)));
    const std::vector<double> sd = p.sd, re = p.re;
    ASSERT_FALSE(ELMRD3(p.phase(full)));  // again from the same stored state: the same bits
    EXPECT_EQ(p.sd, sd);
    EXPECT_EQ(p.re, re);
    ASSERT_FALSE(ELMAD3(p.phase(full)));
    const double largest = expectDerivativeOfTheForces(p, full);
    auto K = [&](int32_t e, int32_t i, int32_t j) { return p.ke[size_t((i - 1) * 21 + j - 1) * size_t(p.ld) + size_t(e - 1)]; };
    if (full) {
      double skew = 0;
      for (int32_t e = 1; e <= p.nel; ++e)
        for (int32_t i = 1; i <= 21; ++i)
          for (int32_t j = 1; j <= 21; ++j) skew = std::max(skew, std::abs(K(e, i, j) - K(e, j, i)));
      if (engineering)
        EXPECT_LT(skew, 1e-12 * largest);
      else
        EXPECT_GT(skew, 1e-4 * largest);  // the whole tangent, not its symmetric part
    }
  }
}

// Models 1 and 2 yielding on a 1 % stretch: the residual through their stress updates
// (C itself, the history of the point) and the stiffness through their tangents agree.
TEST_F(GeneralTriangle, KinematicHardeningMatrixIsTheDerivativeOfTheForces) {
  vars::intVar("GLSTEUR:LSSODU") = 2;
  vars::realVar("FTOL") = 1e-12;
  vars::logVar("ENGFLG") = false;
  for (int32_t model : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "model " << model);
    std::mt19937 rng(7);
    kinematicMaterial(model);
    Phases p(3, 2, 3, model);
    (model == 1 ? p.mst14 : p.mzste) = kinematicRecord(model);
    shape(p, rng, 1.01);
    ASSERT_FALSE(p.init().failed());
    ASSERT_FALSE(ELMRD3(p.phase(true)));
    double eps = 0.0;  // state column 16, record word 22
    for (int32_t k = 1; k <= 3; ++k) eps = std::fmax(eps, p.change(1, k, 1, 22));
    EXPECT_GT(eps, 0.0);
    ASSERT_FALSE(ELMAD3(p.phase(true)));
    expectDerivativeOfTheForces(p, true);
  }
}

// Model 3 in an elastic state (P = I, no back stress): both triangles' forces are those
// of model 5's Hooke's law of Ce - I, the Saint-Venant-Kirchhoff stress, and the history
// increments are 0.
TEST_F(GeneralTriangle, DistortionalModelElasticForcesOfBothTriangles) {
  vars::intVar("GLSTEUR:LSSODU") = 2;
  for (bool general : {true, false}) {
    SCOPED_TRACE(general ? "ITSHL2" : "ITSHL1");
    auto forces = [&](int32_t model) {
      std::mt19937 rng(9);
      Phases p(3, 2, 3, model);
      if (!general) p.type = vars::intVar("ELEMTYP:ITSHL1").get();
      p.malu = isotropicDistortionalRecord();
      shape(p, rng);
      EXPECT_FALSE(p.init().failed());
      if (general) {
        EXPECT_FALSE(ELMRD3(p.phase(true)));
      } else {
        vars::realVar("ELEMTYP:ETAD2") = 0.5;
        EXPECT_FALSE(ELMRD2(p.call()));
      }
      if (model == 3)
        for (int32_t e = 1; e <= p.nel; ++e)
          for (int32_t k = 1; k <= 3; ++k)
            for (int32_t w = 13; w <= 29; ++w) EXPECT_EQ(p.change(e, k, 1, w), 0.0) << w;
      return p.re;
    };
    const std::vector<double> f3 = forces(3), f5 = forces(5);
    double big = 0;
    for (double x : f5) big = std::max(big, std::abs(x));
    ASSERT_GT(big, 0.0);
    for (size_t i = 0; i < f5.size(); ++i) EXPECT_NEAR(f3[i], f5[i], 1e-10 * big) << i;
  }
}

TEST_F(GeneralTriangle, EveryKernelSetGivesTheSameMatrices) {
  const KernelIsa start = kernelIsa();
  for (bool full : {false, true}) {
    SCOPED_TRACE(full);
    vars::intVar("GLSTEUR:LSSODU") = full ? 2 : 1;
    std::vector<double> ref;
    for (KernelIsa isa : {KernelIsa::Baseline, KernelIsa::Avx2, KernelIsa::Avx512}) {
      if (!setKernelIsa(isa)) continue;
      std::mt19937 rng(5);
      Phases p(13, 11, 5);
      shape(p, rng);
      ASSERT_FALSE(p.init().failed());
      ASSERT_FALSE(ELMRD3(p.phase(full)));
      ASSERT_FALSE(ELMAD3(p.phase(full)));
      if (ref.empty())
        ref = p.ke;
      else
        EXPECT_EQ(p.ke, ref) << int(isa);
    }
  }
  setKernelIsa(start);
}

TEST_F(GeneralTriangle, ARigidMotionOfTheRestStateGivesNoForces) {
  std::mt19937 rng(5);
  vars::intVar("GLSTEUR:LSSODU") = 1;
  Phases p(4, 3, 3);
  shape(p, rng);
  ASSERT_FALSE(p.init().failed());
  p.rest();
  for (int32_t e = 1; e <= p.nel; ++e)
    for (int32_t c = 1; c <= 3; ++c) p.extra(e, c) = 0.0;
  const double a = 0.6, c = std::cos(a), s = std::sin(a);
  for (int32_t e = 1; e <= p.nel; ++e)
    for (int32_t n = 1; n <= 6; ++n) {
      const double x = p.ref(e, n, 1), y = p.ref(e, n, 2), z = p.ref(e, n, 3);
      p.cur(e, n, 1) = c * x - s * z + 5.0, p.cur(e, n, 2) = y - 2.0, p.cur(e, n, 3) = s * x + c * z;
    }
  ASSERT_FALSE(ELMRD3(p.phase()));
  for (int32_t e = 1; e <= p.nel; ++e)
    for (int32_t q = 1; q <= 21; ++q) EXPECT_NEAR(p.force(e, q), 0.0, 1e-9 * kE) << e << " " << q;
  for (int32_t q = 1; q <= 21; ++q) EXPECT_EQ(p.force(4, q), 0.0);  // the row past the block
}


// Models 1 and 2 through their tangents: at the initial state every one is Hooke's law,
// so the matrices are model 4's.
TEST_F(GeneralTriangle, KinematicHardeningModelsAtTheInitialState) {
  vars::intVar("GLSTEUR:LSSODU") = 1;
  auto matrix = [&](int32_t model) {
    std::mt19937 rng(21);
    Phases p(3, 2, 5);
    p.model = model;
    p.lp = triangleHistoryCount(model) + 12;
    p.gr[3] = p.lp - 12;
    p.se.assign(size_t(p.nel) * size_t(p.points() * p.lp), 0.0);
    p.sd.assign(p.se.size(), 0.0);
    shape(p, rng);
    p.rest();
    EXPECT_FALSE(p.init().failed());
    EXPECT_FALSE(ELMAD3(p.phase()));
    return p.ke;
  };
  expectKinematicModelsAsModel4(matrix);
}

}  // namespace
}  // namespace kovran::test
