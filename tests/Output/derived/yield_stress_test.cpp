// Equivalent stresses by material model: closed forms per model and stress state, the
// point layout of the layers and rules, the wedge, and the walk over the blocks (each
// with its own material, layers a block lacks, types without values, thread counts).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Output/derived/yield_stress.h"
#include "Input/materials/material_store.h"
#include "Output/results/results_fixture.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/variables/elemtyp.h"

namespace kovran {
namespace {

using test::ResultsTest;
using namespace kovran::var;

// One vector block of NEL elements of TYPE: N points per layer, L layers, 6 components
// and A further values per record; stresses set per element and point by the caller.
struct TestBlock {
  int32_t rec[21] = {};
  std::vector<double> se, wk;
  ResultBlock b;
  TestBlock(int32_t type, int32_t model, int32_t nel, int32_t n, int32_t layers, int32_t a = 4) {
    rec[0] = 1, rec[1] = nel, rec[2] = n, rec[3] = a, rec[4] = 6, rec[6] = nel, rec[7] = nel, rec[8] = 1;
    rec[12] = layers;
    b.GR = GroupRecord(rec);
    b.type = type, b.model = model, b.first = 1, b.NEL = nel, b.NV = nel, b.MXRWOK = 40;
    b.spe = int64_t(n) * layers * (a + 12);
    se.assign(size_t(b.spe * nel), 0.0);
    wk.assign(size_t(nel * 40), 0.0);
    b.SE = se.data();
    b.WK = wk.data();
  }
  double* point(int32_t e, int32_t layer, int32_t j) {
    return se.data() + (e - 1) * b.spe + ((layer - 1) * rec[2] + (j - 1)) * (rec[3] + 12);
  }
};

class YieldStress : public ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    vars::intVar("NAKEL") = 8;
    VDAFL(vmem::VRTMP, 8 * 27);
  }
  double vrtmp(int32_t k, int32_t c) const { return vmemReals(vmem::VRTMP)[size_t((k - 1) + 8 * (c - 1))]; }
  // Values of every element at point 1 of layer 1 (generic copy of ITETA2, one layer).
  std::vector<double> evaluate(TestBlock& t, const YieldRecord& r = {}) {
    auto v = vmemReals(vmem::VRTMP);
    std::fill(v.begin(), v.end(), 0.0);
    EXPECT_TRUE(YLDTYP(t.b, 1, r, v.data(), 8, nullptr, 0));
    std::vector<double> out;
    for (int32_t e = 1; e <= t.b.NEL; ++e) out.push_back(vrtmp(e, 1));
    return out;
  }
};

void setStress(double* p, std::initializer_list<double> s) {
  int c = 0;
  for (double x : s) p[c++] = x;
}

TEST_F(YieldStress, VonMisesModelsUnderUniaxialStressAndPureShear) {
  for (int32_t model : {4, 5, 6}) {
    TestBlock t(ITETA2.get(), model, 6, 1, 1);
    for (int32_t c = 0; c < 3; ++c) t.point(c + 1, 1, 1)[c] = -170.0;  // uniaxial, each direction
    for (int32_t c = 3; c < 6; ++c) t.point(c + 1, 1, 1)[c] = 40.0;    // shear 12, 13, 23
    const std::vector<double> v = evaluate(t);
    for (int32_t e = 1; e <= 3; ++e) EXPECT_NEAR(v[size_t(e - 1)], 170.0, 1e-12) << model << " " << e;
    for (int32_t e = 4; e <= 6; ++e) EXPECT_NEAR(v[size_t(e - 1)], std::sqrt(3.0) * 40.0, 1e-12) << model << " " << e;
  }
}

