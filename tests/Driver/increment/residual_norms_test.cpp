// Residual vector and nodal norms of a trial state: prescribed nodes feed the reaction
// norm only, the weights divide, shells count the reaction four times, no nodes give 0.
#include "Driver/increment/residual_norms.h"

#include "Driver/increment/newton_fixture.h"

namespace kovran::test {
namespace {

using namespace itv;

class ResidualNorms : public NewtonTest {
 protected:
  // Node 1 free with external force (3, 4, 0); node 2 fully prescribed with (0, 6, 8).
  void SetUp() override {
    NewtonTest::SetUp();
    model(2);
    for (int32_t i = 4; i <= 6; ++i) prescribe(i, 0.0);
    setValues(rfld::DofR42, {3, 4, 0, 0, 6, 8});
  }
};

TEST_F(ResidualNorms, APrescribedNodeFeedsTheReactionNormOnly) {
  RESTKR(3);
  EXPECT_DOUBLE_EQ(RESMAX.get(), 5.0);
  EXPECT_DOUBLE_EQ(REAMAX.get(), 10.0);
  // The residual keeps the free part, the reaction part goes to DofD12.
  EXPECT_EQ(values(rfld::DofR45), (std::vector<double>{3, 4, 0, 0, 0, 0}));
  EXPECT_EQ(values(tfld::DofD12, true), (std::vector<double>{0, 0, 0, 0, 6, 8}));
  // A larger force at the prescribed node leaves RESMAX alone.
  setValues(rfld::DofR42, {3, 4, 0, 0, 60, 80});
  RESTKR(3);
  EXPECT_DOUBLE_EQ(RESMAX.get(), 5.0);
  EXPECT_DOUBLE_EQ(REAMAX.get(), 100.0);
}

TEST_F(ResidualNorms, InternalForcesAreSubtractedAndAPartlyPrescribedNodeSplits) {
  // Node 1: unknown 3 prescribed too; its out-of-balance force counts as reaction.
  prescribe(3, 0.0);
  setValues(rfld::DofR42, {3, 4, 12, 0, 0, 0});
  setValues(rfld::DofR41, {0, 0, 0, 0, 0, 0});
  RESTKR(3);
  EXPECT_DOUBLE_EQ(RESMAX.get(), 5.0);
  EXPECT_DOUBLE_EQ(REAMAX.get(), 12.0);
  setValues(rfld::DofR41, {1, 1, 0, 0, 0, 0});
  RESTKR(3);
  EXPECT_DOUBLE_EQ(RESMAX.get(), std::sqrt(4.0 + 9.0));
}

TEST_F(ResidualNorms, TheWeightsDivideAndShellsCountTheReactionFourTimes) {
  RESTKR(3);
  const double res = RESMAX.get(), rea = REAMAX.get();
  setValues(rfld::DofR9, {2, 0, 0, 2, 0, 0});  // held at each node's first unknown
  RESTKR(2);
  EXPECT_DOUBLE_EQ(RESMAX.get(), res / 2);
  EXPECT_DOUBLE_EQ(REAMAX.get(), rea / 2);
  SHELLS = true;
  RESTKR(2);
  EXPECT_DOUBLE_EQ(REAMAX.get(), 4 * rea / 2);
  EXPECT_DOUBLE_EQ(RESMAX.get(), res / 2);
}

TEST_F(ResidualNorms, DisplacementNormsUseTheTranslationsOfIncrementAndIteration) {
  setValues(rfld::DofIncrDisp, {1, 2, 2, 0, 0, 0});
  setValues(rfld::DofIterDisp, {0, 0, 1, 0, 3, 0});
  setValues(tfld::DofD13, {0, 0, 0, 0, 1, 3}, true);
  RESTKR(2);
  EXPECT_DOUBLE_EQ(RXMAX.get(), 3.0);
  EXPECT_DOUBLE_EQ(RBMAX.get(), 5.0);
}

TEST_F(ResidualNorms, ModeTwoAloneLeavesTheVectorsAndOtherModesDoNothing) {
  RESTKR(1);
  const std::vector<double> res = values(rfld::DofR45), react = values(tfld::DofD12, true);
  setValues(rfld::DofR42, {30, 40, 0, 0, 0, 0});
  RESTKR(2);
  EXPECT_EQ(values(rfld::DofR45), res);
  EXPECT_EQ(values(tfld::DofD12, true), react);
  RESMAX = -1.0;
  RESTKR(0);
  RESTKR(4);
  EXPECT_EQ(RESMAX.get(), -1.0);
  EXPECT_EQ(values(rfld::DofR45), res);
}

TEST_F(ResidualNorms, NoActiveNodesGiveZeroNorms) {
  RESMAX = 7.0;
  REAMAX = 7.0;
  RXMAX = 7.0;
  RBMAX = 7.0;
  NAKKN = 0;
  RESTKR(3);
  EXPECT_EQ(RESMAX.get(), 0.0);
  EXPECT_EQ(REAMAX.get(), 0.0);
  EXPECT_EQ(RXMAX.get(), 0.0);
  EXPECT_EQ(RBMAX.get(), 0.0);
}

TEST_F(ResidualNorms, ANonFiniteResidualIsNeverSmall) {
  setValues(rfld::DofR42, {std::nan(""), 0, 0, 0, 0, 0});
  RESTKR(3);
  EXPECT_TRUE(std::isnan(RESMAX.get()));
}

}  // namespace
}  // namespace kovran::test
