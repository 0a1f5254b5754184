// The anisotropic layer laws on a block: the warning of a point that did not converge,
// what the residual and the stiffness pass store, the weighting.
#include "Element/layered/anisotropic_layer_laws.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Element/anisotropic/return_mappings.h"
#include "Element/common/element_warnings.h"
#include "Element/layered/kirchhoff_block.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_tables.h"
#include "support/data_base.h"
#include "support/unit_files.h"

using namespace kovran;
using namespace kovran::layered;
using kovran::test::KirchhoffBlock;

namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

bool stoff() { return (std::atomic_ref<word_t>(Dms::word(vars::logVar("STOFF").valueWord())).load() & 1) != 0; }

class AnisotropicLayerLaws : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    setIstop(false);
  }
  // Block of four elements from element 101, four layers; element 3 strained beyond
  // yield, the others elastic; Barlat89 (J2 coefficients) on a curve from 200.
  static KirchhoffBlock block() {
    KirchhoffBlock k(4, 4);
    for (int e = 1; e <= 4; ++e) k.place(e, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, 0.1);
    k.blk.Mat.ElemBase = 101;
    const double sig[2] = {200.0, 1200.0}, eps[2] = {0.0, 1.0};
    layered::SetFlowCurve(k.blk.Mat, sig, eps, 2);
    const double bar[7] = {2.0, 0.5, 0.5, 0.5, 1.0, 1.0, std::sqrt(3.0)};
    for (int i = 0; i < 7; ++i) k.blk.Mat.BarCoef[i] = bar[i];
    for (int e = 1; e <= 4; ++e) {
      const double s = e == 3 ? 0.004 : 0.0001;
      k.W(e, layerEps(1)) = s, k.W(e, layerEps(2)) = -0.2 * s, k.W(e, layerEps(3)) = 0.5 * s;
    }
    return k;
  }
};

TEST_F(AnisotropicLayerLaws, ANonConvergedPointWarnsAsOneRecordAndFails) {
  test::MessageFile msg("lawwarn");
  KirchhoffBlock k = block();
  // A strain that is not a number at element 3: its return reports code 1.
  for (int e = 1; e <= 4; ++e) k.W(e, layerEps(1)) = 0.0, k.W(e, layerEps(2)) = 0.0, k.W(e, layerEps(3)) = 0.0;
  k.W(3, layerEps(1)) = std::numeric_limits<double>::quiet_NaN();
  k.blk.Mode = 1;
  BARLAT89_2D(k.blk, 4, 1);
  const std::vector<std::string> l = lines(msg.text());
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[1], " WARNUNG: AUS DER SUBROUTINE BARLAT89_2D");
  EXPECT_EQ(l[2], " STOFFGESETZ-ITERATION NICHT KONVERGENT.");
  EXPECT_EQ(l[3], " ELEMENT:     103, LAYER:  4");
  EXPECT_TRUE(istop());
  EXPECT_TRUE(stoff());
  // The other elements' stresses are written and finite.
  EXPECT_EQ(k.W(1, layerSig(1)), 0.0);
  EXPECT_TRUE(std::isfinite(k.W(3, layerSig(1))));
}

TEST_F(AnisotropicLayerLaws, ResidualPassStoresTheChangesAndStiffnessPassOnlyTheWeightedValues) {
  KirchhoffBlock k = block();
  // A start state at layer 2, point 1 of element 3: stress, strain, history.
  const int64_t b = 2 * k.blk.ElemStride + 1 * k.blk.LayerStride, nh = 12;
  for (int i = 0; i < 23; ++i) k.state[size_t(b + i)] = 0.0;
  k.state[size_t(b + nh + 9)] = 0.25;  // the carried value
  for (double& v : k.inc) v = -7.0;    // untouched marks
  k.blk.Mode = 0;
  HILL48_2D(k.blk, 2, 1);
  for (double v : k.inc) ASSERT_EQ(v, -7.0) << "stiffness pass";
  const double wt = k.in(3).Vol0() * k.blk.WLayer[1] * k.blk.WPlane[0];
  EXPECT_NE(k.W(3, layerTan(1, 1)), 0.0);
  EXPECT_EQ(k.W(3, layerTan(1, 2)), k.W(3, layerTan(2, 1)));
  // Residual pass: the same stress, the changes stored.
  const double s1 = k.W(3, layerSig(1));
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) k.W(3, layerTan(r, c)) = -5.0;
  k.blk.Mode = 1;
  HILL48_2D(k.blk, 2, 1);
  EXPECT_EQ(k.W(3, layerSig(1)), s1);
  EXPECT_EQ(k.W(3, layerTan(1, 1)), -5.0) << "residual pass leaves the tangent";
  const double* d = k.inc.data() + b;
  EXPECT_NEAR(d[0], s1 / wt, 1e-9);
  for (int i : {2, 4, 5}) EXPECT_EQ(d[i], 0.0) << "stress " << i + 1;
  EXPECT_EQ(d[6], 0.004);
  EXPECT_NEAR(d[9], 0.002, 1e-15);
  for (int i : {8, 10, 11}) EXPECT_EQ(d[i], 0.0) << "strain " << i - 5;
  EXPECT_GT(d[nh + 0], 0.0) << "plastic strain 11";
  EXPECT_NE(d[nh + 3], 0.0) << "plastic shear";
  EXPECT_EQ(d[nh + 6], d[nh + 3]) << "history 7 is the change of 4";
  for (int i : {2, 4, 5, 7, 8}) EXPECT_EQ(d[nh + i], 0.0) << "history " << i + 1;
  EXPECT_EQ(d[nh + 9], 0.0) << "carried unchanged";
  EXPECT_GT(d[nh + 10], 0.0) << "equivalent plastic strain";
  // An elastic element: no history change.
  const int64_t b1 = 1 * k.blk.LayerStride;
  for (int i = 0; i < 11; ++i) EXPECT_EQ(k.inc[size_t(b1 + nh + i)], 0.0);
  EXPECT_FALSE(istop());
}