TEST_F(YieldStress, HillFormAboutZeroBackStressGivesTheUniaxialStressForAnyCoefficients) {
  for (int32_t model : {1, 2}) {
    const mat::RealTable& rec = model == 1 ? mat::MST14 : mat::MZSTE;
    const double p[21] = {0, 1.7, -0.6, -0.4, 2.2, -0.9, 1.3, 3.1, 2.9, 2.4, 1.8, 0.0, 0.35, 0.2, -0.1, 0.15, 2.3e4};
    for (int k = 1; k <= 16; ++k) rec.set(k, p[k]);
    for (int k = 17; k <= 20; ++k) rec.set(k, 0.0);
    TestBlock t(IHEXA2.get(), model, 2, 8, 1, 12);
    for (int32_t j = 1; j <= 8; ++j) t.point(1, 1, j)[0] = 100.0 + j, t.point(2, 1, j)[0] = -55.0;
    const YieldRecord r = yieldRecord(model);
    auto v = vmemReals(vmem::VRTMP);
    ASSERT_TRUE(YLDTYP(t.b, 1, r, v.data(), 8, nullptr, 0));
    for (int32_t j = 1; j <= 8; ++j) {  // eight columns
      EXPECT_NEAR(vrtmp(1, j), 100.0 + j, 1e-10 * 100) << model << " " << j;
      EXPECT_NEAR(vrtmp(2, j), 55.0, 1e-10 * 55) << model << " " << j;
    }
  }
}

// Records reducing Hill48, Barlat89 and BBC2003 to von Mises: equal to model 6 in each
// stress state of the layered shells (plane stress, with transverse shear, full).
TEST_F(YieldStress, AnisotropicModelsWithIsotropicRecordsEqualVonMisesInEveryState) {
  const double r3 = std::sqrt(3.0);
  for (int k = 1; k <= 20; ++k) mat::MHIL48.set(k, 0.0), mat::MBAR89.set(k, 0.0), mat::MBAN03.set(k, 0.0);
  for (int k = 4; k <= 6; ++k) mat::MHIL48.set(k, 0.5);
  for (int k = 7; k <= 9; ++k) mat::MHIL48.set(k, 3.0);
  const double bar[] = {0, 0, 0, 0, 2.0, 0.5, 0.5, 0.5, 1.0, 1.0, r3};
  for (int k = 4; k <= 10; ++k) mat::MBAR89.set(k, bar[k]);
  const double bbc[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 2.0, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 1.0, 1.0, r3};
  for (int k = 9; k <= 20; ++k) mat::MBAN03.set(k, bbc[k]);
  const int32_t types[3] = {ITSHL5.get(), ITSHL4.get(), ITSHL3.get()};  // t = 1, 2, 3
  for (int32_t t = 1; t <= 3; ++t) {
    std::vector<double> ref;
    for (int32_t model : {6, 7, 8, 9}) {
      TestBlock b(types[t - 1], model, 3, 3, 1);
      setStress(b.point(1, 1, 1), {120.0, -40.0, t == 3 ? 25.0 : 0.0, 30.0, 15.0, -20.0});
      setStress(b.point(2, 1, 1), {-80.0, -90.0, t == 3 ? -10.0 : 0.0, 5.0, 0.0, 35.0});
      setStress(b.point(3, 1, 1), {200.0, 200.0, 0.0, 0.0, 0.0, 0.0});
      const std::vector<double> v = evaluate(b, yieldRecord(model));
      if (model == 6) {
        ref = v;
        EXPECT_NEAR(v[2], 200.0, 1e-12);  // equibiaxial plane stress
        continue;
      }
      for (size_t e = 0; e < 3; ++e) EXPECT_NEAR(v[e], ref[e], 1e-10 * ref[e]) << "t " << t << " model " << model;
    }
  }
}

