// The membrane's kernels: strain operator, Cauchy-Green tensor, forces, geometric and
// material stiffness, against finite differences, closed forms and each other.
#include "Element/membrane/membrane_kernels.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "Element/membrane/membrane_layout.h"
#include "datamanagement/variable_tables.h"
#include "support/membrane_block.h"

using namespace kovran;
using namespace kovran::membrane;
using test::MembraneBlock;

namespace {

class MembraneKernels : public ::testing::Test {
 protected:
  void SetUp() override {
    test::shellDataBase();
    vars::intVar("ELEMTYP:REFMEM") = 0;
    vars::realVar("MACHZAHL:RECHGN") = 1e-18;
  }
};

// Work columns as the phases place them.
constexpr int32_t kStress = 1, kTangent = 22, kScratch = 10, kStrainOp = 62, kStressOp = 89, kCauchy = 5,
                  kGradLoc = 100;

MembraneBlock randomBlock(int32_t ld, int32_t nel, uint32_t seed, double disp = 0.1) {
  MembraneBlock b(ld, nel);
  std::mt19937 rng(seed);
  for (int e = 1; e <= nel; ++e) test::fillRandom(b, e, rng);
  std::uniform_real_distribution<double> u(-disp, disp), t(0.5, 1.5);
  for (int e = 1; e <= nel; ++e) b.thick[size_t(e - 1)] = t(rng);
  EXPECT_FALSE(b.init().failed());
  for (int e = 1; e <= nel; ++e)
    for (int j = 1; j <= 9; ++j) b.dof(e, j) = u(rng);
  return b;
}

void tensor(MembraneBlock& b) { RCGTDM(b.disps(), b.nel, b.operators().grad, b.workAt(kCauchy), b.workAt(kGradLoc)); }
void strainOperator(MembraneBlock& b) {
  BMATDM(b.disps(), b.nel, b.dataRows(), b.operators(), b.gradients(), b.workAt(kStrainOp));
}
void forces(MembraneBlock& b) {
  IFORDM(b.forces(), b.disps(), b.dataRows(), b.nel, b.operators(), b.gradients(), b.workAt(kStrainOp),
         b.workAt(kStress));
}
void geometric(MembraneBlock& b, const EntryPos& map = kFullEntryPos) {
  GSTFDM(b.matrices(), b.nel, b.operators().grad, map, b.workAt(kStress), b.workAt(kScratch));
}
void setStress(MembraneBlock& b, int32_t e, double s11, double s22, double s33, double s12) {
  b.work(e, 1) = s11, b.work(e, 2) = s22, b.work(e, 3) = s33, b.work(e, 4) = s12;
}

// B is the derivative of (E11, E22, 2 E12) = ((C11 - 1)/2, (C22 - 1)/2, C12); E is quadratic
// in u, so central differences are exact up to rounding.
TEST_F(MembraneKernels, StrainOperatorIsTheDerivativeOfTheTensor) {
  MembraneBlock b = randomBlock(8, 5, 11, 0.3);
  strainOperator(b);
  const double h = 1e-5;
  for (int e = 1; e <= 5; ++e)
    for (int j = 1; j <= 9; ++j) {
      const double u0 = b.dof(e, j);
      double c[2][4];
      for (int s = 0; s < 2; ++s) {
        b.dof(e, j) = u0 + (s ? -h : h);
        tensor(b);
        for (int k = 0; k < 4; ++k) c[s][k] = b.work(e, kCauchy + k);
      }
      b.dof(e, j) = u0;
      const double fd[3] = {(c[0][0] - c[1][0]) / (4 * h), (c[0][1] - c[1][1]) / (4 * h), (c[0][3] - c[1][3]) / (2 * h)};
      for (int s = 1; s <= 3; ++s)
        EXPECT_NEAR(b.work(e, kStrainOp - 1 + strainValue(s, j)), fd[s - 1], 1e-9) << e << " " << j << " " << s;
    }
}

// Zero displacements: B is B0, the gradients vanish, C is the unit tensor exactly.
TEST_F(MembraneKernels, ZeroDisplacementsGiveTheReferenceOperator) {
  MembraneBlock b = randomBlock(8, 3, 5);
  std::fill(b.u.begin(), b.u.end(), 0.0);
  strainOperator(b);
  tensor(b);
  for (int e = 1; e <= 3; ++e) {
    for (int v = 1; v <= 27; ++v) EXPECT_EQ(b.work(e, kStrainOp - 1 + v), b.data(e, kDataLinStrain.first - 1 + v));
    for (int c : {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61}) EXPECT_EQ(b.work(e, c), 0.0);
    EXPECT_EQ(b.work(e, kCauchy), 1.0); EXPECT_EQ(b.work(e, kCauchy + 1), 1.0);
    EXPECT_EQ(b.work(e, kCauchy + 2), 0.0); EXPECT_EQ(b.work(e, kCauchy + 3), 0.0);
  }
}

// At frozen stress R = 0.5 W B^T sigma is linear in u; its derivative is 0.5 W K_geo.
TEST_F(MembraneKernels, ForceDerivativeAtFrozenStressIsTheGeometricStiffness) {
  MembraneBlock b = randomBlock(8, 4, 17, 0.2);
  for (int e = 1; e <= 4; ++e) setStress(b, e, 120.0 + e, -40.0, 7.0, 33.0 * e);
  geometric(b);
  const double h = 1e-4;
  for (int e = 1; e <= 4; ++e) {
    const double w = 0.5 * b.data(e, kDataVolFactor.first);
    double scale = 0;
    for (int p = 1; p <= 81; ++p) scale = std::max(scale, std::fabs(w * b.matrix(e, p)));
    for (int j = 1; j <= 9; ++j) {
      const double u0 = b.dof(e, j);
      double r[2][9];
      for (int s = 0; s < 2; ++s) {
        b.dof(e, j) = u0 + (s ? -h : h);
        forces(b);
        for (int i = 0; i < 9; ++i) r[s][i] = b.force(e, i + 1);
      }
      b.dof(e, j) = u0;
      for (int i = 1; i <= 9; ++i)
        EXPECT_NEAR((r[0][i - 1] - r[1][i - 1]) / (2 * h), w * b.matrix(e, kFullEntryPos(i, j)), 1e-9 * scale)
            << e << " " << i << " " << j;
    }
  }
}

// Every node pair's 3 x 3 block is sum sigma_ab dNa/dx_a dNb/dx_b times the unit matrix;
// sigma33 changes nothing; full storage is bit-symmetric; isotropic stress: s (b_i1 b_j1 + b_i2 b_j2).
TEST_F(MembraneKernels, GeometricStiffnessClosedForms) {
  MembraneBlock b = randomBlock(8, 3, 23);
  setStress(b, 1, 50.0, -20.0, 0.0, 12.5);
  setStress(b, 2, 1.0, 3.0, 0.0, -2.0);
  setStress(b, 3, 9.0, 9.0, 0.0, 0.0);
  geometric(b);
  for (int e = 1; e <= 3; ++e) {
    const double s[2][2] = {{b.work(e, 1), b.work(e, 4)}, {b.work(e, 4), b.work(e, 2)}};
    double scale = 0;
    for (int p = 1; p <= 81; ++p) scale = std::max(scale, std::fabs(b.matrix(e, p)));
    for (int a = 1; a <= 3; ++a)
      for (int c = 1; c <= 3; ++c) {
        double g = 0;
        for (int al = 0; al < 2; ++al)
          for (int be = 0; be < 2; ++be)
            g += s[al][be] * b.data(e, 10 + 2 * (a - 1) + al) * b.data(e, 10 + 2 * (c - 1) + be);
        for (int k = 1; k <= 3; ++k)
          for (int l = 1; l <= 3; ++l)
            EXPECT_NEAR(b.matrix(e, kFullEntryPos(unknown(a, k), unknown(c, l))), k == l ? g : 0.0, 1e-14 * scale);
      }
    for (int i = 1; i <= 9; ++i)
      for (int j = 1; j <= 9; ++j) EXPECT_EQ(b.matrix(e, kFullEntryPos(i, j)), b.matrix(e, kFullEntryPos(j, i)));
  }
  const OperatorRows<const double> G = b.operators().grad;
  for (int i = 1; i <= 9; ++i)
    for (int j = 1; j <= 9; ++j) {
      double d = 0;
      for (int m = 1; m <= 3; ++m) d += G(3, gradValue(i, 1, m)) * G(3, gradValue(j, 1, m)) + G(3, gradValue(i, 2, m)) * G(3, gradValue(j, 2, m));
      EXPECT_NEAR(b.matrix(3, kFullEntryPos(i, j)), 9.0 * d, 1e-13);
    }
  // sigma33 is not read.
  const std::vector<double> before = b.ke;
  for (int e = 1; e <= 3; ++e) b.work(e, 3) = 1e6;
  geometric(b);
  EXPECT_EQ(b.ke, before);
}

// Packed storage writes exactly positions 1-45 of elements 1..NEL; a permuted full map is
// honoured; every value is assigned, whatever the positions held.
TEST_F(MembraneKernels, GeometricStiffnessStoragesAndMaps) {
  MembraneBlock b = randomBlock(6, 4, 29);
  for (int e = 1; e <= 4; ++e) setStress(b, e, 10.0 * e, 4.0, 0.0, -3.0);
  geometric(b);
  const std::vector<double> full = b.ke;
  std::fill(b.ke.begin(), b.ke.end(), -9.0);
  geometric(b, kPackedEntryPos);
  for (int e = 1; e <= 6; ++e)
    for (int p = 1; p <= 81; ++p) {
      if (e > 4 || p > 45) {
        EXPECT_EQ(b.matrix(e, p), -9.0) << e << " " << p;
        continue;
      }
    }
  for (int e = 1; e <= 4; ++e)
    for (int j = 1; j <= 9; ++j)
      for (int i = j; i <= 9; ++i)
        EXPECT_EQ(b.matrix(e, i * (i - 1) / 2 + j), full[size_t(e - 1) + 6 * size_t(kFullEntryPos(i, j) - 1)]);
  // The transposed map (row by row), index 81 still 81.
  EntryPos rows;
  for (int i = 1; i <= 9; ++i)
    for (int j = 1; j <= 9; ++j) rows.pos[size_t((j - 1) * 9 + i - 1)] = (i - 1) * 9 + j;
  ASSERT_TRUE(rows.full());
  std::fill(b.ke.begin(), b.ke.end(), -9.0);
  geometric(b, rows);
  for (int e = 1; e <= 4; ++e)
    for (int i = 1; i <= 9; ++i)
      for (int j = 1; j <= 9; ++j)
        EXPECT_EQ(b.matrix(e, (i - 1) * 9 + j), full[size_t(e - 1) + 6 * size_t(kFullEntryPos(i, j) - 1)]);
  // Zero stress: zero entries.
  for (int e = 1; e <= 4; ++e) setStress(b, e, 0, 0, 0, 0);
  geometric(b);
  for (int e = 1; e <= 4; ++e)
    for (int p = 1; p <= 81; ++p) EXPECT_EQ(b.matrix(e, p), 0.0);
}

// A general symmetric D: GSTFDM + MSTFDM is the derivative of the forces of the stress
// sigma = D (E11, E22, 2 E12), i.e. the element's tangent.
TEST_F(MembraneKernels, MaterialAndGeometricStiffnessAreTheForceDerivative) {
  MembraneBlock b = randomBlock(8, 3, 31, 0.2);
  const double D[9] = {2100, 630, 55, 630, 1800, -40, 55, -40, 700};
  auto stressOfStrain = [&] {
    tensor(b);
    for (int e = 1; e <= 3; ++e) {
      const double E[3] = {(b.work(e, kCauchy) - 1) / 2, (b.work(e, kCauchy + 1) - 1) / 2, b.work(e, kCauchy + 3)};
      double s[3];
      for (int r = 0; r < 3; ++r) s[r] = D[r] * E[0] + D[r + 3] * E[1] + D[r + 6] * E[2];
      setStress(b, e, s[0], s[1], 0.0, s[2]);
    }
  };
  stressOfStrain();
  geometric(b);
  // The tangent lives over GSTFDM's scratch: formed after it, as in the stiffness phase.
  for (int e = 1; e <= 3; ++e)
    for (int k = 0; k < 9; ++k) b.work(e, kTangent + k) = D[k];
  MSTFDM(b.matrices(), b.disps(), b.dataRows(), 3, b.operators(), b.gradients(), b.workAt(kStrainOp),
         b.workAt(kStressOp), b.workAt(kTangent), kFullEntryPos, 1, false);
  const double h = 1e-6;
  for (int e = 1; e <= 3; ++e) {
    double scale = 0;
    for (int p = 1; p <= 81; ++p) scale = std::max(scale, std::fabs(b.matrix(e, p)));
    for (int j = 1; j <= 9; ++j) {
      const double u0 = b.dof(e, j);
      double r[2][9];
      for (int s = 0; s < 2; ++s) {
        b.dof(e, j) = u0 + (s ? -h : h);
        stressOfStrain();
        forces(b);
        for (int i = 0; i < 9; ++i) r[s][i] = b.force(e, i + 1);
      }
      b.dof(e, j) = u0;
      for (int i = 1; i <= 9; ++i)
        EXPECT_NEAR((r[0][i - 1] - r[1][i - 1]) / (2 * h), b.matrix(e, kFullEntryPos(i, j)), 1e-7 * scale)
            << e << " " << i << " " << j;
    }
  }
}

// MSTFDM's storages and flags on sentinel-filled arrays.
TEST_F(MembraneKernels, MaterialStiffnessFlagsAndStorages) {
  const int nel = 3, ld = 5;
  MembraneBlock b = randomBlock(ld, nel, 37);
  const double D[9] = {5, 1, 0.5, 2, 4, -1, 0.25, 3, 6};  // unsymmetric
  for (int e = 1; e <= ld; ++e)
    for (int k = 0; k < 9; ++k) b.work(e, kTangent + k) = D[k];
  b.data(2, kDataVolFactor.first) = 0.0;
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> r(-1, 1);
  std::vector<double> incoming(b.ke.size());
  for (double& v : incoming) v = r(rng);
  auto run = [&](const EntryPos& map, int symfla, bool stab) {
    b.ke = incoming;
    for (int c = kStrainOp; c < kStressOp + 27; ++c)
      for (int e = 1; e <= ld; ++e) b.work(e, c) = -5.0;
    MSTFDM(b.matrices(), b.disps(), b.dataRows(), nel, b.operators(), b.gradients(), b.workAt(kStrainOp),
           b.workAt(kStressOp), b.workAt(kTangent), map, symfla, stab);
  };
  auto in = [&](int e, int p) { return incoming[size_t(e - 1) + size_t(ld) * size_t(p - 1)]; };
  // Stabilisation: only the factor; the operators are not formed.
  for (const EntryPos* map : {&kFullEntryPos, &kPackedEntryPos}) {
    run(*map, 1, true);
    for (int e = 1; e <= ld; ++e) {
      const double w = e <= nel ? b.data(e, kDataVolFactor.first) : 0.0;
      for (int p = 1; p <= 81; ++p) {
        const bool scaled = e <= nel && p <= map->positions();
        EXPECT_EQ(b.matrix(e, p), scaled ? in(e, p) * w * 0.5 : in(e, p)) << e << " " << p;
      }
      EXPECT_EQ(b.work(e, kStrainOp), -5.0);
      EXPECT_EQ(b.work(e, kStressOp + 26), -5.0);
    }
  }
  // Full with SYMFLA 1: bit-symmetric although the incoming matrix is not.
  run(kFullEntryPos, 1, false);
  for (int e = 1; e <= nel; ++e)
    for (int i = 1; i <= 9; ++i)
      for (int j = 1; j <= 9; ++j) EXPECT_EQ(b.matrix(e, kFullEntryPos(i, j)), b.matrix(e, kFullEntryPos(j, i)));
  // Full with SYMFLA 0: (i, j) = incoming + B(., i) . (D B)(., j), then the factor.
  run(kFullEntryPos, 0, false);
  for (int e = 1; e <= nel; ++e) {
    const double w = b.data(e, kDataVolFactor.first);
    double scale = 1;
    for (int p = 1; p <= 81; ++p) scale = std::max(scale, std::fabs(b.matrix(e, p)));
    for (int i = 1; i <= 9; ++i)
      for (int j = 1; j <= 9; ++j) {
        double k = 0;
        for (int s = 1; s <= 3; ++s) {
          double db = 0;
          for (int q = 1; q <= 3; ++q) db += D[tangentValue(s, q) - 1] * b.work(e, kStrainOp - 1 + strainValue(q, j));
          k += b.work(e, kStrainOp - 1 + strainValue(s, i)) * db;
        }
        EXPECT_NEAR(b.matrix(e, kFullEntryPos(i, j)), (in(e, kFullEntryPos(i, j)) + k) * w * 0.5, 1e-13 * scale)
            << e << " " << i << " " << j;
      }
  }
  // W = 0 zeroes the element (element 2 above); rows past NEL stay.
  for (int p = 1; p <= 81; ++p) {
    EXPECT_EQ(b.matrix(2, p), 0.0);
    for (int e = nel + 1; e <= ld; ++e) EXPECT_EQ(b.matrix(e, p), in(e, p));
  }
  // Packed: exactly 45 positions change.
  run(kPackedEntryPos, 1, false);
  for (int e = 1; e <= ld; ++e)
    for (int p = 46; p <= 81; ++p) EXPECT_EQ(b.matrix(e, p), in(e, p));
}

// Turning the deformed state by 90 degrees about (1, 2, 3)/sqrt(14): C stays, forces turn;
// a rigid translation leaves C the unit tensor.
TEST_F(MembraneKernels, ObjectivityAndRigidTranslation) {
  MembraneBlock b = randomBlock(8, 4, 41, 0.25);
  for (int e = 1; e <= 4; ++e) setStress(b, e, 30.0, 10.0 * e, 0.0, -5.0);
  tensor(b);
  forces(b);
  std::vector<double> C(16), f(36);
  for (int e = 1; e <= 4; ++e) {
    for (int k = 0; k < 4; ++k) C[size_t(4 * (e - 1) + k)] = b.work(e, kCauchy + k);
    for (int j = 1; j <= 9; ++j) f[size_t(9 * (e - 1) + j - 1)] = b.force(e, j);
  }
  const test::Mat3 Q = test::rotation(M_PI / 2, {1, 2, 3});
  for (int e = 1; e <= 4; ++e)
    for (int n = 1; n <= 3; ++n) {
      double x[3];
      for (int d = 1; d <= 3; ++d) x[d - 1] = b.x(e, n, d) + b.disp(e, n, d);
      for (int d = 1; d <= 3; ++d)
        b.disp(e, n, d) = Q[size_t(d - 1)][0] * x[0] + Q[size_t(d - 1)][1] * x[1] + Q[size_t(d - 1)][2] * x[2] - b.x(e, n, d);
    }
  tensor(b);
  forces(b);
  for (int e = 1; e <= 4; ++e) {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(b.work(e, kCauchy + k), C[size_t(4 * (e - 1) + k)], 1e-14);
    double fmax = 0;
    for (double v : f) fmax = std::max(fmax, std::fabs(v));
    for (int n = 1; n <= 3; ++n)
      for (int d = 1; d <= 3; ++d) {
        double want = 0;
        for (int c = 1; c <= 3; ++c) want += Q[size_t(d - 1)][size_t(c - 1)] * f[size_t(9 * (e - 1) + unknown(n, c) - 1)];
        EXPECT_NEAR(b.force(e, unknown(n, d)), want, 1e-13 * fmax);
      }
  }
  for (int e = 1; e <= 4; ++e)
    for (int n = 1; n <= 3; ++n)
      for (int d = 1; d <= 3; ++d) b.disp(e, n, d) = 0.37 * d - 1.1;
  tensor(b);
  for (int e = 1; e <= 4; ++e) {
    EXPECT_NEAR(b.work(e, kCauchy), 1.0, 1e-15); EXPECT_NEAR(b.work(e, kCauchy + 1), 1.0, 1e-15);
    EXPECT_EQ(b.work(e, kCauchy + 2), 0.0); EXPECT_NEAR(b.work(e, kCauchy + 3), 0.0, 1e-15);
  }
}

// Six triangles round an interior node in a plane tilted by 30 degrees, an affine
// displacement: one C in every element, and a constant stress leaves the interior node
// without force.
TEST_F(MembraneKernels, PatchOfSixTriangles) {
  std::array<std::array<double, 3>, 7> p{};
  for (int k = 1; k <= 6; ++k) {
    const double a = M_PI / 3 * k + 0.2 * std::sin(k);
    p[size_t(k)] = {std::cos(a) * (1 + 0.1 * k), std::sin(a), 0.0};
  }
  p[0] = {0.05, -0.03, 0.0};
  const test::Mat3 tilt = test::rotation(M_PI / 6, {1, 0, 0});
  const double A[3][3] = {{0.1, 0.05, 0.0}, {-0.02, 0.15, 0.03}, {0.04, -0.01, 0.02}}, c0[3] = {0.3, -0.2, 0.1};
  MembraneBlock b(8, 6);
  std::array<std::array<double, 3>, 7> X{};
  for (int k = 0; k <= 6; ++k)
    for (int i = 0; i < 3; ++i)
      X[size_t(k)][size_t(i)] = tilt[size_t(i)][0] * p[size_t(k)][0] + tilt[size_t(i)][1] * p[size_t(k)][1];
  int nodes[6][3];
  for (int e = 0; e < 6; ++e) nodes[e][0] = 0, nodes[e][1] = e + 1, nodes[e][2] = e == 5 ? 1 : e + 2;
  for (int e = 1; e <= 6; ++e)
    for (int n = 1; n <= 3; ++n)
      for (int d = 1; d <= 3; ++d) {
        const auto& x = X[size_t(nodes[e - 1][n - 1])];
        b.x(e, n, d) = x[size_t(d - 1)];
        b.disp(e, n, d) = A[d - 1][0] * x[0] + A[d - 1][1] * x[1] + A[d - 1][2] * x[2] + c0[d - 1];
      }
  ASSERT_FALSE(b.init().failed());
  tensor(b);
  for (int e = 2; e <= 6; ++e)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(b.work(e, kCauchy + k), b.work(1, kCauchy + k), 1e-14) << e << " " << k;
  for (int e = 1; e <= 6; ++e) setStress(b, e, 200.0, 80.0, 0.0, -35.0);
  forces(b);
  double f0[3] = {0, 0, 0}, fmax = 0;
  for (int e = 1; e <= 6; ++e)
    for (int d = 1; d <= 3; ++d) {
      f0[d - 1] += b.force(e, unknown(1, d));
      for (int n = 1; n <= 3; ++n) fmax = std::max(fmax, std::fabs(b.force(e, unknown(n, d))));
    }
  for (int d = 0; d < 3; ++d) EXPECT_NEAR(f0[d], 0.0, 1e-12 * fmax) << d;
}

// The same elements in blocks of 16 and of 128, on 1 and 8 threads: the same bits.
TEST_F(MembraneKernels, ResultsDoNotDependOnBlockLengthOrThreads) {
  const int n = 300;
  MembraneBlock all = randomBlock(n, n, 53, 0.2);
  struct Result {
    std::vector<double> data, ke, re;
  };
  auto run = [&](int L, int threads) {
    const int blocks = (n + L - 1) / L;
    std::vector<MembraneBlock> bs;
    for (int k = 0; k < blocks; ++k) {
      const int nel = std::min(L, n - k * L);
      MembraneBlock b(L, nel);
      for (int e = 1; e <= nel; ++e) {
        b.thick[size_t(e - 1)] = all.thick[size_t(k * L + e - 1)];
        for (int v = 1; v <= 9; ++v) {
          b.xe[size_t(e - 1 + L * (v - 1))] = all.xe[size_t(k * L + e - 1 + n * (v - 1))];
          b.u[size_t(e - 1 + L * (v - 1))] = all.u[size_t(k * L + e - 1 + n * (v - 1))];
        }
      }
      bs.push_back(std::move(b));
    }
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int k = 0; k < blocks; ++k) {
      MembraneBlock& b = bs[size_t(k)];
      b.init();
      for (int e = 1; e <= b.nel; ++e) setStress(b, e, 100.0 + k * L + e, 20.0, 0.0, -(k * L + e));
      geometric(b, kFullEntryPos);
      for (int e = 1; e <= b.nel; ++e)
        for (int c = 0; c < 9; ++c) b.work(e, kTangent + c) = 1000.0 * (c + 1);
      MSTFDM(b.matrices(), b.disps(), b.dataRows(), b.nel, b.operators(), b.gradients(), b.workAt(kStrainOp),
             b.workAt(kStressOp), b.workAt(kTangent), kFullEntryPos, 0, false);
      forces(b);
    }
    Result r;
    for (int k = 0; k < blocks; ++k) {
      MembraneBlock& b = bs[size_t(k)];
      for (int e = 1; e <= b.nel; ++e) {
        for (int v = 1; v <= 97; ++v) r.data.push_back(b.data(e, v));
        for (int p = 1; p <= 81; ++p) r.ke.push_back(b.matrix(e, p));
        for (int j = 1; j <= 9; ++j) r.re.push_back(b.force(e, j));
      }
    }
    return r;
  };
  const Result ref = run(128, 1);
  for (int L : {16, 128})
    for (int t : {1, 8}) {
      const Result r = run(L, t);
      EXPECT_EQ(r.data, ref.data) << L << " " << t;
      EXPECT_EQ(r.ke, ref.ke) << L << " " << t;
      EXPECT_EQ(r.re, ref.re) << L << " " << t;
    }
}

}  // namespace