TEST_F(AnisotropicLayerLaws, AnEmptyBlockDoesNothing) {
  KirchhoffBlock k = block();
  k.blk.nElem = 0;
  for (double& v : k.inc) v = -7.0;
  k.blk.Mode = 1;
  BBC2003_2D(k.blk, 1, 1);
  for (double v : k.inc) ASSERT_EQ(v, -7.0);
}

// The solid and Mindlin shells: sampling point L is layer L.
KirchhoffBlock samplingBlock(bool solid) {
  KirchhoffBlock k(4, 3);
  for (int e = 1; e <= 4; ++e) k.place(e, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, 0.1);
  for (int L = 1; L <= 3; ++L) k.blk.LayerOfPt[L - 1] = L, k.blk.PlaneOfPt[L - 1] = 1;
  k.blk.Mat.ElemBase = 129;
  if (solid) layered::SetElastic3D(k.blk.Mat, 200000.0, 0.3, 5.0 / 6.0);
  const double sig[2] = {200.0, 1200.0}, eps[2] = {0.0, 1.0};
  layered::SetFlowCurve(k.blk.Mat, sig, eps, 2);
  const double bar[7] = {2.0, 0.5, 0.5, 0.5, 1.0, 1.0, std::sqrt(3.0)};
  for (int i = 0; i < 7; ++i) k.blk.Mat.BarCoef[i] = bar[i];
  for (int e = 1; e <= 4; ++e)
    for (int j = 1; j <= 6; ++j) k.W(e, layerEps(j)) = (e == 3 ? 0.004 : 0.0001) * (j == 1 ? 1.0 : 0.1 * j);
  return k;
}

TEST_F(AnisotropicLayerLaws, SolidShellLawWarnsWithItsLabel) {
  test::MessageFile msg("lawwarn3d");
  KirchhoffBlock k = samplingBlock(true);
  k.W(3, layerEps(2)) = std::numeric_limits<double>::quiet_NaN();
  k.blk.Mode = 0;
  BARLAT89_3D(k.blk, 2);
  const std::vector<std::string> l = lines(msg.text());
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[1], " WARNUNG: AUS DER SUBROUTINE BARLAT89_3D ");
  EXPECT_EQ(l[3], " ELEMENT:     131, LAYER:  2");
  EXPECT_TRUE(istop());
}

TEST_F(AnisotropicLayerLaws, SamplingPointLawsStoreTheirComponents) {
  for (bool solid : {true, false}) {
    KirchhoffBlock k = samplingBlock(solid);
    const int n = solid ? 6 : 5;
    for (double& v : k.inc) v = -7.0;
    for (int e = 1; e <= 4; ++e) k.W(e, layerSig(6)) = -3.0;
    k.blk.Mode = 1;
    if (solid)
      BARLAT89_3D(k.blk, 2);
    else
      BARLAT89_2DS(k.blk, 2);
    const int64_t b = k.blk.pointBase(3, 2), nh = 12;
    const double* d = k.inc.data() + b;
    EXPECT_GT(d[nh + 10], 0.0) << "plastic";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d[nh + 6 + i], d[nh + 3 + i]) << "history 7-9 are the changes of 4-6";
    EXPECT_EQ(d[nh + 9], 0.0) << "history 10 carried";
    if (!solid) {
      EXPECT_EQ(d[2], 0.0);
      EXPECT_EQ(d[6 + 2], 0.0);
      EXPECT_EQ(d[nh + 2], 0.0);
      EXPECT_EQ(k.W(3, layerSig(6)), -3.0) << "LayerSig 6 not written";
      EXPECT_NE(d[nh + 3], 0.0) << "plastic shear in value 4";
    } else {
      EXPECT_NE(d[nh + 2], 0.0) << "plastic thickness strain";
    }
    // The stress is the return mapping's, weighted by Vol0 WLayer.
    CrMat m = k.blk.Mat;
    for (int i = 0; i < 7; ++i) m.PtScal[i] = 0.0;
    double e[6], s[6], t[36];
    for (int j = 0; j < n; ++j) e[j] = k.W(3, layerEps(j + 1));
    int32_t code = 0;
    if (solid)
      anisotropic::RMBARLAT89_3D(1, m, s, e, t, code);
    else
      anisotropic::RMBARLAT89_2DS(1, m, s, e, t, code);
    const double wt = k.in(3).Vol0() * k.blk.WLayer[1];
    for (int j = 0; j < n; ++j) EXPECT_EQ(k.W(3, layerSig(j + 1)), wt * s[j]);
    // An elastic element: no history change.
    const double* d1 = k.inc.data() + k.blk.pointBase(1, 2);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(d1[nh + i], 0.0);
  }
}

}  // namespace