TEST_F(YieldStress, ModelSixIgnoresTransverseShearOnlyInThePlaneStressShell) {
  for (int32_t type : {ITSHL5.get(), ITSHL4.get()}) {
    TestBlock b(type, 6, 1, 3, 1);
    setStress(b.point(1, 1, 1), {100.0, 0.0, 0.0, 0.0, 50.0, 0.0});
    const double v = evaluate(b)[0];
    if (type == ITSHL5.get()) EXPECT_NEAR(v, 100.0, 1e-12);
    else EXPECT_NEAR(v, std::sqrt(100.0 * 100.0 + 3.0 * 2500.0), 1e-12);
  }
}

TEST_F(YieldStress, FourPointShellGivesThreeValuesOfItsLayer) {
  TestBlock b(ITSHL1.get(), 4, 1, 4, 3);
  for (int32_t layer = 1; layer <= 3; ++layer)
    for (int32_t j = 1; j <= 4; ++j) b.point(1, layer, j)[0] = 10.0 * layer + j;
  auto v = vmemReals(vmem::VRTMP);
  std::fill(v.begin(), v.end(), -1.0);
  ASSERT_TRUE(YLDTYP(b.b, 2, {}, v.data(), 8, nullptr, 0));
  for (int32_t j = 1; j <= 3; ++j) EXPECT_NEAR(vrtmp(1, j), 20.0 + j, 1e-12) << j;
  EXPECT_EQ(vrtmp(1, 4), -1.0);  // the fourth point is not evaluated
}

TEST_F(YieldStress, WedgeAndTypesWithoutValues) {
  TestBlock b(IHEXA1.get(), 4, 3, 4, 1);
  for (int32_t e = 1; e <= 3; ++e)
    for (int32_t j = 1; j <= 4; ++j) b.point(e, 1, j)[0] = 10.0 * j;
  const int32_t flags[3] = {1, 2, 0};
  auto v = vmemReals(vmem::VRTMP);
  ASSERT_TRUE(YLDTYP(b.b, 1, {}, v.data(), 8, flags, 3));
  const double want[3][4] = {{20, 20, 30, 40}, {10, 20, 35, 40}, {10, 20, 30, 40}};
  for (int32_t e = 1; e <= 3; ++e)
    for (int32_t c = 1; c <= 4; ++c) EXPECT_NEAR(vrtmp(e, c), want[e - 1][c - 1], 1e-12) << e << " " << c;
  for (int32_t type : {IQSHL1.get(), IQUAD1.get(), IQUAD2.get()}) {
    TestBlock q(type, 4, 1, 4, 1);
    EXPECT_FALSE(YLDTYP(q.b, 1, {}, v.data(), 8, nullptr, 0)) << type;
  }
}

// Bricks in three groups (elements 1-2, 3, 4), uniaxial stress 100 + e at every point.
class YieldWalk : public ResultsTest {
 protected:
  std::vector<double> walk(int32_t threads, int32_t layer, int32_t type3 = 0, bool stale = false) {
    mesh(4, 1, 1);
    const int32_t rows[3][2] = {{1, 2}, {3, 1}, {4, 1}};
    for (int32_t g = 1; g <= 3; ++g) {
      const int32_t row[] = {rows[g - 1][0], rows[g - 1][1], 4, 4, 6, 0, 1, 1, rows[g - 1][1], 0, 0, 0, 2, 0, 8};
      for (int c = 0; c < 15; ++c) test::TYPINF(g, c + 1) = row[c];
      test::GRPINF(g, 1) = 6, test::GRPINF(g, 2) = 7, test::GRPINF(g, 5) = 1 + 300 * (g - 1);
    }
    if (type3) test::GRPINF(3, 1) = type3, test::GRPINF(3, 2) = 4;
    vars::intVar("NAKBLK") = 3;
    vars::intVar("ANZPRZ") = threads;
    vars::intVar("MXVREL") = 1;
    vars::intVar("MXRWOK") = 459;
    VDAFL(vmem::VRWOK, int64_t(threads) * 459);
    VDAFL(vmem::OELGT, 4 * 128);
    VDAFL(vmem::VRTMP, 4 * 27);
    // Hill48 of each group: p4 = p6 = h_g (uniaxial 11: V = s sqrt(2 h_g)).
    RDAFL(1, rfld::FieldR10, 1000, 1);
    const double h[3] = {0.5, 2.0, 4.5};
    for (int32_t g = 0; g < 3; ++g) {
      const int32_t q = 1 + 300 * g + 2 + 2 * mat::kNpt;
      realField(rfld::FieldR10)(q + 3) = h[g];
      realField(rfld::FieldR10)(q + 5) = h[g];
    }
    auto o = vmemReals(vmem::OELGT);
    for (int32_t e = 0; e < 4; ++e)
      for (int32_t p = 0; p < 8; ++p) o[size_t(128 * e + 16 * p)] = 100.0 + e;
    if (stale) {
      // What an earlier item left: every word of VRTMP and every mark.
      auto v = vmemReals(vmem::VRTMP);
      std::fill(v.begin(), v.end(), -7.0);
      TDAFL(0, tfld::FieldD6, 4, 1);
      for (int32_t k = 1; k <= 4; ++k) FieldView<int32_t>(FieldFamily::Temporary, tfld::FieldD6)(k) = 5;
    }
    POSFLC(layer);
    auto v = vmemReals(vmem::VRTMP);
    return {v.begin(), v.end()};
  }
  int32_t mark(int32_t k) const { return FieldView<int32_t>(FieldFamily::Temporary, tfld::FieldD6)(k); }
};

