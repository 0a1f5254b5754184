// Load increments of a contact iteration and the right-hand side of the Newton step.
#include "Driver/increment/load_setup.h"

#include "Driver/increment/newton_fixture.h"

namespace kovran::test {
namespace {

using namespace itv;

class LoadSetup : public NewtonTest {
 protected:
  void SetUp() override {
    NewtonTest::SetUp();
    model(2);
    DZEIT = 0.5;
  }
};

TEST_F(LoadSetup, IncrementsSplitByTheBoundaryConditions) {
  loadRate(1, 4.0);
  prescribe(5, 2.0);
  LASTZW(1);
  EXPECT_EQ(values(tfld::DofD13, true), (std::vector<double>{2, 0, 0, 0, 0, 0}));
  LASTZW(2);
  EXPECT_EQ(values(tfld::DofD13, true), (std::vector<double>{0, 0, 0, 0, 1, 0}));
  LASTZW(3);  // nothing
  EXPECT_EQ(values(tfld::DofD13, true), (std::vector<double>{0, 0, 0, 0, 1, 0}));
}

TEST_F(LoadSetup, TheLoadIncrementAccumulatesAndThePrescribedIncrementStaysInD13) {
  loadRate(1, 4.0);
  prescribe(5, 2.0);
  setValues(rfld::DofR42, {1, 0, 0, 0, 0, 0});
  LASTAU();
  EXPECT_EQ(values(rfld::DofR42), (std::vector<double>{3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(values(tfld::DofD13, true), (std::vector<double>{0, 0, 0, 0, 1, 0}));
}

TEST_F(LoadSetup, ATrimmingIncrementAddsNothing) {
  loadRate(1, 4.0);
  prescribe(5, 2.0);
  BESFLA = true;
  LASTAU();
  EXPECT_EQ(values(rfld::DofR42), (std::vector<double>(6, 0.0)));
  EXPECT_EQ(values(tfld::DofD13, true), (std::vector<double>(6, 0.0)));
}

TEST_F(LoadSetup, AnEmptyIncrementLengthensALoadedBlockOnly) {
  struct Case {
    double rate;
    int32_t izeits;
    int32_t inkanz;
    double ziezei;
    bool message;
  };
  const Case cases[] = {{0.0, 0, 5, 1.0, false}, {1.0, 0, 6, 1.0, true}, {1.0, 1, 5, 1.5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate + c.izeits);
    SetUp();
    loadRate(2, c.rate);
    INKANZ = 5;
    ZIEZEI = 1.0;
    IZEITS = c.izeits;
    BESFLA = true;
    CUTSTB = true;
    LASTAU();
    EXPECT_FALSE(CUTSTB.get());
    EXPECT_EQ(INKANZ.get(), c.inkanz);
    EXPECT_DOUBLE_EQ(ZIEZEI.get(), c.ziezei);
    EXPECT_EQ(contains(listing(), " WEGEN DES BESCHNITTES WIRD EIN LEER-INKREMENT DURCHGEFUEHRT.\n"
                                  " DIE ANZAHL DER INKREMENTE ERHOEHT SICH UM EINS.\n"),
              c.message);
  }
}

TEST_F(LoadSetup, RightHandSideTakesThePrescribedIncrementAtPrescribedUnknowns) {
  prescribe(2, 0.0);
  prescribe(6, 0.0);
  setValues(rfld::DofR42, {5, 5, 5, 5, 5, 5});
  setValues(rfld::DofR41, {1, 2, 3, 4, 5, 6});
  setValues(tfld::DofD13, {9, 0.25, 9, 9, 9, -0.5}, true);
  RSEITE();
  EXPECT_EQ(values(rfld::DofIterDisp), (std::vector<double>{4, 0.25, 2, 1, 0, -0.5}));
}

TEST_F(LoadSetup, RightHandSideIsTurnedIntoTheNodalFrames) {
  // Node 2 has a frame whose axes are y, z, x.
  intField(ifld::NodeI50)(2) = 1;
  RDAFL(2, rfld::NodeFrames, 2, 9);
  const double axes[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  for (int c = 1; c <= 9; ++c) realField(rfld::NodeFrames)(2, c) = axes[c - 1];
  setValues(rfld::DofR42, {1, 2, 3, 4, 5, 6});
  RSEITE();
  EXPECT_EQ(values(rfld::DofIterDisp), (std::vector<double>{1, 2, 3, 5, 6, 4}));
}

}  // namespace
}  // namespace kovran::test