TEST_F(YieldWalk, EachBlockWithItsOwnMaterial) {
  const std::vector<double> one = walk(1, 2);
  const double f[4] = {1.0, 1.0, 2.0, 3.0};
  for (int32_t e = 0; e < 4; ++e) {
    for (int32_t c = 0; c < 4; ++c) EXPECT_NEAR(one[size_t(e + 4 * c)], (100.0 + e) * f[e], 1e-10) << e << " " << c;
    EXPECT_EQ(mark(e + 1), 1);
  }
  EXPECT_EQ(one, walk(3, 2));
}

TEST_F(YieldWalk, LayerBeyondTheBlocksAndTypesWithoutValuesGiveUnmarkedZeros) {
  for (int rep = 0; rep < 2; ++rep) {
    const std::vector<double> v = walk(1, 3);
    for (double x : v) EXPECT_EQ(x, 0.0);
    for (int32_t k = 1; k <= 4; ++k) EXPECT_EQ(mark(k), 0);
  }
  const std::string m = messages();
  const size_t at = m.find("FLIESS-S3");
  EXPECT_NE(at, std::string::npos) << m;
  EXPECT_EQ(m.find("FLIESS-S3", at + 1), std::string::npos) << m;  // once per run
  const std::vector<double> q = walk(1, 1, IQUAD1.get());
  for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(q[size_t(3 + 4 * c)], 0.0);  // element 4, the last group
  EXPECT_EQ(mark(4), 0);
  EXPECT_EQ(mark(3), 1);
}

// Over what an earlier item left, every column a block does not write is 0 and every
// element's mark its own, at any thread count.
TEST_F(YieldWalk, StaleRowsAndMarksAreReplaced) {
  for (int32_t threads : {1, 3}) {
    const std::vector<double> v = walk(threads, 1, IQUAD1.get(), true);
    for (int32_t e = 0; e < 4; ++e)
      for (int32_t c = 0; c < 27; ++c) {
        const double x = v[size_t(e + 4 * c)];
        if (e < 3 && c < 4)
          EXPECT_GT(x, 0.0) << threads << " " << e << " " << c;
        else
          EXPECT_EQ(x, 0.0) << threads << " " << e << " " << c;  // element 4 is IQUAD1: no values
      }
    for (int32_t k = 1; k <= 4; ++k) EXPECT_EQ(mark(k), k <= 3 ? 1 : 0) << threads << " " << k;
  }
}

}  // namespace
}  // namespace kovran
